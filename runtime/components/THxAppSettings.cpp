// The application component and the link of form components to it: who moves
// which shared value where, and when.

#include "THxAppSettings.h"

#include "hx/Registry.h"
#include "HxErrorReport.h"
#include "HxSettingMessages_p.h"
#include "SettingsLookup_p.h"
#include "THxAppSettings_p.h"
#include "THxFormSettings.h"
#include "THxFormSettings_p.h"

#include <QApplication>
#include <QEvent>

namespace HxSetting {

// Construction and destruction

THxAppSettingsPrivate::THxAppSettingsPrivate(QWidget *Form) : FForm(Form) {}

// Without a parent there is no form, and the constructor stops before any hook is set: neither the
// form's events nor the application's quit reach this component, and of the shutdown steps only
// the destructor's is left. With a form, the event filter supplies the load at Polish and the save
// at Close.
THxAppSettings::THxAppSettings(QWidget *parent)
    : THxSettings(*new THxAppSettingsPrivate(FormOf(parent)), parent)
{
    Q_D(THxAppSettings);
    if (!d->FForm)
        return;
    d->FForm->installEventFilter(this);
    // The form deletes this component after its own part is gone: the save
    // that follows must not call the form's handlers of our signals.
    connect(d->FForm, &QObject::destroyed, this, [d](QObject *Gone) {
        d->DropFormHandlers(Gone, !d->FDesigning && !d->FShutdownDone && d->FLoadedDone &&
                                      d->FSaveLocation == hxalUser);
    });
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                [this, d] { d->RunShutdownStep([this] { DoShutdown(); }); });
}

THxAppSettings::~THxAppSettings()
{
    Q_D(THxAppSettings);
    // The links go first: the forms forget this component, which is on its way.
    for (THxFormSettings *ctrl : FormCtrls())
        THxFormSettingsPrivate::get(ctrl)->ForgetAppSettings(this);
    // Cleared here because ForgetAppSettings only resets the pointer on the form's side and does
    // not unregister. The shutdown step then runs with no linked forms, and it must come before
    // ClearSettings, while there are still settings to save.
    d->FFormCtrls.clear();
    d->RunShutdownStep([this] { DoShutdown(); });
    ClearSettings();
}

// The save at shutdown: at the first of its form's close, the application's
// quit and its own destruction, so that handlers on the form are called while
// the form lives; and at each of them after that when another form has pushed
// a value since the last save. One that never loaded has restored nothing, so
// it has nothing to save.
void THxAppSettings::DoShutdown()
{
    Q_D(THxAppSettings);
    // A repeated call saves again only if a setting differs from the values kept at the last save,
    // so close, quit and destruction in a row normally write once.
    if (IsDesigning() || !LoadedDone() || (d->FShutdownDone && !d->ChangedSinceSave()))
        return;
    if (d->FSaveLocation == hxalRegistry)
        SaveToRegistry();
    else
        SaveToUser();
    // Set only after the save has returned: if the save throws, the flag stays clear and the next
    // shutdown step tries again.
    d->FShutdownDone = true;
}

namespace {

// The types are compared first, so the text "1" and the integer 1 count as different. After that
// only the member belonging to the type is read, and two hxsvNA values are equal whatever their
// other members hold.
bool SameValue(const THxSmallVariant &A, const THxSmallVariant &B)
{
    if (A.VType != B.VType)
        return false;
    switch (A.VType) {
    case hxsvNA:
        return true;
    case hxsvString:
    case hxsvVariant:
    case hxsvStrings:
        return A.VText == B.VText;
    case hxsvInteger:
        return A.VInteger == B.VInteger;
    case hxsvFloat:
    case hxsvDateTime:
        return A.VFloat == B.VFloat;
    case hxsvBoolean:
        return A.VBoolean == B.VBoolean;
    }
    return false;
}

} // namespace

// Keeps one value per setting in the order of FSettings. ChangedSinceSave relies on that order,
// because it pairs the two lists by index and not by name.
void THxAppSettingsPrivate::KeepSavedValues()
{
    FSavedValues.clear();
    for (const THxSetting *setting : std::as_const(FSettings))
        FSavedValues.append(setting->Value());
}

