// Forms as users meet them, beyond their geometry: unnamed forms, handlers
// that are the form's own slots, a login form before the main window,
// retranslateUi(), and errors at shutdown (run by run-under-openbox.sh).

#include "ComponentsTestSupport.h"
#include "hx/Registry.h"
#include "PlacementForms.h"
#include "THxAppSettings.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTest>
#include <QTimer>

using namespace HxSetting;
using namespace ComponentsTest;
using namespace Placement;

namespace Accounts {

// Forms whose code never names them, as in many hand-written programs.
class LedgerForm : public QWidget
{
    Q_OBJECT
public:
    LedgerForm()
    {
        edit = new QLineEdit(this);
        edit->setObjectName("Edit1");
        settings = new THxFormSettings(this);
        settings->setCompanyName("HxTest");
        settings->setSoftwareName("Unnamed");
        settings->setSettings({"", "Edit1.text", "", "False"});
    }
    QLineEdit *edit;
    THxFormSettings *settings;
};

} // namespace Accounts

class InvoiceForm : public Accounts::LedgerForm
{
    Q_OBJECT
};

TEST(UnnamedForms, AreKeyedByTheirClassNames)
{
    ErrorLog errors;
    {
        Accounts::LedgerForm ledger;
        InvoiceForm invoice;
        ledger.show();
        invoice.show();
        ledger.move(100, 120);
        invoice.move(300, 320);
        ledger.edit->setText("ledger");
        invoice.edit->setText("invoice");
        QTest::qWait(300);
        ledger.close();
        invoice.close();
    }
    EXPECT_TRUE(errors.Messages.isEmpty()) << errors.Messages.join("; ").toStdString();
    hx::TRegistry registry(hx::HKEY_CURRENT_USER);
    EXPECT_TRUE(registry.KeyExists("Software\\HxTest\\Unnamed\\LedgerForm"));
    EXPECT_TRUE(registry.KeyExists("Software\\HxTest\\Unnamed\\InvoiceForm"));
    ASSERT_TRUE(registry.OpenKey("Software\\HxTest\\Unnamed", false));
    EXPECT_FALSE(registry.ValueExists("Left")) << "form state in the shared key";

    Accounts::LedgerForm ledger;
    InvoiceForm invoice;
    ledger.show();
    invoice.show();
    EXPECT_EQ(ledger.edit->text(), "ledger");
    EXPECT_EQ(invoice.edit->text(), "invoice");
}

// The application component sits on the uic form; both keep their values
// through the form's own slots, connected by name.
namespace {

class SharedForm : public UicForm
{
public:
    explicit SharedForm(QWidget *Parent = nullptr) : UicForm(hxslUser, Parent)
    {
        app = new THxAppSettings(this);
        app->setObjectName("apsMain");
        app->setSaveLocation(hxalUser);
        app->setSettings({"Shared", "False"});
        connect(app, &THxSettings::OnUserSave, this,
                [this](QObject *, THxSetting *) { ++appSaves; });
    }
    THxAppSettings *app;
    int appSaves = 0;
};

enum class Ending { CloseThenDestroy, QuitThenDestroy, DestroyOnly };

} // namespace

class UserHandlersOnTheForm : public ::testing::TestWithParam<Ending>
{
};

