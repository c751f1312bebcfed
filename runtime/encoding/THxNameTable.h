// The name table of a settings stream: each record's name and where the record stands.

#pragma once

#include "HxSettingGlobal.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <vector>

namespace HxSetting {

/// The table shared by all settings of one stream save: each saved setting's
/// unique name with the absolute stream position of its record, in save order.
/// Names are kept as the UTF-8 bytes that the stream holds, one after another
/// in one block: a table of a large form costs a few bytes per entry beyond
/// its names.
class HXSETTING_EXPORT THxNameTable
{
public:
    /// Appends Name with the position of its record.
    void Add(const QString &Name, qint32 Position) { Add(QByteArrayView(Name.toUtf8()), Position); }
    /// Appends a name given as its UTF-8 bytes.
    void Add(const QByteArray &Utf8Name, qint32 Position)
    {
        Add(QByteArrayView(Utf8Name), Position);
    }
    /// Appends a name given as a view of its UTF-8 bytes.
    void Add(QByteArrayView Utf8Name, qint32 Position)
    {
        FBytes.append(Utf8Name);
        FEnds.append(qint32(FBytes.size()));
        FPositions.append(Position);
    }
    /// Names match without regard to case; -1 when absent. Constant time, so
    /// that restoring a large form is not quadratic. The first entry of a name
    /// is the one found.
    qsizetype IndexOf(const QString &Name) const;
    /// IndexOf() for a name given as its UTF-8 bytes.
    qsizetype IndexOfUtf8(QByteArrayView Utf8Name) const;
    /// The number of entries.
    qsizetype Count() const { return FPositions.size(); }
    /// The name of entry Index.
    QString Name(qsizetype Index) const { return QString::fromUtf8(NameUtf8(Index)); }
    /// The UTF-8 bytes of the name of entry Index, valid until the next Add().
    QByteArrayView NameUtf8(qsizetype Index) const
    {
        const qint32 start = Index > 0 ? FEnds.at(Index - 1) : 0;
        return QByteArrayView(FBytes.constData() + start, FEnds.at(Index) - start);
    }
    /// The record position of entry Index.
    qint32 Position(qsizetype Index) const { return FPositions.at(Index); }
    /// Room for Entries more entries whose names take NameBytes bytes in all,
    /// so that a table read from a stream is allocated once.
    void Reserve(qsizetype Entries, qsizetype NameBytes)
    {
        FBytes.reserve(FBytes.size() + NameBytes);
        FEnds.reserve(FEnds.size() + Entries);
        FPositions.reserve(FPositions.size() + Entries);
    }
    /// Removes every entry.
    void Clear()
    {
        FBytes.clear();
        FEnds.clear();
        FPositions.clear();
        FSlots.clear();
        FIndexed = 0;
        FExpected = 0;
    }

private:
    struct Slot
    {
        quint32 Hash = 0;
        qint32 Entry = -1; // -1: empty
    };
    // The slot of the first entry whose name folds as Name does, or the
    // empty slot where it would go.
    Slot &Find(QByteArrayView Name, quint32 Hash) const;
    // Enters entry Index, unless an earlier entry has its name; returns the
    // entry that holds the name now.
    qint32 Enter(qsizetype Index) const;
    // Slots for every entry there is.
    void ReserveSlots() const;

    QByteArray FBytes;   // the names, one after another
    QList<qint32> FEnds; // where each name ends in FBytes
    QList<qint32> FPositions;
    // Open addressing over the folded names of the first FIndexed entries,
    // hashed as they are folded: a save only appends, and a restore asks for
    // the names mostly in the order they were written, so the entries are
    // entered as the lookups reach them, and the index is complete only once
    // a lookup misses.
    mutable std::vector<Slot> FSlots;
    mutable qsizetype FIndexed = 0;
    mutable qsizetype FExpected = 0; // the entry the next lookup is expected to find
};

} // namespace HxSetting
