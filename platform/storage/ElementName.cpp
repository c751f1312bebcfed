#include "storage/ElementName.h"

#include "storage/Storage.h"

namespace hx::cfb {

bool IsValidElementName(const QString &Name)
{
    if (Name.isEmpty() || Name.size() > MaxElementNameLength)
        return false;
    for (QChar C : Name) {
        if (C == u'/' || C == u'\\' || C == u':' || C == u'!')
            return false;
    }
    return true;
}

int CompareElementNames(const QString &A, const QString &B)
{
    if (A.size() != B.size())
        return A.size() < B.size() ? -1 : 1;
    for (qsizetype I = 0; I < A.size(); ++I) {
        const char16_t X = A.at(I).toUpper().unicode();
        const char16_t Y = B.at(I).toUpper().unicode();
        if (X != Y)
            return X < Y ? -1 : 1;
    }
    return 0;
}

} // namespace hx::cfb
