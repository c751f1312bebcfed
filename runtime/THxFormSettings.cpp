#include "THxFormSettings.h"

#include "THxSetting.h"

namespace HxSetting {

THxFormSettings::THxFormSettings(QWidget *parent) : THxSettings(parent) {}
THxFormSettings::~THxFormSettings() = default;
QWidget *THxFormSettings::ApplicationMainForm()
{
    return nullptr;
}
void THxFormSettings::SetApplicationMainForm(QWidget *) {}
void THxFormSettings::Loaded()
{
    THxSettings::Loaded();
}
void THxFormSettings::SetDesigning(bool Value)
{
    THxSettings::SetDesigning(Value);
}
void THxFormSettings::DoShutdown() {}
void THxFormSettings::SetCompanyName(const QString &Value)
{
    FCompanyName = Value;
}
void THxFormSettings::SetSoftwareName(const QString &Value)
{
    FSoftwareName = Value;
}
void THxFormSettings::SetSoftwareVersion(const QString &Value)
{
    FSoftwareVersion = Value;
}
void THxFormSettings::SetRootKey(THxRootKeyType Value)
{
    FRegistryRootKey = Value;
}
void THxFormSettings::CreateFormSettings(QList<THxSetting *> &) const {}
void THxFormSettings::GetFormSettings(const QList<THxSetting *> &) {}
void THxFormSettings::SetFormSettings(const QList<THxSetting *> &) {}
void THxFormSettings::FreeFormSettings(QList<THxSetting *> &) {}
void THxFormSettings::Notification(QObject *) {}
void THxFormSettings::SetSaveLocation(THxSaveLocationType Value)
{
    FSaveLocation = Value;
}
void THxFormSettings::setMRUMenuItem(const QString &) {}
void THxFormSettings::setAppSettingsCtrl(const QString &) {}
QString THxFormSettings::GetMRUMenuItemName() const
{
    return {};
}
QString THxFormSettings::GetAppSettingsCtrlName() const
{
    return {};
}
bool THxFormSettings::eventFilter(QObject *Watched, QEvent *Event)
{
    return THxSettings::eventFilter(Watched, Event);
}
void THxFormSettings::DetachSetting(THxSetting *Setting)
{
    THxSettings::DetachSetting(Setting);
}
QString THxFormSettings::DesignLabel() const
{
    return QStringLiteral("FormSettings");
}
bool THxFormSettings::IsOnMRUClickAssigned() const
{
    return false;
}

} // namespace HxSetting
