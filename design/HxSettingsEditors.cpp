// The edit commands of both settings components: the property manager's result written back.

#include "HxSettingsEditors.h"

#include "HxModalRunner.h"
#include "HxSEdit.h"
#include "IDesigner.h"
#include "THxAppSettings.h"
#include "THxFormSettings.h"
#include "THxSetting.h"

#include <QCoreApplication>
#include <QList>
#include <QPair>
#include <QVariant>
#include <stdexcept>
#include <typeinfo>

namespace HxSetting {

namespace {

// The component properties an edit command writes, in the order it writes
// them; the designer learns of those that changed in this order.
const QStringList FormSettingsProperties = {
    QStringLiteral("MRUMaxItemWidth"), QStringLiteral("MRULength"),
    QStringLiteral("MRUMenuItem"),     QStringLiteral("SoftwareName"),
    QStringLiteral("CompanyName"),     QStringLiteral("SoftwareVersion"),
    QStringLiteral("RegistryRootKey"), QStringLiteral("SaveLocation"),
    QStringLiteral("MRUDisplay"),      QStringLiteral("FormSaveOpt"),
    QStringLiteral("Settings")};
// Has no MRU or FormSaveOpt entries because EditAppSettings writes none; a property added to that
// command must be added here too, or its change is never reported.
const QStringList AppSettingsProperties = {
    QStringLiteral("SoftwareName"),    QStringLiteral("CompanyName"),
    QStringLiteral("SoftwareVersion"), QStringLiteral("RegistryRootKey"),
    QStringLiteral("SaveLocation"),    QStringLiteral("Settings")};
// What an application settings component hands on to its linked forms.
const QStringList PassedOnProperties = {QStringLiteral("SoftwareName"),
                                        QStringLiteral("CompanyName"),
                                        QStringLiteral("SoftwareVersion")};

// The values of some properties of some components, taken before a
// write-back, to tell the designer afterwards what changed.
class TPropertySnapshot
{
public:
    // Appends, so one snapshot can cover several components. It keeps the raw pointers, and each
    // component must still exist when Report reads it again.
    void Take(QObject *Component, const QStringList &Names)
    {
        // QObject::property gives an invalid QVariant for an unknown name, so a misspelt name
        // compares equal before and after and is silently never reported.
        for (const QString &name : Names)
            FValues.append({{Component, name}, Component->property(name.toLatin1().constData())});
    }

