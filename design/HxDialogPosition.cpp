// A dialog's place saved to and restored from the user's registry; a damaged hive is no error.

#include "HxDialogPosition.h"

#include "hx/Registry.h"

#include <QWidget>

namespace HxSetting {

void SaveDialogPosition(const QString &Key, const QWidget *Dialog, const QString *Page)
{
    try {
        hx::TRegistry registry(hx::HKEY_CURRENT_USER);
        if (!registry.OpenKey(Key, true))
            return;
        registry.WriteInteger(QStringLiteral("Left"), Dialog->x());
        registry.WriteInteger(QStringLiteral("Top"), Dialog->y());
        if (Page)
            registry.WriteString(QStringLiteral("Page"), *Page);
        registry.CloseKey();
        registry.Flush();
    } catch (const hx::Exception &) {
        // An unreadable or unwritable hive: the place is simply not kept.
    }
}

THxRememberedPlace RestoreDialogPosition(const QString &Key)
{
    THxRememberedPlace place;
    try {
        hx::TRegistry registry(hx::HKEY_CURRENT_USER);
        if (!registry.KeyExists(Key) || !registry.OpenKey(Key, false))
            return place;
        if (registry.GetDataType(QStringLiteral("Left")) == hx::rdInteger)
            place.Left = registry.ReadInteger(QStringLiteral("Left"));
        if (registry.GetDataType(QStringLiteral("Top")) == hx::rdInteger)
            place.Top = registry.ReadInteger(QStringLiteral("Top"));
        if (registry.GetDataType(QStringLiteral("Page")) == hx::rdString)
            place.Page = registry.ReadString(QStringLiteral("Page"));
        registry.CloseKey();
    } catch (const hx::Exception &) {
        // A damaged hive: the system's default place.
    }
    return place;
}

void THxRememberedPlace::PlaceBeforeShow(QWidget *Dialog) const
{
    if (Left && Top)
        Dialog->move(*Left, *Top);
}

void THxRememberedPlace::PlaceAfterShow(QWidget *Dialog) const
{
    if (Left.has_value() != Top.has_value())
        Dialog->move(Left.value_or(Dialog->x()), Top.value_or(Dialog->y()));
}

} // namespace HxSetting
