// The component editors' edits recorded as undoable steps of the form windows they change.

#include "HxSetFormDesigner.h"

#include "HxSetSheetCommand.h"
#include "HxSetUntranslated.h"
#include "THxAppSettings.h"
#include "THxSettings.h"

#include <QMetaProperty>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerFormWindowCursorInterface>
#include <QtDesigner/QDesignerMetaDataBaseInterface>
#include <QtDesigner/QDesignerPropertySheetExtension>
#include <QtDesigner/QDesignerWidgetDataBaseInterface>
#include <QtDesigner/QExtensionManager>
#include <QUndoStack>

namespace HxSet {

using namespace HxSetting;

namespace {

const QString SettingsProperty = QStringLiteral("Settings");

bool IsSpacer(QDesignerFormEditorInterface *Core, QObject *Object)
{
    QDesignerWidgetDataBaseInterface *widgets = Core->widgetDataBase();
    const int index = widgets->indexOfObject(Object, false);
    return index >= 0 && widgets->item(index)->name() == QLatin1String("Spacer");
}

void CollectComponents(QDesignerFormEditorInterface *Core, QObject *Parent,
                       QList<QObject *> &Components)
{
    // All children: tab pages, for instance, sit below Qt's own stacked widget.
    for (QObject *child : Parent->children()) {
        if (Core->metaDataBase()->item(child) && !child->objectName().isEmpty() &&
            !IsSpacer(Core, child))
            Components.append(child);
        CollectComponents(Core, child, Components);
    }
}

// Fields whose setter would do more than store them, on undo and redo too:
// an application component hands its root key on to its linked forms.
bool NeedsDirectWrites(QObject *Component, const QString &Name)
{
    return Name == SettingsProperty ||
           (qobject_cast<THxAppSettings *>(Component) && Name == QLatin1String("RegistryRootKey"));
}

// One property of a component as an undoable step of FormWindow. The editor
// has stored the new value already; Designer's command takes the old one from
// the component, so the old one goes back first. The new value goes to the
// cursor as the property sheet holds it, a string marked untranslatable
// whatever the sheet knew of it. All writes store the field directly, as the
// editor did.
void RecordProperty(QDesignerFormWindowInterface *FormWindow, QObject *Component,
                    const QString &Name, const QVariant &OldValue, const QVariant &NewValue)
{
    auto *settings = qobject_cast<THxSettings *>(Component);
    if (!settings)
        return;
    if (NeedsDirectWrites(Component, Name)) {
        FormWindow->commandHistory()->push(
            new THxSheetPropertyCommand(FormWindow, settings, Name, OldValue, NewValue));
        return;
    }
    const QMetaObject *meta = Component->metaObject();
    const int property = meta->indexOfProperty(Name.toLatin1().constData());
    auto *sheet = qt_extension<QDesignerPropertySheetExtension *>(
        FormWindow->core()->extensionManager(), Component);
    const int index = sheet ? sheet->indexOf(Name) : -1;
    if (property < 0 || index < 0)
        return;
    THxSettings::TAssignScope direct(settings);
    QVariant value = sheet->property(index);
    if (const QVariant untranslated = Untranslated(value, Component->property(Name.toLatin1()));
        untranslated.isValid())
        value = untranslated;
    meta->property(property).write(Component, OldValue);
    FormWindow->cursor()->setWidgetProperty(settings, Name, value);
}

} // namespace

THxSetFormDesigner::THxSetFormDesigner(QDesignerFormWindowInterface *FormWindow)
    : FFormWindow(FormWindow)
{
}

THxSetFormDesigner::~THxSetFormDesigner()
{
    // A change left open by a failure still ends, so that the form window's
    // undo stack stays usable.
    if (FInChange && FFormWindow)
        FFormWindow->endCommand();
}

QWidget *THxSetFormDesigner::FormUnderDesign() const
{
    return FFormWindow ? FFormWindow->mainContainer() : nullptr;
}

QList<QObject *> THxSetFormDesigner::FormComponents() const
{
    QList<QObject *> components;
    if (QWidget *form = FormUnderDesign())
        CollectComponents(FFormWindow->core(), form, components);
    return components;
}

void THxSetFormDesigner::BeginChange(QObject *, const QString &Description)
{
    if (!FFormWindow || FInChange)
        return;
    FDescription = Description;
    FFormWindow->beginCommand(Description);
    FInChange = true;
}

void THxSetFormDesigner::SetProperty(QObject *Component, const QString &Name,
                                     const QVariant &OldValue, const QVariant &NewValue)
{
    if (!FFormWindow)
        return;
    auto *widget = qobject_cast<QWidget *>(Component);
    QDesignerFormWindowInterface *formWindow =
        widget ? QDesignerFormWindowInterface::findFormWindow(widget) : nullptr;
    if (!formWindow)
        return;
    if (formWindow == FFormWindow) {
        RecordProperty(formWindow, Component, Name, OldValue, NewValue);
        return;
    }
    // A linked form settings component on another form: a step of its own
    // there, so that that form too is marked changed and saved.
    formWindow->beginCommand(FDescription);
    RecordProperty(formWindow, Component, Name, OldValue, NewValue);
    formWindow->endCommand();
}

void THxSetFormDesigner::EndChange()
{
    if (!FFormWindow || !FInChange)
        return;
    FInChange = false;
    FFormWindow->endCommand();
    // A step in the undo stack marks the form changed, and undoing it back to
    // the saved state clears that again; a change that recorded no step is
    // still a change of the form.
    if (!FFormWindow->isDirty())
        FFormWindow->setDirty(true);
}

} // namespace HxSet
