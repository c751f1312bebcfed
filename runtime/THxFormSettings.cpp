#include "THxFormSettings.h"

#include "HxErrorReport.h"
#include "HxSettingMessages.h"
#include "rtti/PropertyAccess.h"
#include "THxAppSettings.h"
#include "THxSetting.h"

#include <QApplication>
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

THxFormSettings::THxFormSettings(QWidget *parent) : THxSettings(parent), FForm(FindForm(parent))
{
    if (!FForm)
        throw EHxFormSettingsException(Messages::ParentMustBeForm());
    InstallHooks();
    TrackMdiGeometry();
    DeriveDefaults();
    if (!MainFormRef())
        MainFormRef() = FForm;
    // Created on a form that has loaded already (its Polish has passed): the
    // component loads once its creator has set it up, at the next event loop
    // turn, unless Loaded() is called before.
    if (FForm->testAttribute(Qt::WA_WState_Polished))
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!LoadedDone())
                    RunGuarded([this] { Loaded(); });
            },
            Qt::QueuedConnection);
}

THxFormSettings::~THxFormSettings()
{
    // The hooks go with this object (the connections die with it); a form
    // that outlives its component is neither saved nor touched again.
    if (FForm && FFormHooked)
        FForm->removeEventFilter(this);
    if (FMdiTracked)
        FMdiTracked->removeEventFilter(this);
}

QWidget *THxFormSettings::FindForm(QWidget *Parent)
{
    for (QWidget *widget = Parent; widget; widget = widget->parentWidget()) {
        QWidget *up = widget->parentWidget();
        if (widget->isWindow() || !up || qobject_cast<QMdiSubWindow *>(up))
            return widget;
    }
    return nullptr;
}

void THxFormSettings::DeriveDefaults()
{
    QMdiSubWindow *mdi = MdiSubWindowOf(FForm);
    // A form that is neither a window nor an MDI child keeps the plain defaults.
    if (!FForm->isWindow() && !mdi)
        return;
    const QWidget *frame = mdi ? static_cast<QWidget *>(mdi) : FForm.data();
    const Qt::WindowFlags flags = frame->windowFlags();
    const bool fixedSize = flags.testFlag(Qt::MSWindowsFixedSizeDialogHint) ||
                           frame->minimumSize() == frame->maximumSize();
    THxFormSaveOpt options = AllFormSaveOpts;
    if (flags.testFlag(Qt::FramelessWindowHint))
        options = {};
    else if (fixedSize || frame->windowType() == Qt::Tool)
        options = THxFormSaveOpt(hxfsLeft | hxfsTop);
    else if (!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)))
        options = AllFormSaveOpts & ~THxFormSaveOpt(hxfsState);
    if (!FFormSaveOptStored)
        FFormSaveOpt = options;
    if (mdi && !FSaveLocationStored)
        FSaveLocation = hxslStream;
}

void THxFormSettings::SetFormSaveOpt(THxFormSaveOpt Value)
{
    FFormSaveOpt = Value;
    if (IsLoading())
        FFormSaveOptStored = Value != AllFormSaveOpts;
}

QWidget *THxFormSettings::ApplicationMainForm()
{
    return MainFormRef();
}

void THxFormSettings::SetApplicationMainForm(QWidget *Form)
{
    MainFormRef() = Form;
}

// Hooks

void THxFormSettings::InstallHooks()
{
    FForm->installEventFilter(this);
    connect(FForm, &QObject::destroyed, this, &THxFormSettings::FormDestroyed);
    FFormHooked = true;
    if (!AppWindowHooked && QCoreApplication::instance()) {
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                &THxFormSettings::AppWindowHook);
        AppWindowHooked = true;
        FAppHooked = true;
    }
}

void THxFormSettings::FreeFormHook()
{
    if (!FFormHooked)
        return;
    FFormHooked = false;
    if (FForm) {
        FForm->removeEventFilter(this);
        disconnect(FForm, &QObject::destroyed, this, &THxFormSettings::FormDestroyed);
    }
}

void THxFormSettings::FreeAppHook()
{
    if (!FAppHooked)
        return;
    FAppHooked = false;
    AppWindowHooked = false;
    if (QCoreApplication::instance())
        disconnect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                   &THxFormSettings::AppWindowHook);
}

