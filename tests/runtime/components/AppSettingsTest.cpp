/*
 * Tests how an application-wide settings component and the settings components of several forms
 * share values. A form setting related to an application setting by name is pushed with
 * UpdateToAppSettings; the application component stores the value and passes it to the other
 * linked forms. Linking through SetAppSettingsCtrl, or by name while loading, pulls the current
 * values into the form. Loaded() restores from the chosen location and then updates the linked
 * forms, and destruction saves, so many tests use inner blocks to make the component die at a
 * known point.
 */
#include "ExpectRaises.h"
#include "hx/Registry.h"
#include "hx/Storage.h"
#include "HxSettingExceptions.h"
#include "MruAppTestSupport.h"
#include "THxSetting.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QBuffer>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

using namespace HxSetting;
using namespace MruAppTest;

namespace {

// Type tag and text are set together: readers look at VType to learn which member holds the value.
THxSmallVariant Text(const QByteArray &Value)
{
    THxSmallVariant value;
    value.VType = hxsvString;
    value.VText = Value;
    return value;
}

// A form whose line edit shares the application setting "UserName" and whose
// spin box keeps a value of its own.
struct SharingForm : MenuForm
{
    // Four strings describe one setting. The second is the bound property path and the third the
    // related application setting, empty when the value belongs to the form alone. Passing another
    // Related name lets a test point Edit1 at a setting that does not exist.
    explicit SharingForm(const QString &Name = "Form1", const QString &Related = "UserName")
        : MenuForm(Name)
    {
        fstMain->setSettings({"", "Edit1.Text", Related, "False", //
                              "", "SpinBox1.Value", "", "False"});
        // Called by hand because these forms are not shown; the settings list has to be in place
        // before it.
        fstMain->Loaded();
    }
};

// An application component with the general settings "UserName" and
// "Theme", kept through the user location so that nothing reaches the
// registry unless a test asks for it.
struct AppForm : QWidget
{
    // Loaded() is left to the tests, so they can add names, handlers or design mode first, or
    // leave it out on purpose.
    explicit AppForm(THxAppSaveLocType Location = hxalUser)
    {
        setObjectName("AppForm");
        app = new THxAppSettings(this);
        app->setObjectName("appMain");
        app->setSaveLocation(Location);
        app->setSettings({"UserName", "False", "Theme", "True"});
    }
    // Owned by the form as its child, so it is destroyed, and may save, while the QWidget part of
    // the form is being destroyed.
    THxAppSettings *app;
};

// A form that handles its application component's events itself, as
// Designer's auto-connection (on_appMain_OnUserSave) makes it do.
class HandlingAppForm : public AppForm
{
public:
    // Calls is kept by reference and written to in the destructor, so the list has to outlive the
    // form.
    explicit HandlingAppForm(QStringList &Calls) : FCalls(Calls)
    {
        // Qt drops an object's connections in QObject's own destructor, which runs after QWidget
        // has deleted the children. This connection therefore still exists when the component
        // saves for the last time.
        connect(app, &THxSettings::OnUserSave, this, &HandlingAppForm::onUserSave);
    }
    // Leaves a mark in the list, so a test can tell whether a handler ran before or after the
    // form's own part was gone.
    ~HandlingAppForm() override { FCalls.append("form destroyed"); }
    void onUserSave(QObject *, THxSetting *setting) { FCalls.append(setting->GetName()); }

private:
    QStringList &FCalls;
};

TEST(AppSettings, TheSettingsListHasGroupsOfNameAndEncrypted)
{
    AppForm form;
    // Four strings make two settings here, against four strings for a single one on a form.
    // ASSERT, because at(1) below needs the second entry.
    ASSERT_EQ(form.app->Settings().size(), 2);
    EXPECT_EQ(form.app->Settings().at(1)->GetName(), "Theme");
    EXPECT_TRUE(form.app->Settings().at(1)->GetEncrypted());
    // An application setting holds a value only: it is bound to no property and has no owner.
    EXPECT_TRUE(form.app->Settings().at(1)->GetBoundProperty().isEmpty());
    EXPECT_EQ(form.app->Settings().at(1)->Owner(), nullptr);
    EXPECT_EQ(form.app->GetDFMSettings(), (QStringList{"UserName", "False", "Theme", "True"}));
}

TEST(AppSettings, TwoFormsShareOneValueBothWays)
{
    AppForm appForm;
    appForm.app->Loaded();
    SharingForm a("FormA"), b("FormB");
    a.fstMain->SetAppSettingsCtrl(appForm.app);
    b.fstMain->SetAppSettingsCtrl(appForm.app);

    a.Edit1->setText("ann");
    a.SpinBox1->setValue(5);
    // One push stores the text in the application component and from there updates the other
    // linked form, with no call on b.
    a.fstMain->UpdateToAppSettings();
    EXPECT_EQ(b.Edit1->text(), "ann");
    EXPECT_EQ(b.SpinBox1->value(), 0); // not related: stays the form's own
    EXPECT_EQ(appForm.app->GetSettingValue("UserName").VText, "ann");

    b.Edit1->setText("bob");
    b.fstMain->UpdateToAppSettings();
    EXPECT_EQ(a.Edit1->text(), "bob");
    EXPECT_EQ(b.Edit1->text(), "bob");
}

// The pushing form is not pulled again: with two of its controls related to
// one value, the first keeps its own text although the second one's went last.
TEST(AppSettings, ThePushingFormIsNotPulledAgain)
{
    AppForm appForm;
    appForm.app->Loaded();
    MenuForm a("FormA");
    auto *edit2 = new QLineEdit(&a);
    edit2->setObjectName("Edit2");
    a.fstMain->setSettings({"", "Edit1.Text", "UserName", "False", //
                            "", "Edit2.Text", "UserName", "False"});
    a.fstMain->Loaded();
    SharingForm b("FormB");
    // Both edits write to "UserName" in list order, so "second" replaces "first" as the stored
    // value and is what b receives. A pull back into a would turn its Edit1 into "second" as well.
    a.fstMain->SetAppSettingsCtrl(appForm.app);
    b.fstMain->SetAppSettingsCtrl(appForm.app);
    a.Edit1->setText("first");
    edit2->setText("second");
    a.fstMain->UpdateToAppSettings();
    EXPECT_EQ(a.Edit1->text(), "first");
    EXPECT_EQ(b.Edit1->text(), "second");
}

TEST(AppSettings, LinkingTwiceListsOnceAndPullsOnce)
{
    AppForm appForm;
    appForm.app->Loaded();
    // Stored before the form is linked, so the text checked below can only come from the pull that
    // linking does.
    appForm.app->UpdateSetting("UserName", Text("first"));
    SharingForm a("FormA");
    a.fstMain->SetAppSettingsCtrl(appForm.app);
    EXPECT_EQ(a.Edit1->text(), "first");
    a.Edit1->setText("local");
    // The form is registered already. A second pull would replace "local" with the stored "first",
    // and a second entry would show in FormCtrls().
    appForm.app->RegisterFormCtrl(a.fstMain);
    EXPECT_EQ(a.Edit1->text(), "local");
    EXPECT_EQ(appForm.app->FormCtrls(), QList<THxFormSettings *>{a.fstMain});
    appForm.app->UnRegisterFormCtrl(a.fstMain);
    EXPECT_TRUE(appForm.app->FormCtrls().isEmpty());
}

TEST(AppSettings, PullingAnUnknownNameLeavesThePropertyAsItIs)
{
    AppForm appForm;
    appForm.app->Loaded();
    SharingForm a("FormA", "NoSuchValue");
    a.Edit1->setText("kept");
    a.fstMain->SetAppSettingsCtrl(appForm.app);
    EXPECT_EQ(a.Edit1->text(), "kept");
    // Asking for an unknown name returns a variant marked hxsvNA and raises nothing, unlike
    // pushing to one.
    EXPECT_EQ(appForm.app->GetSettingValue("NoSuchValue").VType, hxsvNA);
}

TEST(AppSettings, PushingAnUnknownNameRaisesAndUpdatesNoOtherForm)
{
    AppForm appForm;
    appForm.app->Loaded();
    MenuForm a("FormA");
    // The order matters: "UserName" comes first and is stored before "Missing" raises. The
    // exception leaves before the linked forms are updated, so the stored value is "ann" while b
    // still shows nothing.
    a.fstMain->setSettings({"", "Edit1.Text", "UserName", "False", //
                            "", "SpinBox1.Value", "Missing", "False"});
    a.fstMain->Loaded();
    SharingForm b("FormB");
    a.fstMain->SetAppSettingsCtrl(appForm.app);
    b.fstMain->SetAppSettingsCtrl(appForm.app);
    a.Edit1->setText("ann");
    ExpectRaises<EHxSettingsException>([&] { a.fstMain->UpdateToAppSettings(); },
                                       "No such setting: \"Missing\"");
    EXPECT_EQ(appForm.app->GetSettingValue("UserName").VText, "ann");
    EXPECT_TRUE(b.Edit1->text().isEmpty());
}

TEST(AppSettings, ADestroyedLinkedFormDoesNotCrashALaterPush)
{
    AppForm appForm;
    appForm.app->Loaded();
    SharingForm a("FormA");
    auto *b = new SharingForm("FormB");
    auto *c = new SharingForm("FormC");
    for (THxFormSettings *ctrl : {a.fstMain, b->fstMain, c->fstMain})
        ctrl->SetAppSettingsCtrl(appForm.app);
    // The two deletions take different routes: with the whole form its widgets go as well, while
    // deleting only the component leaves c's edit alive, so the test can check that nothing was
    // written to it.
    delete b;          // the whole form
    delete c->fstMain; // only its component
    a.Edit1->setText("ann");
    a.fstMain->UpdateToAppSettings();
    // Goes through the linked forms once more from the component's side; a list entry left behind
    // by b or c would be used here.
    appForm.app->UpdateToFormSettings();
    EXPECT_EQ(appForm.app->FormCtrls(), QList<THxFormSettings *>{a.fstMain});
    EXPECT_TRUE(c->Edit1->text().isEmpty());
    delete c;
}

TEST(AppSettings, FormsForgetADestroyedApplicationComponent)
{
    // On the heap, so that it can be destroyed while the form linked to it lives on.
    auto *appForm = new AppForm;
    appForm->app->Loaded();
    SharingForm a("FormA");
    a.fstMain->SetAppSettingsCtrl(appForm->app);
    delete appForm;
    EXPECT_EQ(a.fstMain->GetAppSettingsCtrl(), nullptr);
    // The name is cleared along with the pointer. A form that still waits for its component keeps
    // the name instead, as the test on linking by name shows.
    EXPECT_TRUE(a.fstMain->GetAppSettingsCtrlName().isEmpty());
    // Without a link these calls have nothing to work on and must simply return.
    a.fstMain->UpdateToAppSettings();
    a.fstMain->UpdateFromAppSettings();
    a.fstMain->SetAppSettingsCtrl(nullptr);
}

TEST(AppSettings, LinkingCopiesTheNamesButNotTheRoot)
{
    AppForm appForm;
    appForm.app->setCompanyName("Acme");
    appForm.app->setSoftwareName("Ledger");
    appForm.app->setSoftwareVersion("2.0");
    // Differs from the form's hxrkCurrentUser, so the check below would notice if linking copied
    // the root key too.
    appForm.app->setRegistryRootKey(hxrkLocalMachine);
    appForm.app->Loaded();
    MenuForm a("FormA");
    a.fstMain->setSaveLocation(hxslRegistry);
    a.fstMain->Loaded();
    // The form's own rule would refuse these now.
    EXPECT_THROW(a.fstMain->SetCompanyName("Other"), EHxFormSettingsException);
    // Linking brings the names in even though the form has loaded with the registry location,
    // where its own setter has just thrown.
    a.fstMain->SetAppSettingsCtrl(appForm.app);
    EXPECT_EQ(a.fstMain->GetCompanyName(), "Acme");
    EXPECT_EQ(a.fstMain->GetSoftwareName(), "Ledger");
    EXPECT_EQ(a.fstMain->GetSoftwareVersion(), "2.0");
    EXPECT_EQ(a.fstMain->GetRegistryRootKey(), hxrkCurrentUser);
    a.fstMain->AssignSaveLocation(hxslStream); // let the test leave no registry values
}

TEST(AppSettings, NameChangesReachLinkedFormsOnlyWhileDesigning)
{
    AppForm appForm;
    // Set before Loaded() on both components, since loading behaves differently while designing.
    appForm.app->SetDesigning(true);
    appForm.app->Loaded();
    MenuForm a("FormA");
    a.fstMain->SetDesigning(true);
    a.fstMain->Loaded();
    a.fstMain->SetAppSettingsCtrl(appForm.app);
    appForm.app->SetCompanyName("Designed");
    appForm.app->SetSoftwareName("App");
    appForm.app->SetSoftwareVersion("3");
    // While designing, a change of the root key does reach the linked form, although linking by
    // itself does not copy it.
    appForm.app->SetRootKey(hxrkLocalMachine);
    EXPECT_EQ(a.fstMain->GetCompanyName(), "Designed");
    EXPECT_EQ(a.fstMain->GetSoftwareName(), "App");
    EXPECT_EQ(a.fstMain->GetSoftwareVersion(), "3");
    EXPECT_EQ(a.fstMain->GetRegistryRootKey(), hxrkLocalMachine);

    AppForm running;
    running.app->Loaded();
    SharingForm b("FormB");
    b.fstMain->SetAppSettingsCtrl(running.app);
    // Allowed at run time because this component uses the user location. It changes the component
    // alone; the linked form keeps the name it had.
    running.app->SetCompanyName("RunTime");
    EXPECT_EQ(running.app->GetCompanyName(), "RunTime");
    EXPECT_NE(b.fstMain->GetCompanyName(), "RunTime");
}

// The component editors write back through the property WRITE accessors, the
// way Designer's property commands call them; fields stored without their
// setters then neither reach the linked forms nor meet the run-time rules.
TEST(AppSettings, InAnAssignScopeTheWriteAccessorsStoreTheFieldsAsTheyAre)
{
    AppForm appForm;
    appForm.app->SetDesigning(true);
    appForm.app->Loaded();
    MenuForm a("FormA");
    a.fstMain->SetDesigning(true);
    a.fstMain->Loaded();
    a.fstMain->SetAppSettingsCtrl(appForm.app);
    {
        // The direct storing lasts as long as this object lives, so the braces decide which
        // property writes it covers.
        THxSettings::TAssignScope direct(appForm.app);
        appForm.app->setProperty("RegistryRootKey", QVariant::fromValue(hxrkLocalMachine));
        appForm.app->setProperty("SaveLocation", QVariant::fromValue(hxalUser));
    }
    EXPECT_EQ(appForm.app->GetRegistryRootKey(), hxrkLocalMachine);
    EXPECT_EQ(appForm.app->GetSaveLocation(), hxalUser);
    // The component was linked and designing, so an ordinary write would have carried
    // hxrkLocalMachine over to the form.
    EXPECT_EQ(a.fstMain->GetRegistryRootKey(), hxrkCurrentUser);
    {
        THxSettings::TAssignScope direct(a.fstMain);
        a.fstMain->setProperty("MRUMaxItemWidth", 50);
        a.fstMain->setProperty("MRULength", 12);
    }
    EXPECT_EQ(a.fstMain->GetMRUMaxItemWidth(), 50);
    EXPECT_EQ(a.fstMain->GetMRULength(), 12);
    // Outside the scope the setters hold again.
    a.fstMain->setProperty("MRUMaxItemWidth", 400);
    appForm.app->setProperty("RegistryRootKey", QVariant::fromValue(hxrkCurrentUser));
    EXPECT_EQ(a.fstMain->GetMRUMaxItemWidth(), 50);
    EXPECT_EQ(a.fstMain->GetRegistryRootKey(), hxrkCurrentUser);
    // The form is given another root key first, so that the next write has something to bring
    // back. The component already holds hxrkCurrentUser, yet writing the same value again must
    // still reach the form.
    a.fstMain->setProperty("RegistryRootKey", QVariant::fromValue(hxrkLocalMachine));
    appForm.app->setProperty("RegistryRootKey", QVariant::fromValue(hxrkCurrentUser));
    EXPECT_EQ(a.fstMain->GetRegistryRootKey(), hxrkCurrentUser);
}

TEST(AppSettings, TheRunTimeRuleFollowsTheLocation)
{
    AppForm appForm(hxalUser);
    appForm.app->Loaded();
    // The rule looks at the location in force at the time of the call. Leaving hxalUser is
    // accepted, but once the registry is the location, going back, renaming and changing the root
    // key are refused.
    appForm.app->SetSaveLocation(hxalRegistry);
    ExpectRaises<EHxAppSettingsException>([&] { appForm.app->SetSaveLocation(hxalUser); },
                                          "Cannot change SaveLocation property at run time");
    ExpectRaises<EHxAppSettingsException>([&] { appForm.app->SetCompanyName("Later"); },
                                          "Cannot change CompanyName property at run time");
    EXPECT_THROW(appForm.app->SetRootKey(hxrkLocalMachine), EHxAppSettingsException);
    EXPECT_EQ(appForm.app->GetSaveLocation(), hxalRegistry);
    // AssignSaveLocation goes past the rule that has just refused the same change through the
    // setter.
    appForm.app->AssignSaveLocation(hxalUser); // nothing to the registry at the end
}

TEST(AppSettings, TheUserLocationIsCalledOncePerSettingInOrder)
{
    // Declared outside the block because the save handler still appends to it while appForm is
    // being destroyed.
    QStringList saved;
    {
        AppForm appForm;
        QStringList restored;
        appForm.app->RestoreFromUser(); // no handler: nothing happens
        QObject::connect(appForm.app, &THxSettings::OnUserRestore, appForm.app,
                         [&restored](QObject *sender, THxSetting *setting) {
                             EXPECT_NE(qobject_cast<THxAppSettings *>(sender), nullptr);
                             restored.append(setting->GetName());
                             if (setting->GetName() == "UserName")
                                 setting->SetAsString("restored");
                         });
        QObject::connect(appForm.app, &THxSettings::OnUserSave, appForm.app,
                         [&saved](QObject *, THxSetting *setting) {
                             saved.append(setting->GetName() + "=" + setting->GetAsString());
                         });
        // Linked before Loaded(), so the form is already waiting when the restored values are
        // handed out.
        SharingForm a("FormA");
        a.fstMain->SetAppSettingsCtrl(appForm.app);
        appForm.app->Loaded();
        EXPECT_EQ(restored, (QStringList{"UserName", "Theme"}));
        EXPECT_EQ(a.Edit1->text(), "restored"); // pushed after the restore
        a.Edit1->setText("edited");
        a.fstMain->UpdateToAppSettings();
        // A push changes the value in memory only; saving waits for the destruction at the end of
        // the block.
        EXPECT_TRUE(saved.isEmpty());
    }
    // "Theme" was never given a value, but it is saved too, with an empty string.
    EXPECT_EQ(saved, (QStringList{"UserName=edited", "Theme="})); // saved when destroyed
}

// The component saves when the form deletes it, after the form's own part is
// gone: the form's handlers are not called then, other receivers are.
TEST(AppSettings, TheHandlersOfADestroyedFormAreNotCalled)
{
    QStringList calls;
    auto *form = new HandlingAppForm(calls);
    form->app->Loaded();
    int elsewhere = 0;
    // qApp is the receiver and outlives the form, so this handler is still called during the
    // destruction.
    QObject::connect(form->app, &THxSettings::OnUserSave, qApp,
                     [&elsewhere](QObject *, THxSetting *) { ++elsewhere; });
    form->app->SaveToUser();
    EXPECT_EQ(calls, (QStringList{"UserName", "Theme"}));
    delete form;
    // Nothing stands after the mark, so the save made during the destruction did not call the
    // handler of the half-destroyed form.
    EXPECT_EQ(calls, (QStringList{"UserName", "Theme", "form destroyed"}));
    // Two settings times two saves: one by the direct SaveToUser(), one by the destruction, which
    // saves again although no value changed in between.
    EXPECT_EQ(elsewhere, 4);
}

// Never loaded, it restored nothing: destroying it stores nothing over what an
// earlier run kept.
TEST(AppSettings, OneThatNeverLoadedSavesNothing)
{
    int saves = 0;
    {
        AppForm appForm;
        QObject::connect(appForm.app, &THxSettings::OnUserSave, qApp,
                         [&saves](QObject *, THxSetting *) { ++saves; });
    }
    EXPECT_EQ(saves, 0);
}

TEST(AppSettings, TheRegistryKeepsTheValuesUnderAppSettings)
{
    // Made of the company name, the software name and a fixed last part, below Software.
    const QString key = "Software\\HxAppTest\\Shared\\AppSettings";
    {
        AppForm appForm(hxalRegistry);
        appForm.app->setCompanyName("HxAppTest");
        appForm.app->setSoftwareName("Shared");
        appForm.app->Loaded();
        // Changes the value in memory; it gets to the registry when appForm is destroyed at the
        // end of this block.
        appForm.app->UpdateSetting("UserName", Text("carol"));
    }
    {
        hx::TRegistry registry(hx::HKEY_CURRENT_USER);
        ASSERT_TRUE(registry.OpenKey(key, false));
    }
    SharingForm a("FormA");
    // A second component with the same names, so "carol" can reach it only through the registry.
    AppForm appForm(hxalRegistry);
    appForm.app->setCompanyName("HxAppTest");
    appForm.app->setSoftwareName("Shared");
    a.fstMain->SetAppSettingsCtrl(appForm.app); // linked before it has loaded
    appForm.app->Loaded();
    EXPECT_EQ(a.Edit1->text(), "carol");
    EXPECT_EQ(appForm.app->GetSettingValue("UserName").VText, "carol");
}

TEST(AppSettings, ARelatedFormSettingIsNeverStoredWithItsForm)
{
    AppForm appForm;
    appForm.app->setCompanyName("HxAppRelated"); // the form takes it on linking
    appForm.app->Loaded();
    MenuForm a("OnlyRelatedForm");
    // The form's only setting is a related one, which leaves it no value of its own to store; only
    // its MRU list remains.
    a.fstMain->setSettings({"", "Edit1.Text", "UserName", "False"});
    a.fstMain->Loaded();
    a.fstMain->SetAppSettingsCtrl(appForm.app);
    // Differs from what was loaded, so the setting cannot be missing from the stores merely
    // because it did not change.
    a.Edit1->setText("changed since loading");

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    a.fstMain->SaveToStream(&buffer);
    // Header, then only the "MRUList" record and a table of one entry.
    EXPECT_EQ(buffer.size(), 54);
    EXPECT_FALSE(buffer.data().contains("Edit1"));

    a.fstMain->SaveToRegistry();
    hx::TRegistry registry(hx::HKEY_CURRENT_USER);
    // No software name was set, so the form's key follows directly after the company name.
    ASSERT_TRUE(registry.OpenKey("Software\\HxAppRelated\\OnlyRelatedForm", false));
    QStringList names;
    registry.GetValueNames(names);
    EXPECT_EQ(names, QStringList{"MRUList"});
    // Uses the same list again, so GetKeyNames has to replace the "MRUList" left in it for the
    // check to hold.
    registry.GetKeyNames(names);
    EXPECT_TRUE(names.isEmpty());

    QTemporaryDir dir;
    hx::IStoragePtr storage;
    ASSERT_TRUE(hx::SUCCEEDED(hx::StgCreateDocfile(
        dir.filePath("related.stg"),
        hx::STGM_CREATE | hx::STGM_READWRITE | hx::STGM_SHARE_EXCLUSIVE, storage)));
    a.fstMain->SaveToStorage(storage);
    // Only "MRUList" in THxSettings: no storage for the Edit1 of the bound path.
    hx::IStoragePtr settings;
    ASSERT_TRUE(hx::SUCCEEDED(storage->OpenStorage(
        "THxSettings", hx::STGM_READWRITE | hx::STGM_SHARE_EXCLUSIVE, settings)));
    QList<hx::STATSTG> elements;
    ASSERT_TRUE(hx::SUCCEEDED(settings->EnumElements(elements)));
    ASSERT_EQ(elements.size(), 1);
    EXPECT_EQ(elements.at(0).pwcsName, QString("MRUList"));
}

TEST(AppSettings, AFormLinksByNameAcrossFormsWhicheverLoadsFirst)
{
    // The application component is there when the form loads.
    {
        AppForm appForm;
        appForm.app->Loaded();
        appForm.app->UpdateSetting("UserName", Text("dave"));
        MenuForm a("FormA");
        a.fstMain->setSettings({"", "Edit1.Text", "UserName", "False"});
        // Written in capitals on purpose: the search ignores case, and afterwards the form reports
        // the component's real name, "appMain".
        a.fstMain->setAppSettingsCtrl("APPMAIN");
        a.fstMain->Loaded();
        EXPECT_EQ(a.fstMain->GetAppSettingsCtrl(), appForm.app);
        EXPECT_EQ(a.fstMain->GetAppSettingsCtrlName(), "appMain");
        EXPECT_EQ(a.Edit1->text(), "dave");
    }
    // It comes later: it links the waiting form when it loads.
    MenuForm b("FormB");
    b.fstMain->setSettings({"", "Edit1.Text", "UserName", "False"});
    b.fstMain->setAppSettingsCtrl("appMain");
    b.fstMain->Loaded();
    // The component of the block above is gone, so nothing is found; the form keeps the name and
    // waits.
    EXPECT_EQ(b.fstMain->GetAppSettingsCtrl(), nullptr);
    EXPECT_EQ(b.fstMain->GetAppSettingsCtrlName(), "appMain");
    AppForm appForm;
    // The handler gives both settings the same text. Finding it in b's edit shows that the late
    // link was made and that the restored value arrived through it.
    QObject::connect(appForm.app, &THxSettings::OnUserRestore, appForm.app,
                     [](QObject *, THxSetting *setting) { setting->SetAsString("erin"); });
    appForm.app->Loaded();
    EXPECT_EQ(b.fstMain->GetAppSettingsCtrl(), appForm.app);
    EXPECT_EQ(b.Edit1->text(), "erin");
}

TEST(AppSettings, TheFormsFirstPolishEndsTheLoading)
{
    AppForm appForm;
    int restores = 0;
    QObject::connect(appForm.app, &THxSettings::OnUserRestore, appForm.app,
                     [&restores](QObject *, THxSetting *) { ++restores; });
    EXPECT_TRUE(appForm.app->IsLoading());
    // Sends the polish event that showing the form would cause, without opening a window.
    appForm.ensurePolished();
    EXPECT_FALSE(appForm.app->IsLoading());
    EXPECT_EQ(restores, 2);
    // Loading has ended already, so a second call must not restore again and overwrite newer
    // values: the count stays at one call for each of the two settings.
    appForm.app->Loaded();
    EXPECT_EQ(restores, 2);
}

TEST(AppSettings, WhileDesigningNothingIsRestoredOrSaved)
{
    int calls = 0;
    {
        AppForm appForm;
        appForm.app->SetDesigning(true);
        const auto count = [&calls](QObject *, THxSetting *) { ++calls; };
        QObject::connect(appForm.app, &THxSettings::OnUserRestore, appForm.app, count);
        QObject::connect(appForm.app, &THxSettings::OnUserSave, appForm.app, count);
        // Loading would restore and the end of the block would save; with design mode set
        // beforehand neither handler may be called.
        appForm.app->Loaded();
    }
    EXPECT_EQ(calls, 0);
}

} // namespace

