// The form settings component, which keeps a form's chosen properties, geometry and MRU list.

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

/// One per form: keeps chosen properties of the form's components, the form's
/// position, size and window state, and an MRU file list, from one run to the
/// next. Its owner is the form: the widget at the top of its parent chain when
/// it is constructed (a window, or the widget inside an MDI sub-window).
///
/// Life cycle: constructed loading; Loaded() (an explicit call or the form's
/// first Polish) records the initial values and restores from the registry or
/// the user location; the first Close that reaches the form (refused or not),
/// the form's destruction, or, for the first component of the process, the
/// application's aboutToQuit saves there once. A component that has not loaded
/// restored nothing and saves nothing.
class HXSETTING_EXPORT THxFormSettings : public THxSettings
{
    Q_OBJECT
    /// The parts of the form's state that are kept: position, size, window state.
    Q_PROPERTY(HxSetting::THxFormSaveOpt FormSaveOpt READ GetFormSaveOpt WRITE setFormSaveOpt)
    /// Where the values are kept; the registry and the user location are
    /// restored and saved by themselves, the stream and the storage on request.
    Q_PROPERTY(
        HxSetting::THxSaveLocationType SaveLocation READ GetSaveLocation WRITE setSaveLocation)
    /// The menu that shows the MRU list's entries, after a separator when it
    /// holds items of its own. Held as a reference; the form file stores the
    /// menu's object name, which is resolved when the form has loaded.
    Q_PROPERTY(QString MRUMenuItem READ GetMRUMenuItemName WRITE setMRUMenuItem)
    /// How many entries the MRU list keeps and shows, 0 to 9; other values are dropped.
    Q_PROPERTY(int MRULength READ GetMRULength WRITE setMRULength)
    /// How the entries read in the menu.
    Q_PROPERTY(HxSetting::THxMRUDisplayType MRUDisplay READ GetMRUDisplay WRITE setMRUDisplay)
    /// The width in pixels of an entry shown as hxmdAbbPath, 100 to 300; other
    /// values are dropped.
    Q_PROPERTY(int MRUMaxItemWidth READ GetMRUMaxItemWidth WRITE setMRUMaxItemWidth)
    /// The THxAppSettings whose values the settings with a RelAppSetting share;
    /// stored by object name, like MRUMenuItem.
    Q_PROPERTY(QString AppSettingsCtrl READ GetAppSettingsCtrlName WRITE setAppSettingsCtrl)

public:
    /// Raises EHxFormSettingsException "Parent must be a TCustomForm descendent"
    /// without a parent.
    explicit THxFormSettings(QWidget *parent = nullptr);
    ~THxFormSettings() override;

    /// The form this component belongs to (null once the form is gone).
    QWidget *Form() const;

    /// The main form of the application: the one the application names, or
    /// else the oldest living form that has a (run-time) THxFormSettings; when
    /// it is destroyed, the role passes on.
    static QWidget *ApplicationMainForm();
    /// Names the application's main form (null: back to the oldest form).
    static void SetApplicationMainForm(QWidget *Form);

    // Life cycle
    void Loaded() override;
    void SetDesigning(bool Value) override;
    /// While designing: the form under design, which the designer may host in a
    /// frame of its own (an MDI sub-window). The component's defaults become
    /// those of that form, unless the form file stored other values.
    void SetDesignForm(QWidget *Form);
    /// The save at shutdown to the registry or the user location, at most once;
    /// nothing while designing or before loading.
    void DoShutdown();

    // Storage locations
    void SaveToRegistry() override;
    void RestoreFromRegistry() override;
    /// Writes one "HX10" settings stream at Stream's position (the settings,
    /// then the form's state), then enters a non-empty MRUPath in the main
    /// form's MRU list. Raises EHxFormSettingsException for a stream that is not
    /// open, writable and seekable.
    void SaveToStream(QIODevice *Stream, const QString &MRUPath = {});
    /// Reads one settings stream from Stream's position, restores the settings
    /// and the form's state, and leaves the stream at the container's end.
    /// Raises EHxFormSettingsException "Settings information not at current
    /// stream location" without the signature, "Unexpected stream contents" for
    /// a damaged container.
    void RestoreFromStream(QIODevice *Stream);
    /// The settings whose records the last RestoreFromStream found in the name
    /// table but could not read (cut short, a length that cannot be): each
    /// bound one by its property path, a general one by its name. They kept
    /// their values; the other settings were restored.
    QStringList UnreadableRecords() const;
    /// Writes the settings and the form's state into Storage (a compound file's
    /// storage) and commits it; raises EHxFormSettingsException when the file
    /// cannot be written. Then enters a non-empty MRUPath as SaveToStream() does.
    void SaveToStorage(const std::shared_ptr<hx::IStorage> &Storage, const QString &MRUPath = {});
    /// Reads the settings and the form's state back from Storage, which must be
    /// open for reading and writing.
    void RestoreFromStorage(const std::shared_ptr<hx::IStorage> &Storage);
    void SaveToUser() override;
    void RestoreFromUser() override;

    /// Key-naming properties: the run-time rule (accepted while designing or
    /// loading, or when SaveLocation is not hxslRegistry).
    void SetCompanyName(const QString &Value) override;
    void SetSoftwareName(const QString &Value) override;
    void SetSoftwareVersion(const QString &Value) override;
    void SetRootKey(THxRootKeyType Value) override;

