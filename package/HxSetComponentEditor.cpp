#include "HxSetComponentEditor.h"

#include "HxSetFormDesigner.h"
#include "THxAppSettings.h"
#include "THxFormSettings.h"

namespace HxSet {

using namespace HxSetting;

int VerbCount(THxSettings *)
{
    return 1;
}

QString Verb(THxSettings *Component, int Index)
{
    if (Index != 0)
        return {};
    if (qobject_cast<THxAppSettings *>(Component))
        return QStringLiteral("HxAppSettings Editor");
    return QStringLiteral("HxFormSettings Editor");
}

void ExecuteVerb(THxSettings *, QDesignerFormWindowInterface *, int Index)
{
    if (Index != 0)
        return;
}

} // namespace HxSet
