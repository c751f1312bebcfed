/*
 * Pins down how the settings component looks settings up and destroys them, builds its key path,
 * picks defaults from its form and refuses late changes. Loaded() is the dividing line in these
 * tests: before it, stored values are accepted and the defaults may still follow the form; after
 * it, some setters throw. Where a test puts or finds a component at the registry location, it
 * switches it to hxslStream with AssignSaveLocation() before the form goes, so the test's hive
 * stays clean.
 */
#include "ComponentsTestSupport.h"
#include "ExpectRaises.h"
#include "hx/Registry.h"
#include "THxAppSettings.h"

#include <gtest/gtest.h>
#include <QDialog>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

using namespace HxSetting;
using namespace ComponentsTest;

// AddSetting() accepts a name that is already there, so the list holds three entries and
// GetSetting("Alpha") answers with index 0, never the encrypted duplicate at index 1. The two
// lookups differ on a miss: IntGetSetting() returns null, GetSetting() throws and quotes the name
// as it was asked for.
TEST(SettingsContainer, LookupIsExactAndTheFirstMatchWins)
{
    TestForm form;
    form.fstMain->AddSetting("Alpha");
    form.fstMain->AddSetting("Alpha", true);
    form.fstMain->AddSetting("beta");
    const auto &settings = form.fstMain->Settings();
    ASSERT_EQ(settings.size(), 3);
    EXPECT_EQ(form.fstMain->GetSetting("Alpha"), settings.at(0));
    EXPECT_EQ(form.fstMain->IntGetSetting("alpha"), nullptr);
    ExpectRaises<EHxSettingsException>([&] { form.fstMain->GetSetting("ALPHA"); },
                                       "No such setting: \"ALPHA\"");
}

// The second argument of AddSetting() marks the setting as encrypted. Its QObject parent is the
// form and not the component, so Qt destroys it with the form at the latest.
TEST(SettingsContainer, AddedSettingsAreGeneralAndOwnedByTheForm)
{
    TestForm form;
    form.fstMain->AddSetting("Secret", true);
    THxSetting *setting = form.fstMain->GetSetting("Secret");
    EXPECT_EQ(setting->parent(), &form);
    EXPECT_TRUE(setting->GetBoundProperty().isEmpty());
    EXPECT_TRUE(setting->GetRelAppSetting().isEmpty());
    EXPECT_TRUE(setting->GetEncrypted());
}

TEST(SettingsContainer, ClearSettingsDestroysEverySetting)
{
    TestForm form;
    form.fstMain->ClearSettings(); // empty: nothing happens
    form.fstMain->AddSetting("A");
    form.BindControls();
    // A QPointer turns null when its object is destroyed, which tells real destruction from a list
    // that was merely emptied. The pointers must be collected before ClearSettings(), since the
    // list has nothing to offer afterwards.
    QList<QPointer<THxSetting>> watched;
    for (THxSetting *setting : form.fstMain->Settings())
        watched.append(setting);
    form.fstMain->ClearSettings();
    EXPECT_TRUE(form.fstMain->Settings().isEmpty());
    for (const auto &setting : watched)
        EXPECT_TRUE(setting.isNull());
}

// The path is "Software", company, software, version and form name joined by backslashes; an empty
// part drops out together with its separator. With only version "2" set, the result is
// Software\2\Form1, with no doubled backslash.
TEST(SettingsContainer, KeyPathSkipsEmptyNames)
{
    struct Case
    {
        QString company, software, version, expected;
    };
    const Case cases[] = {
        {"Acme", "Ledger", "", "Software\\Acme\\Ledger\\Form1"},
        {"", "", "", "Software\\Form1"},
        {"A", "B", "1.0", "Software\\A\\B\\1.0\\Form1"},
        {"", "", "2", "Software\\2\\Form1"},
    };
    for (const Case &c : cases) {
        TestForm form;
        // Set even when the case holds an empty name, because the company name otherwise has a
        // default taken from the machine's registry.
        form.fstMain->setCompanyName(c.company);
        form.fstMain->setSoftwareName(c.software);
        form.fstMain->setSoftwareVersion(c.version);
        EXPECT_EQ(form.fstMain->GetSettingsKeyPath(form.objectName()), c.expected);
    }
}

