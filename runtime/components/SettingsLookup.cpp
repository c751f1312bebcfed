// How a settings component finds its form and the registry root it keeps its values under.

#include "SettingsLookup_p.h"

#include <QMdiSubWindow>
#include <QWidget>

namespace HxSetting {

QWidget *FormOf(QWidget *Parent)
{
    for (QWidget *widget = Parent; widget; widget = widget->parentWidget()) {
        QWidget *up = widget->parentWidget();
        if (widget->isWindow() || !up || qobject_cast<QMdiSubWindow *>(up))
            return widget;
    }
    return nullptr;
}

hx::RootKey RootOf(THxRootKeyType Root)
{
    return Root == hxrkLocalMachine ? hx::HKEY_LOCAL_MACHINE : hx::HKEY_CURRENT_USER;
}

} // namespace HxSetting
