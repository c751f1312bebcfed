// The record body that the settings stream and the structured storage share,
// and the scrambled block that they and the registry keep for an encrypted
// setting.

#include "SettingPayload_p.h"
#include "StreamPrimitives.h"
#include "THxSetting.h"
#include "THxSetting_p.h"

#include <QIODevice>

namespace HxSetting {

QByteArray THxSettingPrivate::EncryptedBlock()
{
    Q_Q(THxSetting);
    QByteArray block(q->GetEncryptedSize(), '\0');
    q->EncryptData(reinterpret_cast<quint8 *>(block.data()));
    return block;
}

void THxSettingPrivate::AppendRecordBody(QByteArray &Out)
{
    Payload::BufferIO out{Out};
    if (!FEncrypted) {
        Payload::WriteKindAndPayload(out, FValue);
        return;
    }
    const QByteArray block = EncryptedBlock();
    out.WriteInteger(qint32(block.size()));
    Out.append(block);
}

void THxSettingPrivate::WriteRecordBody(QIODevice *Out)
{
    QByteArray body;
    body.reserve(32);
    AppendRecordBody(body);
    StreamWriteBinary(Out, body.constData(), qint32(body.size()));
}

bool THxSettingPrivate::ReadRecordBody(QIODevice *In)
{
    Q_Q(THxSetting);
    Payload::DeviceIO in{In};
    if (!FEncrypted) {
        qint32 kind = 0;
        if (in.ReadInteger(kind)) {
            q->ClearValue();
            Payload::Read(in, kind, *q);
        }
        return !in.Damaged;
    }
    qint32 size = 0;
    if (!in.ReadInteger(size))
        return false;
    // The stored size is not trusted for the allocation.
    QByteArray block;
    if (size <= 0) {
        q->DecryptData(nullptr, size);
        return true;
    }
    if (!StreamReadBytes(In, size, block))
        return false;
    q->DecryptData(reinterpret_cast<const quint8 *>(block.constData()), size);
    return true;
}

} // namespace HxSetting
