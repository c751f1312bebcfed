// Element names: which ones a file can hold, and the order in which a storage sorts them.

#pragma once

#include <QString>
#include <QStringView>

namespace hx::cfb {

// An element name the file format can hold: 1 to 31 UTF-16 code units, none of / \ : !
bool IsValidElementName(QStringView Name);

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
inline int CompareElementNames(QStringView A, QStringView B)
{
    if (A.size() != B.size())
        return A.size() < B.size() ? -1 : 1;
    const char16_t *X = A.utf16();
    const char16_t *Y = B.utf16();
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

// Over views, so that a storage's children are found by any string's name.
struct ElementNameLess
{
    using is_transparent = void;
    bool operator()(QStringView A, QStringView B) const { return CompareElementNames(A, B) < 0; }
};

// An element's name as its document holds it: the code units, in the
// document's pool, belong to the element, which frees them when it goes; its
// storage's entry for it is a view of the same units. What a caller is given
// is a QString of its own.
class PooledName
{
public:
    PooledName() = default;
    PooledName(const char16_t *Units, qsizetype Size) : m_units(Units), m_size(Size) {}

    QStringView View() const { return QStringView(m_units, m_size); }
    operator QStringView() const { return View(); }
    QString ToString() const { return View().toString(); }
    const char16_t *Units() const { return m_units; }
    qsizetype Size() const { return m_size; }

private:
    const char16_t *m_units = nullptr;
    qsizetype m_size = 0;
};

} // namespace hx::cfb