template <typename Step> void THxFormSettings::RunGuarded(Step &&Function)
{
    try {
        Function();
    } catch (const std::exception &error) {
        ReportError(this, error);
    } catch (...) {
        ReportError(this, QStringLiteral("Unknown error"));
    }
}

bool THxFormSettings::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == FForm) {
        switch (Event->type()) {
        case QEvent::Polish:
            if (!LoadedDone())
                RunGuarded([this] { Loaded(); });
            break;
        case QEvent::Close:
            // Before the form handles it, so a refused close has saved as well.
            RunGuarded([this] { DoShutdown(); });
            break;
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            TrackFrameOffset();
            TrackMdiGeometry();
            break;
        case QEvent::ParentChange:
            TrackMdiGeometry();
            // A form is usually put into its MDI sub-window after it was built:
            // until it has loaded, it then gets an MDI child's defaults.
            if (!LoadedDone() && !IsDesigning() && MdiSubWindowOf(FForm))
                DeriveDefaults();
            break;
        default:
            break;
        }
    } else if (Watched == FMdiTracked && Event->type() == QEvent::WindowStateChange) {
        TrackMdiGeometry(Event);
    }
    return THxSettings::eventFilter(Watched, Event);
}

void THxFormSettings::FormDestroyed()
{
    // The form's destroyed() comes while its children still live: the last
    // moment at which the bound properties can be read. The form's own part is
    // gone by then, so its handlers of our signals must not run.
    if (FForm)
        disconnect(this, nullptr, FForm, nullptr);
    RunGuarded([this] { DoShutdown(); });
    FreeFormHook();
}

void THxFormSettings::AppWindowHook()
{
    RunGuarded([this] { DoShutdown(); });
    FreeAppHook();
}

void THxFormSettings::SetDesigning(bool Value)
{
    THxSettings::SetDesigning(Value);
    if (!Value)
        return;
    // Designer's components neither save nor take part in the application's
    // life cycle; their settings belong to the component.
    FreeAppHook();
    if (MainFormRef() == FForm)
        MainFormRef() = nullptr;
    for (THxSetting *setting : std::as_const(FSettings))
        setting->setParent(this);
}

// Life cycle

void THxFormSettings::Loaded()
{
    if (LoadedDone())
        return;
    ResolveReferences();
    THxSettings::Loaded();
    if (IsDesigning()) {
        for (THxSetting *setting : std::as_const(FSettings)) {
            setting->GrabComponent();
            if (QObject *component = setting->Component())
                connect(component, &QObject::destroyed, this,
                        [this](QObject *Gone) { Notification(Gone); });
        }
        return;
    }
    {
        hx::ComponentIndexScope components(FForm);
        for (THxSetting *setting : std::as_const(FSettings))
            setting->GatherInitVal();
    }
    if (FSaveLocation == hxslRegistry)
        RestoreFromRegistry();
    else if (FSaveLocation == hxslUser)
        RestoreFromUser();
}

void THxFormSettings::DoShutdown()
{
    // A component that has not loaded has restored nothing: a save now would
    // write the designed values over what an earlier run stored.
    if (IsDesigning() || FShutdownDone || !LoadedDone())
        return;
    if (FSaveLocation == hxslRegistry)
        SaveToRegistry();
    else if (FSaveLocation == hxslUser)
        SaveToUser();
    FShutdownDone = true;
}

void THxFormSettings::Notification(QObject *AComponent)
{
    if (!AComponent)
        return;
    if (FAppSettingsCtrl && static_cast<QObject *>(FAppSettingsCtrl.data()) == AComponent)
        FAppSettingsCtrl = nullptr;
    for (qsizetype i = FSettings.size() - 1; i >= 0; --i) {
        THxSetting *setting = FSettings.at(i);
        if (setting->Component() != AComponent)
            continue;
        DetachSetting(setting);
        delete setting;
        FSettings.removeAt(i);
    }
}

void THxFormSettings::DetachSetting(THxSetting *Setting)
{
    THxSettings::DetachSetting(Setting);
}

// References held by object name

