// Names as the editors compare them, without regard to case, and a list of objects by name.

#pragma once

#include "HxDesignGlobal.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace HxSetting {

// Names in the editors are looked up and sorted without regard to letter
// case, in the order of the user's locale.

/// Below 0, 0 or above 0 as A sorts before, with or after B: without regard to
/// case in the user's locale, ties broken by a case-blind code-point comparison.
HXSETDESIGN_EXPORT int CompareText(const QString &A, const QString &B);
/// Whether A and B are equal without regard to case.
HXSETDESIGN_EXPORT bool SameText(const QString &A, const QString &B);
/// Sorts List by CompareText, keeping the order of equal names.
HXSETDESIGN_EXPORT void SortText(QStringList &List);
/// The index of the first entry of List equal to Text without regard to case; -1.
HXSETDESIGN_EXPORT int IndexOfText(const QStringList &List, const QString &Text);

/// An ordered list of keys, each with an object; keys are found without regard
/// to case and may repeat (a lookup finds the first). The objects are not owned.
template <typename T> class THxKeyedList
{
public:
    /// One key with its object.
    struct Entry
    {
        QString Key; ///< The key, as appended.
        T *Object;   ///< The object, not owned; may be null.
    };

    /// The number of entries.
    int Count() const { return int(FEntries.size()); }
    /// Whether the list has no entries.
    bool IsEmpty() const { return FEntries.isEmpty(); }
    /// The key of entry Index (0 .. Count() - 1; other indexes are not allowed).
    const QString &Key(int Index) const { return FEntries.at(Index).Key; }
    /// The object of entry Index (0 .. Count() - 1; other indexes are not allowed).
    T *Object(int Index) const { return FEntries.at(Index).Object; }
    /// Adds Key with Object at the end; an existing key is not replaced.
    void Append(const QString &Key, T *Object) { FEntries.append({Key, Object}); }
    /// Removes entry Index (0 .. Count() - 1); the object is not deleted.
    void Delete(int Index) { FEntries.removeAt(Index); }
    /// Removes every entry; the objects are not deleted.
    void Clear() { FEntries.clear(); }
    /// The index of the first entry whose key equals Key without regard to
    /// case; -1 when there is none.
    int IndexOf(const QString &Key) const
    {
        for (int i = 0; i < FEntries.size(); ++i)
            if (SameText(FEntries.at(i).Key, Key))
                return i;
        return -1;
    }
    /// The object of the first entry with Key (without regard to case); null
    /// when there is none.
    T *Find(const QString &Key) const
    {
        const int i = IndexOf(Key);
        return i < 0 ? nullptr : FEntries.at(i).Object;
    }
    /// The keys in list order.
    QStringList Keys() const
    {
        QStringList keys;
        for (const Entry &entry : FEntries)
            keys.append(entry.Key);
        return keys;
    }
    /// The entries in list order.
    const QList<Entry> &Entries() const { return FEntries; }

private:
    QList<Entry> FEntries;
};

} // namespace HxSetting
