#pragma once

#include <QString>

namespace hx::cfb {

// An element name the file format can hold: 1 to 31 UTF-16 code units, none of / \ : !
bool IsValidElementName(const QString &Name);

// The file format's order of names: a shorter name sorts first; names of the same
// length compare code unit by code unit after mapping each to upper case.
int CompareElementNames(const QString &A, const QString &B);

struct ElementNameLess
{
    bool operator()(const QString &A, const QString &B) const
    {
        return CompareElementNames(A, B) < 0;
    }
};

} // namespace hx::cfb
