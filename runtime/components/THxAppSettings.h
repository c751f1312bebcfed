// The application settings component: named values that several forms share.

#pragma once

#include "THxSetting.h"
#include "THxSettings.h"

#include <QList>

namespace HxSetting {

class THxAppSettingsPrivate;
class THxFormSettings;

/// One per application: named general values that several forms share. A form
/// component links to it through AppSettingsCtrl; each of the form's settings
/// with a RelAppSetting then takes its value from, and gives it to, the
/// application setting of that Name instead of being stored with its form.
///
/// Life cycle: constructed loading; Loaded() (an explicit call or its form's
/// first Polish) restores from the registry (leaf "AppSettings") or the user
/// location and pushes the values to the linked forms; once it has loaded, it
/// saves there once, at the first of its form's first close, the
/// application's quit and its destruction (a form destroyed without a close
/// has taken its own handlers of the user events along: that is reported).
/// Its settings have no owner: the component frees them.
///
/// A linked form component that is destroyed drops out of the links, and the
/// forms linked to a destroyed application component forget it, so no later
/// push, pull or designer change reaches a destroyed component.
class HXSETTING_EXPORT THxAppSettings : public THxSettings
{
    Q_OBJECT
    /// Where the values are kept: the registry (leaf "AppSettings") or the
    /// application's handlers.
    Q_PROPERTY(HxSetting::THxAppSaveLocType SaveLocation READ GetSaveLocation WRITE setSaveLocation)

public:
    /// A component on the form parent belongs to, loading until Loaded() runs
    /// (at the form's first Polish, or an explicit call).
    explicit THxAppSettings(QWidget *parent = nullptr);
    /// Saves by location (unless designing); errors are reported, not raised.
    ~THxAppSettings() override;

    void Loaded() override;
    /// The save at shutdown, at most once.
    void DoShutdown();

    // Storage locations
    void SaveToRegistry() override;
    void RestoreFromRegistry() override;
    void SaveToUser() override;
    void RestoreFromUser() override;

    /// Key-naming properties: the run-time rule (accepted while designing or
    /// loading, or when SaveLocation is not hxalRegistry); while designing a
    /// change is handed on to every linked form component.
    void SetCompanyName(const QString &Value) override;
    void SetSoftwareName(const QString &Value) override;
    void SetSoftwareVersion(const QString &Value) override;
    void SetRootKey(THxRootKeyType Value) override;

    /// The value of SaveLocation.
    THxAppSaveLocType GetSaveLocation() const;
    /// Accepted while designing or loading, or while the location is not yet
    /// hxalRegistry.
    void SetSaveLocation(THxAppSaveLocType Value);
    /// SaveLocation's WRITE: SetSaveLocation(), or AssignSaveLocation() while a
    /// TAssignScope lives.
    void setSaveLocation(THxAppSaveLocType Value);
    /// Stores SaveLocation without the run-time rule.
    void AssignSaveLocation(THxAppSaveLocType Value);

    // Links
    /// Links Ctrl (once) and lets it pull the values.
    void RegisterFormCtrl(THxFormSettings *Ctrl);
    /// Drops the link of Ctrl.
    void UnRegisterFormCtrl(THxFormSettings *Ctrl);
    /// The linked form components that are alive, in the order of linking.
    QList<THxFormSettings *> FormCtrls() const;

    /// Values
    /// Raises EHxSettingsException for a Name that no setting has.
    void UpdateSetting(const QString &Name, const THxSmallVariant &Value);
    /// A copy of the value, or one of no type (hxsvNA) for an unknown Name.
    THxSmallVariant GetSettingValue(const QString &Name) const;
    /// Every linked form except Ctrl pulls the values.
    void UpdateFormSettings(THxFormSettings *Ctrl);
    /// Every linked form pulls the values.
    void UpdateToFormSettings();

protected:
    /// Watches its form: the first Polish loads, the first Close saves.
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    QString DesignLabel() const override;

private:
    Q_DECLARE_PRIVATE_D(d_hx, THxAppSettings)
};

} // namespace HxSetting
