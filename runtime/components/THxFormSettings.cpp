// The form settings component's life: construction, hooks into the form, loading and shutdown.

#include "THxFormSettings.h"

#include "HxErrorReport.h"
#include "HxSettingLogging_p.h"
#include "HxSettingMessages_p.h"
#include "rtti/PropertyAccess.h"
#include "SettingsLookup_p.h"
#include "THxAppSettings.h"
#include "THxFormSettings_p.h"
#include "THxSetting.h"
#include "THxSetting_p.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMetaMethod>
#include <QWindow>

namespace HxSetting {

namespace {

// Whether some THxFormSettings has hooked the application's quit; only the
// first one created at run time does.
bool AppWindowHooked = false;

QPointer<QWidget> &MainFormRef()
{
    static QPointer<QWidget> form;
    return form;
}

// The run-time form components of the process, oldest first.
QList<QPointer<THxFormSettings>> &Components()
{
    static QList<QPointer<THxFormSettings>> components;
    return components;
}

constexpr THxFormSaveOpt AllFormSaveOpts =
    THxFormSaveOpt(hxfsLeft | hxfsTop | hxfsWidth | hxfsHeight | hxfsState);

QMdiSubWindow *MdiSubWindowOf(QWidget *Form)
{
    if (auto *own = qobject_cast<QMdiSubWindow *>(Form))
        return own;
    return Form ? qobject_cast<QMdiSubWindow *>(Form->parentWidget()) : nullptr;
}

} // namespace

// Construction

THxFormSettingsPrivate::THxFormSettingsPrivate(QWidget *Form) : FForm(Form) {}

THxFormSettings::THxFormSettings(QWidget *parent)
    : THxSettings(*new THxFormSettingsPrivate(FormOf(parent)), parent)
{
    Q_D(THxFormSettings);
    if (!d->FForm)
        throw EHxFormSettingsException(Messages::ParentMustBeForm());
    d->InstallHooks();
    d->TrackMdiGeometry();
    d->DeriveDefaults();
    Components().removeAll(nullptr);
    Components().append(this);
    // Created on a form that has loaded already (its Polish has passed): the
    // component loads once its creator has set it up, at the next event loop
    // turn, unless Loaded() is called before.
    if (d->FForm->testAttribute(Qt::WA_WState_Polished))
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!LoadedDone())
                    RunGuarded(this, [this] { Loaded(); });
            },
            Qt::QueuedConnection);
}

THxFormSettings::~THxFormSettings()
{
    Q_D(THxFormSettings);
    // The hooks go with this object (the connections die with it); a form
    // that outlives its component is neither saved nor touched again.
    if (d->FForm && d->FFormHooked)
        d->FForm->removeEventFilter(this);
    if (d->FMdiTracked)
        d->FMdiTracked->removeEventFilter(this);
}

void THxFormSettingsPrivate::DeriveDefaults()
{
    QMdiSubWindow *mdi = MdiSubWindowOf(FForm);
    THxFormSaveOpt options = AllFormSaveOpts;
    THxSaveLocationType location = hxslRegistry;
    // A form that is neither a window nor an MDI child keeps the plain defaults.
    if (FForm->isWindow() || mdi) {
        const QWidget *frame = mdi ? static_cast<QWidget *>(mdi) : FForm.data();
        const Qt::WindowFlags flags = frame->windowFlags();
        const bool fixedSize = flags.testFlag(Qt::MSWindowsFixedSizeDialogHint) ||
                               frame->minimumSize() == frame->maximumSize();
        if (flags.testFlag(Qt::FramelessWindowHint))
            options = {};
        else if (fixedSize || frame->windowType() == Qt::Tool)
            options = THxFormSaveOpt(hxfsLeft | hxfsTop);
        else if (!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)))
            options = AllFormSaveOpts & ~THxFormSaveOpt(hxfsState);
        if (mdi)
            location = hxslStream;
    }
    if (!FFormSaveOptStored)
        FFormSaveOpt = options;
    if (!FSaveLocationStored)
        FSaveLocation = location;
}

// Fields

QWidget *THxFormSettings::Form() const
{
    return d_func()->FForm;
}

QObject *THxFormSettings::AddedSettingOwner() const
{
    return d_func()->FForm;
}

THxFormSaveOpt THxFormSettings::GetFormSaveOpt() const
{
    return d_func()->FFormSaveOpt;
}

THxSaveLocationType THxFormSettings::GetSaveLocation() const
{
    return d_func()->FSaveLocation;
}

