// A hive's keys kept flat by folded path, so that each key sorts right before its descendants.

#include "registry/RegistryTree.h"

namespace hx {

namespace {

constexpr QChar FoldedSeparator = RegTree::FoldedSeparator;

QString LastElement(const QString &Path)
{
    const qsizetype slash = Path.lastIndexOf(u'\\');
    return slash < 0 ? Path : Path.mid(slash + 1);
}

QString ParentPath(const QString &Path)
{
    const qsizetype slash = Path.lastIndexOf(u'\\');
    return slash < 0 ? QString() : Path.left(slash);
}

} // namespace

quint64 RegTree::NextStamp()
{
    static quint64 stamp = 0;
    return ++stamp;
}

RegTree::RegTree()
{
    const auto root = FKeys.insert(QString(), RegKey{});
    Changed(Changes::Keys);
    FIndex.insert(QString(), &root.value());
    FIndexStamp = FKeysStamp;
}

void RegTree::TakeIndex(const RegTree &Other)
{
    const bool valid = Other.IndexValid();
    Changed(Changes::Keys);
    if (valid) {
        FIndex = Other.FIndex;
        FIndexStamp = FKeysStamp;
    } else {
        FIndex.clear();
    }
}

void RegTree::EnsureIndex() const
{
    if (IndexValid())
        return;
    FIndex.clear();
    FIndex.reserve(FKeys.size());
    for (auto it = FKeys.cbegin(); it != FKeys.cend(); ++it)
        FIndex.insert(it.key(), &it.value());
    FIndexStamp = FKeysStamp;
}

const RegKey *RegTree::Indexed(const QString &Folded) const
{
    EnsureIndex();
    return FIndex.value(Folded);
}

// Names are nearly always ASCII: fold those without the Unicode tables, and
// without a copy when there is nothing to fold.
static QString Fold(const QString &Text, bool Path)
{
    bool change = false;
    for (QChar c : Text) {
        const char16_t u = c.unicode();
        if (u >= 0x80) {
            QString folded = Text.toCaseFolded();
            if (Path)
                folded.replace(u'\\', FoldedSeparator);
            return folded;
        }
        change = change || (u >= u'A' && u <= u'Z') || (Path && u == u'\\');
    }
    if (!change)
        return Text;
    QString folded = Text;
    for (QChar &c : folded) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            c = QChar(u + (u'a' - u'A'));
        else if (Path && u == u'\\')
            c = FoldedSeparator;
    }
    return folded;
}

RegPath::RegPath(const QString &Path) : Path(Path), Folded(RegTree::FoldPath(Path)) {}

QString RegTree::FoldName(const QString &Name)
{
    return Fold(Name, false);
}

QString RegTree::FoldPath(const QString &Path)
{
    return Fold(Path, true);
}

bool RegTree::IsBelow(const QString &Folded, const QString &Candidate)
{
    if (Folded.isEmpty())
        return !Candidate.isEmpty();
    return Candidate.size() > Folded.size() && Candidate.startsWith(Folded) &&
           Candidate.at(Folded.size()) == FoldedSeparator;
}

RegTree::KeyMap::const_iterator RegTree::FirstBelow(const QString &Folded) const
{
    return Folded.isEmpty() ? std::next(FKeys.constFind(Folded))
                            : FKeys.lowerBound(Folded + FoldedSeparator);
}

const RegKey *RegTree::Cached(const QString &Folded) const
{
    return FCached && FKeys.isDetached() && FCachedFolded == Folded ? FCached : nullptr;
}

void RegTree::Cache(const QString &Folded, const RegKey *Key) const
{
    FCachedFolded = Folded;
    FCached = FKeys.isDetached() ? Key : nullptr;
}

const RegKey *RegTree::FindKey(const RegPath &Path) const
{
    if (const RegKey *key = Cached(Path.Folded))
        return key;
    const RegKey *key = Indexed(Path.Folded);
    if (key)
        Cache(Path.Folded, key);
    return key;
}

