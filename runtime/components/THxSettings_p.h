#pragma once

// Internal to the library: the state shared by both settings components.

#include "HxErrorReport.h"
#include "THxSettings.h"

namespace HxSetting {

// The order of two software versions: part by part between the dots, as
// numbers where both parts are numbers ("1.9" before "1.10"), otherwise as
// text without regard to case; a version that is the start of another comes
// first. -1, 0 or 1.
HXSETTING_AUTOTEST_EXPORT int CompareSoftwareVersions(const QString &A, const QString &B);

class THxSettingsPrivate
{
    Q_DECLARE_PUBLIC(THxSettings)

public:
    THxSettingsPrivate() = default;
    virtual ~THxSettingsPrivate();
    THxSettingsPrivate(const THxSettingsPrivate &) = delete;
    THxSettingsPrivate &operator=(const THxSettingsPrivate &) = delete;

    // The machine's registered organization, or an empty name.
    void ReadDefaultCompanyName();

    // The rule of the key-naming properties (CompanyName, SoftwareName,
    // SoftwareVersion, RegistryRootKey): a new value is taken while designing
    // or loading, or where the key does not name where settings are kept;
    // otherwise it is refused. The value a property already holds is accepted
    // at any time: uic's retranslateUi() sets every translatable name again.
    virtual bool RunTimeChangeAllowed() const { return true; }
    [[noreturn]] virtual void RefuseRunTimeChange(const char *PropertyName) const;
    template <typename T> void SetKeyName(T &Field, const T &Value, const char *PropertyName)
    {
        if (Value != Field && !RunTimeChangeAllowed())
            RefuseRunTimeChange(PropertyName);
        Field = Value;
    }

    // Where this container's settings find the components they are bound to
    // (the form, for a form's component); null: a setting looks beside its owner.
    virtual QObject *LookupRoot() const { return nullptr; }
    // Hands Setting the lookup root, then has it find its bound component.
    void GrabComponent(THxSetting *Setting) const;

    // Runs the save of a shutdown event (a close, the quit, a destruction),
    // which Qt's event delivery calls: a failure is reported instead of
    // unwinding, and the next shutdown event tries again; the same failure is
    // reported once.
    template <typename Step> void RunShutdownStep(Step &&Function)
    {
        try {
            Function();
        } catch (const std::exception &error) {
            ReportShutdownError(ErrorMessage(error));
        } catch (...) {
            ReportShutdownError(QStringLiteral("Unknown error"));
        }
    }
    void ReportShutdownError(const QString &Message);
    // At the destruction of Form, whose own part is gone: disconnects the
    // form's receivers of the component's signals, and reports that a save to
    // the user location still due cannot reach those of OnUserSave.
    void DropFormHandlers(QObject *Form, bool UserSaveDue);

    // With CarryOver set and nothing yet under the key of this version (ending
    // in Leaf): copies, under that key, what the newest older version keeps
    // under its key of the same Leaf. Versions are the keys beside
    // SoftwareVersion's.
    void CarryOverFromOlderVersion(const QString &Leaf);

    THxSettings *q_ptr = nullptr;

    QList<THxSetting *> FSettings;
    bool FShutdownDone = false;
    QString FCompanyName;
    QString FSoftwareName;
    QString FSoftwareVersion;
    THxRootKeyType FRegistryRootKey = hxrkCurrentUser;
    bool FCarryOver = false;
    bool FDesigning = false;
    int FAssigning = 0;
    bool FLoading = true;
    bool FLoadedDone = false;
    // The design-file list last read while loading.
    QStringList FLastDFMRead;
    // The failure last reported by a save at shutdown.
    QString FLastShutdownError;
};

} // namespace HxSetting
