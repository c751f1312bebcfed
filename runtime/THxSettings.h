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

// The abstract base of the two settings components: the ordered list of
// settings, the names the registry key path is built from, the registry root,
// and the two signals through which the application keeps values itself.
//
// A settings component is a QWidget so that Designer can place it and uic or
// QUiLoader can create it; it is never visible at run time and draws a small
// labelled icon while designing.
//
// Two states matter: designing (set by the Designer plugin on the components
// it creates) and loading (from construction until Loaded() has run).
//
// Each published property has up to three setters, side by side:
// - SetX, the run-time setter: applies the component's rules (a key-naming
//   property refused at run time, a length kept in range) and its side
//   effects (the menu rebuilt, linked forms told);
// - setX, the name uic and QUiLoader generate from the property name; the
//   property's WRITE, it calls SetX;
// - AssignX, the design-time editors' direct write: stores the field and
//   nothing else, whatever the state. While a TAssignScope on the component
//   lives, setX does this too for the fields that the editors store directly,
//   so that a write through the designer's property commands has no run-time
//   side effects.
// Fields live in the private part, so that a new one leaves this header as
// it is.
class HXSETTING_EXPORT THxSettings : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString CompanyName READ GetCompanyName WRITE setCompanyName)
    Q_PROPERTY(QString SoftwareName READ GetSoftwareName WRITE setSoftwareName)
    Q_PROPERTY(QString SoftwareVersion READ GetSoftwareVersion WRITE setSoftwareVersion)
    Q_PROPERTY(
        HxSetting::THxRootKeyType RegistryRootKey READ GetRegistryRootKey WRITE setRegistryRootKey)
    // Whether a new SoftwareVersion starts from the values of the newest older
    // version kept in the registry (the registry location only).
    Q_PROPERTY(bool CarryOver READ GetCarryOver WRITE setCarryOver)
    // The design-file list: one group of values per setting, Booleans as
    // "True"/"False". The form file keeps it; it holds property paths, which are
    // not to be translated: mark it notr="true" in the .ui file. Designer saves
    // and loads it but does not offer it in its property editor: the component
    // editors change it.
    Q_PROPERTY(QStringList Settings READ GetDFMSettings WRITE setSettings DESIGNABLE false)

public:
    explicit THxSettings(QWidget *parent = nullptr);
    ~THxSettings() override;

    // Lookup by exact, case-sensitive Name; the first match wins.
    THxSetting *GetSetting(const QString &Name) const;
    THxSetting *IntGetSetting(const QString &Name) const;
    // Appends a general setting (no bound property).
    void AddSetting(const QString &Name, bool Encrypted = false);
    // Detaches and destroys every setting and empties the list.
    void ClearSettings();

    const QList<THxSetting *> &Settings() const;
    // The component editors rebuild the list directly.
    QList<THxSetting *> &SettingsList();

    // "Software\" + company + "\" + software + "\" + version + "\" (each part
    // only when not empty) + Leaf.
    QString GetSettingsKeyPath(const QString &Leaf) const;

    virtual void SaveToUser() = 0;
    virtual void RestoreFromUser() = 0;
    virtual void SaveToRegistry() = 0;
    virtual void RestoreFromRegistry() = 0;
    virtual void SetCompanyName(const QString &Value) = 0;
    virtual void SetSoftwareName(const QString &Value) = 0;
    virtual void SetSoftwareVersion(const QString &Value) = 0;
    virtual void SetRootKey(THxRootKeyType Value) = 0;

    QString GetCompanyName() const;
    QString GetSoftwareName() const;
    QString GetSoftwareVersion() const;
    THxRootKeyType GetRegistryRootKey() const;
    bool GetCarryOver() const;
    // Not a key-naming property: it may change at any time, and takes effect
    // at the next restore from the registry.
    void SetCarryOver(bool Value);

    void setCompanyName(const QString &Value);
    void setSoftwareName(const QString &Value);
    void setSoftwareVersion(const QString &Value);
    void setRegistryRootKey(THxRootKeyType Value);
    void setCarryOver(bool Value) { SetCarryOver(Value); }

    void AssignCompanyName(const QString &Value);
    void AssignSoftwareName(const QString &Value);
    void AssignSoftwareVersion(const QString &Value);
    void AssignRootKey(THxRootKeyType Value);

    class HXSETTING_EXPORT TAssignScope
    {
    public:
        explicit TAssignScope(THxSettings *Component);
        ~TAssignScope();
        TAssignScope(const TAssignScope &) = delete;
        TAssignScope &operator=(const TAssignScope &) = delete;

    private:
        QPointer<THxSettings> FComponent;
    };
    bool IsAssigning() const;

    // The design-file list. Reading appends one setting per complete group; a
    // list that does not form complete groups is refused as a whole (reported
    // through ReportError, no setting created).
    QStringList GetDFMSettings() const { return WriteDFMSettings(); }
    void setSettings(const QStringList &Values);

    bool IsDesigning() const;
    virtual void SetDesigning(bool Value);
    bool IsLoading() const;
    bool ShutdownDone() const;

    // Ends the loading state; the subclasses restore here. Runs once: later
    // calls do nothing.
    virtual void Loaded();

    QSize sizeHint() const override;

Q_SIGNALS:
    // "Assigned" means that a receiver is connected. A handler must not let an
    // exception escape: Qt's signal delivery does not carry one back to the
    // emitter. It reports its errors through HxSetting::ReportError (RunGuarded
    // in HxErrorReport.h does both).
    void OnUserSave(QObject *Sender, HxSetting::THxSetting *Setting);
    void OnUserRestore(QObject *Sender, HxSetting::THxSetting *Setting);

protected:
    // For the subclasses, which extend the private part.
    THxSettings(THxSettingsPrivate &Private, QWidget *parent);

    bool IsOnUserSaveAssigned() const;
    bool IsOnUserRestoreAssigned() const;

    // The form-file list in the component's own pattern; the base pattern is
    // that of the application component: groups of Name and Encrypted, settings
    // without an owner.
    virtual void ReadDFMSettings(const QStringList &Values);
    virtual QStringList WriteDFMSettings() const;
    // Splits Values into groups of GroupSize after checking that they are
    // complete and that every Boolean slot (BooleanAt within a group) holds
    // "True" or "False"; on failure reports the error and returns false.
    bool SplitDFMGroups(const QStringList &Values, int GroupSize, int BooleanAt,
                        QList<QStringList> &Groups);
    static bool DFMBoolean(const QString &Text)
    {
        return Text.compare(u"True", Qt::CaseInsensitive) == 0;
    }
    static QString DFMBooleanText(bool Value);

    // The owner of the settings that AddSetting creates.
    virtual QObject *AddedSettingOwner() const { return nullptr; }
    // Detaches a setting from its owner before ClearSettings destroys it.
    virtual void DetachSetting(THxSetting *Setting);

    void SetLoading(bool Value);
    bool LoadedDone() const;

    void paintEvent(QPaintEvent *Event) override;
    // The label drawn under the icon while designing.
    virtual QString DesignLabel() const = 0;

    const std::unique_ptr<THxSettingsPrivate> d_hx;

private:
    Q_DECLARE_PRIVATE_D(d_hx, THxSettings)
};

} // namespace HxSetting
