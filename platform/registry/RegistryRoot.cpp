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

bool NormalizeKeyPath(QStringView Path, QString &Normalized)
{
    if (Path.startsWith(u'\\'))
        Path = Path.mid(1);
    if (Path.endsWith(u'\\'))
        Path.chop(1);
    Normalized.clear();
    if (Path.isEmpty())
        return true;
    bool elementEmpty = true;
    for (QChar c : Path) {
        if (c == u'\\') {
            if (elementEmpty)
                return false;
            elementEmpty = true;
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            return false;
        } else {
            elementEmpty = false;
        }
    }
    if (elementEmpty)
        return false;
    Normalized = Path.toString();
    return true;
}

} // namespace hx
