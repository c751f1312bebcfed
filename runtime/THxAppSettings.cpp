// The application component and the link of form components to it: who moves
// which shared value where, and when.

#include "THxAppSettings.h"

#include "HxErrorReport.h"
#include "HxSettingMessages.h"
#include "registry/Registry.h"
#include "THxFormSettings.h"

#include <QApplication>
#include <QEvent>
#include <QMdiSubWindow>

namespace HxSetting {

namespace {

const QString AppSettingsLeaf = QStringLiteral("AppSettings");

// Every value other than hxrkLocalMachine falls back to the current user's root.
hx::RootKey RootOf(THxRootKeyType Root)
{
    return Root == hxrkLocalMachine ? hx::HKEY_LOCAL_MACHINE : hx::HKEY_CURRENT_USER;
}

// The widget at the top of Parent's chain, or the one inside an MDI sub-window.
QWidget *FormOf(QWidget *Parent)
{
    // An MDI child is not a window of its own, so the climb also stops just below a QMdiSubWindow;
    // otherwise it would run on to the main window. A null Parent gives null.
    for (QWidget *widget = Parent; widget; widget = widget->parentWidget()) {
        QWidget *up = widget->parentWidget();
        if (widget->isWindow() || !up || qobject_cast<QMdiSubWindow *>(up))
            return widget;
    }
    return nullptr;
}

} // namespace

// Construction and destruction

THxAppSettings::THxAppSettings(QWidget *parent) : THxSettings(parent), FForm(FormOf(parent))
{
    if (!FForm)
        return;
    // The filter waits for the form's Polish event, which starts loading.
    FForm->installEventFilter(this);
    // The form deletes this component after its own part is gone: the save
    // that follows must not call the form's handlers of our signals.
    connect(FForm, &QObject::destroyed, this,
            [this](QObject *Gone) { disconnect(this, nullptr, Gone, nullptr); });
}

THxAppSettings::~THxAppSettings()
{
    // The links go first: the forms forget this component, which is on its way.
    for (THxFormSettings *ctrl : FormCtrls())
        if (ctrl->FAppSettingsCtrl == this)
            ctrl->FAppSettingsCtrl = nullptr;
    FFormCtrls.clear();
    // One that never loaded has restored nothing, so it has nothing to save.
    if (!IsDesigning() && LoadedDone()) {
        // An exception leaving a destructor would end the program, so failures while saving are
        // reported instead.
        try {
            if (FSaveLocation == hxalRegistry)
                SaveToRegistry();
            else
                SaveToUser();
        } catch (const std::exception &error) {
            ReportError(this, error);
        } catch (...) {
            ReportError(this, QStringLiteral("Unknown error"));
        }
    }
    // Must come after the save, which still walks the settings.
    ClearSettings();
}

bool THxAppSettings::eventFilter(QObject *Watched, QEvent *Event)
{
    // Qt polishes a widget before it is first shown, by which time the code that built the form
    // has normally set this component's properties. LoadedDone keeps a later Polish from loading
    // again.
    if (Watched == FForm && Event->type() == QEvent::Polish && !LoadedDone()) {
        try {
            Loaded();
        } catch (const std::exception &error) {
            ReportError(this, error);
        } catch (...) {
            ReportError(this, QStringLiteral("Unknown error"));
        }
    }
    return THxSettings::eventFilter(Watched, Event);
}

void THxAppSettings::Loaded()
{
    if (LoadedDone())
        return;
    THxSettings::Loaded();
    if (IsDesigning())
        return;
    // The stored values have to be in place before any form is linked, because linking copies them
    // into the form's properties at once.
    if (FSaveLocation == hxalRegistry)
        RestoreFromRegistry();
    else
        RestoreFromUser();
    LinkWaitingForms();
    // Reaches the forms that were linked before the restore and still show the earlier values.
    UpdateToFormSettings();
}

void THxAppSettings::LinkWaitingForms()
{
    // Without this check an empty name would match every form component that waits for nothing.
    if (objectName().isEmpty())
        return;
    for (QWidget *window : QApplication::topLevelWidgets())
        for (THxFormSettings *ctrl : window->findChildren<THxFormSettings *>()) {
            // Skips form components that have not loaded yet, and those waiting for another name.
            // Names are compared without regard to case.
            if (ctrl->IsDesigning() || !ctrl->LoadedDone() ||
                ctrl->FPendingAppSettingsName.compare(objectName(), Qt::CaseInsensitive) != 0)
                continue;
            ctrl->SetAppSettingsCtrl(this);
        }
}

QString THxAppSettings::DesignLabel() const
{
    return objectName().isEmpty() ? QStringLiteral("AppSettings") : objectName();
}

// Storage locations

void THxAppSettings::SaveToRegistry()
{
    hx::TRegistry registry(RootOf(FRegistryRootKey));
    // Saving and restoring build the path from the same leaf and root, so they meet at the same
    // key.
    const QString keyPath = GetSettingsKeyPath(AppSettingsLeaf);
    for (THxSetting *setting : std::as_const(FSettings))
        setting->SaveToRegistry(registry, keyPath);
}

void THxAppSettings::RestoreFromRegistry()
{
    hx::TRegistry registry(RootOf(FRegistryRootKey));
    const QString keyPath = GetSettingsKeyPath(AppSettingsLeaf);
    for (THxSetting *setting : std::as_const(FSettings))
        setting->RestoreFromRegistry(registry, keyPath);
}

void THxAppSettings::SaveToUser()
{
    if (!IsOnUserSaveAssigned())
        return;
    // The handler is called once per setting and does the storing itself; without a handler
    // nothing is saved.
    for (THxSetting *setting : std::as_const(FSettings))
        Q_EMIT OnUserSave(this, setting);
}

void THxAppSettings::RestoreFromUser()
{
    if (!IsOnUserRestoreAssigned())
        return;
    for (THxSetting *setting : std::as_const(FSettings))
        Q_EMIT OnUserRestore(this, setting);
}

// The run-time rule for the key-naming properties and the location

bool THxAppSettings::RunTimeChangeAllowed() const
{
    // Once loaded, a component that uses the registry must save under the key it restored from, so
    // the properties stay fixed. With hxalUser they can change at any time.
    return IsDesigning() || IsLoading() || FSaveLocation != hxalRegistry;
}

void THxAppSettings::RefuseRunTimeChange(const char *PropertyName) const
{
    // Setters call this before they assign, so a refused change leaves the old value in place.
    throw EHxAppSettingsException(Messages::CannotChangeAtRunTime(PropertyName));
}

template <typename Setter> void THxAppSettings::PassOnWhileDesigning(Setter &&Apply)
{
    if (!IsDesigning())
        return;
    // FormCtrls returns a copy, so Apply may add or drop links without disturbing the loop.
    for (THxFormSettings *ctrl : FormCtrls())
        Apply(ctrl);
}

void THxAppSettings::SetCompanyName(const QString &Value)
{
    if (!RunTimeChangeAllowed())
        RefuseRunTimeChange("CompanyName");
    FCompanyName = Value;
    PassOnWhileDesigning([&](THxFormSettings *Ctrl) { Ctrl->SetCompanyName(Value); });
}

void THxAppSettings::SetSoftwareName(const QString &Value)
{
    if (!RunTimeChangeAllowed())
        RefuseRunTimeChange("SoftwareName");
    FSoftwareName = Value;
    PassOnWhileDesigning([&](THxFormSettings *Ctrl) { Ctrl->SetSoftwareName(Value); });
}

void THxAppSettings::SetSoftwareVersion(const QString &Value)
{
    if (!RunTimeChangeAllowed())
        RefuseRunTimeChange("SoftwareVersion");
    FSoftwareVersion = Value;
    PassOnWhileDesigning([&](THxFormSettings *Ctrl) { Ctrl->SetSoftwareVersion(Value); });
}

void THxAppSettings::SetRootKey(THxRootKeyType Value)
{
    if (!RunTimeChangeAllowed())
        RefuseRunTimeChange("RegistryRootKey");
    FRegistryRootKey = Value;
    PassOnWhileDesigning([&](THxFormSettings *Ctrl) { Ctrl->SetRootKey(Value); });
}

void THxAppSettings::SetSaveLocation(THxAppSaveLocType Value)
{
    // The test looks at the current location, not the new one: at run time a change from hxalUser
    // to hxalRegistry passes, but after it the location is locked.
    if (!RunTimeChangeAllowed())
        RefuseRunTimeChange("SaveLocation");
    FSaveLocation = Value;
}

// Links

void THxAppSettings::RegisterFormCtrl(THxFormSettings *Ctrl)
{
    if (!Ctrl || FormCtrls().contains(Ctrl))
        return;
    // The link holds the component twice: as a guarded pointer that clears itself, and as a bare
    // address that can still be compared during destruction.
    FFormCtrls.append(TFormLink{Ctrl, Ctrl});
    connect(Ctrl, &QObject::destroyed, this, &THxAppSettings::FormCtrlDestroyed,
            Qt::UniqueConnection);
    // Has an effect only if Ctrl already points back to this component, which is why
    // SetAppSettingsCtrl sets its field before registering.
    Ctrl->UpdateFromAppSettings();
}

void THxAppSettings::UnRegisterFormCtrl(THxFormSettings *Ctrl)
{
    if (!Ctrl)
        return;
    const QObject *address = Ctrl;
    // Removes only this side of the link; the form component's own pointer is left for the caller
    // to change.
    FFormCtrls.removeIf([address](const TFormLink &Link) { return Link.Address == address; });
    disconnect(Ctrl, &QObject::destroyed, this, &THxAppSettings::FormCtrlDestroyed);
}

void THxAppSettings::FormCtrlDestroyed(QObject *Gone)
{
    // destroyed() comes while the widget is being torn down, before the guard
    // pointers clear: compare addresses only.
    FFormCtrls.removeIf(
        [Gone](const TFormLink &Link) { return Link.Address == Gone || Link.Ctrl.isNull(); });
}

QList<THxFormSettings *> THxAppSettings::FormCtrls() const
{
    QList<THxFormSettings *> alive;
    for (const TFormLink &link : FFormCtrls)
        if (link.Ctrl)
            alive.append(link.Ctrl);
    return alive;
}

// Values

void THxAppSettings::UpdateSetting(const QString &Name, const THxSmallVariant &Value)
{
    // The lookup's result is used unchecked, so Name must exist here, whereas GetSettingValue
    // accepts an unknown name and returns a default value.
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
    // Ctrl is the form the change came from and is left out, as it already holds the values; null
    // refreshes every linked form.
    for (THxFormSettings *form : FormCtrls())
        if (form != Ctrl)
            form->UpdateFromAppSettings();
}

void THxAppSettings::UpdateToFormSettings()
{
    UpdateFormSettings(nullptr);
}

// The form component's side of the link

THxAppSettings *THxFormSettings::GetAppSettingsCtrl() const
{
    return FAppSettingsCtrl;
}

void THxFormSettings::SetAppSettingsCtrl(THxAppSettings *Value)
{
    // Any explicit choice, null included, ends the wait for a component by name.
    FPendingAppSettingsName.clear();
    if (FAppSettingsCtrl)
        FAppSettingsCtrl->UnRegisterFormCtrl(this);
    FAppSettingsCtrl = Value;
    if (!Value)
        return;
    // Copied into the fields: the form's run-time rule does not apply here, and
    // the root stays the form's own.
    FCompanyName = Value->GetCompanyName();
    FSoftwareName = Value->GetSoftwareName();
    FSoftwareVersion = Value->GetSoftwareVersion();
    Value->RegisterFormCtrl(this);
}

void THxFormSettings::UpdateFromAppSettings()
{
    THxAppSettings *app = FAppSettingsCtrl;
    if (!app)
        return;
    for (THxSetting *setting : std::as_const(FSettings)) {
        // Only settings that name an application setting take part; the others stay private to the
        // form.
        if (setting->GetRelAppSetting().isEmpty())
            continue;
        setting->AssignValue(app->GetSettingValue(setting->GetRelAppSetting()));
        setting->SetProperty();
    }
}

void THxFormSettings::UpdateToAppSettings()
{
    THxAppSettings *app = FAppSettingsCtrl;
    if (!app)
        return;
    for (THxSetting *setting : std::as_const(FSettings)) {
        if (setting->GetRelAppSetting().isEmpty())
            continue;
        // Fetches the property's present value first, or the application would get the one held
        // since the last read.
        setting->GetProperty();
        app->UpdateSetting(setting->GetRelAppSetting(), setting->Value());
    }
    // Runs after the loop, so the other forms are refreshed once, with all the new values in
    // place.
    app->UpdateFormSettings(this);
}

} // namespace HxSetting
