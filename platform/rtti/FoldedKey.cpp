// The hash of a name without regard to case, alike for names that compare equal.

#include "rtti/FoldedKey.h"

namespace hx {

namespace {

constexpr size_t FnvBasis = 14695981039346656037ULL;
constexpr size_t FnvPrime = 1099511628211ULL;

} // namespace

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
