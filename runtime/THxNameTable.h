#pragma once

#include "HxSettingGlobal.h"

#include <QHash>
#include <QList>
#include <QString>

namespace HxSetting {

// The table shared by all settings of one stream save: each saved setting's
// unique name with the absolute stream position of its record, in save order.
class HXSETTING_EXPORT THxNameTable
{
public:
    void Add(const QString &Name, qint32 Position)
    {
        // The first entry of a name is the one a lookup finds.
        const QString key = Name.toCaseFolded();
        if (!FIndex.contains(key))
            FIndex.insert(key, FNames.size());
        FNames.append(Name);
        FPositions.append(Position);
    }
    // Names match without regard to case; -1 when absent. Constant time, so
    // that restoring a large form is not quadratic.
    qsizetype IndexOf(const QString &Name) const { return FIndex.value(Name.toCaseFolded(), -1); }
    qsizetype Count() const { return FNames.size(); }
    const QString &Name(qsizetype Index) const { return FNames.at(Index); }
    qint32 Position(qsizetype Index) const { return FPositions.at(Index); }
    void Clear()
    {
        FNames.clear();
        FPositions.clear();
        FIndex.clear();
    }

private:
    QStringList FNames;
    QList<qint32> FPositions;
    QHash<QString, qsizetype> FIndex;
};

} // namespace HxSetting
