#pragma once

#include "THxSettings.h"

#include <memory>
#include <QStringList>

class QAction;
class QIODevice;
class QMenu;

namespace hx {
class IStorage;
}

namespace HxSetting {

class THxAppSettings;
class THxFormSettingsPrivate;

// One per form: keeps chosen properties of the form's components, the form's
// position, size and window state, and an MRU file list, from one run to the
// next. Its owner is the form: the widget at the top of its parent chain when
// it is constructed (a window, or the widget inside an MDI sub-window).
//
// Life cycle: constructed loading; Loaded() (an explicit call or the form's
// first Polish) records the initial values and restores from the registry or
// the user location; the first Close that reaches the form (refused or not),
// the form's destruction, or, for the first component of the process, the
// application's aboutToQuit saves there once. A component that has not loaded
// restored nothing and saves nothing.
class HXSETTING_EXPORT THxFormSettings : public THxSettings
{
    Q_OBJECT
    Q_PROPERTY(HxSetting::THxFormSaveOpt FormSaveOpt READ GetFormSaveOpt WRITE setFormSaveOpt)
    Q_PROPERTY(
        HxSetting::THxSaveLocationType SaveLocation READ GetSaveLocation WRITE setSaveLocation)
    // Held as a reference; the form file stores the menu's object name, which is
    // resolved when the form has loaded.
    Q_PROPERTY(QString MRUMenuItem READ GetMRUMenuItemName WRITE setMRUMenuItem)
    Q_PROPERTY(int MRULength READ GetMRULength WRITE setMRULength)
    Q_PROPERTY(HxSetting::THxMRUDisplayType MRUDisplay READ GetMRUDisplay WRITE setMRUDisplay)
    Q_PROPERTY(int MRUMaxItemWidth READ GetMRUMaxItemWidth WRITE setMRUMaxItemWidth)
    // Likewise stored by object name.
    Q_PROPERTY(QString AppSettingsCtrl READ GetAppSettingsCtrlName WRITE setAppSettingsCtrl)

public:
    // Raises EHxFormSettingsException "Parent must be a TCustomForm descendent"
    // without a parent.
    explicit THxFormSettings(QWidget *parent = nullptr);
    ~THxFormSettings() override;

    // The form this component belongs to (null once the form is gone).
    QWidget *Form() const;

    // The main form of the application: the one the application names, or
    // else the oldest living form that has a (run-time) THxFormSettings; when
    // it is destroyed, the role passes on.
    static QWidget *ApplicationMainForm();
    static void SetApplicationMainForm(QWidget *Form);

    // Life cycle
    void Loaded() override;
    void SetDesigning(bool Value) override;
    // While designing: the form under design, which the designer may host in a
    // frame of its own (an MDI sub-window). The component's defaults become
    // those of that form, unless the form file stored other values.
    void SetDesignForm(QWidget *Form);
    void DoShutdown();

    // Storage locations
    void SaveToRegistry() override;
    void RestoreFromRegistry() override;
    void SaveToStream(QIODevice *Stream, const QString &MRUPath = {});
    void RestoreFromStream(QIODevice *Stream);
    // The settings whose records the last RestoreFromStream found in the name
    // table but could not read (cut short, a length that cannot be): each
    // bound one by its property path, a general one by its name. They kept
    // their values; the other settings were restored.
    QStringList UnreadableRecords() const;
    void SaveToStorage(const std::shared_ptr<hx::IStorage> &Storage, const QString &MRUPath = {});
    void RestoreFromStorage(const std::shared_ptr<hx::IStorage> &Storage);
    void SaveToUser() override;
    void RestoreFromUser() override;

    // Key-naming properties: the run-time rule (accepted while designing or
    // loading, or when SaveLocation is not hxslRegistry).
    void SetCompanyName(const QString &Value) override;
    void SetSoftwareName(const QString &Value) override;
    void SetSoftwareVersion(const QString &Value) override;
    void SetRootKey(THxRootKeyType Value) override;

    // Form-state settings: "Left", "Top", "Width", "Height", "MainForm",
    // "State", "MRUList"; they live only for one save or restore.
    void CreateFormSettings(QList<THxSetting *> &List) const;
    void GetFormSettings(const QList<THxSetting *> &List);
    void SetFormSettings(const QList<THxSetting *> &List);
    static void FreeFormSettings(QList<THxSetting *> &List);

    // Removal notice: a bound component (resolved while designing) or the
    // linked application component has gone.
    void Notification(QObject *AComponent);

    // Properties
    THxFormSaveOpt GetFormSaveOpt() const;
    void SetFormSaveOpt(THxFormSaveOpt Value);
    THxSaveLocationType GetSaveLocation() const;
    void SetSaveLocation(THxSaveLocationType Value);
    int GetMRULength() const;
    THxMRUDisplayType GetMRUDisplay() const;
    int GetMRUMaxItemWidth() const;
    bool WasMainForm() const;

    void setFormSaveOpt(THxFormSaveOpt Value) { SetFormSaveOpt(Value); }
    void setSaveLocation(THxSaveLocationType Value);
    void setMRULength(int Value);
    void setMRUDisplay(THxMRUDisplayType Value);
    void setMRUMaxItemWidth(int Value);
    // By object name: kept until the form has loaded, then resolved through
    // SetMRUMenu / SetAppSettingsCtrl; after loading resolved at once.
    void setMRUMenuItem(const QString &Name);
    void setAppSettingsCtrl(const QString &Name);
    QString GetMRUMenuItemName() const;
    QString GetAppSettingsCtrlName() const;

    void AssignSaveLocation(THxSaveLocationType Value);
    void AssignMRULength(int Value);
    void AssignMRUDisplay(THxMRUDisplayType Value);
    void AssignMRUMaxItemWidth(int Value);
    void AssignFormSaveOpt(THxFormSaveOpt Value);
    // The menu only: no entries are moved (the editors run while designing,
    // when the menu holds none).
    void AssignMRUMenu(QMenu *Value);

    // MRU list (MRUList.cpp)
    QMenu *GetMRUMenu() const;
    const QStringList &MRUList() const;
    void MRUAdd(const QString &Path);
    static void AddPathToMRU(const QString &Path);
    void UpdateMenuItems();
    void RemoveMenuItems();
    void SetMRUMenu(QMenu *Value);
    void SetMRULength(int Value);
    void SetMRUDisplay(THxMRUDisplayType Value);
    void SetMRUMaxItemWidth(int Value);

    // Application settings (THxAppSettings.cpp)
    THxAppSettings *GetAppSettingsCtrl() const;
    void SetAppSettingsCtrl(THxAppSettings *Value);
    void UpdateFromAppSettings();
    void UpdateToAppSettings();

public Q_SLOTS:
    // Click handler of the file-entry items (MRUList.cpp).
    void MRUMenuClick(QObject *Sender);

Q_SIGNALS:
    // A click on file entry MRUIndex (from 1). Like the user events, a handler
    // must not let an exception escape; it reports errors through
    // HxSetting::ReportError.
    void OnMRUClick(QObject *Sender, QAction *MenuItem, const QString &FileName, int MRUIndex);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void ReadDFMSettings(const QStringList &Values) override;
    QStringList WriteDFMSettings() const override;
    QObject *AddedSettingOwner() const override;
    void DetachSetting(THxSetting *Setting) override;
    QString DesignLabel() const override;
    bool IsOnMRUClickAssigned() const;

private:
    Q_DECLARE_PRIVATE_D(d_hx, THxFormSettings)
};

} // namespace HxSetting
