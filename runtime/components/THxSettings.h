// The base of both settings components: the settings, the registry key path, the user location.

#pragma once

#include "HxSettingExceptions.h"
#include "HxSettingGlobal.h"
#include "HxSettingTypes.h"

#include <memory>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace HxSetting {

class THxSetting;
class THxSettingsPrivate;

/// The abstract base of the two settings components: the ordered list of
/// settings, the names the registry key path is built from, the registry root,
/// and the two signals through which the application keeps values itself.
///
/// A settings component is a QWidget so that Designer can place it and uic or
/// QUiLoader can create it; it is never visible at run time and draws a small
/// labelled icon while designing.
///
/// Two states matter: designing (set by the Designer plugin on the components
/// it creates) and loading (from construction until Loaded() has run).
///
/// Each published property has up to three setters, side by side:
/// - SetX, the run-time setter: applies the component's rules (a key-naming
///   property refused at run time, a length kept in range) and its side
///   effects (the menu rebuilt, linked forms told);
/// - setX, the name uic and QUiLoader generate from the property name; the
///   property's WRITE, it calls SetX;
/// - AssignX, the design-time editors' direct write: stores the field and
///   nothing else, whatever the state. While a TAssignScope on the component
///   lives, setX does this too for the fields that the editors store directly,
///   so that a write through the designer's property commands has no run-time
///   side effects.
/// Fields live in the private part, so that a new one leaves this header as
/// it is.
class HXSETTING_EXPORT THxSettings : public QWidget
{
    Q_OBJECT
    /// The company's element of the registry key path; a new component takes
    /// the machine's registered organization. Fixed at run time for the registry
    /// location.
    Q_PROPERTY(QString CompanyName READ GetCompanyName WRITE setCompanyName)
    /// The program's element of the registry key path.
    Q_PROPERTY(QString SoftwareName READ GetSoftwareName WRITE setSoftwareName)
    /// The version's element of the registry key path: each version keeps its
    /// own values (see CarryOver).
    Q_PROPERTY(QString SoftwareVersion READ GetSoftwareVersion WRITE setSoftwareVersion)
    /// The registry root the values are kept under.
    Q_PROPERTY(
        HxSetting::THxRootKeyType RegistryRootKey READ GetRegistryRootKey WRITE setRegistryRootKey)
    /// Whether a new SoftwareVersion starts from the values of the newest older
    /// version kept in the registry (the registry location only).
    Q_PROPERTY(bool CarryOver READ GetCarryOver WRITE setCarryOver)
    /// The design-file list: one group of values per setting, Booleans as
    /// "True"/"False". The form file keeps it; it holds property paths, which are
    /// not to be translated: mark it notr="true" in the .ui file. Designer saves
    /// and loads it but does not offer it in its property editor: the component
    /// editors change it.
    Q_PROPERTY(QStringList Settings READ GetDFMSettings WRITE setSettings DESIGNABLE false)

public:
    /// A component on parent, loading until Loaded() runs; CompanyName is the
    /// machine's registered organization, or empty.
    explicit THxSettings(QWidget *parent = nullptr);
    ~THxSettings() override;

    /// The first setting whose Name equals Name exactly (case-sensitive);
    /// raises EHxSettingsException `No such setting: "Name"` when none has it.
    THxSetting *GetSetting(const QString &Name) const;
    /// The same lookup as GetSetting(); null instead of raising.
    THxSetting *IntGetSetting(const QString &Name) const;
    /// Appends a general setting (no bound property), which the application
    /// reads and writes through GetSetting() and the typed accessors; a second
    /// one of the same name is appended too.
    void AddSetting(const QString &Name, bool Encrypted = false);
    /// Detaches and destroys every setting and empties the list.
    void ClearSettings();

    /// The settings, in list order.
    const QList<THxSetting *> &Settings() const;
    /// The component editors rebuild the list directly.
    QList<THxSetting *> &SettingsList();

    /// "Software\" + company + "\" + software + "\" + version + "\" (each part
    /// only when not empty) + Leaf.
    QString GetSettingsKeyPath(const QString &Leaf) const;

    /// Hands every setting to OnUserSave, in list order (nothing without a
    /// receiver).
    virtual void SaveToUser() = 0;
    /// Hands every setting to OnUserRestore, in list order (nothing without a
    /// receiver).
    virtual void RestoreFromUser() = 0;
    /// Writes every setting under the key GetSettingsKeyPath() gives. A hive
    /// that cannot be written raises hx::ERegistryException from the form
    /// component, and is logged under "hx.registry" for the application one.
    virtual void SaveToRegistry() = 0;
    /// Reads every setting back from that key; a value not stored leaves its
    /// setting as it is. With CarryOver, an empty key of a new SoftwareVersion
    /// first takes the values of the newest older version.
    virtual void RestoreFromRegistry() = 0;
    /// Sets CompanyName; the subclass raises its exception ("Cannot change
    /// CompanyName property at run time") where the run-time rule refuses it.
    virtual void SetCompanyName(const QString &Value) = 0;
    /// Sets SoftwareName, under the rule of SetCompanyName().
    virtual void SetSoftwareName(const QString &Value) = 0;
    /// Sets SoftwareVersion, under the rule of SetCompanyName().
    virtual void SetSoftwareVersion(const QString &Value) = 0;
    /// Sets RegistryRootKey, under the rule of SetCompanyName().
    virtual void SetRootKey(THxRootKeyType Value) = 0;

