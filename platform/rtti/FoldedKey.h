// A name as a hash key that matches without regard to letter case.

#pragma once

#include <QHashFunctions>
#include <QString>

namespace hx {

// A name as a hash key that matches without regard to case, as
// QString::compare(..., Qt::CaseInsensitive) does. ASCII names, nearly all of
// them, are hashed without the Unicode tables and without a copy.
struct FoldedKey
{
    QString Name;

    friend bool operator==(const FoldedKey &A, const FoldedKey &B) noexcept { return Equal(A, B); }

private:
    static bool Equal(const FoldedKey &A, const FoldedKey &B) noexcept;
};

size_t qHash(const FoldedKey &Key, size_t Seed = 0) noexcept;

} // namespace hx
