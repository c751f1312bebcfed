// The commands of a settings component's editor, as the form designer's task menu runs them.

#pragma once

#include <QString>

class QDesignerFormWindowInterface;

namespace HxSetting {
class THxSettings;
}

namespace HxSet {

// The component editor of a settings component (hxsetdesign's), run on the
// form window the component sits in.
int VerbCount(HxSetting::THxSettings *Component);
QString Verb(HxSetting::THxSettings *Component, int Index);
void ExecuteVerb(HxSetting::THxSettings *Component, QDesignerFormWindowInterface *FormWindow,
                 int Index);

} // namespace HxSet