    // Reads each property again and passes on only the differences, in the order Take recorded
    // them. If SoftwareName goes from "A" to "B" while CompanyName stays the same, one SetProperty
    // call results.
    void Report(IDesigner &Designer) const
    {
        for (const auto &[key, old] : FValues) {
            const QVariant now = key.first->property(key.second.toLatin1().constData());
            if (now != old)
                Designer.SetProperty(key.first, key.second, old, now);
        }
    }

private:
    QList<QPair<QPair<QObject *, QString>, QVariant>> FValues;
};

// qobject_cast also yields null for a null pointer, so a missing component ends in std::bad_cast
// just like one of another class.
template <typename T> T &CheckedComponent(QObject *Component)
{
    auto *checked = qobject_cast<T *>(Component);
    if (!checked)
        throw std::bad_cast();
    return *checked;
}

// The lambda holds Designer by reference. That holds up because the dialog is a local of the edit
// command and ends before the caller's designer does.
void PrepareDialog(TfrmEditTHxSettings &D, IDesigner &Designer)
{
    D.FOwnedComponents = [&Designer](const QObject *) { return Designer.FormComponents(); };
}

} // namespace

void EditFormSettings(QObject *Component, IDesigner &Designer)
{
    THxFormSettings &C = CheckedComponent<THxFormSettings>(Component);
    // Taken first: copying in brings the paths of renamed components up to
    // date, which the designer learns of with the rest of an OK.
    TPropertySnapshot before;
    before.Take(&C, FormSettingsProperties);
    TfrmEditTHxSettings D(Designer.DialogParent());
    PrepareDialog(D, Designer);

    D.FSoftwareName = C.GetSoftwareName();
    D.FSoftwareVersion = C.GetSoftwareVersion();
    D.FCompanyName = C.GetCompanyName();
    // The dialog carries the location and root key as plain ints, which the write-back casts to
    // the enums without a range check; its numbering must therefore match the enum values.
    D.FSaveLocation = int(C.GetSaveLocation());
    D.FRootKey = int(C.GetRegistryRootKey());
    D.FMRUMaxItemWidth = C.GetMRUMaxItemWidth();
    D.FMRULength = C.GetMRULength();
    D.FMRUMenuItem = C.GetMRUMenu();

    // One enum value is spread over three flags, of which at most one is true here.
    D.SetMRUFullPath(C.GetMRUDisplay() == hxmdFullPath);
    D.SetMRUFileName(C.GetMRUDisplay() == hxmdFileOnly);
    D.SetMRUAbbPath(C.GetMRUDisplay() == hxmdAbbPath);

    const THxFormSaveOpt opts = C.GetFormSaveOpt();
    D.FFormLeft = opts.testFlag(hxfsLeft);
    D.FFormTop = opts.testFlag(hxfsTop);
    D.FFormHeight = opts.testFlag(hxfsHeight);
    D.FFormWidth = opts.testFlag(hxfsWidth);
    D.FFormState = opts.testFlag(hxfsState);

    D.FParentForm = Designer.FormUnderDesign();

    // Settings are split by whether they have a bound property, and the write-back appends the
    // bound group first. A general setting A followed by a bound B therefore comes back as B, A.
    for (THxSetting *S : C.Settings()) {
        if (!S->GetBoundProperty().isEmpty()) {
            // Must run before GetBoundProperty is read for the dialog, which would otherwise be
            // given the path from before a rename.
            S->UpdateProperty();
            D.AddBoundSetting(S->GetBoundProperty(), S->GetName(), S->GetRelAppSetting(),
                              S->GetEncrypted());
        } else {
            D.AddGenSetting(S->GetName(), S->GetEncrypted());
        }
    }

    // The link to an application settings component is optional; without one the dialog gets no
    // names to relate a setting to.
    if (THxAppSettings *app = C.GetAppSettingsCtrl()) {
        QStringList names;
        for (const THxSetting *S : app->Settings())
            names.append(S->GetName());
        D.AddAppSettings(names);
    }

    D.SetStyle(hxesForm);
    if (RunModal(D) != QDialog::Accepted)
        return;

    C.AssignMRUMaxItemWidth(D.FMRUMaxItemWidth);
    C.AssignMRULength(D.FMRULength);
    C.AssignMRUMenu(D.FMRUMenuItem);
    C.AssignSoftwareName(D.FSoftwareName);
    C.AssignCompanyName(D.FCompanyName);
    C.AssignSoftwareVersion(D.FSoftwareVersion);
    C.AssignRootKey(THxRootKeyType(D.FRootKey));
    C.AssignSaveLocation(THxSaveLocationType(D.FSaveLocation));
    // Three independent tests: with no flag set the component keeps its present display, and with
    // several set the last one assigned wins.
    if (D.FMRUFullPath)
        C.AssignMRUDisplay(hxmdFullPath);
    if (D.FMRUFileOnly)
        C.AssignMRUDisplay(hxmdFileOnly);
    if (D.FMRUAbbPath)
        C.AssignMRUDisplay(hxmdAbbPath);
    // Starts empty, so an option cleared in the dialog is dropped. With only left and top checked
    // the result is hxfsLeft | hxfsTop, whatever was set before.
    THxFormSaveOpt saveOpt;
    if (D.FFormLeft)
        saveOpt |= hxfsLeft;
    if (D.FFormTop)
        saveOpt |= hxfsTop;
    if (D.FFormWidth)
        saveOpt |= hxfsWidth;
    if (D.FFormHeight)
        saveOpt |= hxfsHeight;
    if (D.FFormState)
        saveOpt |= hxfsState;
    C.AssignFormSaveOpt(saveOpt);

    // The list is rebuilt, not merged: a setting removed in the dialog is gone, and those kept
    // become new objects, so THxSetting pointers fetched earlier no longer stand for list entries.
    C.ClearSettings();
    for (int i = 0; i < D.GetBoundSettingsCount(); ++i) {
        auto *S = new THxSetting(&C);
        QString propName, name, appSetting;
        bool encrypted = false;
        D.GetBoundSetting(i, propName, name, appSetting, encrypted);
        S->SetName(name);
        S->SetBoundProperty(propName);
        S->SetRelAppSetting(appSetting);
        S->SetEncrypted(encrypted);
        // Follows SetBoundProperty, so the path is already in place. The general settings below
        // have no path and skip this step.
        S->GrabComponent();
        C.SettingsList().append(S);
    }
    for (int i = 0; i < D.GetGenSettingsCount(); ++i) {
        auto *S = new THxSetting(&C);
        QString name;
        bool encrypted = false;
        D.GetGenSetting(i, name, encrypted);
        S->SetName(name);
        S->SetEncrypted(encrypted);
        C.SettingsList().append(S);
    }

    // Opened only after the whole write-back, so an exception above leaves no change open at the
    // designer. Report also needs the new values to be in the component already.
    Designer.BeginChange(&C, QCoreApplication::translate("HxSetDesign", "Edit HxFormSettings"));
    before.Report(Designer);
    Designer.EndChange();
}

void EditAppSettings(QObject *Component, IDesigner &Designer)
{
    THxAppSettings &A = CheckedComponent<THxAppSettings>(Component);
    TfrmEditTHxSettings D(Designer.DialogParent());
    PrepareDialog(D, Designer);

    D.FSoftwareName = A.GetSoftwareName();
    D.FSoftwareVersion = A.GetSoftwareVersion();
    D.FCompanyName = A.GetCompanyName();
    D.FSaveLocation = int(A.GetSaveLocation());
    D.FRootKey = int(A.GetRegistryRootKey());
    D.FParentForm = Designer.FormUnderDesign();

    for (const THxSetting *S : A.Settings())
        D.AddGenSetting(S->GetName(), S->GetEncrypted());

    D.SetStyle(hxesApp);
    if (RunModal(D) != QDialog::Accepted)
        return;

    // Can wait until after the dialog because copying in only reads here, but it must precede the
    // first setter below.
    TPropertySnapshot before;
    before.Take(&A, AppSettingsProperties);
    const QList<THxFormSettings *> linked = A.FormCtrls();
    // Linked forms are recorded after the component itself. If two of them take over a new
    // SoftwareVersion, Report makes three SetProperty calls, the application component's first.
    for (THxFormSettings *form : linked)
        before.Take(form, PassedOnProperties);

    // These three go through the Set methods, unlike the Assign calls of the form command, because
    // linked forms take the names over. They are the same three as in PassedOnProperties.
    A.SetSoftwareName(D.FSoftwareName);
    A.SetCompanyName(D.FCompanyName);
    A.SetSoftwareVersion(D.FSoftwareVersion);
    A.AssignRootKey(THxRootKeyType(D.FRootKey));
    A.AssignSaveLocation(THxAppSaveLocType(D.FSaveLocation));

    // Only general settings are read back, since this command gives the dialog no bound ones.
    A.ClearSettings();
    for (int i = 0; i < D.GetGenSettingsCount(); ++i) {
        auto *S = new THxSetting(nullptr);
        QString name;
        bool encrypted = false;
        D.GetGenSetting(i, name, encrypted);
        S->SetName(name);
        S->SetEncrypted(encrypted);
        A.SettingsList().append(S);
    }

    Designer.BeginChange(&A, QCoreApplication::translate("HxSetDesign", "Edit HxAppSettings"));
    before.Report(Designer);
    Designer.EndChange();
}

void THxFormSettingsEditor::ExecuteVerb(int Index)
{
    // Tested before the designer, so an unknown index returns quietly even when there is no
    // designer.
    if (Index != 0)
        return;
    if (!GetDesigner())
        throw std::invalid_argument("THxFormSettingsEditor: no designer");
    EditFormSettings(Component(), *GetDesigner());
}

QString THxFormSettingsEditor::GetVerb(int Index) const
{
    // Translated on each call, so the text follows a translator installed later.
    return Index == 0 ? QCoreApplication::translate("HxSetDesign", "HxFormSettings Editor")
                      : QString();
}

int THxFormSettingsEditor::GetVerbCount() const
{
    // Must agree with the indexes that ExecuteVerb and GetVerb accept, here just 0.
    return 1;
}

void THxAppSettingsEditor::ExecuteVerb(int Index)
{
    if (Index != 0)
        return;
    // EditAppSettings takes a reference, so a null designer has to be stopped before the
    // dereference.
    if (!GetDesigner())
        throw std::invalid_argument("THxAppSettingsEditor: no designer");
    EditAppSettings(Component(), *GetDesigner());
}

QString THxAppSettingsEditor::GetVerb(int Index) const
{
    return Index == 0 ? QCoreApplication::translate("HxSetDesign", "HxAppSettings Editor")
                      : QString();
}

int THxAppSettingsEditor::GetVerbCount() const
{
    return 1;
}

// A null Component fails both casts and gives null, while subclasses of either settings class are
// accepted. Designer is not checked: with null the editor still answers GetVerb, but
// ExecuteVerb(0) throws.
std::unique_ptr<TComponentEditor> CreateComponentEditor(QObject *Component, IDesigner *Designer)
{
    if (qobject_cast<THxFormSettings *>(Component))
        return std::make_unique<THxFormSettingsEditor>(Component, Designer);
    if (qobject_cast<THxAppSettings *>(Component))
        return std::make_unique<THxAppSettingsEditor>(Component, Designer);
    return nullptr;
}

} // namespace HxSetting
