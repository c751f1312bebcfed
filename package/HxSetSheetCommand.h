// One property of a settings component as an undoable step, for what the form cursor cannot do.

#pragma once

#include <QPointer>
#include <QString>
#include <QUndoCommand>
#include <QVariant>

class QDesignerFormWindowInterface;
class QDesignerPropertySheetExtension;

namespace HxSetting {
class THxSettings;
}

namespace HxSet {

// One property of a settings component as an undoable step that writes the
// field directly (as the component editors store it) and marks the property on
// Designer's property sheet, so that Designer saves it. For what the form
// window's cursor cannot do: the hidden "Settings" list, which the cursor
// refuses (its notr flag, loaded or seeded, stays; an empty list writes no
// element), and fields whose setter would do more than store them, also on
// undo and redo.
class THxSheetPropertyCommand : public QUndoCommand
{
public:
    THxSheetPropertyCommand(QDesignerFormWindowInterface *FormWindow,
                            HxSetting::THxSettings *Component, const QString &Name,
                            const QVariant &OldValue, const QVariant &NewValue,
                            QUndoCommand *Parent = nullptr);

    void redo() override;
    void undo() override;

private:
    void Apply(const QVariant &Value, bool Changed);
    QDesignerPropertySheetExtension *Sheet() const;

    QPointer<QDesignerFormWindowInterface> FFormWindow;
    QPointer<HxSetting::THxSettings> FComponent;
    QString FName;
    QVariant FOld;
    QVariant FNew;
    bool FOldChanged = false;
};

} // namespace HxSet