TEST_P(UserHandlersOnTheForm, RunWhileTheFormLivesOrTheLossIsReported)
{
    ErrorLog errors;
    auto *form = new SharedForm;
    QPointer<SharedForm> alive(form);
    int formSaves = 0;
    int appSaves = 0;
    QObject::connect(form->ui.fstMain, &THxSettings::OnUserSave, form,
                     [&formSaves](QObject *, THxSetting *) { ++formSaves; });
    QObject::connect(form->app, &THxSettings::OnUserSave, form,
                     [&appSaves](QObject *, THxSetting *) { ++appSaves; });
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    switch (GetParam()) {
    case Ending::CloseThenDestroy:
        form->close();
        break;
    case Ending::QuitThenDestroy:
        // A hidden form gets no Close at quit: the quit itself saves.
        form->hide();
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QApplication::exec();
        break;
    case Ending::DestroyOnly:
        break;
    }
    const int formSavesBefore = formSaves;
    const int appSavesBefore = appSaves;
    delete form;
    switch (GetParam()) {
    case Ending::CloseThenDestroy:
        // Once each (the form component's settings and form state; the
        // application component's one setting), and nothing at destruction.
        EXPECT_GT(formSavesBefore, 0);
        EXPECT_EQ(appSavesBefore, 1);
        EXPECT_EQ(formSaves, formSavesBefore);
        EXPECT_EQ(appSaves, appSavesBefore);
        EXPECT_TRUE(errors.Messages.isEmpty()) << errors.Messages.join("; ").toStdString();
        break;
    case Ending::QuitThenDestroy:
        // The application component saved at the quit. The quit hook of form
        // components is the first one's of the process, which this is not:
        // it saves at destruction, when the form's slots are gone, and says so.
        EXPECT_EQ(appSavesBefore, 1);
        EXPECT_EQ(appSaves, appSavesBefore);
        EXPECT_EQ(formSaves, 0);
        EXPECT_EQ(errors.Messages.size(), 1) << errors.Messages.join("; ").toStdString();
        break;
    case Ending::DestroyOnly:
        // Two components lost their handlers with the form: both say so.
        EXPECT_EQ(formSaves, 0);
        EXPECT_EQ(appSaves, 0);
        EXPECT_EQ(errors.Messages.size(), 2) << errors.Messages.join("; ").toStdString();
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Endings, UserHandlersOnTheForm,
                         ::testing::Values(Ending::CloseThenDestroy, Ending::QuitThenDestroy,
                                           Ending::DestroyOnly));

// Handlers on an object of their own still get every call at destruction.
TEST(UserHandlersElsewhere, GetEveryCallWhenTheFormIsDestroyed)
{
    ErrorLog errors;
    QObject elsewhere;
    int formSaves = 0;
    int appSaves = 0;
    auto *form = new SharedForm;
    QObject::connect(form->ui.fstMain, &THxSettings::OnUserSave, &elsewhere,
                     [&formSaves](QObject *, THxSetting *) { ++formSaves; });
    QObject::connect(form->app, &THxSettings::OnUserSave, &elsewhere,
                     [&appSaves](QObject *, THxSetting *) { ++appSaves; });
    form->ui.fstMain->Loaded();
    form->app->Loaded();
    delete form;
    EXPECT_GT(formSaves, 0);
    EXPECT_EQ(appSaves, 1);
    // The form's own slots could not run; that is said once per component.
    EXPECT_EQ(errors.Messages.size(), 2);
}

// A login form with a component comes and goes before the main window.
TEST(MainForm, PassesToTheOldestLivingFormWhenTheMainFormGoes)
{
    auto *login = new QDialog;
    login->setObjectName("LoginForm");
    auto *loginSettings = new THxFormSettings(login);
    loginSettings->setSaveLocation(hxslUser);
    QMainWindow window;
    window.setObjectName("MainWindow");
    auto *windowSettings = new THxFormSettings(&window);
    windowSettings->setSaveLocation(hxslUser);
    windowSettings->setFormSaveOpt(AllOptions);
    QWidget later;
    later.setObjectName("LaterForm");
    auto *laterSettings = new THxFormSettings(&later);
    laterSettings->setSaveLocation(hxslUser);
    bool savedAsMainForm = false;
    QObject::connect(windowSettings, &THxSettings::OnUserSave, &window,
                     [&savedAsMainForm](QObject *, THxSetting *Setting) {
                         if (Setting->GetName() == "MainForm")
                             savedAsMainForm = Setting->GetAsBoolean();
                     });
    login->show();
    EXPECT_EQ(THxFormSettings::ApplicationMainForm(), login);
    login->close();
    delete login;

    window.show();
    later.show();
    EXPECT_EQ(THxFormSettings::ApplicationMainForm(), &window);
    THxFormSettings::AddPathToMRU("/tmp/ledger.txt");
    EXPECT_EQ(windowSettings->MRUList(), QStringList{"/tmp/ledger.txt"});

    // Named by the application, another form is the main form until it goes.
    {
        QWidget chosen;
        THxFormSettings::SetApplicationMainForm(&chosen);
        EXPECT_EQ(THxFormSettings::ApplicationMainForm(), &chosen);
    }
    EXPECT_EQ(THxFormSettings::ApplicationMainForm(), &window);
    window.close();
    EXPECT_TRUE(savedAsMainForm);
    later.close();
}

// uic's retranslateUi() sets every translatable property again: the
// "Settings" list before the form has loaded, and the key names after.
TEST(RetranslateUi, BeforeLoadingAddsNothingAndAfterLoadingChangesNothing)
{
    ErrorLog errors;
    UicForm form(hxslRegistry);
    form.ui.retranslateUi(&form);
    EXPECT_EQ(form.ui.fstMain->Settings().size(), 1);
    form.show();
    ASSERT_FALSE(form.ui.fstMain->IsLoading());
    EXPECT_NO_THROW(form.ui.retranslateUi(&form));
    EXPECT_EQ(form.ui.fstMain->Settings().size(), 1);
    EXPECT_TRUE(errors.Messages.isEmpty()) << errors.Messages.join("; ").toStdString();
    EXPECT_THROW(form.ui.fstMain->SetCompanyName("Other"), EHxFormSettingsException);
    EXPECT_EQ(form.ui.fstMain->GetCompanyName(), "HxTest");
    form.close();
}

// Every shutdown event retries a failed save; the same failure is said once,
// not once per close and again at the destruction. A form named longer than
// a registry key may be has a key that cannot be written.
TEST(ShutdownErrors, AreRetriedAndReportedOncePerShutdown)
{
    ErrorLog errors;
    auto *form = new TestForm(hxslRegistry, hxfsLeft, QString(256, u'F'));
    form->show();
    form->close();
    form->show();
    form->close();
    EXPECT_FALSE(form->fstMain->ShutdownDone());
    delete form;
    EXPECT_EQ(errors.Messages, QStringList{"Failed to set data for 'Left'"});
}

#include "FormLifeWmTest.moc"