namespace {

// FindComponent: the first descendant, depth first in creation order, whose
// object name matches without regard to case and that Accept takes.
template <typename Accept>
QObject *FindComponent(QObject *Root, const QString &Name, Accept &&accept)
{
    for (QObject *child : Root->children()) {
        if (child->objectName().compare(Name, Qt::CaseInsensitive) == 0 && accept(child))
            return child;
        if (QObject *found = FindComponent(child, Name, accept))
            return found;
    }
    return nullptr;
}

QMenu *FindMenu(QWidget *Form, const QString &Name)
{
    if (!Form || Name.isEmpty())
        return nullptr;
    return static_cast<QMenu *>(
        FindComponent(Form, Name, [](QObject *o) { return qobject_cast<QMenu *>(o) != nullptr; }));
}

THxAppSettings *FindAppSettings(QWidget *Form, const QString &Name)
{
    if (Name.isEmpty())
        return nullptr;
    const auto accept = [](QObject *o) { return qobject_cast<THxAppSettings *>(o) != nullptr; };
    // Usually on the same form, otherwise on another window of the application.
    if (Form)
        if (QObject *found = FindComponent(Form, Name, accept))
            return static_cast<THxAppSettings *>(found);
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window == Form)
            continue;
        if (QObject *found = FindComponent(window, Name, accept))
            return static_cast<THxAppSettings *>(found);
    }
    return nullptr;
}

} // namespace

void THxFormSettings::ResolveReferences()
{
    if (!FPendingMRUMenuName.isEmpty())
        if (QMenu *menu = FindMenu(FForm, FPendingMRUMenuName)) {
            FPendingMRUMenuName.clear();
            SetMRUMenu(menu);
        }
    if (!FPendingAppSettingsName.isEmpty())
        if (THxAppSettings *app = FindAppSettings(FForm, FPendingAppSettingsName)) {
            FPendingAppSettingsName.clear();
            SetAppSettingsCtrl(app);
        }
}

void THxFormSettings::setMRUMenuItem(const QString &Name)
{
    FPendingMRUMenuName = Name;
    if (Name.isEmpty())
        SetMRUMenu(nullptr);
    else if (LoadedDone())
        ResolveReferences();
}

void THxFormSettings::setAppSettingsCtrl(const QString &Name)
{
    FPendingAppSettingsName = Name;
    if (Name.isEmpty())
        SetAppSettingsCtrl(nullptr);
    else if (LoadedDone())
        ResolveReferences();
}

QString THxFormSettings::GetMRUMenuItemName() const
{
    // A name not (yet) resolved is kept, so that the form file does not lose it.
    return FMRUMenuItem ? FMRUMenuItem->objectName() : FPendingMRUMenuName;
}

QString THxFormSettings::GetAppSettingsCtrlName() const
{
    if (FAppSettingsCtrl)
        return static_cast<const QObject *>(FAppSettingsCtrl.data())->objectName();
    return FPendingAppSettingsName;
}

// The run-time rule for the key-naming properties

bool THxFormSettings::RunTimeChangeAllowed() const
{
    return IsDesigning() || IsLoading() || FSaveLocation != hxslRegistry;
}

void THxFormSettings::RefuseRunTimeChange(const char *PropertyName) const
{
    throw EHxFormSettingsException(Messages::CannotChangeAtRunTime(PropertyName));
}

void THxFormSettings::SetCompanyName(const QString &Value)
{
    if (!RunTimeChangeAllowed())
        RefuseRunTimeChange("CompanyName");
    FCompanyName = Value;
}

void THxFormSettings::SetSoftwareName(const QString &Value)
{
    if (!RunTimeChangeAllowed())
        RefuseRunTimeChange("SoftwareName");
    FSoftwareName = Value;
}

void THxFormSettings::SetSoftwareVersion(const QString &Value)
{
    if (!RunTimeChangeAllowed())
        RefuseRunTimeChange("SoftwareVersion");
    FSoftwareVersion = Value;
}

void THxFormSettings::SetRootKey(THxRootKeyType Value)
{
    if (!RunTimeChangeAllowed())
        RefuseRunTimeChange("RegistryRootKey");
    FRegistryRootKey = Value;
}

void THxFormSettings::SetSaveLocation(THxSaveLocationType Value)
{
    if (!IsDesigning() && !IsLoading())
        RefuseRunTimeChange("SaveLocation");
    FSaveLocation = Value;
    if (IsLoading())
        FSaveLocationStored = Value != hxslRegistry;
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
