// What both settings components share: their settings, key-naming fields, states and icon.

#include "THxSettings.h"

#include "hx/Registry.h"
#include "HxErrorReport.h"
#include "HxSettingExceptions.h"
#include "HxSettingMessages_p.h"
#include "THxSetting.h"
#include "THxSetting_p.h"
#include "THxSettings_p.h"

#include <QMetaMethod>
#include <QPainter>

namespace HxSetting {

// Holds the state and rules that both settings components share: the ordered settings list, the
// names the registry key path is built from, and the designing, loading and assigning states.
// Construction hides the widget and fills in a default company name; later property writes pass
// through the setX functions, which pick the direct store or the subclass's checked setter
// depending on whether a TAssignScope lives. The settings are kept as plain pointers, so removing
// them goes through ClearSettings, which detaches each one before deleting it. Saving and
// restoring themselves are left to the subclasses.
THxSettingsPrivate::~THxSettingsPrivate() = default;

void THxSettingsPrivate::RefuseRunTimeChange(const char *PropertyName) const
{
    throw EHxSettingsException(Messages::CannotChangeAtRunTime(PropertyName));
}

// The lookup root is set afresh before each grab, because LookupRoot() is virtual and its answer
// can change during the component's life, as when the form goes.
void THxSettingsPrivate::GrabComponent(THxSetting *Setting) const
{
    THxSettingPrivate::get(Setting)->FLookupRoot = LookupRoot();
    Setting->GrabComponent();
}

// Only a repeat of the message just before it is dropped: A, A, B, A is reported as A, B, A.
void THxSettingsPrivate::ReportShutdownError(const QString &Message)
{
    if (Message == FLastShutdownError)
        return;
    FLastShutdownError = Message;
    ReportError(q_ptr, Message);
}

void THxSettingsPrivate::DropFormHandlers(QObject *Form, bool UserSaveDue)
{
    // This disconnect comes first because its result tells whether the form had OnUserSave
    // handlers; after the general disconnect below, that could no longer be found out.
    const bool formSaved = QObject::disconnect(
        q_ptr, QMetaMethod::fromSignal(&THxSettings::OnUserSave), Form, QMetaMethod());
    QObject::disconnect(q_ptr, nullptr, Form, nullptr);
    if (formSaved && UserSaveDue)
        ReportError(q_ptr, QStringLiteral("The form was destroyed without being closed: its own "
                                          "OnUserSave handlers are gone, and what they keep "
                                          "was not saved"));
}

THxSettings::THxSettings(QWidget *parent) : THxSettings(*new THxSettingsPrivate, parent) {}

// Private must come from new: d_hx takes ownership of it and deletes it. The subclasses pass their
// extended private part through here, so one object holds the state of both levels.
THxSettings::THxSettings(THxSettingsPrivate &Private, QWidget *parent)
    : QWidget(parent), d_hx(&Private)
{
    Q_D(THxSettings);
    d->q_ptr = this;
    // Never shown at run time; Designer shows it while designing.
    hide();
    d->ReadDefaultCompanyName();
}

THxSettings::~THxSettings() = default;

// Fields

const QList<THxSetting *> &THxSettings::Settings() const
{
    return d_func()->FSettings;
}

QList<THxSetting *> &THxSettings::SettingsList()
{
    return d_func()->FSettings;
}

QString THxSettings::GetCompanyName() const
{
    return d_func()->FCompanyName;
}

QString THxSettings::GetSoftwareName() const
{
    return d_func()->FSoftwareName;
}

QString THxSettings::GetSoftwareVersion() const
{
    return d_func()->FSoftwareVersion;
}

THxRootKeyType THxSettings::GetRegistryRootKey() const
{
    return d_func()->FRegistryRootKey;
}

// A counter rather than a flag lets scopes nest: two scopes raise it to 2, and direct storing ends
// only when both are gone.
THxSettings::TAssignScope::TAssignScope(THxSettings *Component) : FComponent(Component)
{
    if (Component)
        ++Component->d_func()->FAssigning;
}

THxSettings::TAssignScope::~TAssignScope()
{
    // FComponent is a QPointer, so a component destroyed inside the scope reads as null here and
    // is not touched.
    if (FComponent)
        --FComponent->d_func()->FAssigning;
}

bool THxSettings::IsAssigning() const
{
    return d_func()->FAssigning > 0;
}

void THxSettings::setCompanyName(const QString &Value)
{
    IsAssigning() ? AssignCompanyName(Value) : SetCompanyName(Value);
}

void THxSettings::setSoftwareName(const QString &Value)
{
    IsAssigning() ? AssignSoftwareName(Value) : SetSoftwareName(Value);
}

void THxSettings::setSoftwareVersion(const QString &Value)
{
    IsAssigning() ? AssignSoftwareVersion(Value) : SetSoftwareVersion(Value);
}

void THxSettings::setRegistryRootKey(THxRootKeyType Value)
{
    IsAssigning() ? AssignRootKey(Value) : SetRootKey(Value);
}

void THxSettings::AssignCompanyName(const QString &Value)
{
    d_func()->FCompanyName = Value;
}

void THxSettings::AssignSoftwareName(const QString &Value)
{
    d_func()->FSoftwareName = Value;
}

void THxSettings::AssignSoftwareVersion(const QString &Value)
{
    d_func()->FSoftwareVersion = Value;
}

void THxSettings::AssignRootKey(THxRootKeyType Value)
{
    d_func()->FRegistryRootKey = Value;
}

bool THxSettings::IsDesigning() const
{
    return d_func()->FDesigning;
}

bool THxSettings::IsLoading() const
{
    return d_func()->FLoading;
}

bool THxSettings::ShutdownDone() const
{
    return d_func()->FShutdownDone;
}

// Leaves FLoadedDone alone, so a component can go back to loading while LoadedDone() still answers
// true.
void THxSettings::SetLoading(bool Value)
{
    d_func()->FLoading = Value;
}

bool THxSettings::LoadedDone() const
{
    return d_func()->FLoadedDone;
}

// Settings

THxSetting *THxSettings::IntGetSetting(const QString &Name) const
{
    Q_D(const THxSettings);
    for (THxSetting *setting : d->FSettings)
        if (setting->GetName() == Name)
            return setting;
    return nullptr;
}

THxSetting *THxSettings::GetSetting(const QString &Name) const
{
    if (THxSetting *setting = IntGetSetting(Name))
        return setting;
    throw EHxSettingsException(Messages::NoSuchSetting(Name));
}

// Names are not checked for duplicates; lookup by name finds the earliest, and a later one is
// reached only by walking the list.
void THxSettings::AddSetting(const QString &Name, bool Encrypted)
{
    Q_D(THxSettings);
    auto *setting = new THxSetting(AddedSettingOwner());
    setting->SetName(Name);
    setting->SetEncrypted(Encrypted);
    d->FSettings.append(setting);
}

void THxSettings::DetachSetting(THxSetting *Setting)
{
    Setting->setParent(nullptr);
}

void THxSettings::ClearSettings()
{
    Q_D(THxSettings);
    // Entries stay in the list until the clear() below, so a DetachSetting override may look only
    // at indexes up to the current one; those above it are already deleted.
    for (qsizetype i = d->FSettings.size() - 1; i >= 0; --i) {
        THxSetting *setting = d->FSettings.at(i);
        DetachSetting(setting);
        delete setting;
    }
    d->FSettings.clear();
}

// An empty part is left out together with its backslash: company "A", no software name, version
// "2" and leaf "Main" give Software\A\2\Main. With all three empty the result is Software\Main.
QString THxSettings::GetSettingsKeyPath(const QString &Leaf) const
{
    Q_D(const THxSettings);
    QString path = QStringLiteral("Software\\");
    for (const QString *part : {&d->FCompanyName, &d->FSoftwareName, &d->FSoftwareVersion})
        if (!part->isEmpty())
            path += *part + QLatin1Char('\\');
    return path + Leaf;
}

void THxSettings::SetDesigning(bool Value)
{
    Q_D(THxSettings);
    d->FDesigning = Value;
    // Reverses the constructor's hide() while designing, and hides the widget again when designing
    // ends.
    setVisible(Value);
    update();
}

void THxSettings::Loaded()
{
    Q_D(THxSettings);
    d->FLoading = false;
    d->FLoadedDone = true;
}

bool THxSettings::IsOnUserSaveAssigned() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&THxSettings::OnUserSave));
}

