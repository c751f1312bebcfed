// Which objects of a form under design are its components, and finding one of them by name.

#include "HxFormComponents.h"

#include "HxDesignText.h"
#include "IDesigner.h"

#include <QWidget>

namespace HxSetting {

namespace {

// Qt names some of the children it creates inside its own widgets ("qt_"
// followed by their role); they are none of the developer's components.
bool IsQtInternal(const QObject *Object)
{
    return Object->objectName().startsWith(QLatin1String("qt_"));
}

void AppendNamed(const QObject *Parent, QList<QObject *> &List)
{
    for (QObject *child : Parent->children()) {
        // A window of its own below the form (the editors' dialogs, which are
        // modal over it, or another form) holds none of its components.
        if (IsQtInternal(child) || IsFormObject(child))
            continue;
        if (!child->objectName().isEmpty())
            List.append(child);
        AppendNamed(child, List);
    }
}

} // namespace

QList<QObject *> NamedDescendants(const QObject *Form)
{
    QList<QObject *> list;
    if (Form)
        AppendNamed(Form, list);
    return list;
}

QObject *FindOwnedComponent(const QList<QObject *> &Components, const QString &Name)
{
    if (Name.isEmpty())
        return nullptr;
    for (QObject *component : Components)
        if (SameText(component->objectName(), Name))
            return component;
    return nullptr;
}

bool IsFormObject(const QObject *Object)
{
    const auto *widget = qobject_cast<const QWidget *>(Object);
    if (!widget || !widget->isWindow())
        return false;
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

bool IsNestedObject(const QObject *Object, const QList<QObject *> &Components)
{
    return Object && !Object->isWidgetType() && !Components.contains(Object);
}

} // namespace HxSetting
