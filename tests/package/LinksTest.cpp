// Links between the components and to the widgets they keep, while the
// developer deletes, cuts, pastes and undoes on real form windows.

#include "FormEditorHarness.h"
#include "FormMeaning.h"
#include "HxSetting.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>
#include <QtDesigner/QDesignerFormWindowManagerInterface>
#include <QUndoStack>

using namespace HxSetting;
using namespace PackageTest;

namespace {

using Action = QDesignerFormWindowManagerInterface::Action;

class Links : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FormWindow = OpenForm(ReadTextFile(QStringLiteral(HX_PACKAGE_TEST_DIR "/DesignForm.ui")));
        ASSERT_TRUE(FormWindow);
        Fst = Find<THxFormSettings>("fstMain");
        App = Find<THxAppSettings>("appMain");
        ASSERT_TRUE(Fst && App);
        ASSERT_EQ(Fst->GetAppSettingsCtrl(), App);
    }
    void TearDown() override { CloseForm(FormWindow); }

    template <typename T> T *Find(const char *Name) const
    {
        return FormWindow->mainContainer()->findChild<T *>(QLatin1String(Name));
    }

    // Selects Widget alone and runs one of Designer's edit actions on it.
    void Run(Action Which, QWidget *Widget = nullptr)
    {
        QDesignerFormWindowManagerInterface *manager = Core()->formWindowManager();
        manager->setActiveFormWindow(FormWindow);
        if (Widget) {
            FormWindow->clearSelection(false);
            FormWindow->selectWidget(Widget, true);
            ProcessEvents();
        }
        QAction *action = manager->action(Which);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        ProcessEvents();
    }

    QString Saved(const char *Component, const char *Property) const
    {
        return SavedProperties(FormWindow->contents(), Component).value(Property).text();
    }

    QStringList SavedList(const char *Component) const
    {
        return StringListOf(SavedProperties(FormWindow->contents(), Component).value("Settings"));
    }

    QDesignerFormWindowInterface *FormWindow = nullptr;
    THxFormSettings *Fst = nullptr;
    THxAppSettings *App = nullptr;
};

} // namespace

TEST_F(Links, ADeletedApplicationComponentIsForgottenUntilTheDeletionIsUndone)
{
    Run(Action::DeleteAction, App);
    EXPECT_EQ(Fst->GetAppSettingsCtrl(), nullptr);
    EXPECT_EQ(Saved("fstMain", "AppSettingsCtrl"), QString());
    EXPECT_EQ(Fst->GetSoftwareName(), QString("Ledger"));

    FormWindow->commandHistory()->undo();
    ProcessEvents();
    EXPECT_EQ(Fst->GetAppSettingsCtrl(), App);
    EXPECT_TRUE(App->FormCtrls().contains(Fst));
    EXPECT_EQ(Saved("fstMain", "AppSettingsCtrl"), QString("appMain"));
    EXPECT_EQ(Fst->GetSoftwareName(), QString("Ledger"));

    FormWindow->commandHistory()->redo();
    ProcessEvents();
    EXPECT_EQ(Fst->GetAppSettingsCtrl(), nullptr);
    FormWindow->commandHistory()->undo();
    ProcessEvents();
    EXPECT_EQ(Fst->GetAppSettingsCtrl(), App);
}

TEST_F(Links, AnApplicationComponentCutAndPastedOnItsFormKeepsTheLink)
{
    Run(Action::CutAction, App);
    EXPECT_EQ(Fst->GetAppSettingsCtrl(), nullptr);
    Run(Action::PasteAction);
    auto *pasted = Find<THxAppSettings>("appMain");
    ASSERT_TRUE(pasted);
    EXPECT_NE(pasted, App);
    EXPECT_EQ(Fst->GetAppSettingsCtrl(), pasted);
    EXPECT_TRUE(pasted->FormCtrls().contains(Fst));
    EXPECT_EQ(Saved("fstMain", "AppSettingsCtrl"), QString("appMain"));
}

TEST_F(Links, ADeletedBoundWidgetTakesItsSettingAlongAndBringsItBack)
{
    const QStringList loaded = SavedList("fstMain");
    ASSERT_TRUE(loaded.contains(QStringLiteral("CheckBox1.checked")));
    Run(Action::DeleteAction, Find<QWidget>("CheckBox1"));
    EXPECT_EQ(SavedList("fstMain"), (QStringList{"Last", "", "", "True"}));
    for (THxSetting *setting : Fst->Settings())
        EXPECT_TRUE(setting->GetBoundProperty().isEmpty());

    FormWindow->commandHistory()->undo();
    ProcessEvents();
    EXPECT_EQ(SavedList("fstMain"), loaded);
    ASSERT_EQ(Fst->Settings().size(), 2);
    EXPECT_EQ(Fst->Settings().at(1)->Component(), Find<QObject>("CheckBox1"));
}

TEST_F(Links, ADeletedFormComponentLeavesItsApplicationComponentUntilItComesBack)
{
    Run(Action::DeleteAction, Fst);
    EXPECT_FALSE(App->FormCtrls().contains(Fst));
    FormWindow->commandHistory()->undo();
    ProcessEvents();
    EXPECT_TRUE(App->FormCtrls().contains(Fst));
    EXPECT_EQ(Fst->GetAppSettingsCtrl(), App);
}

// The application component on another form that is closed is not deleted:
// the linked form keeps naming it.
TEST_F(Links, ClosingTheApplicationComponentsFormKeepsTheNameOnTheOtherForm)
{
    QDesignerFormWindowInterface *other =
        OpenForm(ReadTextFile(QStringLiteral(HX_PACKAGE_TEST_DIR "/LinkedForm.ui")));
    ASSERT_TRUE(other);
    auto *linked = other->mainContainer()->findChild<THxFormSettings *>("fstLinked");
    ASSERT_EQ(linked->GetAppSettingsCtrl(), App);
    const QString before = other->contents();
    CloseForm(FormWindow);
    FormWindow = OpenForm(ReadTextFile(QStringLiteral(HX_PACKAGE_TEST_DIR "/DesignForm.ui")));
    EXPECT_EQ(SavedProperties(other->contents(), "fstLinked").value("AppSettingsCtrl").text(),
              QString("appMain"));
    EXPECT_EQ(other->contents().toStdString(), before.toStdString());
    CloseForm(other);
}
