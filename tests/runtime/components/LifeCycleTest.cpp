#include "ComponentsTestSupport.h"
#include "LogCapture.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QTimer>

using namespace HxSetting;
using namespace ComponentsTest;

namespace {

// A form whose close query answers no until it is told otherwise.
class RefusingForm : public TestForm
{
public:
    using TestForm::TestForm;
    bool refuse = true;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (refuse)
            event->ignore();
        else
            event->accept();
    }
};

int Count(const QStringList &List, const QString &Name)
{
    return int(List.count(Name));
}

// A form named longer than a registry key may be has a key that cannot be
// opened, so every save of its position fails.
const QString UnsavableFormName(256, u'F');
const QString SaveFailure = "Failed to set data for 'Left'";

} // namespace

TEST(LifeCycle, LoadedRunsOnceAtTheFirstPolish)
{
    TestForm form(hxslUser, {});
    form.BindControls();
    UserEventLog log;
    log.Attach(form.fstMain);
    EXPECT_TRUE(form.fstMain->IsLoading());
    form.show();
    EXPECT_FALSE(form.fstMain->IsLoading());
    EXPECT_EQ(log.Restored, (QStringList{"CheckBox1.Checked", "SpinBox1.Value", "Edit1.Text",
                                         "Lines1.Lines", "MRUList"}));
    form.hide();
    form.show();
    form.fstMain->Loaded();
    EXPECT_EQ(log.Restored.size(), 5);
    form.fstMain->AssignSaveLocation(hxslStream);
}

TEST(LifeCycle, AnExplicitLoadedComesFirstAndCountsOnce)
{
    TestForm form(hxslUser, {});
    UserEventLog log;
    log.Attach(form.fstMain);
    form.fstMain->Loaded();
    EXPECT_EQ(log.Restored, QStringList{"MRUList"});
    form.show();
    EXPECT_EQ(log.Restored, QStringList{"MRUList"});
    form.fstMain->AssignSaveLocation(hxslStream);
}

TEST(LifeCycle, ARefusedCloseSavesOnce)
{
    RefusingForm form(hxslUser, {});
    form.BindControls();
    UserEventLog log;
    log.Attach(form.fstMain);
    form.show();
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(Count(log.Saved, "MRUList"), 1);
    EXPECT_TRUE(form.fstMain->ShutdownDone());
    form.refuse = false;
    EXPECT_TRUE(form.close());
    EXPECT_EQ(Count(log.Saved, "MRUList"), 1);
}

TEST(LifeCycle, AFormClosedByHidingSavesOnlyAtItsFirstClose)
{
    TestForm form(hxslUser, {});
    UserEventLog log;
    log.Attach(form.fstMain);
    form.show();
    form.close();
    form.show();
    form.close();
    EXPECT_EQ(Count(log.Saved, "MRUList"), 1);
}

TEST(LifeCycle, QuitSavesOnce)
{
    TestForm form(hxslUser, {});
    UserEventLog log;
    log.Attach(form.fstMain);
    form.show();
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QApplication::exec();
    EXPECT_EQ(Count(log.Saved, "MRUList"), 1);
}

// The form's destroyed() is the last moment its controls can be read.
TEST(LifeCycle, DestroyingTheFormSavesOnceWithItsControlsValues)
{
    auto *form = new TestForm(hxslUser, {});
    form->BindControls();
    form->fstMain->Loaded();
    form->SpinBox1->setValue(17);
    QList<qint32> saved;
    QObject::connect(form->fstMain, &THxSettings::OnUserSave, qApp,
                     [&saved](QObject *, THxSetting *setting) {
                         if (setting->GetBoundProperty() == "SpinBox1.Value")
                             saved.append(setting->GetAsInteger());
                     });
    delete form;
    EXPECT_EQ(saved, QList<qint32>{17});
}

TEST(LifeCycle, ADeletedComponentIsNeverSavedNorTouched)
{
    auto *form = new TestForm(hxslUser, {});
    form->BindControls();
    int saves = 0;
    QObject::connect(form->fstMain, &THxSettings::OnUserSave, qApp,
                     [&saves](QObject *, THxSetting *) { ++saves; });
    form->show();
    delete form->fstMain;
    form->close();
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QApplication::exec();
    delete form;
    EXPECT_EQ(saves, 0);
}

TEST(LifeCycle, ADesignedComponentNeverSavesAndOwnsItsSettings)
{
    TestForm form(hxslUser, {});
    form.fstMain->SetDesigning(true);
    form.BindControls();
    UserEventLog log;
    log.Attach(form.fstMain);
    for (THxSetting *setting : form.fstMain->Settings())
        EXPECT_EQ(setting->parent(), form.fstMain);
    form.show();
    EXPECT_TRUE(form.fstMain->isVisible());
    form.close();
    EXPECT_TRUE(log.Saved.isEmpty());
    EXPECT_TRUE(log.Restored.isEmpty());
}

