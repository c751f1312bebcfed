#pragma once

#include <QPointer>
#include <QStringList>
#include <QUndoCommand>

class QDesignerFormWindowInterface;

namespace HxSetting {
class THxSettings;
}

namespace HxSet {

// Sets a component's "Settings" list as one undoable step. Designer's cursor
// refuses the property, which its property editor does not show; the list is
// written to the component and marked on the property sheet, so that Designer
// saves it (keeping the notr flag it loaded or seeded) or, when empty, drops
// the element.
class THxSettingsListCommand : public QUndoCommand
{
public:
    THxSettingsListCommand(QDesignerFormWindowInterface *FormWindow,
                           HxSetting::THxSettings *Component, const QStringList &Value,
                           QUndoCommand *Parent = nullptr);

    void redo() override;
    void undo() override;

private:
    void Apply(const QStringList &Value);

    QPointer<QDesignerFormWindowInterface> FFormWindow;
    QPointer<HxSetting::THxSettings> FComponent;
    QStringList FOld;
    QStringList FNew;
};

} // namespace HxSet
