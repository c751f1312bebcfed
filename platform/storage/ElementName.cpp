// The check that an element name is one a compound file can hold.

#include "storage/ElementName.h"

#include "hx/Storage.h"

namespace hx::cfb {

bool IsValidElementName(QStringView Name)
{
    if (Name.isEmpty() || Name.size() > MaxElementNameLength)
        return false;
    for (QChar C : Name) {
        if (C == u'/' || C == u'\\' || C == u':' || C == u'!')
            return false;
    }
    return true;
}

} // namespace hx::cfb