// Two forms share the component; the other form pushes after the first save:
// each change is saved once, at the next of the component form's close, the
// application's quit and the component's destruction.
TEST(AppSettings, ValuesPushedAfterTheFirstSaveAreSavedOnceEach)
{
    QStringList saved;
    {
        AppForm appForm;
        QObject::connect(appForm.app, &THxSettings::OnUserSave, appForm.app,
                         [&saved](QObject *, THxSetting *setting) {
                             if (setting->GetName() == "UserName")
                                 saved.append(setting->GetAsString());
                         });
        appForm.app->Loaded();
        SharingForm other("OtherForm");
        other.fstMain->SetAppSettingsCtrl(appForm.app);
        // Pushes through the other form, so the component's own form has no part in the change and
        // must still save it.
        const auto push = [&other](const QString &Value) {
            other.Edit1->setText(Value);
            other.fstMain->UpdateToAppSettings();
        };
        appForm.show();
        appForm.close();
        // The first close saves even though nothing was changed; "UserName" has no value yet,
        // hence the empty string.
        EXPECT_EQ(saved, QStringList{""});

        push("at the close");
        appForm.show();
        // Saves the pushed value. The show and close that follow find no change and must not add a
        // second entry.
        appForm.close();
        appForm.show();
        appForm.close(); // nothing new since
        EXPECT_EQ(saved, (QStringList{"", "at the close"}));

        push("at the quit");
        // quit() has no effect before the event loop runs, so it is queued with a zero timer and
        // carried out once exec() has started.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QApplication::exec();
        EXPECT_EQ(saved, (QStringList{"", "at the close", "at the quit"}));

        // Neither a close nor a quit follows, so only the component's destruction at the end of
        // the block can save this one.
        push("at the end");
    }
    EXPECT_EQ(saved, (QStringList{"", "at the close", "at the quit", "at the end"}));
}
