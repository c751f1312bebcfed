#pragma once

#include "HxSettingGlobal.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace HxSetting {

/// The table shared by all settings of one stream save: each saved setting's
/// unique name with the absolute stream position of its record, in save order.
/// Names are kept as the UTF-8 bytes that the stream holds.
class HXSETTING_EXPORT THxNameTable
{
public:
    /// Appends Name with the position of its record.
    void Add(const QString &Name, qint32 Position) { Add(Name.toUtf8(), Position); }
    /// Appends a name given as its UTF-8 bytes.
    void Add(const QByteArray &Utf8Name, qint32 Position)
    {
        FNames.append(Utf8Name);
        FPositions.append(Position);
        FIndexed = false;
    }
    /// Names match without regard to case; -1 when absent. Constant time, so
    /// that restoring a large form is not quadratic. The first entry of a name
    /// is the one found.
    qsizetype IndexOf(const QString &Name) const;
    /// IndexOf() for a name given as its UTF-8 bytes.
    qsizetype IndexOfUtf8(const QByteArray &Utf8Name) const;
    /// The number of entries.
    qsizetype Count() const { return FNames.size(); }
    /// The name of entry Index.
    QString Name(qsizetype Index) const { return QString::fromUtf8(FNames.at(Index)); }
    /// The UTF-8 bytes of the name of entry Index.
    const QByteArray &NameUtf8(qsizetype Index) const { return FNames.at(Index); }
    /// The record position of entry Index.
    qint32 Position(qsizetype Index) const { return FPositions.at(Index); }
    /// Removes every entry.
    void Clear()
    {
        FNames.clear();
        FPositions.clear();
        FIndex.clear();
        FIndexed = false;
    }

private:
    /// Made at the first lookup: a save only appends.
    void BuildIndex() const;

    QList<QByteArray> FNames;
    QList<qint32> FPositions;
    mutable QHash<QByteArray, qsizetype> FIndex; ///< by folded name
    mutable bool FIndexed = false;
};

} // namespace HxSetting
