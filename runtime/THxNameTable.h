#pragma once

#include "HxSettingGlobal.h"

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
        FNames.append(Name);
        FPositions.append(Position);
    }
    // Names match without regard to case; -1 when absent.
    qsizetype IndexOf(const QString &Name) const
    {
        for (qsizetype i = 0; i < FNames.size(); ++i)
            if (FNames.at(i).compare(Name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    qsizetype Count() const { return FNames.size(); }
    const QString &Name(qsizetype Index) const { return FNames.at(Index); }
    qint32 Position(qsizetype Index) const { return FPositions.at(Index); }
    void Clear()
    {
        FNames.clear();
        FPositions.clear();
    }

private:
    QStringList FNames;
    QList<qint32> FPositions;
};

} // namespace HxSetting
