// A setting's value scrambled into a block and taken back, for settings marked encrypted.

#include "Scrambling_p.h"
#include "SettingPayload_p.h"
#include "THxSetting.h"
#include "THxSetting_p.h"

#include <cstring>
#include <QBuffer>
#include <QRandomGenerator>

namespace HxSetting {

// Blocks carry one of two check words, one per arithmetic. Running sums taken
// modulo 255 cannot tell a plaintext byte 255 from 0, so new blocks sum modulo
// 256; blocks already stored with modulo 255 still read. Unscrambling a block
// with the other arithmetic changes each byte by at most one, and the two words
// differ by more than that in their fourth letter, so neither kind of block
// ever passes as the other.
const QByteArray Scrambling::CheckWord = QByteArrayLiteral("HXSV2");
const QByteArray Scrambling::LegacyCheckWord = QByteArrayLiteral("HXSET");
const QByteArray Scrambling::NamelessKey = QByteArrayLiteral("THxSetting");

QByteArray Scrambling::Scramble(const QByteArray &Plain, const QByteArray &Key, quint8 First,
                                int Modulus)
{
    QByteArray block(Plain.size() + 1, '\0');
    block[0] = char(First);
    int sum = First;
    for (qsizetype j = 0; j < Plain.size(); ++j) {
        sum = (sum + quint8(Plain.at(j))) % Modulus;
        block[j + 1] = char(quint8(Key.at(j % Key.size())) ^ quint8(sum));
    }
    return block;
}

QByteArray Scrambling::Unscramble(const QByteArray &Block, const QByteArray &Key, int Modulus)
{
    if (Block.isEmpty())
        return QByteArray();
    QByteArray plain(Block.size() - 1, '\0');
    int previous = quint8(Block.at(0));
    for (qsizetype j = 0; j + 1 < Block.size(); ++j) {
        const int value = quint8(Block.at(j + 1)) ^ quint8(Key.at(j % Key.size()));
        plain[j] = char((value - previous + Modulus) % Modulus);
        previous = value;
    }
    return plain;
}

QByteArray THxSettingPrivate::ScrambleKey() const
{
    // A setting with neither path nor name has no key of its own; it still
    // scrambles, with a fixed key, so that its value is kept.
    const QByteArray key = q_func()->GetUniqueName().toLatin1();
    return key.isEmpty() ? Scrambling::NamelessKey : key;
}

qint32 THxSetting::GetEncryptedSize()
{
    Q_D(THxSetting);
    // One byte R, the check word as String (9 bytes), the kind (4 bytes).
    return 14 + Payload::Size(d->FValue);
}

void THxSetting::EncryptData(quint8 *Buffer)
{
    Q_D(THxSetting);
    if (!Buffer)
        return;
    QByteArray plain;
    QBuffer stream(&plain);
    stream.open(QIODevice::WriteOnly);
    Payload::DeviceIO out{&stream};
    out.WriteText(Scrambling::CheckWord);
    Payload::WriteKindAndPayload(out, d->FValue);
    stream.close();

    const quint8 first = quint8(QRandomGenerator::global()->bounded(256));
    const QByteArray block =
        Scrambling::Scramble(plain, d->ScrambleKey(), first, Scrambling::Modulus);
    std::memcpy(Buffer, block.constData(), size_t(block.size()));
}

bool THxSettingPrivate::ReadScrambled(const QByteArray &Block, int Modulus,
                                      const QByteArray &CheckWord)
{
    QByteArray plain = Scrambling::Unscramble(Block, ScrambleKey(), Modulus);
    QBuffer stream(&plain);
    stream.open(QIODevice::ReadOnly);
    Payload::DeviceIO in{&stream};
    Q_Q(THxSetting);
    q->ClearValue();
    QByteArray word;
    if (!in.ReadText(word) || word != CheckWord)
        return false;
    qint32 kind = 0;
    if (!in.ReadInteger(kind))
        return true;
    q->ClearValue();
    Payload::Read(in, kind, *q);
    return true;
}

void THxSetting::DecryptData(const quint8 *Buffer, qint32 Size)
{
    Q_D(THxSetting);
    if (!Buffer || Size <= 0) {
        ClearValue();
        return;
    }
    const QByteArray block(reinterpret_cast<const char *>(Buffer), Size);
    if (!d->ReadScrambled(block, Scrambling::Modulus, Scrambling::CheckWord))
        d->ReadScrambled(block, Scrambling::LegacyModulus, Scrambling::LegacyCheckWord);
}

} // namespace HxSetting