bool THxSettings::IsOnUserRestoreAssigned() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&THxSettings::OnUserRestore));
}

QSize THxSettings::sizeHint() const
{
    // Leaves room for the icon in rows 2 to 25 and the caption in rows 27 to 43, the last of the
    // 44.
    return {64, 44};
}

void THxSettings::paintEvent(QPaintEvent *)
{
    Q_D(THxSettings);
    if (!d->FDesigning)
        return;
    QPainter painter(this);
    const QRect icon((width() - 24) / 2, 2, 24, 24);
    painter.setPen(palette().color(QPalette::Dark));
    painter.setBrush(palette().color(QPalette::Button));
    // With a one-pixel pen the outline reaches one pixel past the rectangle's right and bottom, so
    // the rectangle is shrunk by one to stay within 24 by 24.
    painter.drawRoundedRect(icon.adjusted(0, 0, -1, -1), 3, 3);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(icon, Qt::AlignCenter, QStringLiteral("Hx"));
    // The whole name under the icon, or, where it is longer than the glyph is
    // wide, its beginning and end.
    const QRect caption(1, icon.bottom() + 2, width() - 2, height() - icon.bottom() - 2);
    painter.drawText(caption, Qt::AlignHCenter | Qt::AlignTop,
                     fontMetrics().elidedText(DesignLabel(), Qt::ElideMiddle, caption.width()));
}

// Runs inside the constructor, so an hx::Exception that escaped would keep the component from
// being created.
void THxSettingsPrivate::ReadDefaultCompanyName()
{
    // The machine's registered organization; a missing key or value, or a
    // hive that cannot be read, leaves the name empty.
    try {
        hx::TRegistry registry(hx::HKEY_LOCAL_MACHINE);
        const QString valueName = QStringLiteral("RegisteredOrganization");
        if (registry.OpenKey(QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion"),
                             false) &&
            registry.ValueExists(valueName))
            FCompanyName = registry.ReadString(valueName);
    } catch (const hx::Exception &) {
        FCompanyName.clear();
    }
}

} // namespace HxSetting
