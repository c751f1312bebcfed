// The storage location of one setting: its value in a stream of its own in a compound file.

#include "THxSetting.h"
#include "THxSetting_p.h"
#include "THxStorage.h"

#include <QScopedValueRollback>

namespace HxSetting {

namespace {

// Opens the stream that keeps Setting, making its path when Create is set.
bool OpenOwnStream(const THxSetting &Setting, THxStorage &Wrapper, bool Create)
{
    QString StoragePath;
    QString StreamName;
    Setting.GetStorageInfo(StoragePath, StreamName);
    return Wrapper.OpenStream(StoragePath, StreamName, Create);
}

} // namespace

void THxSetting::GetStorageInfo(QString &StoragePath, QString &StreamName) const
{
    Q_D(const THxSetting);
    if (!d->FStorageInfoKnown) {
        d->FStoragePath = QStringLiteral("THxSettings");
        if (d->FBoundProperty.isEmpty()) {
            d->FStreamName = MakeIdent(d->FName);
        } else {
            QStringList Elements;
            ParseProperty(d->FBoundProperty, Elements);
            d->FStreamName = Elements.isEmpty() ? QString() : Elements.takeLast();
            for (const QString &Element : Elements)
                d->FStoragePath += u'\\' + Element;
        }
        d->FStorageInfoKnown = true;
    }
    StoragePath = d->FStoragePath;
    StreamName = d->FStreamName;
}

void THxSetting::SaveToStorage(const std::shared_ptr<hx::IStorage> &Storage)
{
    Q_D(THxSetting);
    if (!d->FRelAppSetting.isEmpty())
        return;
    // A path that leads nowhere tells nothing: what is stored stays.
    if (!d->FBoundProperty.isEmpty() && !d->TargetResolves())
        return;
    GetProperty();
    THxStorage Wrapper(Storage);
    if (!ValueHasChanged()) {
        // Back at its initial value: what an earlier save stored goes, so
        // that a restore does not bring the older value back.
        QString StoragePath;
        QString StreamName;
        GetStorageInfo(StoragePath, StreamName);
        Wrapper.DestroyStream(StoragePath, StreamName);
        return;
    }
    if (!OpenOwnStream(*this, Wrapper, true))
        return;
    // The stream gets its record in one write.
    QByteArray body;
    d->AppendRecordBody(body);
    Wrapper.WriteBinary(body.constData(), qint32(body.size()));
}

void THxSetting::RestoreFromStorage(const std::shared_ptr<hx::IStorage> &Storage)
{
    Q_D(THxSetting);
    if (!d->FRelAppSetting.isEmpty())
        return;
    THxStorage Wrapper(Storage);
    if (!OpenOwnStream(*this, Wrapper, false))
        return;
    {
        // The value is stored without touching the property, which is then
        // written once.
        const QScopedValueRollback<bool> hold(d->FHoldWriteBack, true);
        d->ReadRecordBody(Wrapper.Device());
    }
    SetProperty();
}

} // namespace HxSetting