const RegKey *RegTree::FindKey(const QString &Path, QString &Folded) const
{
    // A short ASCII path is folded on the stack for the lookup; a key found
    // hands out the tree's own folded path.
    constexpr qsizetype Short = 256;
    if (Path.size() <= Short) {
        char16_t folded[Short];
        qsizetype i = 0;
        for (; i < Path.size(); ++i) {
            const char16_t u = Path.at(i).unicode();
            if (u >= 0x80)
                break;
            folded[i] = u == u'\\'               ? FoldedSeparator.unicode()
                        : u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A'))
                                                 : u;
        }
        if (i == Path.size()) {
            const QString lookup = QString::fromRawData(reinterpret_cast<const QChar *>(folded), i);
            EnsureIndex();
            const auto it = FIndex.constFind(lookup);
            if (it == FIndex.cend()) {
                Folded = QString(lookup.constData(), lookup.size());
                return nullptr;
            }
            Folded = it.key();
            Cache(Folded, it.value());
            return it.value();
        }
    }
    Folded = FoldPath(Path);
    return FindKey(RegPath(Path, Folded));
}

RegKey &RegTree::EnsureKey(const RegPath &Path)
{
    // The key's values may change through the reference handed out; the keys
    // themselves move only when the shared map detaches or a key is added.
    Changed(FKeys.isDetached() ? Changes::Values : Changes::Keys);
    FKeys.detach();
    if (const RegKey *key = Cached(Path.Folded))
        return const_cast<RegKey &>(*key);
    // Keys are mostly added in order, as a file lists them: a key sorting
    // after the last one is not there, and its place is at the end.
    const bool last = std::prev(FKeys.end()).key() < Path.Folded;
    if (const RegKey *key = last ? nullptr : Indexed(Path.Folded)) {
        Cache(Path.Folded, key);
        return const_cast<RegKey &>(*key);
    }
    const RegKey &parent = EnsureParent(Path);
    RegKey key;
    // The parent keeps the spelling it was created with; only the new element
    // takes the caller's.
    const qsizetype slash = Path.Path.lastIndexOf(u'\\');
    const QStringView name = QStringView(Path.Path).sliced(slash + 1);
    if (slash < 0 ? parent.Path.isEmpty() : QStringView(Path.Path).first(slash) == parent.Path)
        key.Path = Path.Path;
    else
        key.Path = parent.Path.isEmpty() ? name.toString() : parent.Path + u'\\' + name.toString();
    // A parent made on the way sorts before the key.
    const auto place = last ? FKeys.end() : FKeys.lowerBound(Path.Folded);
    const bool indexed = IndexValid();
    Changed(Changes::Keys);
    RegKey &inserted = FKeys.insert(place, Path.Folded, key).value();
    if (indexed) {
        FIndex.insert(Path.Folded, &inserted);
        FIndexStamp = FKeysStamp;
    }
    Cache(Path.Folded, &inserted);
    return inserted;
}

const RegKey &RegTree::EnsureParent(const RegPath &Path)
{
    const qsizetype slash = Path.Path.lastIndexOf(u'\\');
    const qsizetype foldedSlash = Path.Folded.lastIndexOf(FoldedSeparator);
    if (slash < 0 || foldedSlash < 0)
        return EnsureKey(RegPath(ParentPath(Path.Path)));
    // Siblings in a row share their parent: looked up without a copy of its path.
    if (const RegKey *parent = Indexed(QString::fromRawData(Path.Folded.constData(), foldedSlash)))
        return *parent;
    return EnsureKey(RegPath(Path.Path.left(slash), Path.Folded.left(foldedSlash)));
}

