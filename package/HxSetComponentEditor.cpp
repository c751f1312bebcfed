// A settings component's editor, run on the form window the component sits in.

#include "HxSetComponentEditor.h"

#include "HxSetFormDesigner.h"
#include "HxSettingsEditors.h"
#include "THxSettings.h"

namespace HxSet {

using namespace HxSetting;

int VerbCount(THxSettings *Component)
{
    const std::unique_ptr<TComponentEditor> editor = CreateComponentEditor(Component, nullptr);
    return editor ? editor->GetVerbCount() : 0;
}

QString Verb(THxSettings *Component, int Index)
{
    const std::unique_ptr<TComponentEditor> editor = CreateComponentEditor(Component, nullptr);
    return editor ? editor->GetVerb(Index) : QString();
}

void ExecuteVerb(THxSettings *Component, QDesignerFormWindowInterface *FormWindow, int Index)
{
    // The editors keep no state between commands: one for this command.
    THxSetFormDesigner designer(FormWindow);
    if (const std::unique_ptr<TComponentEditor> editor =
            CreateComponentEditor(Component, &designer))
        editor->ExecuteVerb(Index);
}

} // namespace HxSet
