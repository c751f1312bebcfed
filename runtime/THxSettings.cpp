/*
 * Manages the list of settings and the names that registry key paths are built from, as a base for
 * concrete components. Construction hides the widget and fills in a default company name; after
 * that, settings are appended, looked up by name and destroyed together. Loaded flips two flags
 * that setSettings depends on: before it a list is read as form data, afterwards as a change to an
 * existing list. Painting happens in design mode alone.
 */
#include "THxSettings.h"

#include "HxSettingMessages.h"
#include "registry/Registry.h"
#include "THxSetting.h"

#include <QMetaMethod>
#include <QPainter>

namespace HxSetting {

THxSettings::THxSettings(QWidget *parent) : QWidget(parent)
{
    // Never shown at run time; Designer shows it while designing.
    hide();
    // Comes during construction, so a company name assigned later replaces this default.
    ReadDefaultCompanyName();
}

THxSettings::~THxSettings() = default;

THxSetting *THxSettings::IntGetSetting(const QString &Name) const
{
    for (THxSetting *setting : FSettings)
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

// Duplicate names are not checked: a second setting of the same name joins the list, but lookups
// keep returning the first.
void THxSettings::AddSetting(const QString &Name, bool Encrypted)
{
    auto *setting = new THxSetting(AddedSettingOwner());
    setting->SetName(Name);
    setting->SetEncrypted(Encrypted);
    FSettings.append(setting);
}

void THxSettings::DetachSetting(THxSetting *Setting)
{
    Setting->setParent(nullptr);
}

void THxSettings::ClearSettings()
{
    // Each setting leaves its owner before deletion. The list still holds dangling pointers until
    // the clear below, so nothing may read it in between.
    for (qsizetype i = FSettings.size() - 1; i >= 0; --i) {
        THxSetting *setting = FSettings.at(i);
        DetachSetting(setting);
        delete setting;
    }
    FSettings.clear();
}

// With company "Co", no software name, version "2" and leaf "Main" the result is
// Software\Co\2\Main; skipping empty parts avoids doubled backslashes.
QString THxSettings::GetSettingsKeyPath(const QString &Leaf) const
{
    QString path = QStringLiteral("Software\\");
    for (const QString *part : {&FCompanyName, &FSoftwareName, &FSoftwareVersion})
        if (!part->isEmpty())
            path += *part + QLatin1Char('\\');
    return path + Leaf;
}

void THxSettings::SetDesigning(bool Value)
{
    FDesigning = Value;
    setVisible(Value);
    update();
}

void THxSettings::Loaded()
{
    FLoading = false;
    FLoadedDone = true;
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
    return {64, 44};
}

void THxSettings::paintEvent(QPaintEvent *)
{
    if (!FDesigning)
        return;
    QPainter painter(this);
    // At the hinted width of 64 the icon starts at x = 20. QRect::bottom() is the last row inside,
    // here 25, so the label begins at 27.
    const QRect icon((width() - 24) / 2, 2, 24, 24);
    painter.setPen(palette().color(QPalette::Dark));
    painter.setBrush(palette().color(QPalette::Button));
    painter.drawRoundedRect(icon.adjusted(0, 0, -1, -1), 3, 3);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(icon, Qt::AlignCenter, QStringLiteral("Hx"));
    painter.drawText(QRect(0, icon.bottom() + 2, width(), height() - icon.bottom() - 2),
                     Qt::AlignHCenter | Qt::AlignTop, DesignLabel());
}

void THxSettings::ReadDefaultCompanyName()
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