bool THxAppSettingsPrivate::ChangedSinceSave() const
{
    // A setting added or removed since the values were kept counts as a change by itself: with 3
    // kept values and 4 settings the answer is true before any value is read. The check also keeps
    // the index below within both lists.
    if (FSavedValues.size() != FSettings.size())
        return true;
    for (qsizetype i = 0; i < FSettings.size(); ++i)
        if (!SameValue(FSettings.at(i)->Value(), FSavedValues.at(i)))
            return true;
    return false;
}

// The save at Close runs before the form handles the event itself, so it happens even if the form
// then refuses to close. Polish arrives before the form is first shown and loads a component that
// nobody has loaded yet. Both events go on to the base class afterwards.
bool THxAppSettings::eventFilter(QObject *Watched, QEvent *Event)
{
    Q_D(THxAppSettings);
    if (Watched == d->FForm && Event->type() == QEvent::Close)
        d->RunShutdownStep([this] { DoShutdown(); });
    if (Watched == d->FForm && Event->type() == QEvent::Polish && !LoadedDone())
        RunGuarded(this, [this] { Loaded(); });
    return THxSettings::eventFilter(Watched, Event);
}

void THxAppSettings::Loaded()
{
    Q_D(THxAppSettings);
    if (LoadedDone())
        return;
    THxSettings::Loaded();
    if (IsDesigning())
        return;
    // The restore comes before any linking, since a form pulls the shared values at the moment it
    // is linked and would otherwise get those from before the restore.
    if (d->FSaveLocation == hxalRegistry)
        RestoreFromRegistry();
    else
        RestoreFromUser();
    d->LinkWaitingForms();
    // Needed for the forms that were linked before this load: LinkWaitingForms reaches only those
    // still waiting by name.
    UpdateToFormSettings();
}

void THxAppSettingsPrivate::LinkWaitingForms()
{
    Q_Q(THxAppSettings);
    // An unnamed component must not go on: its empty name would equal the empty pending name of
    // every loaded form component that waits for nothing, and all of those would be linked to it.
    if (q->objectName().isEmpty())
        return;
    for (QWidget *window : QApplication::topLevelWidgets())
        for (THxFormSettings *ctrl : window->findChildren<THxFormSettings *>())
            if (THxFormSettingsPrivate::get(ctrl)->AwaitsAppSettings(q))
                ctrl->SetAppSettingsCtrl(q);
}

QString THxAppSettings::DesignLabel() const
{
    return objectName().isEmpty() ? QStringLiteral("AppSettings") : objectName();
}

// The locations: locations/RegistryLocation.cpp and locations/UserLocation.cpp.

// The run-time rule for the key-naming properties (THxSettingsPrivate::
// SetKeyName) and the location.

bool THxAppSettingsPrivate::RunTimeChangeAllowed() const
{
    // Only a loaded component that keeps its values in the registry refuses changes at run time.
    return FDesigning || FLoading || FSaveLocation != hxalRegistry;
}

void THxAppSettingsPrivate::RefuseRunTimeChange(const char *PropertyName) const
{
    throw EHxAppSettingsException(Messages::CannotChangeAtRunTime(PropertyName));
}

template <typename Setter> void THxAppSettingsPrivate::PassOnWhileDesigning(Setter &&Apply)
{
    if (!FDesigning)
        return;
    // FormCtrls returns a fresh list, so Apply may change the links without disturbing this loop.
    for (THxFormSettings *ctrl : q_func()->FormCtrls())
        Apply(ctrl);
}

void THxAppSettings::SetCompanyName(const QString &Value)
{
    Q_D(THxAppSettings);
    d->SetKeyName(d->FCompanyName, Value, "CompanyName");
    d->PassOnWhileDesigning([&](THxFormSettings *Ctrl) { Ctrl->SetCompanyName(Value); });
}

void THxAppSettings::SetSoftwareName(const QString &Value)
{
    Q_D(THxAppSettings);
    d->SetKeyName(d->FSoftwareName, Value, "SoftwareName");
    d->PassOnWhileDesigning([&](THxFormSettings *Ctrl) { Ctrl->SetSoftwareName(Value); });
}