bool RegTree::RemoveKey(const RegPath &Path)
{
    // Nodes may move (a shared map detaches) or go.
    const bool indexed = FKeys.isDetached() && IndexValid();
    Changed(Changes::Keys);
    FCached = nullptr;
    const QString &folded = Path.Folded;
    auto it = FKeys.find(folded);
    if (it == FKeys.end()) {
        if (indexed)
            FIndexStamp = FKeysStamp;
        return false;
    }
    const auto erase = [&](KeyMap::iterator Key) {
        if (indexed)
            FIndex.remove(Key.key());
        return FKeys.erase(Key);
    };
    if (folded.isEmpty()) {
        it.value().Values.clear();
        ++it;
    } else {
        it = erase(it);
    }
    while (it != FKeys.end() && IsBelow(folded, it.key()))
        it = erase(it);
    if (indexed)
        FIndexStamp = FKeysStamp;
    return true;
}

const RegValue *RegTree::FindValue(const RegPath &Path, const QString &Name) const
{
    const RegKey *key = FindKey(Path);
    return key ? FindValueIn(*key, Name) : nullptr;
}

const RegValue *RegTree::FindValueIn(const RegKey &Key, const QString &Name)
{
    // A short ASCII name is folded on the stack: the lookup makes no copy.
    constexpr qsizetype Short = 64;
    if (Name.size() <= Short) {
        char16_t folded[Short];
        qsizetype i = 0;
        for (; i < Name.size(); ++i) {
            const char16_t u = Name.at(i).unicode();
            if (u >= 0x80)
                break;
            folded[i] = u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
        }
        if (i == Name.size()) {
            const auto it = Key.Values.constFind(
                QString::fromRawData(reinterpret_cast<const QChar *>(folded), i));
            return it == Key.Values.cend() ? nullptr : &it.value();
        }
    }
    const auto it = Key.Values.constFind(FoldName(Name));
    return it == Key.Values.cend() ? nullptr : &it.value();
}

bool RegTree::SetValue(const RegPath &Path, const RegValue &Value)
{
    return SetValue(Path, Value, FoldName(Value.Name));
}

bool RegTree::SetValue(const RegPath &Path, const RegValue &Value, const QString &FoldedName)
{
    RegKey &key = EnsureKey(Path);
    const QString &folded = FoldedName;
    auto it = key.Values.find(folded);
    if (it == key.Values.end()) {
        key.Values.insert(folded, Value);
        return true;
    }
    if (it.value().Type == Value.Type && it.value().Data == Value.Data)
        return false;
    // A new value under an existing name keeps the name's first spelling,
    // as the registry does.
    it.value().Type = Value.Type;
    it.value().Data = Value.Data;
    return true;
}

bool RegTree::RemoveValue(const RegPath &Path, const QString &Name)
{
    if (!FindKey(Path))
        return false;
    return EnsureKey(Path).Values.remove(FoldName(Name)) > 0;
}

QStringList RegTree::SubKeyNames(const RegPath &Path) const
{
    const QString &folded = Path.Folded;
    QStringList names;
    if (!FKeys.contains(folded))
        return names;
    const qsizetype depth = folded.isEmpty() ? 0 : folded.count(FoldedSeparator) + 1;
    for (auto it = FirstBelow(folded); it != FKeys.cend() && IsBelow(folded, it.key()); ++it) {
        if (it.key().count(FoldedSeparator) == depth)
            names.append(LastElement(it.value().Path));
    }
    return names;
}

bool RegTree::HasSubKeys(const RegPath &Path) const
{
    const QString &folded = Path.Folded;
    if (!FKeys.contains(folded))
        return false;
    const auto it = FirstBelow(folded);
    return it != FKeys.cend() && IsBelow(folded, it.key());
}

bool operator==(const RegTree &a, const RegTree &b)
{
    if (a.FKeys.size() != b.FKeys.size())
        return false;
    for (auto i = a.FKeys.cbegin(), j = b.FKeys.cbegin(); i != a.FKeys.cend(); ++i, ++j) {
        if (i.key() != j.key() || i.value().Values != j.value().Values)
            return false;
    }
    return true;
}

} // namespace hx