    /// The value of CompanyName.
    QString GetCompanyName() const;
    /// The value of SoftwareName.
    QString GetSoftwareName() const;
    /// The value of SoftwareVersion.
    QString GetSoftwareVersion() const;
    /// The value of RegistryRootKey.
    THxRootKeyType GetRegistryRootKey() const;
    /// The value of CarryOver; false unless set.
    bool GetCarryOver() const;
    /// Not a key-naming property: it may change at any time, and takes effect
    /// at the next restore from the registry.
    void SetCarryOver(bool Value);

    /// @{
    /// The property's WRITE, which uic and QUiLoader call: the run-time setter
    /// (SetX), or the Assign form while a TAssignScope lives.
    void setCompanyName(const QString &Value);
    void setSoftwareName(const QString &Value);
    void setSoftwareVersion(const QString &Value);
    void setRegistryRootKey(THxRootKeyType Value);
    void setCarryOver(bool Value) { SetCarryOver(Value); }
    /// @}

    /// @{
    /// The design-time editors' direct write: stores the field, without the
    /// run-time rule and side effects.
    void AssignCompanyName(const QString &Value);
    void AssignSoftwareName(const QString &Value);
    void AssignSoftwareVersion(const QString &Value);
    void AssignRootKey(THxRootKeyType Value);
    /// @}

    /// While one lives, the property WRITE accessors of Component store the
    /// fields as the Assign forms do; for the designer's property commands.
    class HXSETTING_EXPORT TAssignScope
    {
    public:
        /// Starts the scope on Component (may be null: then it does nothing).
        explicit TAssignScope(THxSettings *Component);
        ~TAssignScope();
        TAssignScope(const TAssignScope &) = delete;
        TAssignScope &operator=(const TAssignScope &) = delete;

    private:
        QPointer<THxSettings> FComponent;
    };
    /// Whether a TAssignScope lives on this component.
    bool IsAssigning() const;

    /// The design-file list. Reading appends one setting per complete group; a
    /// list that does not form complete groups is refused as a whole (reported
    /// through ReportError, no setting created).
    QStringList GetDFMSettings() const { return WriteDFMSettings(); }
    /// Reads the design-file list (the Settings property's WRITE). After
    /// loading, a changed list is refused at run time and replaces the settings
    /// while designing.
    void setSettings(const QStringList &Values);

    /// Whether the component sits in the form designer.
    bool IsDesigning() const;
    /// Set by the Designer plugin on the components it creates: no automatic
    /// restore or save, no hooks; the component shows itself as an icon.
    virtual void SetDesigning(bool Value);
    /// Whether the component is still loading: until Loaded() has run.
    bool IsLoading() const;
    /// Whether the automatic save at shutdown has run.
    bool ShutdownDone() const;

    /// Ends the loading state; the subclasses restore here. Runs once: later
    /// calls do nothing.
    virtual void Loaded();

    /// The size of the icon it shows while designing.
    QSize sizeHint() const override;

Q_SIGNALS:
    /// "Assigned" means that a receiver is connected. A handler must not let an
    /// exception escape: Qt's signal delivery does not carry one back to the
    /// emitter. It reports its errors through HxSetting::ReportError (RunGuarded
    /// in HxErrorReport.h does both).
    ///
    /// The user location's save: called once per setting; the handler reads
    /// the value through the setting's typed accessors and keeps it.
    void OnUserSave(QObject *Sender, HxSetting::THxSetting *Setting);
    /// The user location's restore: called once per setting; the handler sets
    /// the value it kept through the typed accessors. Same rules as OnUserSave.
    void OnUserRestore(QObject *Sender, HxSetting::THxSetting *Setting);

protected:
    /// For the subclasses, which extend the private part.
    THxSettings(THxSettingsPrivate &Private, QWidget *parent);

    /// Whether OnUserSave has a receiver.
    bool IsOnUserSaveAssigned() const;
    /// Whether OnUserRestore has a receiver.
    bool IsOnUserRestoreAssigned() const;

    /// The form-file list in the component's own pattern; the base pattern is
    /// that of the application component: groups of Name and Encrypted, settings
    /// without an owner.
    virtual void ReadDFMSettings(const QStringList &Values);
    /// The design-file list of the current settings, in the component's pattern.
    virtual QStringList WriteDFMSettings() const;
    /// Splits Values into groups of GroupSize after checking that they are
    /// complete and that every Boolean slot (BooleanAt within a group) holds
    /// "True" or "False"; on failure reports the error and returns false.
    bool SplitDFMGroups(const QStringList &Values, int GroupSize, int BooleanAt,
                        QList<QStringList> &Groups);
    /// A Boolean of the design-file list: "True" in any case is true.
    static bool DFMBoolean(const QString &Text)
    {
        return Text.compare(u"True", Qt::CaseInsensitive) == 0;
    }
    /// "True" or "False".
    static QString DFMBooleanText(bool Value);

    /// The owner of the settings that AddSetting creates.
    virtual QObject *AddedSettingOwner() const { return nullptr; }
    /// Detaches a setting from its owner before ClearSettings destroys it.
    virtual void DetachSetting(THxSetting *Setting);

    /// Enters or leaves the loading state.
    void SetLoading(bool Value);
    /// Whether Loaded() has run.
    bool LoadedDone() const;

    /// Draws the icon and its label while designing; nothing at run time.
    void paintEvent(QPaintEvent *Event) override;
    /// The label drawn under the icon while designing.
    virtual QString DesignLabel() const = 0;

    /// The private part, which the subclasses extend.
    const std::unique_ptr<THxSettingsPrivate> d_hx;

private:
    Q_DECLARE_PRIVATE_D(d_hx, THxSettings)
};

} // namespace HxSetting
