#include "SettingPayload_p.h"
#include "StreamPrimitives.h"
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

// A plain record's fields read through the wrapper, which reads the numbers
// straight from the stream; a text takes the stream's device.
struct StorageIO
{
    THxStorage &Wrapper;

    bool ReadInteger(qint32 &Value) { return Wrapper.ReadInteger(Value); }
    bool ReadFloat(long double &Value) { return Wrapper.ReadFloat(Value); }
    bool ReadBoolean(bool &Value) { return Wrapper.ReadBoolean(Value); }
    bool ReadText(QByteArray &Text) { return StreamReadText(Wrapper.Device(), Text); }
};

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
    GetProperty();
    if (!ValueHasChanged())
        return;
    THxStorage Wrapper(Storage);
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
        if (d->FEncrypted) {
            d->ReadRecordBody(Wrapper.Device());
        } else {
            StorageIO in{Wrapper};
            qint32 kind = 0;
            if (in.ReadInteger(kind)) {
                ClearValue();
                Payload::Read(in, kind, *this);
            }
        }
    }
    SetProperty();
}

} // namespace HxSetting
