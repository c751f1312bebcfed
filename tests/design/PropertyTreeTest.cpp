// The "Property Settings" page: the tree, the selected list and the setting
// information panel.
#include "DesignTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using namespace HxSetting;
using namespace DesignTest;

namespace {

// Drives the property manager's page of bindable properties through real clicks and keys, and
// checks that the tree, the selected list, the setting information panel and the stored settings
// agree. A test usually loads the form into D, adds settings if it needs any, shows the page, and
// then acts through Click or SelectInList. Look condenses a node to "image/count": image 0 is an
// unchosen leaf, 1 a chosen one, 2 a branch with nothing chosen and 3 a branch with chosen leaves,
// whose number is the count. FBoundSettings keeps the order in which settings were added, while
// lstProperties is sorted without case, so an index into one is not a row of the other.
class PropertyTreeTest : public ::testing::Test
{
protected:
    void Show()
    {
        D.show();
        D.pgcMain->setCurrentWidget(D.tabBound);
    }
    QTreeWidgetItem *Node(const QString &Path)
    {
        // A wrong path is recorded as a failure but does not stop the test, so callers can still
        // get null. Look turns that into "missing", which matches no expected "image/count".
        QTreeWidgetItem *node = NodeAt(D.tvwProperties, Path);
        EXPECT_NE(node, nullptr) << Path.toStdString();
        return node;
    }
    // Image and count of a node, as "image/count".
    QString Look(const QString &Path)
    {
        QTreeWidgetItem *node = Node(Path);
        return node ? QStringLiteral("%1/%2")
                          .arg(THxTreeView::ImageIndex(node))
                          .arg(THxTreeView::Data(node))
                    : QString("missing");
    }
    // The tree's page must be in front before the click, because the node is hit at its place on
    // the screen. ClickNode without a third argument hits the icon, which is what toggles a leaf;
    // passing false hits the label.
    void Click(const QString &Path)
    {
        D.pgcComps->setCurrentWidget(D.tabAllProps);
        ClickNode(D.tvwProperties, Node(Path));
    }
    // The path must be given in the case in which it was stored, since the match is exact. A
    // failed ASSERT_EQ leaves just this helper, and the calling test goes on with whatever was
    // selected before.
    void SelectInList(const QString &Path)
    {
        D.pgcComps->setCurrentWidget(D.tabSelProps);
        const auto items = D.lstProperties->findItems(Path, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << Path.toStdString();
        // Item views get their mouse events through the viewport, and visualItemRect is in
        // viewport coordinates.
        QTest::mouseClick(D.lstProperties->viewport(), Qt::LeftButton, {},
                          D.lstProperties->visualItemRect(items.first()).center());
    }

    // Members are destroyed in reverse order, so D goes first, while the form it was loaded from
    // still exists.
    TestDesignForm Form;
    TfrmEditTHxSettings D;
};

TEST_F(PropertyTreeTest, RootsAreTheFormAndItsNamedComponentsSortedWithoutCase)
{
    LoadForForm(D, Form);
    Show();
    // "edit2" between "Edit1" and "Form1" shows the sort: with case it would come after "Panel1",
    // next to the mnu names.
    EXPECT_EQ(Items(D.tvwProperties),
              (QStringList{"Button1", "Edit1", "edit2", "Form1", "HxAppSettings1",
                           "HxFormSettings1", "Label1", "Memo1", "mnuEdit", "mnuFile", "Panel1"}));
}

TEST_F(PropertyTreeTest, WhichPropertiesTheTreeOffers)
{
    LoadForForm(D, Form);
    Show();
    // Listed says whether the path has a node at all; Leaf counts just for listed paths, so the
    // false beside an unlisted one is a filler.
    struct Case
    {
        const char *Path;
        bool Listed;
        bool Leaf;
    };
    for (const Case &c : {
             // The form's geometry belongs to the "Parent Form" page.
             Case{"Form1.Left", false, false},
             Case{"Form1.Top", false, false},
             Case{"Form1.Width", false, false},
             Case{"Form1.Height", false, false},
             Case{"Form1.WindowState", false, false},
             Case{"Form1.Caption", true, true},
             // Any other component lists the five names like any other.
             Case{"Panel1.Left", true, true},
             Case{"Panel1.WindowState", true, true},
             // An object is offered through its properties.
             Case{"Panel1.Font", true, false},
             Case{"Panel1.Font.Color", true, true},
             Case{"Memo1.document", true, false},
             Case{"Memo1.document.modified", true, true},
             // A string list is a leaf.
             Case{"Panel1.Lines", true, true},
             // No object, or a reference to another component.
             Case{"Panel1.NoObject", false, false},
             Case{"Panel1.PopupMenu", false, false},
             // Qt's value types are kept as text; read-only properties are
             // not bindable.
             Case{"Panel1.geometry", true, true},
             Case{"Panel1.x", false, false},
             Case{"Edit1.text", true, true},
         }) {
        QTreeWidgetItem *node = NodeAt(D.tvwProperties, c.Path);
        EXPECT_EQ(node != nullptr, c.Listed) << c.Path;
        if (node) {
            EXPECT_EQ(node->childCount() == 0, c.Leaf) << c.Path;
            // No setting was added, so a leaf must show 0 and a branch 2; the chosen images 1 and
            // 3 cannot occur here.
            EXPECT_EQ(THxTreeView::ImageIndex(node), c.Leaf ? 0 : 2) << c.Path;
        }
    }
}

TEST_F(PropertyTreeTest, ChoosingAndUnchoosingALeafTwoLevelsDown)
{
    LoadForForm(D, Form);
    Show();
    ASSERT_EQ(Look("Panel1"), "2/0");
    ClickNode(D.tvwProperties, Node("Panel1.Font.Color"), false);
    EXPECT_EQ(Look("Panel1.Font.Color"), "0/0") << "a click on the label chooses nothing";

    // One chosen leaf counts in each branch above it: Font and Panel1 both go from "2/0" to "3/1".
    // The leaf's own count stays 0, and just its image changes.
    Click("Panel1.Font.Color");
    EXPECT_EQ(Look("Panel1.Font.Color"), "1/0");
    EXPECT_EQ(Look("Panel1.Font"), "3/1");
    EXPECT_EQ(Look("Panel1"), "3/1");
    EXPECT_EQ(D.FBoundSettings.Keys(), QStringList{"Panel1.Font.Color"});
    EXPECT_EQ(Items(D.lstProperties), QStringList{"Panel1.Font.Color"});
    // The new setting is shown in the panel at once, and it starts as one with its own name, not
    // bound to an app setting.
    EXPECT_TRUE(D.grpSettingInfo->isEnabled());
    EXPECT_TRUE(D.btnUnBound->isChecked());

    // The second click takes back each effect of the first: the branches return from 3 to 2 as
    // their counts reach 0, and the panel is disabled because no setting is left to show.
    Click("Panel1.Font.Color");
    EXPECT_EQ(Look("Panel1.Font.Color"), "0/0");
    EXPECT_EQ(Look("Panel1.Font"), "2/0");
    EXPECT_EQ(Look("Panel1"), "2/0");
    EXPECT_TRUE(D.FBoundSettings.IsEmpty());
    EXPECT_FALSE(D.grpSettingInfo->isEnabled());
}

TEST_F(PropertyTreeTest, RemovingOneOfTwoChosenLeavesFromTheSelectedList)
{
    LoadForForm(D, Form);
    Show();
    Click("Panel1.Font.Color");
    Click("Panel1.Font.Size");
    Click("Panel1.Caption");
    // Font holds Color and Size, hence 2; Panel1 adds Caption to those, hence 3.
    ASSERT_EQ(Look("Panel1.Font"), "3/2");
    ASSERT_EQ(Look("Panel1"), "3/3");

    SelectInList("Panel1.Font.Color");
    // Delete acts on the entry the click has just selected. Removing it here must also untick the
    // leaf and lower both counts above it by one.
    QTest::keyClick(D.lstProperties, Qt::Key_Delete);
    EXPECT_EQ(Look("Panel1.Font.Color"), "0/0");
    EXPECT_EQ(Look("Panel1.Font"), "3/1");
    EXPECT_EQ(Look("Panel1"), "3/2");
    EXPECT_EQ(Items(D.lstProperties), (QStringList{"Panel1.Caption", "Panel1.Font.Size"}));
    // Font.Color was row 1 of three, and the selection moves to the row before it,
    // "Panel1.Caption".
    EXPECT_EQ(D.lstProperties->currentRow(), 0);

    // The popup item does the same; a path the tree does not show just goes.
    D.AddBoundSetting("Gone1.Caption", "", "", false);
    SelectInList("Gone1.Caption");
    D.mniDeleteSelected->trigger();
    // The stored order is that of the clicks, Size before Caption, although the list shows Caption
    // first. Panel1 keeps its count of 2 because the removed path had no node to count under.
    EXPECT_EQ(D.FBoundSettings.Keys(), (QStringList{"Panel1.Font.Size", "Panel1.Caption"}));
    EXPECT_EQ(Look("Panel1"), "3/2");
}

TEST_F(PropertyTreeTest, LoadedPathsAreFoundWithoutRegardToCase)
{
    LoadForForm(D, Form);
    // These are added before the page is shown, in an order that is neither sorted nor that of the
    // list, so the checks can tell stored order from displayed order.
    D.AddBoundSetting("panel1.FONT.color", "Ext", "", true);
    D.AddBoundSetting("Zeta.Unknown", "", "", false);
    D.AddBoundSetting("alpha.Unknown", "", "", false);
    EXPECT_EQ(Items(D.lstProperties),
              (QStringList{"alpha.Unknown", "panel1.FONT.color", "Zeta.Unknown"}));
    Show();
    EXPECT_EQ(Look("Panel1.Font.Color"), "1/0");
    EXPECT_EQ(Look("Panel1"), "3/1");
    // Each stored setting points to its tree node. The match ignores case, and a path without a
    // node keeps a null pointer, so code using Node has to allow for that.
    EXPECT_EQ(D.FBoundSettings.Object(0)->Node, Node("Panel1.Font.Color"));
    EXPECT_EQ(D.FBoundSettings.Object(1)->Node, nullptr);

    // Un-choosing in the tree removes the entry stored in the other case.
    Click("Panel1.Font.Color");
    EXPECT_EQ(D.FBoundSettings.Keys(), (QStringList{"Zeta.Unknown", "alpha.Unknown"}));
}

TEST_F(PropertyTreeTest, ASettingBoundToAnAppSetting)
{
    LoadForForm(D, Form);
    // "Bound to app" needs at least one app setting to be available. There are two, so that the
    // default choice, "AppA", differs from the stored "AppB".
    D.AddAppSettings({"AppA", "AppB"});
    D.AddBoundSetting("Edit1.text", "Ext", "AppB", true);
    D.AddBoundSetting("Label1.text", "Own", "", true);
    D.AddBoundSetting("Button1.text", "", "Missing", false);
    Show();

    SelectInList("Edit1.text");
    EXPECT_TRUE(D.btnBound->isChecked());
    EXPECT_FALSE(D.btnUnBound->isChecked());
    EXPECT_EQ(D.cbxAppSetting->currentText(), "AppB");
    EXPECT_FALSE(D.edtExternalName->isEnabled());
    // The name and the flag start with values other than the expected ones, so the checks prove
    // that GetBoundSetting wrote them.
    QString path, name = "x", app;
    bool encrypted = true;
    D.GetBoundSetting(0, path, name, app, encrypted);
    EXPECT_EQ(path, "Edit1.text");
    EXPECT_EQ(name, "") << "shown once, it keeps no name of its own";
    EXPECT_FALSE(encrypted);
    EXPECT_EQ(app, "AppB");

    D.btnUnBound->click();
    EXPECT_EQ(D.FBoundSettings.Object(0)->AppSetting, "");
    EXPECT_FALSE(D.FBoundSettings.Object(0)->BoundToApp);
    EXPECT_EQ(D.cbxAppSetting->currentIndex(), -1);
    // Unbinding has dropped "AppB" for good: binding again takes the first app setting in the
    // list, not the former one.
    D.btnBound->click();
    EXPECT_EQ(D.FBoundSettings.Object(0)->AppSetting, "AppA");
    EXPECT_EQ(D.cbxAppSetting->currentText(), "AppA");

    // A stand-alone setting shows and takes its own name and encryption.
    SelectInList("Label1.text");
    EXPECT_TRUE(D.btnUnBound->isChecked());
    EXPECT_EQ(D.edtExternalName->text(), "Own");
    EXPECT_TRUE(D.chkEncrypted->isChecked());
    // A text set from code counts as an edit as well, unless FUpdating is set.
    D.edtExternalName->setText("Renamed");
    D.chkEncrypted->click();
    D.GetBoundSetting(1, path, name, app, encrypted);
    EXPECT_EQ(name, "Renamed");
    EXPECT_FALSE(encrypted);

    // An app setting the list does not hold: bound, nothing selected, kept.
    SelectInList("Button1.text");
    EXPECT_TRUE(D.btnBound->isChecked());
    EXPECT_EQ(D.cbxAppSetting->currentIndex(), -1);
    D.GetBoundSetting(2, path, name, app, encrypted);
    EXPECT_EQ(app, "Missing");

    // Choosing another app setting from the list.
    D.cbxAppSetting->setFocus();
    // Index 0 is set first so that Down has a known start: it moves from "AppA" to "AppB", as a
    // user's key would, and that choice replaces "Missing" in the setting.
    D.cbxAppSetting->setCurrentIndex(0);
    QTest::keyClick(D.cbxAppSetting, Qt::Key_Down);
    EXPECT_EQ(D.FBoundSettings.Object(2)->AppSetting, "AppB");
}

TEST_F(PropertyTreeTest, WithoutAppSettingsBoundToAppCannotBeChosen)
{
    LoadForForm(D, Form);
    Show();
    // The setting exists and the panel is enabled, so the disabled button comes from the empty
    // list of app settings alone.
    Click("Edit1.text");
    EXPECT_TRUE(D.btnUnBound->isEnabled());
    EXPECT_FALSE(D.btnBound->isEnabled());
}

TEST_F(PropertyTreeTest, TheInfoPanelIgnoresChangesWhileUpdating)
{
    LoadForForm(D, Form);
    D.AddBoundSetting("Edit1.text", "Ext", "", false);
    Show();
    SelectInList("Edit1.text");
    // While the flag is set, the change signals of the controls must not write back. Otherwise
    // filling the panel from one setting could overwrite that setting with half-filled values.
    D.FUpdating = true;
    D.edtExternalName->setText("Ignored");
    D.chkEncrypted->setChecked(true);
    D.FUpdating = false;
    EXPECT_EQ(D.FBoundSettings.Object(0)->ExternalName, "Ext");
    EXPECT_FALSE(D.FBoundSettings.Object(0)->Encrypted);
    // Disabling the panel empties it without touching the setting.
    D.EnableBoundSettingInfo(false);
    EXPECT_EQ(D.edtExternalName->text(), "");
    EXPECT_FALSE(D.btnUnBound->isChecked());
    EXPECT_FALSE(D.btnBound->isChecked());
    EXPECT_EQ(D.FBoundSettings.Object(0)->ExternalName, "Ext");
}

TEST_F(PropertyTreeTest, ReadingOutsideTheListsLeavesTheOutputsAlone)
{
    D.AddBoundSetting("Edit1.text", "Name", "App", true);
    D.AddGenSetting("G", true);
    // Each list holds one entry, so 0 is the valid index: -1 lies before it, 1 just past the end
    // and 100 far beyond.
    for (int index : {-1, 1, 100}) {
        QString path = "p", name = "n", app = "a";
        bool encrypted = false;
        D.GetBoundSetting(index, path, name, app, encrypted);
        EXPECT_EQ(QStringList({path, name, app}), QStringList({"p", "n", "a"})) << index;
        EXPECT_FALSE(encrypted);
        D.GetGenSetting(index, name, encrypted);
        EXPECT_EQ(name, "n");
        EXPECT_FALSE(encrypted);
    }
    // Adding does not look for an existing key.
    D.AddBoundSetting("edit1.TEXT", "", "", false);
    // Both spellings are stored as separate entries, and Find, which ignores case, returns the
    // earlier one.
    EXPECT_EQ(D.GetBoundSettingsCount(), 2);
    EXPECT_EQ(D.FBoundSettings.Find("EDIT1.text"), D.FBoundSettings.Object(0));
}

} // namespace

// Without a mouse: Space on the current node ticks and unticks it, as a click
// on its icon does.
TEST_F(PropertyTreeTest, SpaceTicksAndUnticksTheCurrentNode)
{
    LoadForForm(D, Form);
    Show();
    D.pgcComps->setCurrentWidget(D.tabAllProps);
    QTreeWidgetItem *node = Node("Panel1.Font.Color");
    ASSERT_TRUE(node);
    // Making the node current does not tick it, so the first Space leads to "1/0" and the second
    // back to "0/0".
    D.tvwProperties->setCurrentItem(node);
    D.tvwProperties->setFocus();
    QTest::keyClick(D.tvwProperties, Qt::Key_Space);
    EXPECT_EQ(Look("Panel1.Font.Color"), "1/0");
    EXPECT_EQ(D.FBoundSettings.Keys(), QStringList{"Panel1.Font.Color"});
    QTest::keyClick(D.tvwProperties, Qt::Key_Space);
    EXPECT_EQ(Look("Panel1.Font.Color"), "0/0");
    EXPECT_TRUE(D.FBoundSettings.IsEmpty());
}

// A chosen path whose component is not on the form (pasted from another form,
// or deleted since) stays in the list, marked as such.
TEST_F(PropertyTreeTest, APathToAComponentNotOnTheFormIsKeptAndMarked)
{
    LoadForForm(D, Form);
    D.AddBoundSetting("Edit1.Text", "", "", false);
    D.AddBoundSetting("edtGone.Text", "", "", false);
    // Form1.Left has no node in the tree, yet it must stay unmarked: the mark depends on whether
    // the component exists, not on whether the tree offers the property.
    D.AddBoundSetting("Form1.Left", "", "", false);
    Show();
    D.pgcComps->setCurrentWidget(D.tabSelProps);
    ASSERT_EQ(Items(D.lstProperties), (QStringList{"Edit1.Text", "edtGone.Text", "Form1.Left"}));
    for (int row = 0; row < D.lstProperties->count(); ++row) {
        QListWidgetItem *item = D.lstProperties->item(row);
        const bool gone = item->text() == QLatin1String("edtGone.Text");
        EXPECT_EQ(item->font().italic(), gone) << item->text().toStdString();
        EXPECT_EQ(item->toolTip().isEmpty(), !gone) << item->text().toStdString();
    }
    // Sorted without case, "edtGone.Text" falls between the other two, hence row 1. The tip names
    // just the component, the part before the dot.
    EXPECT_EQ(D.lstProperties->item(1)->toolTip(), QString("edtGone is not on this form"));
}
