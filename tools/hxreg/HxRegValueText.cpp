// How the registry tool names value types, and shows and parses their data.

#include "HxRegValueText.h"

#include "hx/Registry.h"
#include "registry/RegistryValueData.h"

#include <algorithm>
#include <iterator>
#include <QStringList>
#include <QtEndian>

namespace HxReg {

namespace {

// The position is the type number, with REG_SZ at 1 and REG_DWORD at 4, and both functions below
// index by it. Inserting or reordering names would mislabel stored values.
const char *const TypeNames[] = {
    "REG_NONE",
    "REG_SZ",
    "REG_EXPAND_SZ",
    "REG_BINARY",
    "REG_DWORD",
    "REG_DWORD_BIG_ENDIAN",
    "REG_LINK",
    "REG_MULTI_SZ",
    "REG_RESOURCE_LIST",
    "REG_FULL_RESOURCE_DESCRIPTOR",
    "REG_RESOURCE_REQUIREMENTS_LIST",
    "REG_QWORD",
};

} // namespace

QString TypeName(quint32 Type)
{
    // The twelve names cover types 0 to 11; type 12 has no entry and becomes "REG_0xc".
    if (Type < std::size(TypeNames))
        return QLatin1String(TypeNames[Type]);
    return QStringLiteral("REG_0x%1").arg(Type, 0, 16);
}

bool TypeFromName(const QString &Name, quint32 &Type)
{
    // Limited to the types ParseData has a case for, so a new type must be added in both places.
    // Case is ignored, and Type is left untouched when nothing matches.
    for (quint32 type : {hx::REG_SZ, hx::REG_EXPAND_SZ, hx::REG_DWORD, hx::REG_BINARY}) {
        if (Name.compare(QLatin1String(TypeNames[type]), Qt::CaseInsensitive) == 0) {
            Type = type;
            return true;
        }
    }
    return false;
}

QString DataText(quint32 Type, const QByteArray &Data)
{
    using namespace hx;
    if (Type == REG_SZ || Type == REG_EXPAND_SZ)
        return RegValueData::ToString(Data);
    // A REG_DWORD that is not exactly four bytes long falls through to the hex dump, so malformed
    // data is still shown. Bytes 10 00 00 00 give "0x10", but 10 00 00 gives "100000".
    if (Type == REG_DWORD && Data.size() == 4)
        return QStringLiteral("0x%1").arg(RegValueData::ToDword(Data), 0, 16);
    if (Type == REG_MULTI_SZ) {
        // The data is UTF-16, two bytes a character; the division drops an odd last byte and keeps
        // the read within the data.
        QString all(Data.size() / 2, Qt::Uninitialized);
        qFromLittleEndian<char16_t>(Data.constData(), all.size(), all.data());
        QStringList parts = all.split(QChar(0));
        // The closing zeros produce empty parts at the end. The characters a, 0, b, 0, 0 split
        // into "a", "b", "" and "", of which the last two are dropped. Empty items in the middle
        // stay.
        while (!parts.isEmpty() && parts.last().isEmpty())
            parts.removeLast();
        return parts.join(QStringLiteral("\\0"));
    }
    return QString::fromLatin1(Data.toHex().toUpper());
}

QString PlainDataText(quint32 Type, const QByteArray &Data)
{
    using namespace hx;
    // Going through qint32 makes the upper half of the range negative: 0xFFFFFFFE is printed as
    // -2.
    if (Type == REG_DWORD && Data.size() == 4)
        return QString::number(qint32(RegValueData::ToDword(Data)));
    if (Type == REG_MULTI_SZ)
        return DataText(Type, Data).replace(QStringLiteral("\\0"), QStringLiteral("\n"));
    return DataText(Type, Data);
}

// Data is assigned only on success and Error only on failure.
bool ParseData(quint32 Type, const QString &Text, QByteArray &Data, QString &Error)
{
    using namespace hx;
    switch (Type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
        if (Text.contains(QChar(0))) {
            Error = QStringLiteral("a string cannot hold a zero character");
            return false;
        }
        Data = RegValueData::FromString(Text);
        return true;
    case REG_DWORD: {
        bool ok = false;
        qint64 number = 0;
        if (Text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
            const QString digits = Text.mid(2);
            number = digits.toLongLong(&ok, 16);
            // toLongLong would accept a sign or leading space after the prefix, so "0x-5" is
            // refused by looking at the first digit.
            ok = ok && !digits.isEmpty() && digits.at(0).isLetterOrNumber();
        } else {
            number = Text.toLongLong(&ok, 10);
        }
        // The 64-bit number allows both signed and unsigned notation, from -2147483648 to
        // 4294967295, to be checked before narrowing.
        if (!ok || number < -2147483648LL || number > 0xFFFFFFFFLL) {
            Error = QStringLiteral("\"%1\" is not a 32-bit number").arg(Text);
            return false;
        }
        // Negative numbers wrap to their two's complement form, so -1 and 0xFFFFFFFF store the
        // same four bytes.
        Data = RegValueData::FromDword(quint32(number));
        return true;
    }
    case REG_BINARY: {
        const QByteArray digits = Text.toLatin1();
        const bool hexOnly = std::all_of(digits.cbegin(), digits.cend(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        });
        // Checked beforehand because fromHex skips invalid characters instead of failing. Empty
        // text passes and gives empty data.
        if (digits.size() % 2 != 0 || !hexOnly || Text.size() != digits.size()) {
            Error = QStringLiteral("\"%1\" is not an even number of hex digits").arg(Text);
            return false;
        }
        Data = QByteArray::fromHex(digits);
        return true;
    }
    default:
        Error = QStringLiteral("unsupported type");
        return false;
    }
}

} // namespace HxReg
