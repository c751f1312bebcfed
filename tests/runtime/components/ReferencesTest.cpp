#include "ComponentsTestSupport.h"
#include "THxAppSettings.h"

#include <gtest/gtest.h>
#include <QMenu>

using namespace HxSetting;
using namespace ComponentsTest;

// The form file stores MRUMenuItem and AppSettingsCtrl by object name; they
// are resolved, without regard to case, when the form has loaded.
TEST(References, NamesFromTheFormFileAreResolvedWhenTheFormHasLoaded)
{
    TestForm form(hxslStream, {});
    auto *menu = new QMenu(&form);
    menu->setObjectName("mnuFile");
    auto *app = new THxAppSettings(&form);
    app->setObjectName("apsMain");
    app->setSaveLocation(hxalUser);
    app->setCompanyName("Shared Co");
    form.fstMain->setMRUMenuItem("MNUFILE");
    form.fstMain->setAppSettingsCtrl("apsMain");
    EXPECT_EQ(form.fstMain->GetMRUMenu(), nullptr);
    EXPECT_EQ(form.fstMain->GetMRUMenuItemName(), QString("MNUFILE"));

    app->Loaded();
    form.fstMain->Loaded();
    EXPECT_EQ(form.fstMain->GetMRUMenu(), menu);
    EXPECT_EQ(form.fstMain->GetMRUMenuItemName(), QString("mnuFile"));
    EXPECT_EQ(form.fstMain->GetAppSettingsCtrl(), app);
    EXPECT_EQ(form.fstMain->GetAppSettingsCtrlName(), QString("apsMain"));
    EXPECT_EQ(form.fstMain->GetCompanyName(), QString("Shared Co"));

    // A destroyed menu is neither used nor written back to the form file.
    delete menu;
    EXPECT_EQ(form.fstMain->GetMRUMenu(), nullptr);
    EXPECT_TRUE(form.fstMain->GetMRUMenuItemName().isEmpty());
    delete app;
    EXPECT_EQ(form.fstMain->GetAppSettingsCtrl(), nullptr);
    EXPECT_TRUE(form.fstMain->GetAppSettingsCtrlName().isEmpty());
}

TEST(References, AnUnknownNameIsKeptForTheFormFile)
{
    TestForm form(hxslStream, {});
    form.fstMain->setMRUMenuItem("mnuMissing");
    form.fstMain->Loaded();
    EXPECT_EQ(form.fstMain->GetMRUMenu(), nullptr);
    EXPECT_EQ(form.fstMain->GetMRUMenuItemName(), QString("mnuMissing"));
}
