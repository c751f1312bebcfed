// Strings and numbers converted to and from the bytes the registry keeps for them.

#include "registry/RegistryValueData.h"

#include "hx/Registry.h"

#include <QtEndian>

namespace hx::RegValueData {

// Converts text and 32-bit numbers to the little-endian bytes of a registry value and back,
// whatever the machine's own byte order. The readers take data of any length: odd or short input
// gives a shortened text or zero, not an error. IsPlainString builds on ToString to tell whether
// that trip would lose anything.
QByteArray FromString(const QString &Text)
{
    // Two bytes for each UTF-16 unit and two for the terminator: "ab" gives 61 00 62 00 00 00.
    QByteArray data(Text.size() * 2 + 2, Qt::Uninitialized);
    qToLittleEndian<char16_t>(Text.utf16(), Text.size(), data.data());
    data[data.size() - 2] = 0;
    data[data.size() - 1] = 0;
    return data;
}

QString ToString(const QByteArray &Data)
{
    const qsizetype units = Data.size() / 2;
    QString text(units, Qt::Uninitialized);
    qFromLittleEndian<char16_t>(Data.constData(), units, text.data());
    const qsizetype zero = text.indexOf(QChar(0));
    if (zero >= 0)
        text.truncate(zero);
    return text;
}

bool IsPlainString(const QByteArray &Data)
{
    if (Data.size() < 2 || Data.size() % 2 != 0 || Data.at(Data.size() - 1) != 0 ||
        Data.at(Data.size() - 2) != 0)
        return false;
    const QString text = ToString(Data);
    if ((text.size() + 1) * 2 != Data.size())
        return false; // a zero inside
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return QStringView(text).isValidUtf16();
}

QByteArray FromDword(quint32 Value)
{
    QByteArray data(4, Qt::Uninitialized);
    qToLittleEndian(Value, data.data());
    return data;
}

quint32 ToDword(const QByteArray &Data)
{
    return Data.size() >= 4 ? qFromLittleEndian<quint32>(Data.constData()) : 0;
}

bool IsStringType(quint32 Type)
{
    return Type == REG_SZ || Type == REG_EXPAND_SZ || Type == REG_MULTI_SZ;
}

QByteArray WidenAnsi(const QByteArray &Data)
{
    // Each byte becomes the low half of a UTF-16 unit, with no code page applied: 41 E9 gives 41
    // 00 E9 00.
    QByteArray wide(Data.size() * 2, '\0');
    for (qsizetype i = 0; i < Data.size(); ++i)
        wide[2 * i] = Data.at(i);
    return wide;
}

} // namespace hx::RegValueData