void THxAppSettings::SetSoftwareVersion(const QString &Value)
{
    Q_D(THxAppSettings);
    d->SetKeyName(d->FSoftwareVersion, Value, "SoftwareVersion");
    d->PassOnWhileDesigning([&](THxFormSettings *Ctrl) { Ctrl->SetSoftwareVersion(Value); });
}

void THxAppSettings::SetRootKey(THxRootKeyType Value)
{
    Q_D(THxAppSettings);
    d->SetKeyName(d->FRegistryRootKey, Value, "RegistryRootKey");
    d->PassOnWhileDesigning([&](THxFormSettings *Ctrl) { Ctrl->SetRootKey(Value); });
}

void THxAppSettings::SetSaveLocation(THxAppSaveLocType Value)
{
    Q_D(THxAppSettings);
    // The rule looks at the current location, not at Value: at run time a change from hxalUser to
    // hxalRegistry passes, while a change away from hxalRegistry throws.
    if (!d->RunTimeChangeAllowed())
        d->RefuseRunTimeChange("SaveLocation");
    d->FSaveLocation = Value;
}

// Links

void THxAppSettings::RegisterFormCtrl(THxFormSettings *Ctrl)
{
    Q_D(THxAppSettings);
    // A second registration of the same form would add a second hook and a second link, so it is
    // ignored.
    if (!Ctrl || FormCtrls().contains(Ctrl))
        return;
    const auto hook = connect(Ctrl, &QObject::destroyed, this,
                              [d](QObject *Gone) { d->FormCtrlDestroyed(Gone); });
    d->FFormCtrls.append(THxAppSettingsPrivate::TFormLink{Ctrl, Ctrl, hook});
    // The form takes over the shared values at once. This works only if its own pointer to this
    // component is already set, as SetAppSettingsCtrl does before registering; otherwise
    // UpdateFromAppSettings returns without doing anything.
    Ctrl->UpdateFromAppSettings();
}

void THxAppSettings::UnRegisterFormCtrl(THxFormSettings *Ctrl)
{
    Q_D(THxAppSettings);
    if (!Ctrl)
        return;
    const QObject *address = Ctrl;
    d->FFormCtrls.removeIf([address](const THxAppSettingsPrivate::TFormLink &Link) {
        if (Link.Address != address)
            return false;
        disconnect(Link.Hook);
        return true;
    });
}

void THxAppSettingsPrivate::FormCtrlDestroyed(QObject *Gone)
{
    // destroyed() comes while the widget is being torn down, before the guard
    // pointers clear: compare addresses only.
    FFormCtrls.removeIf(
        [Gone](const TFormLink &Link) { return Link.Address == Gone || Link.Ctrl.isNull(); });
}

// Links whose guard pointer has cleared are left out, so callers need no null check.
QList<THxFormSettings *> THxAppSettings::FormCtrls() const
{
    Q_D(const THxAppSettings);
    QList<THxFormSettings *> alive;
    for (const THxAppSettingsPrivate::TFormLink &link : d->FFormCtrls)
        if (link.Ctrl)
            alive.append(link.Ctrl);
    return alive;
}

THxAppSaveLocType THxAppSettings::GetSaveLocation() const
{
    return d_func()->FSaveLocation;
}

void THxAppSettings::setSaveLocation(THxAppSaveLocType Value)
{
    // While one component is being assigned to another, the value goes straight into the field,
    // past the run-time rule that could throw in SetSaveLocation.
    IsAssigning() ? AssignSaveLocation(Value) : SetSaveLocation(Value);
}

void THxAppSettings::AssignSaveLocation(THxAppSaveLocType Value)
{
    d_func()->FSaveLocation = Value;
}

// Values

void THxAppSettings::UpdateSetting(const QString &Name, const THxSmallVariant &Value)
{
    // Linked forms are not told here. The caller follows up with UpdateFormSettings once all its
    // values are in.
    GetSetting(Name)->AssignValue(Value);
}