TEST(LifeCycle, AtRunTimeTheComponentStaysHiddenAndTheSettingsBelongToTheForm)
{
    TestForm form(hxslStream, {});
    form.BindControls();
    form.show();
    EXPECT_FALSE(form.fstMain->isVisible());
    for (THxSetting *setting : form.fstMain->Settings())
        EXPECT_EQ(setting->parent(), &form);
}

// An error inside a close hook cannot pass through Qt's event delivery: it is
// reported, and the save is tried again at the next shutdown event; the same
// failure is reported once.
TEST(LifeCycle, AFailedShutdownSaveIsReportedAndRetried)
{
    ErrorLog errors;
    TestForm form(hxslRegistry, hxfsLeft, UnsavableFormName);
    form.show();
    form.close();
    EXPECT_EQ(errors.Messages, QStringList{SaveFailure});
    EXPECT_FALSE(form.fstMain->ShutdownDone());
    form.show();
    form.close();
    EXPECT_EQ(errors.Messages, QStringList{SaveFailure});
    EXPECT_FALSE(form.fstMain->ShutdownDone());
    // Named so that its key can be written, the next close saves.
    form.setObjectName("Form1");
    form.show();
    form.close();
    EXPECT_TRUE(form.fstMain->ShutdownDone());
    EXPECT_EQ(errors.Messages, QStringList{SaveFailure});
}

// Without an application handler the error is logged, critical, in the
// category "hx.settings", after the name of the component that failed.
TEST(LifeCycle, WithoutAHandlerAFailedSaveIsLoggedInTheSettingsCategory)
{
    const THxErrorHandler previous = SetErrorHandler({});
    {
        LogCapture log(nullptr, QtCriticalMsg);
        TestForm form(hxslRegistry, hxfsLeft, UnsavableFormName);
        form.show();
        form.close();
        EXPECT_EQ(log.Lines, QStringList{"hx.settings | fstMain: " + SaveFailure});
        form.fstMain->AssignSaveLocation(hxslStream);
    }
    SetErrorHandler(previous);
}

// A component created in code on a form already shown loads at the next turn
// of the event loop, after its creator has set it up.
TEST(LifeCycle, AComponentAddedToAShownFormLoadsAtTheNextEventLoopTurn)
{
    QWidget form;
    form.setObjectName("ShownForm");
    auto *check = new QCheckBox(&form);
    check->setObjectName("Check");
    form.show();
    auto *settings = new THxFormSettings(&form);
    settings->setSaveLocation(hxslUser);
    settings->setFormSaveOpt({});
    settings->setSettings({"", "Check.Checked", "", "False"});
    UserEventLog log;
    log.Attach(settings);
    EXPECT_TRUE(settings->IsLoading());
    QCoreApplication::processEvents();
    EXPECT_FALSE(settings->IsLoading());
    EXPECT_EQ(log.Restored, (QStringList{"Check.Checked", "MRUList"}));
    settings->AssignSaveLocation(hxslStream);
}

namespace {

// A form that handles the user events itself, as Designer's auto-connection
// (on_fstMain_OnUserSave) makes it do.
class HandlingForm : public TestForm
{
public:
    HandlingForm() : TestForm(hxslUser, {})
    {
        connect(fstMain, &THxSettings::OnUserSave, this, &HandlingForm::onUserSave);
        connect(fstMain, &THxSettings::OnUserSave, this,
                [this](QObject *, THxSetting *) { names.append("lambda"); });
    }
    void onUserSave(QObject *, THxSetting *setting) { names.append(setting->GetName()); }
    QStringList names;
};

} // namespace

// Deleted without a close, a form is gone as a form when its destroyed()
// arrives: its own handlers are not called, other receivers are, and the loss
// is reported.
TEST(LifeCycle, TheHandlersOfADestroyedFormAreNotCalled)
{
    ErrorLog errors;
    auto *form = new HandlingForm;
    form->fstMain->Loaded();
    int elsewhere = 0;
    QObject::connect(form->fstMain, &THxSettings::OnUserSave, qApp,
                     [&elsewhere](QObject *, THxSetting *) { ++elsewhere; });
    form->fstMain->SaveToUser();
    EXPECT_EQ(form->names, (QStringList{"MRUList", "lambda"}));
    EXPECT_EQ(elsewhere, 1);
    delete form;
    EXPECT_EQ(elsewhere, 2);
    EXPECT_EQ(errors.Messages.size(), 1);
}