int THxFormSettings::GetMRULength() const
{
    return d_func()->FMRULength;
}

THxMRUDisplayType THxFormSettings::GetMRUDisplay() const
{
    return d_func()->FMRUDisplay;
}

int THxFormSettings::GetMRUMaxItemWidth() const
{
    return d_func()->FMRUMaxItemWidth;
}

bool THxFormSettings::WasMainForm() const
{
    return d_func()->FWasMainForm;
}

QMenu *THxFormSettings::GetMRUMenu() const
{
    return d_func()->FMRUMenuItem;
}

const QStringList &THxFormSettings::MRUList() const
{
    return d_func()->FMRUList;
}

void THxFormSettings::setSaveLocation(THxSaveLocationType Value)
{
    IsAssigning() ? AssignSaveLocation(Value) : SetSaveLocation(Value);
}

void THxFormSettings::setMRULength(int Value)
{
    IsAssigning() ? AssignMRULength(Value) : SetMRULength(Value);
}

void THxFormSettings::setMRUDisplay(THxMRUDisplayType Value)
{
    IsAssigning() ? AssignMRUDisplay(Value) : SetMRUDisplay(Value);
}

void THxFormSettings::setMRUMaxItemWidth(int Value)
{
    IsAssigning() ? AssignMRUMaxItemWidth(Value) : SetMRUMaxItemWidth(Value);
}

void THxFormSettings::AssignSaveLocation(THxSaveLocationType Value)
{
    d_func()->FSaveLocation = Value;
}

void THxFormSettings::AssignMRULength(int Value)
{
    d_func()->FMRULength = Value;
}

void THxFormSettings::AssignMRUDisplay(THxMRUDisplayType Value)
{
    d_func()->FMRUDisplay = Value;
}

void THxFormSettings::AssignMRUMaxItemWidth(int Value)
{
    d_func()->FMRUMaxItemWidth = Value;
}

void THxFormSettings::AssignFormSaveOpt(THxFormSaveOpt Value)
{
    d_func()->FFormSaveOpt = Value;
}

void THxFormSettings::AssignMRUMenu(QMenu *Value)
{
    d_func()->FPendingMRUMenuName.clear();
    d_func()->FMRUMenuItem = Value;
}

void THxFormSettings::SetFormSaveOpt(THxFormSaveOpt Value)
{
    Q_D(THxFormSettings);
    d->FFormSaveOpt = Value;
    if (IsLoading())
        d->FFormSaveOptStored = Value != AllFormSaveOpts;
}

QWidget *THxFormSettings::ApplicationMainForm()
{
    // Without a living main form, the role passes to the oldest living form
    // that has a form component: a login form created before the main window
    // and closed after it leaves the main window as the main form.
    if (!MainFormRef()) {
        Components().removeAll(nullptr);
        for (const QPointer<THxFormSettings> &component : std::as_const(Components()))
            if (!component->IsDesigning() && component->Form()) {
                MainFormRef() = component->Form();
                break;
            }
    }
    return MainFormRef();
}

void THxFormSettings::SetApplicationMainForm(QWidget *Form)
{
    MainFormRef() = Form;
}

// Hooks

void THxFormSettingsPrivate::InstallHooks()
{
    Q_Q(THxFormSettings);
    FForm->installEventFilter(q);
    FFormDestroyedHook =
        QObject::connect(FForm, &QObject::destroyed, q, [this] { FormDestroyed(); });
    // accept(), reject() and done() hide a dialog without a Close: its end
    // is finished(), which comes while its member widgets still live.
    if (auto *dialog = qobject_cast<QDialog *>(FForm.data()))
        FDialogFinishedHook = QObject::connect(dialog, &QDialog::finished, q, [this] {
            if (FFormHooked)
                RunShutdownStep([this] { q_func()->DoShutdown(); });
        });
    FFormHooked = true;
    if (!AppWindowHooked && QCoreApplication::instance()) {
        FAppQuitHook =
            QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, q,
                             [this] { AppWindowHook(); });
        AppWindowHooked = true;
        FAppHooked = true;
    }
}

void THxFormSettingsPrivate::FreeFormHook()
{
    if (!FFormHooked)
        return;
    FFormHooked = false;
    if (FForm) {
        FForm->removeEventFilter(q_func());
        QObject::disconnect(FFormDestroyedHook);
        QObject::disconnect(FDialogFinishedHook);
    }
}

void THxFormSettingsPrivate::FreeAppHook()
{
    if (!FAppHooked)
        return;
    FAppHooked = false;
    AppWindowHooked = false;
    QObject::disconnect(FAppQuitHook);
}

