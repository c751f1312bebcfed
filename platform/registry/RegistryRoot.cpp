#include "registry/RegistryRoot.h"

namespace hx {

QString RootKeyName(RootKey Root)
{
    return Root == HKEY_LOCAL_MACHINE ? QStringLiteral("HKEY_LOCAL_MACHINE")
                                      : QStringLiteral("HKEY_CURRENT_USER");
}

bool RootKeyFromName(QStringView Name, RootKey &Root)
{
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

// Path without its leading and trailing "\", when it is a valid key path.
bool TrimKeyPath(QStringView &Path)
{
    if (Path.startsWith(u'\\'))
        Path = Path.mid(1);
    if (Path.endsWith(u'\\'))
        Path.chop(1);
    if (Path.isEmpty())
        return true;
    // The registry's own limits: key names of at most 255 characters, at most
    // 512 levels. Every key keeps its whole path, so a deeper key read from a
    // damaged file would take memory growing with the square of its length.
    constexpr qsizetype MaxNameLength = 255;
    constexpr qsizetype MaxDepth = 512;
    qsizetype elementLength = 0;
    qsizetype depth = 1;
    for (QChar c : Path) {
        if (c == u'\\') {
            if (elementLength == 0 || ++depth > MaxDepth)
                return false;
            elementLength = 0;
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7F || ++elementLength > MaxNameLength) {
            return false;
        }
    }
    return elementLength != 0;
}

} // namespace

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

} // namespace hx
