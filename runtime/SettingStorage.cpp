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
    StoragePath = QStringLiteral("THxSettings");
    if (d->FBoundProperty.isEmpty()) {
        StreamName = MakeIdent(d->FName);
        return;
    }
    QStringList Elements;
    ParseProperty(d->FBoundProperty, Elements);
    StreamName = Elements.isEmpty() ? QString() : Elements.takeLast();
    for (const QString &Element : Elements)
        StoragePath += u'\\' + Element;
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
    d->WriteRecordBody(Wrapper.Device());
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
