#pragma once

#include "HxSettingGlobal.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace HxSetting {

// The table shared by all settings of one stream save: each saved setting's
// unique name with the absolute stream position of its record, in save order.
// Names are kept as the UTF-8 bytes that the stream holds.
class HXSETTING_EXPORT THxNameTable
{
public:
    void Add(const QString &Name, qint32 Position) { Add(Name.toUtf8(), Position); }
    void Add(const QByteArray &Utf8Name, qint32 Position)
    {
        FNames.append(Utf8Name);
        FPositions.append(Position);
        FIndexed = false;
    }
    // Names match without regard to case; -1 when absent. Constant time, so
    // that restoring a large form is not quadratic. The first entry of a name
    // is the one found.
    qsizetype IndexOf(const QString &Name) const;
    qsizetype IndexOfUtf8(const QByteArray &Utf8Name) const;
    qsizetype Count() const { return FNames.size(); }
    QString Name(qsizetype Index) const { return QString::fromUtf8(FNames.at(Index)); }
    const QByteArray &NameUtf8(qsizetype Index) const { return FNames.at(Index); }
    qint32 Position(qsizetype Index) const { return FPositions.at(Index); }
    void Clear()
    {
        FNames.clear();
        FPositions.clear();
        FIndex.clear();
        FIndexed = false;
    }

private:
    // Made at the first lookup: a save only appends.
    void BuildIndex() const;

    QList<QByteArray> FNames;
    QList<qint32> FPositions;
    mutable QHash<QByteArray, qsizetype> FIndex; // by folded name
    mutable bool FIndexed = false;
};

} // namespace HxSetting
