/*
 * Replaces a component's settings list as one undo step. The constructor reads the old list from
 * the component itself, so the command has to be built before the list changes. Redo and undo then
 * run the same path with the new or the old list: write it to the component, then set or clear the
 * changed mark on its property sheet.
 */
#include "HxSetSettingsCommand.h"

#include "THxSettings.h"

#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>
#include <QtDesigner/QDesignerPropertySheetExtension>
#include <QtDesigner/QExtensionManager>

namespace HxSet {

using namespace HxSetting;

namespace {

const QString SettingsProperty = QStringLiteral("Settings");

QDesignerPropertySheetExtension *SheetOf(QDesignerFormWindowInterface *FormWindow,
                                         QObject *Component)
{
    return qt_extension<QDesignerPropertySheetExtension *>(FormWindow->core()->extensionManager(),
                                                           Component);
}

} // namespace

THxSettingsListCommand::THxSettingsListCommand(QDesignerFormWindowInterface *FormWindow,
                                               THxSettings *Component, const QStringList &Value,
                                               QUndoCommand *Parent)
    : QUndoCommand(QStringLiteral("Change Settings of '%1'").arg(Component->objectName()), Parent),
      FFormWindow(FormWindow), FComponent(Component), FOld(Component->GetDFMSettings()), FNew(Value)
{
}

void THxSettingsListCommand::redo()
{
    Apply(FNew);
}

void THxSettingsListCommand::undo()
{
    Apply(FOld);
}

void THxSettingsListCommand::Apply(const QStringList &Value)
{
    // Guarded pointers turn null once their object is deleted; a step still on the undo stack then
    // does nothing.
    if (!FFormWindow || !FComponent)
        return;
    // While designing, setting the list replaces the settings.
    FComponent->setSettings(Value);
    if (QDesignerPropertySheetExtension *sheet = SheetOf(FFormWindow, FComponent)) {
        const int index = sheet->indexOf(SettingsProperty);
        // A negative index means the sheet lacks the property; the list stays written, without a
        // mark.
        if (index >= 0)
            sheet->setChanged(index, !Value.isEmpty());
    }
    FComponent->update();
}

} // namespace HxSet
