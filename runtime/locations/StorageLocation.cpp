#include "SettingPayload_p.h"
#include "StreamPrimitives.h"
// The storage location: one setting's value in a stream of its own in a compound file, and
// a form's save into (and restore from) a compound file, committed as one.

#include "FormLocationVisit_p.h"
#include "hx/Storage.h"
#include "HxSettingMessages_p.h"
#include "StoragePaths_p.h"
#include "THxSetting.h"
#include "THxSetting_p.h"
#include "THxStorage.h"

#include <QDir>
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
    // A path that leads nowhere tells nothing: what is stored stays.
    if (!d->FBoundProperty.isEmpty() && !d->TargetResolves())
        return;
    GetProperty();
    THxStorage Wrapper(Storage);
    // The path and name are made once and read where they are kept.
    if (!d->FStorageInfoKnown) {
        QString StoragePath;
        QString StreamName;
        GetStorageInfo(StoragePath, StreamName);
    }
    if (!ValueHasChanged()) {
        // Back at its initial value: what an earlier save stored goes, so
        // that a restore does not bring the older value back.
        Wrapper.DestroyStream(d->FStoragePath, d->FStreamName);
        return;
    }
    if (!Wrapper.OpenStream(d->FStoragePath, d->FStreamName, true))
        return;
    // The stream gets its record in one write, made in one allocation.
    QByteArray body;
    body.reserve(32);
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

// The form's structured storage

namespace {

// A storage writes its file when it is released, where a failure would go
// unseen: commit here, so that a save that did not reach the disk says so.
void CommitStorage(const std::shared_ptr<hx::IStorage> &Storage)
{
    if (!Storage)
        return;
    const hx::HRESULT result = Storage->Commit(hx::STGC_DEFAULT);
    if (hx::SUCCEEDED(result))
        return;
    const hx::StgErrorInfo why = hx::StgGetErrorInfo();
    hx::STATSTG info;
    Storage->Stat(info);
    // "Access is denied" alone does not say what to mend: the file system's
    // reason goes with it (a link to another user's file, a folder in the way).
    QString cause = hx::StgErrorText(result);
    if (result == hx::STG_E_ACCESSDENIED && why.Result == result && !why.Reason.isEmpty())
        cause += QStringLiteral(" (%1)").arg(why.Reason);
    throw EHxFormSettingsException(
        Messages::UnableToSaveStorageFile(QDir::toNativeSeparators(info.pwcsName), cause));
}

} // namespace

void THxFormSettings::SaveToStorage(const std::shared_ptr<hx::IStorage> &Storage,
                                    const QString &MRUPath)
{
    Q_D(THxFormSettings);
    {
        const StoragePathScope paths;
        d->VisitEach(THxFormSettingsPrivate::Pass::Save,
                     [&](THxSetting *Setting) { Setting->SaveToStorage(Storage); });
    }
    CommitStorage(Storage);
    if (!MRUPath.isEmpty())
        AddPathToMRU(MRUPath);
}

void THxFormSettings::RestoreFromStorage(const std::shared_ptr<hx::IStorage> &Storage)
{
    Q_D(THxFormSettings);
    const StoragePathScope paths;
    d->VisitEach(THxFormSettingsPrivate::Pass::Restore,
                 [&](THxSetting *Setting) { Setting->RestoreFromStorage(Storage); });
}

} // namespace HxSetting
