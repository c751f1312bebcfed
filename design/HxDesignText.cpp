// Comparing, sorting and finding names without regard to letter case, in the user's locale.

#include "HxDesignText.h"

#include <algorithm>

namespace HxSetting {

int CompareText(const QString &A, const QString &B)
{
    const int result = QString::localeAwareCompare(A.toCaseFolded(), B.toCaseFolded());
    return result != 0 ? result : QString::compare(A, B, Qt::CaseInsensitive);
}

bool SameText(const QString &A, const QString &B)
{
    return QString::compare(A, B, Qt::CaseInsensitive) == 0;
}

void SortText(QStringList &List)
{
    std::stable_sort(List.begin(), List.end(),
                     [](const QString &A, const QString &B) { return CompareText(A, B) < 0; });
}

int IndexOfText(const QStringList &List, const QString &Text)
{
    for (int i = 0; i < List.size(); ++i)
        if (SameText(List.at(i), Text))
            return i;
    return -1;
}

} // namespace HxSetting
