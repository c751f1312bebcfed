#include "registry/RegistryTree.h"

namespace hx {

namespace {

// Replaces the separator by a character below every one allowed in a key
// name, so that plain string order puts "a\b" right after "a" and before
// "a b".
constexpr QChar FoldedSeparator = QChar(0x01);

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

RegTree::RegTree()
{
    FKeys.insert(QString(), RegKey{});
}

QString RegTree::FoldPath(const QString &Path)
{
    QString folded = Path.toCaseFolded();
    folded.replace(u'\\', FoldedSeparator);
    return folded;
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

const RegKey *RegTree::FindKey(const QString &Path) const
{
    const auto it = FKeys.constFind(FoldPath(Path));
    return it == FKeys.cend() ? nullptr : &it.value();
}

RegKey &RegTree::EnsureKey(const QString &Path)
{
    const QString folded = FoldPath(Path);
    auto it = FKeys.find(folded);
    if (it != FKeys.end())
        return it.value();
    // The parent keeps the spelling it was created with; only the new element
    // takes the caller's.
    const RegKey &parent = EnsureKey(ParentPath(Path));
    RegKey key;
    key.Path = parent.Path.isEmpty() ? LastElement(Path) : parent.Path + u'\\' + LastElement(Path);
    return FKeys.insert(folded, key).value();
}

bool RegTree::RemoveKey(const QString &Path)
{
    const QString folded = FoldPath(Path);
    auto it = FKeys.find(folded);
    if (it == FKeys.end())
        return false;
    if (folded.isEmpty()) {
        it.value().Values.clear();
        ++it;
    } else {
        it = FKeys.erase(it);
    }
    while (it != FKeys.end() && IsBelow(folded, it.key()))
        it = FKeys.erase(it);
    return true;
}

const RegValue *RegTree::FindValue(const QString &Path, const QString &Name) const
{
    const RegKey *key = FindKey(Path);
    if (!key)
        return nullptr;
    const auto it = key->Values.constFind(FoldName(Name));
    return it == key->Values.cend() ? nullptr : &it.value();
}

void RegTree::SetValue(const QString &Path, const RegValue &Value)
{
    RegKey &key = EnsureKey(Path);
    const QString folded = FoldName(Value.Name);
    auto it = key.Values.find(folded);
    if (it == key.Values.end()) {
        key.Values.insert(folded, Value);
    } else {
        // A new value under an existing name keeps the name's first spelling,
        // as the registry does.
        it.value().Type = Value.Type;
        it.value().Data = Value.Data;
    }
}

bool RegTree::RemoveValue(const QString &Path, const QString &Name)
{
    const auto keyIt = FKeys.find(FoldPath(Path));
    if (keyIt == FKeys.end())
        return false;
    return keyIt.value().Values.remove(FoldName(Name)) > 0;
}

QStringList RegTree::SubKeyNames(const QString &Path) const
{
    const QString folded = FoldPath(Path);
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

bool RegTree::HasSubKeys(const QString &Path) const
{
    const QString folded = FoldPath(Path);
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
