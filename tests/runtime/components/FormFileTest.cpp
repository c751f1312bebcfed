/*
 * Checks that components placed on two designer-built forms find each other by object name, share
 * one application value and fill the File menu. Each test builds a fresh FormFiles, whose
 * constructor sets up both forms and ends their loading, so the tests can use the components at
 * once without showing a window.
 */
#include "MruAppTestSupport.h"
#include "MRUList.h"
#include "ui_SharedMainForm.h"
#include "ui_SharedOtherForm.h"

#include <gtest/gtest.h>
#include <QMainWindow>

using namespace HxSetting;
using namespace MruAppTest;

namespace {

// Two forms built from their form files, the second linked to the application
// component of the first by its object name.
struct FormFiles
{
    FormFiles()
    {
        main.setupUi(&mainWindow);
        other.setupUi(&otherForm);
        // The first Polish, before the first show, ends the loading.
        mainWindow.ensurePolished();
        otherForm.ensurePolished();
    }

    // Members are destroyed in reverse order, so otherForm goes before mainWindow, whose form
    // holds the appMain it links to.
    QMainWindow mainWindow;
    Ui::SharedMainForm main;
    QWidget otherForm;
    Ui::SharedOtherForm other;
};

TEST(FormFile, ReferencesByNameAreResolvedWhenTheFormsHaveLoaded)
{
    FormFiles forms;
    EXPECT_FALSE(forms.main.fstMain->IsLoading());
    EXPECT_FALSE(forms.main.appMain->IsLoading());
    EXPECT_EQ(forms.main.fstMain->GetMRUMenu(), forms.main.mnuFile);
    EXPECT_EQ(forms.main.fstMain->GetAppSettingsCtrl(), forms.main.appMain);
    EXPECT_EQ(forms.other.fstOther->GetAppSettingsCtrl(), forms.main.appMain);
    // The list comparison is order-sensitive: the main form's component must come first.
    EXPECT_EQ(forms.main.appMain->FormCtrls(),
              (QList<THxFormSettings *>{forms.main.fstMain, forms.other.fstOther}));
    EXPECT_EQ(forms.other.fstOther->GetAppSettingsCtrlName(), "appMain");
    EXPECT_EQ(forms.main.fstMain->GetMRUMenuItemName(), "mnuFile");
}

TEST(FormFile, TheFormsShareTheApplicationValue)
{
    FormFiles forms;
    forms.main.Edit1->setText("ann");
    forms.main.fstMain->UpdateToAppSettings();
    // Nothing is called on the second form; the update from fstMain alone must refresh its edit.
    EXPECT_EQ(forms.other.Edit1->text(), "ann");
    forms.other.Edit1->setText("bob");
    forms.other.fstOther->UpdateToAppSettings();
    EXPECT_EQ(forms.main.Edit1->text(), "bob");
}

TEST(FormFile, TheMenuGetsItsEntriesAfterTheDevelopersItems)
{
    FormFiles forms;
    for (const char *path : {"/f/1.txt", "C:\\Data\\2.txt", "/f/3.txt", "/f/4.txt"})
        forms.main.fstMain->MRUAdd(path);
    const QList<QAction *> actions = forms.main.mnuFile->actions();
    // Two designed items, one separator and three entries make 6: four paths were added, newest
    // comes first, and 1.txt no longer appears. The assertion also guards the at() calls below.
    ASSERT_EQ(actions.size(), 6);
    EXPECT_EQ(actions.at(0), forms.main.actOpen);
    EXPECT_EQ(actions.at(1), forms.main.actExit);
    EXPECT_EQ(MRUActionTag(actions.at(2)), MRUSeparatorTag);
    EXPECT_EQ(actions.at(3)->text(), "&1 4.txt");
    EXPECT_EQ(actions.at(4)->text(), "&2 3.txt");
    // The caption is the bare file name even for a path with backslashes.
    EXPECT_EQ(actions.at(5)->text(), "&3 2.txt");
}

} // namespace
