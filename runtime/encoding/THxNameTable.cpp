// Finding a name in the table without regard to case: a hash index, filled as lookups reach it.

#include "THxNameTable.h"

#include "rtti/ComponentIndex.h"

#include <algorithm>
#include <cstring>
#include <QHashFunctions>

namespace HxSetting {

namespace {

constexpr qsizetype BufferSize = 256;

// The lookup key of a stored name: ASCII is lower-cased into Buffer, anything
// else takes Unicode case folding.
QByteArray FoldedUtf8(QByteArrayView Name, char *Buffer)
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

quint32 HashOf(QByteArrayView Folded)
{
    return quint32(qHashBits(Folded.data(), size_t(Folded.size()), 0));
}

bool Same(QByteArrayView A, QByteArrayView B)
{
    return A.size() == B.size() && std::memcmp(A.data(), B.data(), size_t(A.size())) == 0;
}

} // namespace

THxNameTable::Slot &THxNameTable::Find(QByteArrayView Folded, quint32 Hash) const
{
    const size_t mask = FSlots.size() - 1;
    char buffer[BufferSize];
    for (size_t at = Hash & mask;; at = (at + 1) & mask) {
        Slot &slot = FSlots[at];
        if (slot.Entry < 0)
            return slot;
        if (slot.Hash == Hash && Same(FoldedUtf8(NameUtf8(slot.Entry), buffer), Folded))
            return slot;
    }
}

void THxNameTable::Grow() const
{
    std::vector<Slot> old(std::max<size_t>(16, FSlots.size() * 2));
    old.swap(FSlots);
    const size_t mask = FSlots.size() - 1;
    for (const Slot &slot : old) {
        if (slot.Entry < 0)
            continue;
        size_t at = slot.Hash & mask;
        while (FSlots[at].Entry >= 0)
            at = (at + 1) & mask;
        FSlots[at] = slot;
    }
}

void THxNameTable::Reserve() const
{
    // At most half full, so that a probe ends soon.
    if (2 * (FUsed + 1) > qsizetype(FSlots.size()))
        Grow();
}

void THxNameTable::Enter(qsizetype Index, QByteArrayView Folded, quint32 Hash) const
{
    Reserve();
    Slot &slot = Find(Folded, Hash);
    if (slot.Entry < 0) {
        slot = Slot{Hash, qint32(Index)};
        ++FUsed;
    }
}

qsizetype THxNameTable::IndexOf(const QString &Name) const
{
    return IndexOfUtf8(QByteArrayView(Name.toUtf8()));
}

qsizetype THxNameTable::IndexOfUtf8(QByteArrayView Utf8Name) const
{
    char buffer[BufferSize];
    const QByteArray folded = FoldedUtf8(Utf8Name, buffer);
    const quint32 hash = HashOf(folded);
    if (FExpected == FIndexed && FIndexed < Count()) {
        // The entry after the last one found, not entered yet: when it holds
        // the name, it is the first of that name unless an earlier entry has
        // it too, which the one probe that enters it tells.
        char entry[BufferSize];
        if (Same(FoldedUtf8(NameUtf8(FIndexed), entry), folded)) {
            Reserve();
            Slot &slot = Find(folded, hash);
            if (slot.Entry < 0) {
                slot = Slot{hash, qint32(FIndexed)};
                ++FUsed;
            }
            FExpected = ++FIndexed;
            return slot.Entry;
        }
    }
    // Lookups went out of order: every entry goes into the index.
    for (; FIndexed < Count(); ++FIndexed) {
        char entry[BufferSize];
        const QByteArray name = FoldedUtf8(NameUtf8(FIndexed), entry);
        Enter(FIndexed, name, HashOf(name));
    }
    if (FSlots.empty())
        return -1;
    const qsizetype found = Find(folded, hash).Entry;
    if (found >= 0)
        FExpected = found + 1;
    return found;
}

} // namespace HxSetting
