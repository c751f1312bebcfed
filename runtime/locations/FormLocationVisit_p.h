// Internal to the library: the one visit of a form's settings that every location makes.

#pragma once

#include "rtti/ComponentIndex.h"
#include "THxFormSettings.h"
#include "THxFormSettings_p.h"
#include "THxSetting.h"
#include "THxSetting_p.h"

namespace HxSetting {

// Every save visits the component's settings in list order, then the
// form-state settings; every restore does the same and then applies the form
// state.

// The form-state settings of one save or restore, destroyed on every path.
class FormStateScope
{
public:
    explicit FormStateScope(const THxFormSettings &Owner) { Owner.CreateFormSettings(List); }
    ~FormStateScope() { THxFormSettings::FreeFormSettings(List); }
    FormStateScope(const FormStateScope &) = delete;
    FormStateScope &operator=(const FormStateScope &) = delete;

    QList<THxSetting *> List;
};

template <typename Ahead, typename Visit>
inline void THxFormSettingsPrivate::VisitEach(Pass Direction, Visit &&Apply)
{
    Q_Q(THxFormSettings);
    hx::ComponentIndexScope components(FForm);
    // Found first at a save, a widget made later has no initial value to
    // compare with: what it holds is saved, and is its initial value from then on.
    const QList<THxSetting *> foundNow =
        ResolvePending(Direction == THxFormSettingsPrivate::Pass::Restore);
    const auto first = FSettings.cbegin();
    const auto last = FSettings.cend();
    for (auto it = first; it != last; ++it) {
        THxSetting *setting = *it;
        // Memory asked for ahead, in three steps (see THxSettingPrivate).
        if (last - it > 8)
            THxSettingPrivate::PrefetchObject(it[8]);
        if (last - it > 4) {
            THxSettingPrivate::PrefetchFields(it[4]);
            Ahead::Fields(it[4]);
        }
        if (last - it > 2) {
            THxSettingPrivate::PrefetchReferenced(it[2]);
            Ahead::Referenced(it[2]);
        }
        // A bound path that leads nowhere now (a widget already destroyed, a
        // misspelt or renamed path) is left out of a save: every location
        // keeps what it stored for it, and no handler is asked to store it.
        THxSettingPrivate *fields = THxSettingPrivate::get(setting);
        if (Direction == THxFormSettingsPrivate::Pass::Save && !FDesigning &&
            !fields->FBoundProperty.isEmpty() && fields->FRelAppSetting.isEmpty() &&
            !fields->TargetResolves()) {
            WarnUnresolved(setting, UnresolvedAt::Save);
            continue;
        }
        Apply(setting);
    }
    for (THxSetting *setting : foundNow)
        setting->GatherInitVal();
    FormStateScope formState(*q);
    // Where the compositor has put a window is not told to it: a position
    // saved now would be 0,0 over the one an earlier session stored.
    if (Direction == THxFormSettingsPrivate::Pass::Save && PositionUnknown())
        formState.List.removeIf([](THxSetting *Setting) {
            const bool position = Setting->GetName() == u"Left" || Setting->GetName() == u"Top";
            if (position)
                delete Setting;
            return position;
        });
    if (Direction == THxFormSettingsPrivate::Pass::Save)
        q->GetFormSettings(formState.List);
    for (THxSetting *setting : std::as_const(formState.List))
        Apply(setting);
    if (Direction == THxFormSettingsPrivate::Pass::Restore)
        q->SetFormSettings(formState.List);
}

} // namespace HxSetting
