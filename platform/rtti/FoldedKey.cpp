// The hash of a name without regard to case, alike for names that compare equal.

#include "rtti/FoldedKey.h"

namespace hx {

namespace {

constexpr size_t FnvBasis = 14695981039346656037ULL;
constexpr size_t FnvPrime = 1099511628211ULL;

} // namespace

bool FoldedKey::Equal(const FoldedKey &A, const FoldedKey &B) noexcept
{
    // Names that compare equal without regard to case are as long as each
    // other; ASCII pairs are folded on the way, and a name with anything else
    // goes to the Unicode compare (a non-ASCII letter may fold to an ASCII one).
    const qsizetype size = A.Name.size();
    if (size != B.Name.size())
        return false;
    if (A.Name == B.Name)
        return true;
    const QChar *a = A.Name.constData();
    const QChar *b = B.Name.constData();
    for (qsizetype i = 0; i < size; ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if ((x | y) >= 0x80)
            return A.Name.compare(B.Name, Qt::CaseInsensitive) == 0;
        if (x == y)
            continue;
        if (x >= u'A' && x <= u'Z')
            x = char16_t(x + (u'a' - u'A'));
        if (y >= u'A' && y <= u'Z')
            y = char16_t(y + (u'a' - u'A'));
        if (x != y)
            return false;
    }
    return true;
}

size_t qHash(const FoldedKey &Key, size_t Seed) noexcept
{
    // FNV-1a over the case-folded code units. ASCII is folded on the way; a
    // name with anything else is folded as a whole first, so that names that
    // compare equal hash alike.
    size_t hash = FnvBasis ^ Seed;
    for (QChar c : Key.Name) {
        char16_t u = c.unicode();
        if (u >= 0x80) {
            hash = FnvBasis ^ Seed;
            for (QChar f : Key.Name.toCaseFolded())
                hash = (hash ^ f.unicode()) * FnvPrime;
            return hash;
        }
        if (u >= u'A' && u <= u'Z')
            u = char16_t(u + (u'a' - u'A'));
        hash = (hash ^ u) * FnvPrime;
    }
    return hash;
}

} // namespace hx
