// The empty base of a component's editor, and the design surface's default answers.

#include "TComponentEditor.h"

#include "IDesigner.h"

#include <QWidget>

namespace HxSetting {

TComponentEditor::TComponentEditor(QObject *AComponent, IDesigner *ADesigner)
    : FComponent(AComponent), FDesigner(ADesigner)
{
}

TComponentEditor::~TComponentEditor() = default;

void TComponentEditor::ExecuteVerb(int) {}

QString TComponentEditor::GetVerb(int) const
{
    return {};
}

int TComponentEditor::GetVerbCount() const
{
    return 0;
}

IDesigner::~IDesigner() = default;

QList<QObject *> IDesigner::FormComponents() const
{
    return NamedDescendants(FormUnderDesign());
}

QWidget *IDesigner::DialogParent() const
{
    QWidget *form = FormUnderDesign();
    return form ? form->window() : nullptr;
}

} // namespace HxSetting
