// Element names: which ones a file can hold, and the order in which a storage sorts them.

#pragma once

#include <QString>

namespace hx::cfb {

// An element name the file format can hold: 1 to 31 UTF-16 code units, none of / \ : !
bool IsValidElementName(const QString &Name);

// Names are nearly always ASCII: map those to upper case without the Unicode tables.
inline char16_t UpperOfElementChar(char16_t C)
{
    if (C < 0x80)
        return C >= u'a' && C <= u'z' ? char16_t(C - (u'a' - u'A')) : C;
    return QChar::toUpper(C);
}

// The file format's order of names: a shorter name sorts first; names of the same
// length compare code unit by code unit after mapping each to upper case. Every
// lookup in a storage runs it several times, so it is inline.
inline int CompareElementNames(const QString &A, const QString &B)
{
    if (A.size() != B.size())
        return A.size() < B.size() ? -1 : 1;
    const char16_t *X = reinterpret_cast<const char16_t *>(A.constData());
    const char16_t *Y = reinterpret_cast<const char16_t *>(B.constData());
    for (qsizetype I = 0; I < A.size(); ++I) {
        if (X[I] == Y[I])
            continue;
        const char16_t U = UpperOfElementChar(X[I]);
        const char16_t V = UpperOfElementChar(Y[I]);
        if (U != V)
            return U < V ? -1 : 1;
    }
    return 0;
}

struct ElementNameLess
{
    bool operator()(const QString &A, const QString &B) const
    {
        return CompareElementNames(A, B) < 0;
    }
};

} // namespace hx::cfb
