// Root names, and key paths checked against the registry's limits and shown safely in messages.

#include "registry/RegistryRoot.h"

namespace hx {

QString RootKeyName(RootKey Root)
{
    return Root == HKEY_LOCAL_MACHINE ? QStringLiteral("HKEY_LOCAL_MACHINE")
                                      : QStringLiteral("HKEY_CURRENT_USER");
}

bool RootKeyFromName(QStringView Name, RootKey &Root)
{
    // Spelt as the files this system writes: every section line of a hive.
    if (Name == u"HKEY_CURRENT_USER") {
        Root = HKEY_CURRENT_USER;
        return true;
    }
    if (Name.compare(u"HKEY_CURRENT_USER", Qt::CaseInsensitive) == 0 ||
        Name.compare(u"HKCU", Qt::CaseInsensitive) == 0) {
        Root = HKEY_CURRENT_USER;
        return true;
    }
    if (Name.compare(u"HKEY_LOCAL_MACHINE", Qt::CaseInsensitive) == 0 ||
        Name.compare(u"HKLM", Qt::CaseInsensitive) == 0) {
        Root = HKEY_LOCAL_MACHINE;
        return true;
    }
    return false;
}

namespace {

// The registry's own limits: key names of at most 255 characters, at most
// 512 levels. Every key keeps its whole path, so a deeper key read from a
// damaged file would take memory growing with the square of its length.
constexpr qsizetype MaxNameLength = 255;
constexpr qsizetype MaxDepth = 512;

void DropOuterSeparators(QStringView &Path)
{
    if (Path.startsWith(u'\\'))
        Path = Path.mid(1);
    if (Path.endsWith(u'\\'))
        Path.chop(1);
}

// Whether Path, without its outer "\", is a valid key path; Unit sees each
// code unit as it passes, so that a caller can copy the path in the same pass.
template <typename UnitFn> bool CheckElements(QStringView Path, UnitFn &&Unit)
{
    if (Path.isEmpty())
        return true;
    qsizetype elementLength = 0;
    qsizetype depth = 1;
    for (qsizetype i = 0; i < Path.size(); ++i) {
        const char16_t u = Path.at(i).unicode();
        if (u == u'\\') {
            if (elementLength == 0 || ++depth > MaxDepth)
                return false;
            elementLength = 0;
        } else if (u < 0x20 || u == 0x7F || ++elementLength > MaxNameLength) {
            return false;
        }
        Unit(i, u);
    }
    return elementLength != 0;
}

// Path without its leading and trailing "\", when it is a valid key path.
bool TrimKeyPath(QStringView &Path)
{
    DropOuterSeparators(Path);
    return CheckElements(Path, [](qsizetype, char16_t) {});
}

} // namespace

// A name as a message shows it: line breaks and other control characters
// written out, and a very long one cut in the middle, its length told.
QString ShownInMessage(QStringView Text)
{
    constexpr qsizetype Most = 120;
    QString shown;
    for (QChar c : Text) {
        if (c == u'\n')
            shown += QStringLiteral("\\n");
        else if (c == u'\r')
            shown += QStringLiteral("\\r");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    if (shown.size() > Most)
        shown = shown.left(Most / 2) + QStringLiteral("...(%1 characters)...").arg(Text.size()) +
                shown.right(Most / 4);
    return shown;
}

QString KeyPathProblem(QStringView Path)
{
    QStringView trimmed = Path;
    if (TrimKeyPath(trimmed))
        return QString();
    DropOuterSeparators(Path);
    qsizetype depth = 1;
    qsizetype elementLength = 0;
    for (QChar c : Path) {
        if (c == u'\\') {
            if (elementLength == 0)
                return QStringLiteral("a key name between two \"\\\" is empty");
            ++depth;
            elementLength = 0;
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            return QStringLiteral("a key name cannot hold a control character (U+%1)")
                .arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else if (++elementLength > MaxNameLength) {
            return QStringLiteral("a key name is longer than %1 characters").arg(MaxNameLength);
        }
    }
    if (depth > MaxDepth)
        return QStringLiteral("the path has %1 levels, more than the %2 a key path may have")
            .arg(depth)
            .arg(MaxDepth);
    return QStringLiteral("a key name is empty");
}

bool NormalizeKeyPath(QStringView Path, QString &Normalized)
{
    Normalized.clear();
    if (!TrimKeyPath(Path))
        return false;
    Normalized = Path.toString();
    return true;
}

bool NormalizeKeyPath(const QString &Path, QString &Normalized)
{
    QStringView trimmed(Path);
    if (!TrimKeyPath(trimmed)) {
        Normalized.clear();
        return false;
    }
    // Nothing trimmed: the text is shared, not copied.
    Normalized = trimmed.size() == Path.size() ? Path : trimmed.toString();
    return true;
}

bool NormalizeKeyPath(QStringView Path, RegPath &Normalized)
{
    // Every section line of a hive comes here: the path is checked, copied
    // and folded in one go, with the tree's fold.
    DropOuterSeparators(Path);
    if (Path.isEmpty()) {
        Normalized = RegPath();
        return true;
    }
    QString path(Path.size(), Qt::Uninitialized);
    QString folded(Path.size(), Qt::Uninitialized);
    char16_t *to = reinterpret_cast<char16_t *>(path.data());
    char16_t *foldedTo = reinterpret_cast<char16_t *>(folded.data());
    char16_t all = 0; // every code unit or-ed: 0x80 and above means not ASCII
    bool changed = false;
    const bool valid = CheckElements(Path, [&](qsizetype i, char16_t u) {
        to[i] = u;
        all |= u;
        char16_t fold = u;
        if (u == u'\\')
            fold = RegTree::FoldedSeparator.unicode();
        else if (u >= u'A' && u <= u'Z')
            fold = char16_t(u + (u'a' - u'A'));
        foldedTo[i] = fold;
        changed |= fold != u;
    });
    if (!valid)
        return false;
    if (all >= 0x80)
        folded = RegTree::FoldPath(path);
    else if (!changed)
        folded = path;
    Normalized = RegPath(path, folded);
    return true;
}

} // namespace hx
