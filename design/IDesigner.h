// What the component editors need of the design surface: the form, its components, and undo.

#pragma once

#include "HxDesignGlobal.h"

#include <QList>
#include <QString>
#include <QVariant>

class QObject;
class QWidget;

namespace HxSetting {

/// What the component editors need of the design surface that hosts them: the
/// form under design and its components, and a way to record an edit of a
/// component as one change of that form.
///
/// The Qt Designer plugin implements it over QDesignerFormWindowInterface; the
/// tests implement it with a recording fake over a form built in code. Every
/// call comes from the user-interface thread, inside one edit command.
///
/// One edit command that ends with OK first writes the result into the
/// component (and, for an application settings component, into the linked form
/// settings components), and then makes exactly this sequence of calls:
///
///     BeginChange(Component, Description)
///     SetProperty(Component-or-linked-component, Name, OldValue, NewValue)  *
///     EndChange()
///
/// A command that ends with Cancel or the close box, or fails (an exception
/// from the dialog or the write-back, which propagates to the caller), calls
/// none of them.
class HXSETDESIGN_EXPORT IDesigner
{
public:
    virtual ~IDesigner();

    /// The form under design: the top of the developer's widget tree (Designer's
    /// main container), whose name is the first element of the paths of the
    /// form's own properties. Never null while an editor runs.
    virtual QWidget *FormUnderDesign() const = 0;

    /// The developer's components on that form, in ownership order (depth first,
    /// creation order), each with a non-empty objectName; the form itself is not
    /// among them. Designer's own helper objects (spacers, Qt's internal
    /// children such as a spin box's line edit) must not be listed. The default
    /// is NamedDescendants(FormUnderDesign()), which is right for forms built in
    /// code or by uic.
    virtual QList<QObject *> FormComponents() const;

    /// The widget the editors' dialogs are parented to (they are modal over it).
    /// The default is the window of FormUnderDesign().
    virtual QWidget *DialogParent() const;

    /// Opens one undoable change of the form, named Description (for example
    /// "Edit HxFormSettings"), about Component.
    virtual void BeginChange(QObject *Component, const QString &Description) = 0;

    /// Records that the Q_PROPERTY Name of Component went from OldValue to
    /// NewValue within the open change. The editor has already stored NewValue
    /// in the component (directly, in the order and without the side effects
    /// its command requires), so an implementation must not need to write it
    /// again; it marks the property as changed for the form file and keeps
    /// OldValue to undo (undo and redo write the values through the property's
    /// WRITE accessor, which for "Settings" replaces the whole list while
    /// designing). Only properties whose value changed are reported. Component
    /// is the edited component or, for an application settings component, one
    /// of the form settings components linked to it that took over a change.
    virtual void SetProperty(QObject *Component, const QString &Name, const QVariant &OldValue,
                             const QVariant &NewValue) = 0;

    /// Closes the change opened by BeginChange and tells the form that it has
    /// been modified (the designer's Modified notice). Called after every
    /// complete write-back, also when no property reported a difference.
    virtual void EndChange() = 0;
};

/// The default component list: Form's descendants with a non-empty objectName,
/// depth first in creation order, leaving out the children Qt creates inside
/// its own widgets (named "qt_..."), the windows of their own below the form
/// (dialogs parented to it, the editors' own among them; menus stay), and what
/// lies below them.
HXSETDESIGN_EXPORT QList<QObject *> NamedDescendants(const QObject *Form);

} // namespace HxSetting
