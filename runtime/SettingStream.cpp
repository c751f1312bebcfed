#include "HxSettingMessages.h"
#include "SettingPayload_p.h"
#include "THxSetting.h"
#include "THxSetting_p.h"

#include <QIODevice>

namespace HxSetting {

void THxSetting::SaveToStream(QIODevice *Stream, THxNameTable &Names)
{
    Q_D(THxSetting);
    if (!d->FRelAppSetting.isEmpty() || !Stream)
        return;
    GetProperty();
    if (!ValueHasChanged())
        return;
    const QString uniqueName = GetUniqueName();
    Names.Add(uniqueName, qint32(Stream->pos()));
    StreamWriteString(Stream, uniqueName);
    Payload::DeviceIO out{Stream};
    if (d->FEncrypted) {
        const qint32 size = GetEncryptedSize();
        QByteArray block(size, '\0');
        EncryptData(reinterpret_cast<quint8 *>(block.data()));
        out.WriteInteger(size);
        StreamWriteBinary(Stream, block.constData(), size);
    } else {
        out.WriteInteger(d->FValue.VType);
        Payload::Write(out, d->FValue);
    }
}

void THxSetting::RestoreFromStream(QIODevice *Stream, const THxNameTable &Names)
{
    Q_D(THxSetting);
    if (!d->FRelAppSetting.isEmpty() || !Stream)
        return;
    const QString uniqueName = GetUniqueName();
    const qsizetype index = Names.IndexOf(uniqueName);
    if (index < 0)
        return;
    // A position outside the stream (a damaged table) reads nothing at all,
    // rather than reading from wherever the stream happens to be.
    const qint64 position = Names.Position(index);
    if (position < 0 || (!Stream->isSequential() && position > Stream->size()) ||
        !Stream->seek(position))
        return;

    QString storedName;
    if (StreamReadString(Stream, storedName) && storedName != uniqueName)
        throw EHxSettingException(Messages::UnexpectedStreamContents());

    Payload::DeviceIO in{Stream};
    if (d->FEncrypted) {
        qint32 size = 0;
        if (in.ReadInteger(size)) {
            QByteArray block;
            if (size <= 0)
                DecryptData(nullptr, size);
            else if (StreamReadBytes(Stream, size, block))
                DecryptData(reinterpret_cast<const quint8 *>(block.constData()), size);
        }
    } else {
        qint32 kind = 0;
        if (in.ReadInteger(kind)) {
            ClearValue();
            Payload::Read(in, kind, *this);
        }
    }
    SetProperty();
}

} // namespace HxSetting
