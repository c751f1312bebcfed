// The undoable step that writes one property of a settings component and marks it on the sheet.

#include "HxSetSheetCommand.h"

#include "HxSetUntranslated.h"
#include "THxSettings.h"

#include <QMetaProperty>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>
#include <QtDesigner/QDesignerPropertySheetExtension>
#include <QtDesigner/QExtensionManager>

namespace HxSet {

using namespace HxSetting;

THxSheetPropertyCommand::THxSheetPropertyCommand(QDesignerFormWindowInterface *FormWindow,
                                                 THxSettings *Component, const QString &Name,
                                                 const QVariant &OldValue, const QVariant &NewValue,
                                                 QUndoCommand *Parent)
    : QUndoCommand(QStringLiteral("Change %1 of '%2'").arg(Name, Component->objectName()), Parent),
      FFormWindow(FormWindow), FComponent(Component), FName(Name), FOld(OldValue), FNew(NewValue)
{
    // The editor wrote the field, not the sheet: the sheet still tells whether
    // the old value was the file's.
    if (QDesignerPropertySheetExtension *sheet = Sheet()) {
        const int index = sheet->indexOf(Name);
        FOldChanged = index >= 0 && sheet->isChanged(index);
    }
}

QDesignerPropertySheetExtension *THxSheetPropertyCommand::Sheet() const
{
    return qt_extension<QDesignerPropertySheetExtension *>(FFormWindow->core()->extensionManager(),
                                                           FComponent);
}

void THxSheetPropertyCommand::redo()
{
    // An empty list writes no element.
    const bool emptyList =
        FNew.metaType().id() == QMetaType::QStringList && FNew.toStringList().isEmpty();
    Apply(FNew, !emptyList);
}

void THxSheetPropertyCommand::undo()
{
    Apply(FOld, FOldChanged);
}

void THxSheetPropertyCommand::Apply(const QVariant &Value, bool Changed)
{
    if (!FFormWindow || !FComponent)
        return;
    const QMetaObject *meta = FComponent->metaObject();
    const int property = meta->indexOfProperty(FName.toLatin1().constData());
    if (property < 0)
        return;
    QDesignerPropertySheetExtension *sheet = Sheet();
    const int index = sheet ? sheet->indexOf(FName) : -1;
    {
        // While designing, writing "Settings" replaces the settings. A list
        // goes through the sheet, which then saves it untranslatable.
        THxSettings::TAssignScope direct(FComponent);
        const QVariant untranslated =
            index >= 0 ? Untranslated(sheet->property(index), Value) : QVariant();
        if (untranslated.isValid())
            sheet->setProperty(index, untranslated);
        else
            meta->property(property).write(FComponent, Value);
    }
    if (index >= 0)
        sheet->setChanged(index, Changed);
    FComponent->update();
}

} // namespace HxSet
