#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace hx {

// One stored value: its name as given, its raw type and its bytes as the
// registry keeps them (strings as UTF-16LE with a terminating zero, numbers
// as four little-endian bytes).
struct RegValue
{
    QString Name;
    quint32 Type = 0;
    QByteArray Data;

    friend bool operator==(const RegValue &, const RegValue &) = default;
};

// One key: its path from the root as first created, and its values by
// case-folded name.
struct RegKey
{
    QString Path;
    QMap<QString, RegValue> Values;
};

// The keys and values of one hive. Paths are "\"-separated, relative to the
// root, which is the empty path and always exists. The keys are kept flat,
// by a folded path that sorts every key right before its descendants, so
// iterating keys() walks the tree in order with parents first.
class RegTree
{
public:
    RegTree();

    static QString FoldName(const QString &Name) { return Name.toCaseFolded(); }
    static QString FoldPath(const QString &Path);

    const RegKey *FindKey(const QString &Path) const;
    // Creates the key and every missing key above it.
    RegKey &EnsureKey(const QString &Path);
    // Removes the key with everything below it; the root only loses its
    // contents. False when there was no such key.
    bool RemoveKey(const QString &Path);

    const RegValue *FindValue(const QString &Path, const QString &Name) const;
    void SetValue(const QString &Path, const RegValue &Value);
    bool RemoveValue(const QString &Path, const QString &Name);

    QStringList SubKeyNames(const QString &Path) const;
    bool HasSubKeys(const QString &Path) const;

    // Every key, parents before children, siblings in case-insensitive order.
    const QMap<QString, RegKey> &Keys() const { return FKeys; }

    friend bool operator==(const RegTree &, const RegTree &);

private:
    using KeyMap = QMap<QString, RegKey>;
    // The first key after Folded in sort order that lies below it.
    KeyMap::const_iterator FirstBelow(const QString &Folded) const;
    static bool IsBelow(const QString &Folded, const QString &Candidate);

    KeyMap FKeys;
};

} // namespace hx
