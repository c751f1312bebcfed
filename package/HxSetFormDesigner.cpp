#include "HxSetFormDesigner.h"

#include "HxSetSettingsCommand.h"
#include "THxAppSettings.h"
#include "THxFormSettings.h"

#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerFormWindowCursorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>
#include <QtDesigner/QDesignerMetaDataBaseInterface>
#include <QtDesigner/QDesignerWidgetDataBaseInterface>
#include <optional>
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

// The names an application component hands on to its linked form components
// while designing.
bool IsPassedOn(const QString &Name)
{
    return Name == QLatin1String("CompanyName") || Name == QLatin1String("SoftwareName") ||
           Name == QLatin1String("SoftwareVersion");
}

} // namespace

THxSetFormDesigner::THxSetFormDesigner(QDesignerFormWindowInterface *FormWindow)
    : FFormWindow(FormWindow)
{
}

THxSetFormDesigner::~THxSetFormDesigner()
{
    if (FInChange)
        EndChange();
}

QWidget *THxSetFormDesigner::Form() const
{
    return FFormWindow ? FFormWindow->mainContainer() : nullptr;
}

QList<QObject *> THxSetFormDesigner::Components() const
{
    QList<QObject *> components;
    if (QWidget *form = Form())
        CollectComponents(FFormWindow->core(), form, components);
    return components;
}

void THxSetFormDesigner::BeginChange(const QString &Description)
{
    if (!FFormWindow || FInChange)
        return;
    FDescription = Description;
    FFormWindow->beginCommand(Description);
    FInChange = true;
}

void THxSetFormDesigner::SetProperty(QObject *Component, const QString &Name, const QVariant &Value)
{
    if (!FFormWindow)
        return;
    // The linked forms first, so that their undo steps hold their own old
    // values and not the ones the application component has just handed on.
    if (qobject_cast<THxAppSettings *>(Component) && IsPassedOn(Name))
        PassOnToLinkedForms(Component, Name, Value);
    SetOnFormWindow(FFormWindow, Component, Name, Value);
}

void THxSetFormDesigner::SetOnFormWindow(QDesignerFormWindowInterface *FormWindow,
                                         QObject *Component, const QString &Name,
                                         const QVariant &Value)
{
    auto *widget = qobject_cast<QWidget *>(Component);
    if (!widget)
        return;
    if (Name == SettingsProperty) {
        if (auto *settings = qobject_cast<THxSettings *>(Component))
            FormWindow->commandHistory()->push(
                new THxSettingsListCommand(FormWindow, settings, Value.toStringList()));
        return;
    }
    // The editors store these fields without the run-time side effects of
    // their setters; only the names an application component hands on to its
    // linked forms go through the setters.
    auto *settings = qobject_cast<THxSettings *>(Component);
    std::optional<THxSettings::TAssignScope> direct;
    if (settings && !(qobject_cast<THxAppSettings *>(Component) && IsPassedOn(Name)))
        direct.emplace(settings);
    FormWindow->cursor()->setWidgetProperty(widget, Name, Value);
}

void THxSetFormDesigner::PassOnToLinkedForms(QObject *Component, const QString &Name,
                                             const QVariant &Value)
{
    auto *app = static_cast<THxAppSettings *>(Component);
    for (THxFormSettings *ctrl : app->FormCtrls()) {
        QDesignerFormWindowInterface *formWindow =
            QDesignerFormWindowInterface::findFormWindow(ctrl);
        if (!formWindow)
            continue;
        if (formWindow == FFormWindow) {
            SetOnFormWindow(formWindow, ctrl, Name, Value);
            continue;
        }
        // Another form: a step of its own there, so that it too is marked
        // changed and saved.
        formWindow->beginCommand(FDescription);
        SetOnFormWindow(formWindow, ctrl, Name, Value);
        formWindow->endCommand();
    }
}

void THxSetFormDesigner::EndChange()
{
    if (!FFormWindow || !FInChange)
        return;
    FInChange = false;
    FFormWindow->endCommand();
    FFormWindow->setDirty(true);
}

} // namespace HxSet