// The same four changes are tried at two locations after Loaded(): with hxslStream they pass, with
// hxslRegistry each throws and names its property. Both forms are built anew for every case, so no
// change carries over to the next.
TEST(SettingsContainer, KeyNamesAreFixedAtRunTimeOnlyForTheRegistry)
{
    struct Case
    {
        const char *property;
        std::function<void(THxFormSettings *)> change;
    };
    const Case cases[] = {
        {"CompanyName", [](THxFormSettings *s) { s->SetCompanyName("X"); }},
        {"SoftwareName", [](THxFormSettings *s) { s->SetSoftwareName("X"); }},
        {"SoftwareVersion", [](THxFormSettings *s) { s->SetSoftwareVersion("X"); }},
        {"RegistryRootKey", [](THxFormSettings *s) { s->SetRootKey(hxrkLocalMachine); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.property);
        TestForm streamForm(hxslStream);
        streamForm.fstMain->Loaded();
        EXPECT_NO_THROW(c.change(streamForm.fstMain));

        TestForm registryForm(hxslRegistry);
        registryForm.fstMain->setCompanyName("Before");
        registryForm.fstMain->setSaveLocation(hxslStream); // keep the test's hive clean
        // AssignSaveLocation() sets the location without the run-time check of setSaveLocation(),
        // so it also works after Loaded(), as the switch back at the end of the loop needs.
        registryForm.fstMain->AssignSaveLocation(hxslRegistry);
        registryForm.fstMain->Loaded();
        const QString company = registryForm.fstMain->GetCompanyName();
        ExpectRaises<EHxFormSettingsException>(
            [&] { c.change(registryForm.fstMain); },
            QString("Cannot change %1 property at run time").arg(c.property));
        // A refused change must leave the old value in place: the company name is the one read
        // before the attempt, and the root key is still the current user's although the last case
        // asked for the local machine.
        EXPECT_EQ(registryForm.fstMain->GetCompanyName(), company);
        EXPECT_EQ(registryForm.fstMain->GetRegistryRootKey(), hxrkCurrentUser);
        registryForm.fstMain->AssignSaveLocation(hxslStream);
    }
}

// Runs through three phases: before Loaded() the setter is accepted, after it the setter throws
// and hxslUser stays, and SetDesigning(true) opens the property again although the component has
// loaded.
TEST(SettingsContainer, SaveLocationChangesOnlyWhileLoadingOrDesigning)
{
    TestForm form(hxslStream);
    form.fstMain->setSaveLocation(hxslUser);
    form.fstMain->Loaded();
    EXPECT_THROW(form.fstMain->setSaveLocation(hxslStream), EHxFormSettingsException);
    EXPECT_EQ(form.fstMain->GetSaveLocation(), hxslUser);
    form.fstMain->SetDesigning(true);
    form.fstMain->setSaveLocation(hxslStorage);
    EXPECT_EQ(form.fstMain->GetSaveLocation(), hxslStorage);
}

TEST(SettingsContainer, AComponentNeedsAParent)
{
    ExpectRaises<EHxFormSettingsException>([] { THxFormSettings orphan(nullptr); },
                                           "Parent must be a TCustomForm descendent");
}

// The three blocks depend on their order: the value is written, a form is built while it exists,
// then the value is deleted and a new form finds none. A missing value gives an empty company name
// and no error.
TEST(SettingsContainer, CompanyNameDefaultsToTheRegisteredOrganization)
{
    {
        hx::TRegistry machine(hx::HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(machine.OpenKey("SOFTWARE\\Microsoft\\Windows\\CurrentVersion", true));
        machine.WriteString("RegisteredOrganization", "Corvandel Test Ltd");
    }
    {
        TestForm form;
        EXPECT_EQ(form.fstMain->GetCompanyName(), QString("Corvandel Test Ltd"));
        form.fstMain->setCompanyName("Stored"); // the form file's value replaces it
        EXPECT_EQ(form.fstMain->GetCompanyName(), QString("Stored"));
    }
    {
        hx::TRegistry machine(hx::HKEY_LOCAL_MACHINE);
        // Opened without permission to create, since the first block has already made sure that
        // the key exists.
        ASSERT_TRUE(machine.OpenKey("SOFTWARE\\Microsoft\\Windows\\CurrentVersion", false));
        machine.DeleteValue("RegisteredOrganization");
    }
    TestForm form;
    EXPECT_TRUE(form.fstMain->GetCompanyName().isEmpty());
}

// The owner is the form: the window at the top of the parent chain, or the
// widget inside an MDI sub-window.
TEST(SettingsContainer, TheOwnerIsTheFormAtTheTopOfTheParentChain)
{
    QMainWindow main;
    auto *central = new QWidget(&main);
    main.setCentralWidget(central);
    auto *panel = new QWidget(central);
    auto *onMain = new THxFormSettings(panel);
    EXPECT_EQ(onMain->Form(), &main);

    // The dialog has the main window as its parent but is a window itself, so the search from the
    // inner widget ends at the dialog and does not go on to main.
    auto *dialog = new QDialog(&main);
    auto *onDialog = new THxFormSettings(new QWidget(dialog));
    EXPECT_EQ(onDialog->Form(), dialog);

    auto *area = new QMdiArea;
    // QMainWindow discards the replaced central widget through deleteLater(), so onMain, which
    // lives below it, can still be used in the last loop as long as no event loop runs before
    // that.
    main.setCentralWidget(area);
    auto *child = new QWidget;
    QMdiSubWindow *sub = area->addSubWindow(child);
    auto *onChild = new THxFormSettings(new QWidget(child));
    EXPECT_EQ(onChild->Form(), child);
    EXPECT_EQ(onChild->GetSaveLocation(), hxslStream); // an MDI child keeps no registry state
    Q_UNUSED(sub);
    for (THxFormSettings *s : {onMain, onDialog, onChild})
        s->AssignSaveLocation(hxslStream);
}

// A form is usually built first and then put into its MDI sub-window: until
// it has loaded it still gets an MDI child's defaults, unless the form file
// stored other values than the declared defaults.
TEST(SettingsContainer, AFormPutIntoAnMdiAreaBeforeItLoadsIsAnMdiChild)
{
    QMdiArea area;
    struct Case
    {
        const char *name;
        std::function<void(THxFormSettings *)> stored;
        THxSaveLocationType location;
        THxFormSaveOpt options;
    };
    const THxFormSaveOpt all(hxfsLeft | hxfsTop | hxfsWidth | hxfsHeight | hxfsState);
    // The second case stores exactly the declared defaults, which cannot be told from nothing
    // stored, so its hxslRegistry still becomes hxslStream. In the third case both values differ
    // from the defaults and both survive the move into the MDI area.
    const Case cases[] = {
        {"nothing stored", [](THxFormSettings *) {}, hxslStream, all},
        {"the declared defaults",
         [&all](THxFormSettings *s) {
             s->setSaveLocation(hxslRegistry);
             s->setFormSaveOpt(all);
         },
         hxslStream, all},
        {"other values",
         [](THxFormSettings *s) {
             s->setSaveLocation(hxslUser);
             s->setFormSaveOpt(hxfsLeft);
         },
         hxslUser, hxfsLeft},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *child = new QWidget;
        auto *settings = new THxFormSettings(child);
        // Before addSubWindow() the widget is an ordinary top-level form; without this starting
        // point, a later hxslStream would not prove that the move changed the default.
        ASSERT_EQ(settings->GetSaveLocation(), hxslRegistry);
        c.stored(settings);
        area.addSubWindow(child);
        EXPECT_EQ(settings->GetSaveLocation(), c.location);
        EXPECT_EQ(settings->GetFormSaveOpt(), c.options);
        settings->AssignSaveLocation(hxslStream);
    }
    // Once loaded, it keeps what it has.
    auto *loaded = new QWidget;
    auto *settings = new THxFormSettings(loaded);
    // Loading first settles the values, so the same addSubWindow() call leaves the location at
    // hxslRegistry.
    settings->Loaded();
    area.addSubWindow(loaded);
    EXPECT_EQ(settings->GetSaveLocation(), hxslRegistry);
    settings->AssignSaveLocation(hxslStream);
}

TEST(SettingsContainer, DefaultsFollowTheFormsFrame)
{
    struct Case
    {
        const char *name;
        std::function<void(QWidget &)> shape;
        THxFormSaveOpt expected;
    };
    const THxFormSaveOpt all(hxfsLeft | hxfsTop | hxfsWidth | hxfsHeight | hxfsState);
    // The options saved by default are those the user can change through the frame: no frame gives
    // none, a fixed size or a tool window leaves only the position, and a window without minimize
    // and maximize buttons, a plain dialog included, loses only the state.
    const Case cases[] = {
        {"sizeable", [](QWidget &) {}, all},
        {"frameless",
         [](QWidget &w) { w.setWindowFlags(Qt::Window | Qt::FramelessWindowHint); },
         {}},
        {"fixed size", [](QWidget &w) { w.setFixedSize(200, 100); }, hxfsLeft | hxfsTop},
        {"tool window", [](QWidget &w) { w.setWindowFlags(Qt::Tool); }, hxfsLeft | hxfsTop},
        {"no minimize or maximize",
         [](QWidget &w) {
             // CustomizeWindowHint turns off the default title bar hints, so only the title and
             // the close button listed here remain.
             w.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowCloseButtonHint);
         },
         all & ~THxFormSaveOpt(hxfsState)},
        {"dialog", [](QWidget &w) { w.setWindowFlags(Qt::Dialog); },
         all & ~THxFormSaveOpt(hxfsState)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget form;
        // The shape has to be in place before the component is built, because the options are read
        // straight after construction, with no Loaded() in between.
        c.shape(form);
        auto *settings = new THxFormSettings(&form);
        EXPECT_EQ(settings->GetFormSaveOpt(), c.expected);
        EXPECT_EQ(settings->GetSaveLocation(), hxslRegistry);
        settings->AssignSaveLocation(hxslStream);
    }
}

// While designing, the glyph shows the component's name under its icon: a
// name longer than the glyph keeps its beginning and its end.
TEST(SettingsContainer, TheGlyphShowsBothEndsOfALongName)
{
    QWidget form;
    // Renders the glyph for one name into an image. The component is local, so it is gone before
    // the next call and two glyphs never share the form; it is sized by hand because no layout
    // does it.
    const auto glyph = [&form](const QString &Name) {
        THxAppSettings component(&form);
        component.setObjectName(Name);
        component.SetDesigning(true);
        component.resize(component.sizeHint());
        return component.grab().toImage();
    };
    const QString stem = QStringLiteral("hxAppSettingsOfTheLedgerWindow");
    // The stem has 30 letters, so the names differ only at the far end here and only at the start
    // in the next line. A glyph that dropped either end would make one of the pairs equal.
    // Comparing images only for inequality keeps the test independent of the font.
    EXPECT_NE(glyph(stem + "A"), glyph(stem + "B"));
    EXPECT_NE(glyph("A" + stem), glyph("B" + stem));
    EXPECT_NE(glyph("appA"), glyph("appB"));
}