THxSmallVariant THxAppSettings::GetSettingValue(const QString &Name) const
{
    if (const THxSetting *setting = IntGetSetting(Name))
        return setting->Value();
    return {};
}

void THxAppSettings::UpdateFormSettings(THxFormSettings *Ctrl)
{
    // Ctrl is the form the new values came from and is passed over. With nullptr no form matches,
    // so every linked one is updated.
    for (THxFormSettings *form : FormCtrls())
        if (form != Ctrl)
            form->UpdateFromAppSettings();
}

void THxAppSettings::UpdateToFormSettings()
{
    UpdateFormSettings(nullptr);
}

// The form component's side of the link

bool THxFormSettingsPrivate::AwaitsAppSettings(const THxAppSettings *App) const
{
    // A form component that has not loaded yet does not count as waiting, even if the name
    // matches.
    return !FDesigning && FLoadedDone &&
           FPendingAppSettingsName.compare(App->objectName(), Qt::CaseInsensitive) == 0;
}

void THxFormSettingsPrivate::ForgetAppSettings(const THxAppSettings *App)
{
    // The comparison protects a form that has meanwhile been linked to another application
    // component.
    if (FAppSettingsCtrl == App)
        FAppSettingsCtrl = nullptr;
}

THxAppSettings *THxFormSettings::GetAppSettingsCtrl() const
{
    Q_D(const THxFormSettings);
    return d->FAppSettingsCtrl;
}

void THxFormSettings::SetAppSettingsCtrl(THxAppSettings *Value)
{
    Q_D(THxFormSettings);
    d->FPendingAppSettingsName.clear();
    // The old hook must go before the link changes, or the destruction of the former component
    // would later leave its name as pending on a form that has moved on.
    QObject::disconnect(d->FAppDestroyedHook);
    if (d->FAppSettingsCtrl)
        d->FAppSettingsCtrl->UnRegisterFormCtrl(this);
    d->FAppSettingsCtrl = Value;
    if (!Value)
        return;
    if (IsDesigning())
        d->FAppDestroyedHook = connect(Value, &QObject::destroyed, this, [d](QObject *Gone) {
            // The name of the destroyed component stays behind as the pending one, unless another
            // name is already waiting.
            if (d->FPendingAppSettingsName.isEmpty())
                d->FPendingAppSettingsName = Gone->objectName();
        });
    // Copied into the fields: the form's run-time rule does not apply here, and
    // the root stays the form's own.
    if (!d->FLinkKeepsNames) {
        d->FCompanyName = Value->GetCompanyName();
        d->FSoftwareName = Value->GetSoftwareName();
        d->FSoftwareVersion = Value->GetSoftwareVersion();
    }
    // Last, because registering immediately pulls the shared values through FAppSettingsCtrl.
    // Setting the same component again unregisters and registers the form, which refreshes its
    // values.
    Value->RegisterFormCtrl(this);
}

void THxFormSettings::UpdateFromAppSettings()
{
    Q_D(THxFormSettings);
    THxAppSettings *app = d->FAppSettingsCtrl;
    if (!app)
        return;
    for (THxSetting *setting : std::as_const(d->FSettings)) {
        if (setting->GetRelAppSetting().isEmpty())
            continue;
        // Values travel by the name in GetRelAppSetting; settings without one stay private to the
        // form. If the application component has no setting of that name, a default-constructed
        // value is assigned.
        setting->AssignValue(app->GetSettingValue(setting->GetRelAppSetting()));
        setting->SetProperty();
    }
}

void THxFormSettings::UpdateToAppSettings()
{
    Q_D(THxFormSettings);
    THxAppSettings *app = d->FAppSettingsCtrl;
    if (!app)
        return;
    for (THxSetting *setting : std::as_const(d->FSettings)) {
        if (setting->GetRelAppSetting().isEmpty())
            continue;
        setting->GetProperty();
        app->UpdateSetting(setting->GetRelAppSetting(), setting->Value());
    }
    // Called once after the loop, so the other forms see the complete set of new values and not a
    // half-updated one. If two settings here name the same application setting, the later one in
    // the list wins.
    app->UpdateFormSettings(this);
}

} // namespace HxSetting