bool THxFormSettings::eventFilter(QObject *Watched, QEvent *Event)
{
    Q_D(THxFormSettings);
    if (Watched == d->FForm) {
        switch (Event->type()) {
        case QEvent::Polish:
            if (!LoadedDone())
                RunGuarded(this, [this] { Loaded(); });
            break;
        case QEvent::Close:
            // Before the form handles it, so a refused close has saved as well.
            d->RunShutdownStep([this] { DoShutdown(); });
            break;
        case QEvent::Show:
            if (!d->FPendingSettings.isEmpty())
                RunGuarded(this, [d] { d->ResolvePending(); });
            if (!d->FShownOnce) {
                d->FShownOnce = true;
                d->ApplyFirstShowPlacement();
            }
            d->TrackFrameOffset();
            d->TrackMdiGeometry();
            break;
        case QEvent::Resize:
            d->KeepFirstShowSize();
            d->TrackFrameOffset(Event);
            d->TrackMdiGeometry();
            break;
        case QEvent::Move:
        case QEvent::WindowStateChange:
            d->TrackFrameOffset(Event);
            d->TrackMdiGeometry();
            break;
        case QEvent::ChildAdded:
        case QEvent::LayoutRequest:
            // A widget made after the form loaded may be one a path names.
            if (!d->FPendingSettings.isEmpty())
                RunGuarded(this, [d] { d->ResolvePending(); });
            break;
        case QEvent::ParentChange:
            d->TrackMdiGeometry();
            // A form is usually put into its MDI sub-window after it was built:
            // until it has loaded, it then gets an MDI child's defaults.
            if (!LoadedDone() && !IsDesigning() && MdiSubWindowOf(d->FForm))
                d->DeriveDefaults();
            break;
        default:
            break;
        }
    } else if (Watched == d->FMdiTracked && Event->type() == QEvent::WindowStateChange) {
        d->TrackMdiGeometry(Event);
    } else if (d->FForm && Watched == d->FForm->windowHandle() && Event->type() == QEvent::Expose &&
               d->FForm->windowHandle()->isExposed()) {
        d->ApplyStateWhenMapped(Watched);
    }
    return THxSettings::eventFilter(Watched, Event);
}

void THxFormSettingsPrivate::FormDestroyed()
{
    // The form's destroyed() comes while its children still live: the last
    // moment at which the bound properties can be read. The form's own part is
    // gone by then, so its handlers of our signals must not run.
    Q_Q(THxFormSettings);
    if (FForm)
        DropFormHandlers(FForm,
                         !FDesigning && !FShutdownDone && FLoadedDone && FSaveLocation == hxslUser);
    RunShutdownStep([q] { q->DoShutdown(); });
    FreeFormHook();
}

void THxFormSettingsPrivate::AppWindowHook()
{
    Q_Q(THxFormSettings);
    RunShutdownStep([q] { q->DoShutdown(); });
    FreeAppHook();
}

void THxFormSettings::SetDesigning(bool Value)
{
    Q_D(THxFormSettings);
    THxSettings::SetDesigning(Value);
    if (!Value)
        return;
    // Designer's components neither save nor take part in the application's
    // life cycle; their settings belong to the component.
    d->FreeAppHook();
    Components().removeAll(this);
    if (MainFormRef() == d->FForm)
        MainFormRef() = nullptr;
    for (THxSetting *setting : std::as_const(d->FSettings))
        setting->setParent(this);
}

void THxFormSettings::SetDesignForm(QWidget *Form)
{
    Q_D(THxFormSettings);
    if (!IsDesigning() || !Form || Form == d->FForm)
        return;
    d->FreeFormHook();
    d->FForm = Form;
    Form->installEventFilter(this);
    d->FFormDestroyedHook = connect(Form, &QObject::destroyed, this, [d] { d->FormDestroyed(); });
    d->FFormHooked = true;
    d->DeriveDefaults();
}

// Life cycle