    /// Form-state settings: "Left", "Top", "Width", "Height", "MainForm",
    /// "State", "MRUList"; they live only for one save or restore.
    void CreateFormSettings(QList<THxSetting *> &List) const;
    /// Captures the form's current state into the form-state settings List.
    void GetFormSettings(const QList<THxSetting *> &List);
    /// Applies the form-state settings List to the form; values not stored
    /// leave the form as it is.
    void SetFormSettings(const QList<THxSetting *> &List);
    /// Destroys the form-state settings and empties List.
    static void FreeFormSettings(QList<THxSetting *> &List);

    /// Removal notice: a bound component (resolved while designing) or the
    /// linked application component has gone.
    void Notification(QObject *AComponent);

    // Properties
    /// The value of FormSaveOpt.
    THxFormSaveOpt GetFormSaveOpt() const;
    /// Sets FormSaveOpt.
    void SetFormSaveOpt(THxFormSaveOpt Value);
    /// The value of SaveLocation.
    THxSaveLocationType GetSaveLocation() const;
    /// Sets SaveLocation; accepted while designing or loading, otherwise raises
    /// EHxFormSettingsException "Cannot change SaveLocation property at run time".
    void SetSaveLocation(THxSaveLocationType Value);
    /// The value of MRULength.
    int GetMRULength() const;
    /// The value of MRUDisplay.
    THxMRUDisplayType GetMRUDisplay() const;
    /// The value of MRUMaxItemWidth.
    int GetMRUMaxItemWidth() const;
    /// Whether the last restore found that the form was the application's
    /// main form when it was saved.
    bool WasMainForm() const;

    /// @{
    /// The property's WRITE, which uic and QUiLoader call: the run-time setter,
    /// or the Assign form while a TAssignScope lives.
    void setFormSaveOpt(THxFormSaveOpt Value) { SetFormSaveOpt(Value); }
    void setSaveLocation(THxSaveLocationType Value);
    void setMRULength(int Value);
    void setMRUDisplay(THxMRUDisplayType Value);
    void setMRUMaxItemWidth(int Value);
    /// @}
    /// By object name: kept until the form has loaded, then resolved through
    /// SetMRUMenu / SetAppSettingsCtrl; after loading resolved at once.
    void setMRUMenuItem(const QString &Name);
    /// AppSettingsCtrl's WRITE, by object name, as setMRUMenuItem().
    void setAppSettingsCtrl(const QString &Name);
    /// The object name of MRUMenuItem (the name waiting to be resolved before loading).
    QString GetMRUMenuItemName() const;
    /// The object name of AppSettingsCtrl, likewise.
    QString GetAppSettingsCtrlName() const;

    /// @{
    /// The design-time editors' direct write: stores the field, without the
    /// run-time rule and side effects.
    void AssignSaveLocation(THxSaveLocationType Value);
    void AssignMRULength(int Value);
    void AssignMRUDisplay(THxMRUDisplayType Value);
    void AssignMRUMaxItemWidth(int Value);
    void AssignFormSaveOpt(THxFormSaveOpt Value);
    /// @}
    /// The menu only: no entries are moved (the editors run while designing,
    /// when the menu holds none).
    void AssignMRUMenu(QMenu *Value);

    // MRU list (MRUList.cpp)
    /// The menu of MRUMenuItem, null without one.
    QMenu *GetMRUMenu() const;
    /// The MRU list, most recent first.
    const QStringList &MRUList() const;
    /// Puts Path at the front of the list (moving it there when the list holds
    /// it already, without regard to case) and updates the menu; nothing with
    /// MRULength 0.
    void MRUAdd(const QString &Path);
    /// MRUAdd() on the MRU list of the application's main form.
    static void AddPathToMRU(const QString &Path);
    /// Brings the menu's entries in line with the list.
    void UpdateMenuItems();
    /// Removes the list's entries and separator from the menu.
    void RemoveMenuItems();
    /// Moves the entries to another menu (null: none).
    void SetMRUMenu(QMenu *Value);
    /// Sets MRULength; a value outside 0 to 9 is dropped.
    void SetMRULength(int Value);
    /// Sets MRUDisplay and recaptions the entries.
    void SetMRUDisplay(THxMRUDisplayType Value);
    /// Sets MRUMaxItemWidth; a value outside 100 to 300 is dropped.
    void SetMRUMaxItemWidth(int Value);

    // Application settings (THxAppSettings.cpp)
    /// The linked application component, null without one.
    THxAppSettings *GetAppSettingsCtrl() const;
    /// Links the application component Value (null: unlinks): takes its key
    /// names and pulls its values.
    void SetAppSettingsCtrl(THxAppSettings *Value);
    /// Sets each setting with a RelAppSetting, and its property, from the
    /// application component.
    void UpdateFromAppSettings();
    /// Gives each setting with a RelAppSetting to the application component,
    /// which hands it on to the other linked forms.
    void UpdateToAppSettings();

public Q_SLOTS:
    /// Click handler of the file-entry items (MRUList.cpp).
    void MRUMenuClick(QObject *Sender);

Q_SIGNALS:
    /// A click on file entry MRUIndex (from 1). Like the user events, a handler
    /// must not let an exception escape; it reports errors through
    /// HxSetting::ReportError.
    void OnMRUClick(QObject *Sender, QAction *MenuItem, const QString &FileName, int MRUIndex);

protected:
    /// Watches the form: the first Polish loads, the first Close saves.
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void ReadDFMSettings(const QStringList &Values) override;
    QStringList WriteDFMSettings() const override;
    QObject *AddedSettingOwner() const override;
    void DetachSetting(THxSetting *Setting) override;
    QString DesignLabel() const override;
    /// Whether OnMRUClick has a receiver.
    bool IsOnMRUClickAssigned() const;

private:
    Q_DECLARE_PRIVATE_D(d_hx, THxFormSettings)
};

} // namespace HxSetting
