#include "SettingPayload_p.h"
#include "THxSetting.h"
#include "THxSetting_p.h"
#include "THxStorage.h"

namespace HxSetting {

namespace {

// The primitive encodings through a storage wrapper's open stream, as the
// shared payload code reads and writes them.
struct StorageIO
{
    THxStorage &Storage;

    bool WriteInteger(qint32 Value) { return Storage.WriteInteger(Value); }
    bool WriteFloat(long double Value) { return Storage.WriteFloat(Value); }
    bool WriteBoolean(bool Value) { return Storage.WriteBoolean(Value); }
    bool WriteText(const QByteArray &Text) { return Storage.WriteText(Text); }
    bool ReadInteger(qint32 &Value) { return Storage.ReadInteger(Value); }
    bool ReadFloat(long double &Value) { return Storage.ReadFloat(Value); }
    bool ReadBoolean(bool &Value) { return Storage.ReadBoolean(Value); }
    bool ReadText(QByteArray &Text) { return Storage.ReadText(Text); }
};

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

    QString StoragePath;
    QString StreamName;
    GetStorageInfo(StoragePath, StreamName);
    THxStorage Wrapper(Storage);
    if (!Wrapper.OpenStream(StoragePath, StreamName, true))
        return;
    StorageIO Out{Wrapper};
    if (d->FEncrypted) {
        const qint32 Size = GetEncryptedSize();
        QByteArray Block(Size, '\0');
        EncryptData(reinterpret_cast<quint8 *>(Block.data()));
        Wrapper.WriteInteger(Size);
        Wrapper.WriteBinary(Block.constData(), Size);
    } else {
        Out.WriteInteger(d->FValue.VType);
        Payload::Write(Out, d->FValue);
    }
}

void THxSetting::RestoreFromStorage(const std::shared_ptr<hx::IStorage> &Storage)
{
    Q_D(THxSetting);
    if (!d->FRelAppSetting.isEmpty())
        return;

    QString StoragePath;
    QString StreamName;
    GetStorageInfo(StoragePath, StreamName);
    THxStorage Wrapper(Storage);
    if (!Wrapper.OpenStream(StoragePath, StreamName, false))
        return;
    StorageIO In{Wrapper};
    if (d->FEncrypted) {
        qint32 Size = 0;
        if (In.ReadInteger(Size)) {
            // The stored size is not trusted for the allocation.
            QByteArray Block;
            if (Size <= 0)
                DecryptData(nullptr, Size);
            else if (Wrapper.ReadBytes(Size, Block))
                DecryptData(reinterpret_cast<const quint8 *>(Block.constData()), Size);
        }
    } else {
        qint32 Kind = 0;
        if (In.ReadInteger(Kind)) {
            ClearValue();
            Payload::Read(In, Kind, *this);
        }
    }
    SetProperty();
}

} // namespace HxSetting