void THxFormSettings::Loaded()
{
    Q_D(THxFormSettings);
    if (LoadedDone())
        return;
    d->FLinkKeepsNames = IsDesigning();
    d->ResolveReferences();
    d->FLinkKeepsNames = false;
    THxSettings::Loaded();
    if (IsDesigning()) {
        for (THxSetting *setting : std::as_const(d->FSettings)) {
            d->GrabComponent(setting);
            if (QObject *component = setting->Component())
                connect(component, &QObject::destroyed, this,
                        [this](QObject *Gone) { Notification(Gone); });
        }
        return;
    }
    {
        hx::ComponentIndexScope components(d->FForm);
        for (THxSetting *setting : std::as_const(d->FSettings)) {
            setting->GatherInitVal();
            if (THxSettingPrivate::get(setting)->FInitUnknown) {
                d->FPendingSettings.append(setting);
                d->WarnUnresolved(setting, THxFormSettingsPrivate::UnresolvedAt::Load);
            } else {
                d->WarnUnkeptType(setting);
            }
        }
    }
    if (d->FSaveLocation == hxslRegistry)
        RestoreFromRegistry();
    else if (d->FSaveLocation == hxslUser)
        RestoreFromUser();
}

void THxFormSettingsPrivate::WarnUnresolved(THxSetting *Setting, UnresolvedAt When)
{
    const QString path = Setting->GetBoundProperty();
    if (FWarnedPaths.contains(path))
        return;
    FWarnedPaths.insert(path);
    const QString form = FForm ? FormKeyName() : QString();
    const QString component = q_func()->objectName();
    if (When == UnresolvedAt::Load)
        qCWarning(lcHxSettings).noquote()
            << QStringLiteral("Form \"%1\", THxFormSettings \"%2\": the property path \"%3\" "
                              "names no property; it is neither restored nor saved until it does")
                   .arg(form, component, path);
    else
        qCWarning(lcHxSettings).noquote()
            << QStringLiteral("Form \"%1\", THxFormSettings \"%2\": the property path \"%3\" "
                              "names no property at this save; what is stored for it is kept")
                   .arg(form, component, path);
}

void THxFormSettingsPrivate::WarnUnkeptType(THxSetting *Setting)
{
    hx::PropInfo property;
    if (!THxSettingPrivate::get(Setting)->TargetResolves(&property) ||
        property.Kind() != hx::TypeKind::Other)
        return;
    const QString path = Setting->GetBoundProperty();
    if (FWarnedPaths.contains(path))
        return;
    FWarnedPaths.insert(path);
    qCWarning(lcHxSettings).noquote()
        << QStringLiteral("Form \"%1\", THxFormSettings \"%2\": the property path \"%3\" "
                          "names a property of type \"%4\", whose values are not kept")
               .arg(FForm ? FormKeyName() : QString(), q_func()->objectName(), path,
                    QString::fromLatin1(property.Type().name()));
}

QList<THxSetting *> THxFormSettingsPrivate::ResolvePending(bool TakeInitial)
{
    QList<THxSetting *> found;
    if (FPendingSettings.isEmpty() || FDesigning || !FLoadedDone)
        return found;
    hx::ComponentIndexScope components(FForm);
    for (qsizetype i = 0; i < FPendingSettings.size();) {
        THxSetting *setting = FPendingSettings.at(i);
        if (setting && !THxSettingPrivate::get(setting)->TargetResolves()) {
            ++i;
            continue;
        }
        FPendingSettings.removeAt(i);
        if (!setting)
            continue;
        if (!TakeInitial) {
            found.append(setting);
            continue;
        }
        // The value the widget had when it was first found is its initial
        // one; what a restore read meanwhile goes into it now.
        const THxSmallVariant restored = setting->Value();
        setting->GatherInitVal();
        WarnUnkeptType(setting);
        if (restored.VType != hxsvNA) {
            setting->AssignValue(restored);
            setting->SetProperty();
        }
    }
    return found;
}

void THxFormSettings::DoShutdown()
{
    Q_D(THxFormSettings);
    // A component that has not loaded has restored nothing: a save now would
    // write the designed values over what an earlier run stored.
    if (IsDesigning() || d->FShutdownDone || !LoadedDone())
        return;
    if (d->FSaveLocation == hxslRegistry)
        SaveToRegistry();
    else if (d->FSaveLocation == hxslUser)
        SaveToUser();
    d->FShutdownDone = true;
}

void THxFormSettings::Notification(QObject *AComponent)
{
    Q_D(THxFormSettings);
    if (!AComponent)
        return;
    if (d->FAppSettingsCtrl && static_cast<QObject *>(d->FAppSettingsCtrl.data()) == AComponent)
        d->FAppSettingsCtrl = nullptr;
    for (qsizetype i = d->FSettings.size() - 1; i >= 0; --i) {
        THxSetting *setting = d->FSettings.at(i);
        if (setting->Component() != AComponent)
            continue;
        DetachSetting(setting);
        delete setting;
        d->FSettings.removeAt(i);
    }
}

