// The user location: the application's own handlers, OnUserSave and OnUserRestore, asked
// for each setting of a form's component and of the application component.

#include "FormLocationVisit_p.h"
#include "THxAppSettings.h"
#include "THxAppSettings_p.h"

namespace HxSetting {

void THxFormSettings::SaveToUser()
{
    Q_D(THxFormSettings);
    if (!IsOnUserSaveAssigned())
        return;
    d->VisitEach(THxFormSettingsPrivate::Pass::Save,
                 [this](THxSetting *Setting) { Q_EMIT OnUserSave(this, Setting); });
}

void THxFormSettings::RestoreFromUser()
{
    Q_D(THxFormSettings);
    if (!IsOnUserRestoreAssigned())
        return;
    d->VisitEach(THxFormSettingsPrivate::Pass::Restore,
                 [this](THxSetting *Setting) { Q_EMIT OnUserRestore(this, Setting); });
}

void THxAppSettings::SaveToUser()
{
    Q_D(THxAppSettings);
    if (!IsOnUserSaveAssigned())
        return;
    for (THxSetting *setting : std::as_const(d->FSettings))
        Q_EMIT OnUserSave(this, setting);
    d->KeepSavedValues();
}

void THxAppSettings::RestoreFromUser()
{
    Q_D(THxAppSettings);
    if (!IsOnUserRestoreAssigned())
        return;
    for (THxSetting *setting : std::as_const(d->FSettings))
        Q_EMIT OnUserRestore(this, setting);
}

} // namespace HxSetting
