#include "HxDialogPosition.h"

#include "registry/Registry.h"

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

bool RestoreDialogPosition(const QString &Key, QWidget *Dialog, QString *Page)
{
    bool pageFound = false;
    try {
        hx::TRegistry registry(hx::HKEY_CURRENT_USER);
        if (!registry.KeyExists(Key) || !registry.OpenKey(Key, false))
            return false;
        QPoint place = Dialog->pos();
        bool moved = false;
        if (registry.GetDataType(QStringLiteral("Left")) == hx::rdInteger) {
            place.setX(registry.ReadInteger(QStringLiteral("Left")));
            moved = true;
        }
        if (registry.GetDataType(QStringLiteral("Top")) == hx::rdInteger) {
            place.setY(registry.ReadInteger(QStringLiteral("Top")));
            moved = true;
        }
        if (moved)
            Dialog->move(place);
        if (Page && registry.GetDataType(QStringLiteral("Page")) == hx::rdString) {
            *Page = registry.ReadString(QStringLiteral("Page"));
            pageFound = true;
        }
        registry.CloseKey();
    } catch (const hx::Exception &) {
        // A damaged hive: the system's default place.
    }
    return pageFound;
}

} // namespace HxSetting