void THxFormSettings::DetachSetting(THxSetting *Setting)
{
    THxSettings::DetachSetting(Setting);
}

// References held by object name

namespace {

QMenu *FindMenu(QWidget *Form, const QString &Name)
{
    if (!Form || Name.isEmpty())
        return nullptr;
    return FindComponentOf<QMenu>(Form, Name);
}

THxAppSettings *FindAppSettings(QWidget *Form, const QString &Name)
{
    if (Name.isEmpty())
        return nullptr;
    // Usually on the same form, otherwise on another window of the application.
    if (Form)
        if (THxAppSettings *found = FindComponentOf<THxAppSettings>(Form, Name))
            return found;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window == Form)
            continue;
        if (THxAppSettings *found = FindComponentOf<THxAppSettings>(window, Name))
            return found;
    }
    return nullptr;
}

} // namespace

void THxFormSettingsPrivate::ResolveReferences()
{
    Q_Q(THxFormSettings);
    if (!FPendingMRUMenuName.isEmpty())
        if (QMenu *menu = FindMenu(FForm, FPendingMRUMenuName)) {
            FPendingMRUMenuName.clear();
            q->SetMRUMenu(menu);
        }
    if (!FPendingAppSettingsName.isEmpty())
        if (THxAppSettings *app = FindAppSettings(FForm, FPendingAppSettingsName)) {
            FPendingAppSettingsName.clear();
            q->SetAppSettingsCtrl(app);
        }
}

void THxFormSettings::setMRUMenuItem(const QString &Name)
{
    Q_D(THxFormSettings);
    d->FPendingMRUMenuName = Name;
    if (Name.isEmpty())
        SetMRUMenu(nullptr);
    else if (LoadedDone())
        d->ResolveReferences();
}

void THxFormSettings::setAppSettingsCtrl(const QString &Name)
{
    Q_D(THxFormSettings);
    d->FPendingAppSettingsName = Name;
    if (Name.isEmpty())
        SetAppSettingsCtrl(nullptr);
    else if (LoadedDone())
        d->ResolveReferences();
}

QString THxFormSettings::GetMRUMenuItemName() const
{
    Q_D(const THxFormSettings);
    // A name not (yet) resolved is kept, so that the form file does not lose it.
    return d->FMRUMenuItem ? d->FMRUMenuItem->objectName() : d->FPendingMRUMenuName;
}

QString THxFormSettings::GetAppSettingsCtrlName() const
{
    Q_D(const THxFormSettings);
    if (d->FAppSettingsCtrl)
        return static_cast<const QObject *>(d->FAppSettingsCtrl.data())->objectName();
    return d->FPendingAppSettingsName;
}

// The run-time rule for the key-naming properties (THxSettingsPrivate::
// SetKeyName).

bool THxFormSettingsPrivate::RunTimeChangeAllowed() const
{
    return FDesigning || FLoading || FSaveLocation != hxslRegistry;
}

void THxFormSettingsPrivate::RefuseRunTimeChange(const char *PropertyName) const
{
    throw EHxFormSettingsException(Messages::CannotChangeAtRunTime(PropertyName));
}

void THxFormSettings::SetCompanyName(const QString &Value)
{
    Q_D(THxFormSettings);
    d->SetKeyName(d->FCompanyName, Value, "CompanyName");
}

void THxFormSettings::SetSoftwareName(const QString &Value)
{
    Q_D(THxFormSettings);
    d->SetKeyName(d->FSoftwareName, Value, "SoftwareName");
}

void THxFormSettings::SetSoftwareVersion(const QString &Value)
{
    Q_D(THxFormSettings);
    d->SetKeyName(d->FSoftwareVersion, Value, "SoftwareVersion");
}

void THxFormSettings::SetRootKey(THxRootKeyType Value)
{
    Q_D(THxFormSettings);
    d->SetKeyName(d->FRegistryRootKey, Value, "RegistryRootKey");
}

void THxFormSettings::SetSaveLocation(THxSaveLocationType Value)
{
    Q_D(THxFormSettings);
    if (!IsDesigning() && !IsLoading())
        d->RefuseRunTimeChange("SaveLocation");
    d->FSaveLocation = Value;
    if (IsLoading())
        d->FSaveLocationStored = Value != hxslRegistry;
}

bool THxFormSettings::IsOnMRUClickAssigned() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&THxFormSettings::OnMRUClick));
}

QString THxFormSettings::DesignLabel() const
{
    return objectName().isEmpty() ? QStringLiteral("FormSettings") : objectName();
}

} // namespace HxSetting
