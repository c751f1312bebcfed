// Finding a name in the table without regard to case: a hash index, filled as lookups reach it.

#include "THxNameTable.h"

#include "rtti/ComponentIndex.h"

#include <algorithm>
#include <bit>
#include <cstring>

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

unsigned char Lower(unsigned char C)
{
    return C >= 'A' && C <= 'Z' ? C + ('a' - 'A') : C;
}

// FNV-1a over the bytes of the folded name.
constexpr quint32 HashStart = 2166136261u;
quint32 HashStep(quint32 Hash, unsigned char C)
{
    return (Hash ^ C) * 16777619u;
}

quint32 HashOfFolded(QByteArrayView Folded)
{
    quint32 hash = HashStart;
    for (const char c : Folded)
        hash = HashStep(hash, static_cast<unsigned char>(c));
    return hash;
}

// The hash of the folded name, folded as it goes for an ASCII name: the same
// as HashOfFolded() of its folded bytes, without making them.
quint32 FoldedHash(QByteArrayView Name)
{
    quint32 hash = HashStart;
    for (const char c : Name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            char buffer[BufferSize];
            return HashOfFolded(FoldedUtf8(Name, buffer));
        }
        hash = HashStep(hash, Lower(byte));
    }
    return hash;
}

bool IsAscii(QByteArrayView Text)
{
    return std::all_of(Text.begin(), Text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Whether two names fold alike: compared as they stand while they differ
// only in the case of ASCII letters, through their folded forms otherwise.
bool SameFolded(QByteArrayView A, QByteArrayView B)
{
    if (A.size() == B.size()) {
        qsizetype i = 0;
        for (; i < A.size(); ++i) {
            const auto a = static_cast<unsigned char>(A.at(i));
            const auto b = static_cast<unsigned char>(B.at(i));
            if (a == b)
                continue;
            if ((a | b) >= 0x80)
                break;
            // The bytes before are equal or ASCII letters of another case:
            // both names have one character here, and they fold apart.
            if (Lower(a) != Lower(b))
                return false;
        }
        if (i == A.size())
            return true;
    } else if (IsAscii(A) && IsAscii(B)) {
        return false;
    }
    char bufferA[BufferSize];
    char bufferB[BufferSize];
    const QByteArray a = FoldedUtf8(A, bufferA);
    const QByteArray b = FoldedUtf8(B, bufferB);
    return a.size() == b.size() && std::memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

} // namespace

THxNameTable::Slot &THxNameTable::Find(QByteArrayView Name, quint32 Hash) const
{
    const size_t mask = FSlots.size() - 1;
    for (size_t at = Hash & mask;; at = (at + 1) & mask) {
        Slot &slot = FSlots[at];
        if (slot.Entry < 0)
            return slot;
        if (slot.Hash == Hash && SameFolded(NameUtf8(slot.Entry), Name))
            return slot;
    }
}

void THxNameTable::ReserveSlots() const
{
    // At most three quarters full, so that a probe ends soon; sized for all
    // entries at once, as a table read from a stream is complete before the
    // first lookup.
    if (4 * Count() <= 3 * qsizetype(FSlots.size()))
        return;
    const size_t size = std::max<size_t>(16, std::bit_ceil(size_t(4 * Count() / 3 + 1)));
    std::vector<Slot> old(size);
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

qint32 THxNameTable::Enter(qsizetype Index) const
{
    const QByteArrayView name = NameUtf8(Index);
    const quint32 hash = FoldedHash(name);
    Slot &slot = Find(name, hash);
    if (slot.Entry < 0)
        slot = Slot{hash, qint32(Index)};
    return slot.Entry;
}

qsizetype THxNameTable::IndexOf(const QString &Name) const
{
    return IndexOfUtf8(QByteArrayView(Name.toUtf8()));
}

qsizetype THxNameTable::IndexOfUtf8(QByteArrayView Utf8Name) const
{
    ReserveSlots();
    if (FExpected == FIndexed && FIndexed < Count()) {
        // The entry after the last one found, not entered yet: when it holds
        // the name, it is the first of that name unless an earlier entry has
        // it too, which the one probe that enters it tells.
        const QByteArrayView entry = NameUtf8(FIndexed);
        if ((entry.size() == Utf8Name.size() &&
             std::memcmp(entry.data(), Utf8Name.data(), size_t(entry.size())) == 0) ||
            SameFolded(entry, Utf8Name)) {
            const qint32 found = Enter(FIndexed);
            FExpected = ++FIndexed;
            return found;
        }
    }
    // Lookups went out of order: every entry goes into the index.
    for (; FIndexed < Count(); ++FIndexed)
        Enter(FIndexed);
    if (FSlots.empty())
        return -1;
    const qsizetype found = Find(Utf8Name, FoldedHash(Utf8Name)).Entry;
    if (found >= 0)
        FExpected = found + 1;
    return found;
}

} // namespace HxSetting
