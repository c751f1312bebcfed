// A hive in memory: its keys by folded path, and each key's values by folded name.

#pragma once

#include <QByteArray>
#include <QHash>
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

// A key path with its folded form, worked out once for all the lookups
// that use it.
struct RegPath
{
    RegPath() = default;
    RegPath(const QString &Path);
    RegPath(const char *Path) : RegPath(QString::fromUtf8(Path)) {}
    RegPath(const QString &Path, const QString &Folded) : Path(Path), Folded(Folded) {}

    QString Path;
    QString Folded;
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
    // A copy shares the other's keys, and its index of them, until either
    // changes its keys.
    RegTree(const RegTree &Other) : FKeys(Other.FKeys) { TakeIndex(Other); }
    RegTree &operator=(const RegTree &Other)
    {
        FKeys = Other.FKeys;
        FCached = nullptr;
        TakeIndex(Other);
        return *this;
    }

    // Stamps never repeat, also across trees. Stamp() changes with every
    // change of the tree: a value found stays valid while it is the same.
    // KeysStamp() changes when keys are added or removed or may have moved:
    // a key found stays valid while it is the same.
    quint64 Stamp() const { return FStamp; }
    quint64 KeysStamp() const { return FKeysStamp; }
    // The value Name of Key, or null.
    static const RegValue *FindValueIn(const RegKey &Key, const QString &Name);

    // Replaces the separator in a folded path: below every character allowed
    // in a key name, so that plain string order puts "a\b" right after "a"
    // and before "a b".
    static constexpr QChar FoldedSeparator = QChar(0x01);
    static QString FoldName(const QString &Name);
    static QString FoldPath(const QString &Path);

    const RegKey *FindKey(const RegPath &Path) const;
    // The same for a path not yet folded; Folded is set to its folded form,
    // shared with the tree when the key is there.
    const RegKey *FindKey(const QString &Path, QString &Folded) const;
    // Creates the key and every missing key above it.
    RegKey &EnsureKey(const RegPath &Path);
    // Removes the key with everything below it; the root only loses its
    // contents. False when there was no such key.
    bool RemoveKey(const RegPath &Path);

    const RegValue *FindValue(const RegPath &Path, const QString &Name) const;
    // False when the value was there already with this type and data.
    bool SetValue(const RegPath &Path, const RegValue &Value);
    // The same with the value's name folded already.
    bool SetValue(const RegPath &Path, const RegValue &Value, const QString &FoldedName);
    bool RemoveValue(const RegPath &Path, const QString &Name);

    QStringList SubKeyNames(const RegPath &Path) const;
    bool HasSubKeys(const RegPath &Path) const;

    // Every key, parents before children, siblings in case-insensitive order.
    const QMap<QString, RegKey> &Keys() const { return FKeys; }

    friend bool operator==(const RegTree &, const RegTree &);

private:
    using KeyMap = QMap<QString, RegKey>;
    // The first key after Folded in sort order that lies below it.
    KeyMap::const_iterator FirstBelow(const QString &Folded) const;
    static bool IsBelow(const QString &Folded, const QString &Candidate);

    const RegKey *Cached(const QString &Folded) const;
    void Cache(const QString &Folded, const RegKey *Key) const;
    // The key of a folded path through the index, built when it is out of date.
    const RegKey *Indexed(const QString &Folded) const;
    void EnsureIndex() const;
    bool IndexValid() const { return FIndexStamp == FKeysStamp; }
    void TakeIndex(const RegTree &Other);
    // The parent of a key not yet there, created when missing.
    const RegKey &EnsureParent(const RegPath &Path);

    enum class Changes { Values, Keys };
    static quint64 NextStamp();
    void Changed(Changes What)
    {
        FStamp = NextStamp();
        if (What == Changes::Keys)
            FKeysStamp = FStamp;
    }

    KeyMap FKeys;
    quint64 FStamp = 0;
    quint64 FKeysStamp = 0;
    // The key found last: the calls of one TRegistry object, and the lines of
    // one section of a file, work on one key in a row. Valid only while the
    // map is not shared, as a shared map moves its nodes when it detaches.
    mutable QString FCachedFolded;
    mutable const RegKey *FCached = nullptr;
    // Every key by folded path, valid while FIndexStamp is the keys' stamp:
    // nodes stay put until keys come or go or a shared map detaches, each
    // of which changes that stamp. Keys added or removed one by one keep it
    // up to date.
    mutable QHash<QString, const RegKey *> FIndex;
    mutable quint64 FIndexStamp = 0;
};

} // namespace hx
