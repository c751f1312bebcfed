#include "THxNameTable.h"

#include "rtti/ComponentIndex.h"

namespace HxSetting {

namespace {

constexpr qsizetype BufferSize = 256;

// The lookup key of a stored name: ASCII is lower-cased into Buffer, anything
// else takes Unicode case folding.
QByteArray FoldedUtf8(const QByteArray &Name, char *Buffer)
{
    if (Name.size() <= BufferSize) {
        qsizetype i = 0;
        for (; i < Name.size(); ++i) {
            const char c = Name.at(i);
            if (static_cast<unsigned char>(c) >= 0x80)
                break;
            Buffer[i] = c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
        }
        if (i == Name.size())
            return QByteArray::fromRawData(Buffer, Name.size());
    }
    return hx::FoldedName(QString::fromUtf8(Name), Buffer, BufferSize);
}

} // namespace

void THxNameTable::BuildIndex() const
{
    FIndex.clear();
    FIndex.reserve(FNames.size());
    char buffer[BufferSize];
    for (qsizetype i = 0; i < FNames.size(); ++i) {
        const QByteArray key = FoldedUtf8(FNames.at(i), buffer);
        if (!FIndex.contains(key))
            FIndex.insert(QByteArray(key.constData(), key.size()), i);
    }
    FIndexed = true;
}

qsizetype THxNameTable::IndexOf(const QString &Name) const
{
    if (!FIndexed)
        BuildIndex();
    char buffer[BufferSize];
    return FIndex.value(hx::FoldedName(Name, buffer, BufferSize), -1);
}

qsizetype THxNameTable::IndexOfUtf8(const QByteArray &Utf8Name) const
{
    if (!FIndexed)
        BuildIndex();
    char buffer[BufferSize];
    return FIndex.value(FoldedUtf8(Utf8Name, buffer), -1);
}

} // namespace HxSetting
