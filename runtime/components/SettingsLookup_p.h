#pragma once

// Internal to the library: how a settings component finds its form, its
// registry root, and the components its form file names.

#include "hx/Registry.h"
#include "HxSettingTypes.h"

#include <QObject>
#include <QString>

class QWidget;

namespace HxSetting {

// The form of a component whose parent is Parent: the widget at the top of
// Parent's chain, or the one inside an MDI sub-window; null without a parent.
QWidget *FormOf(QWidget *Parent);

hx::RootKey RootOf(THxRootKeyType Root);

// The first descendant of Root, depth first in creation order, whose object
// name matches Name without regard to case and that is a T.
template <typename T> T *FindComponentOf(QObject *Root, const QString &Name)
{
    for (QObject *child : Root->children()) {
        if (child->objectName().compare(Name, Qt::CaseInsensitive) == 0)
            if (auto *found = qobject_cast<T *>(child))
                return found;
        if (T *found = FindComponentOf<T>(child, Name))
            return found;
    }
    return nullptr;
}

} // namespace HxSetting
