// The quick selection, and its merge into the property manager.
#include "DesignTestSupport.h"

#include <QAction>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>

using namespace HxSetting;
using namespace DesignTest;

namespace {

// Tests the quick selection dialog alone and then as opened from the property manager. Selecting
// components in lstMain fills tvwMain with the properties they all share, and clicking a
// property's icon adds or removes its full paths in FSelected. ImageOf reads the state of a
// property: 0 when no selected component has it chosen, 1 when all have, 2 when some have, and -1
// when it is not offered. The merge tests run the dialog modally, so their clicks sit in a
// callback set up before the dialog opens, and the stored settings are compared once it has
// closed.
void SelectComponents(TfrmQuickSelect &Q, const QStringList &Names)
{
    // The old selection is cleared first, so that Names is the whole selection and not an addition
    // to it.
    Q.lstMain->clearSelection();
    for (const QString &name : Names) {
        const auto found = Q.lstMain->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        found.first()->setSelected(true);
    }
}

// The image of each listed property path, or -1 when it is not listed.
int ImageOf(TfrmQuickSelect &Q, const QString &Path)
{
    // Nested properties such as "Font.Color" are top-level items with the full path as text, so a
    // search that does not descend finds them.
    const auto found = Q.tvwMain->findItems(Path, Qt::MatchExactly);
    return found.isEmpty() ? -1 : THxTreeView::ImageIndex(found.first());
}

void ClickProperty(TfrmQuickSelect &Q, const QString &Path)
{
    const auto found = Q.tvwMain->findItems(Path, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << Path.toStdString();
    ClickNode(Q.tvwMain, found.first());
}

class QuickSelectTest : public ::testing::Test
{
protected:
    // The form is set before the dialog is shown, since its components are what the dialog lists.
    // Selected holds full paths, such as "Edit1.text".
    void Show(const QStringList &Selected = {})
    {
        Q.FParentForm = &Form;
        Q.SetSettings(Selected);
        Q.show();
    }
    TestDesignForm Form;
    TfrmQuickSelect Q;
};

TEST_F(QuickSelectTest, OpensWithTheComponentsSortedAndNothingSelected)
{
    Show();
    EXPECT_EQ(Q.windowTitle(), "Properties - Quick Selection");
    EXPECT_EQ(Q.size(), QSize(442, 263));
    EXPECT_EQ(Items(Q.lstMain),
              (QStringList{"Button1", "Edit1", "edit2", "Form1", "HxAppSettings1",
                           "HxFormSettings1", "Label1", "Memo1", "mnuEdit", "mnuFile", "Panel1"}));
    EXPECT_EQ(Q.lstMain->currentRow(), 0);
    // The first row is current for the keyboard but not selected, and without a selection there
    // are no shared properties to list.
    EXPECT_TRUE(Q.lstMain->selectedItems().isEmpty());
    EXPECT_EQ(Q.tvwMain->topLevelItemCount(), 0);
}

TEST_F(QuickSelectTest, OnlyPropertiesEverySelectedComponentHasWithTheirImages)
{
    struct Case
    {
        QStringList Selected;
        QStringList Components;
        QList<std::pair<const char *, int>> Images;
    };
    for (const Case &c : {
             // Label1 has no maxLength, so that property is not common to the three and is left
             // out instead of being shown as partly available.
             Case{{},
                  {"Edit1", "edit2", "Label1"},
                  {{"text", 0}, {"alignment", 0}, {"maxLength", -1}, {"wordWrap", -1}}},
             Case{{"Edit1.text"}, {"Edit1", "edit2", "Label1"}, {{"text", 2}}},
             Case{{"EDIT1.text", "edit2.TEXT", "Label1.text"},
                  {"Edit1", "edit2", "Label1"},
                  {{"text", 1}}},
             Case{{"Edit1.text"}, {"Edit1"}, {{"text", 1}, {"maxLength", 0}}},
             // Objects through their properties, string lists as items.
             Case{{},
                  {"Panel1"},
                  {{"Font.Color", 0},
                   {"Font", -1},
                   {"Lines", 0},
                   {"PopupMenu", -1},
                   {"NoObject", -1},
                   {"Left", 0}}},
             Case{{}, {"Memo1"}, {{"document.modified", 0}, {"document", -1}}},
             // The form's geometry is offered here.
             Case{{"Form1.Left"}, {"Form1"}, {{"Left", 1}, {"WindowState", 0}}},
         }) {
        // One dialog serves all the cases: SetSettings replaces the chosen paths, and the new
        // selection of components then brings up the rows with their images. Just the first round
        // has to show the dialog.
        Q.SetSettings(c.Selected);
        if (!Q.isVisible())
            Show(c.Selected);
        SelectComponents(Q, c.Components);
        for (const auto &[path, image] : c.Images)
            EXPECT_EQ(ImageOf(Q, path), image)
                << c.Components.join(",").toStdString() << " " << path;
    }
}

TEST_F(QuickSelectTest, CountersArePackedAndTheListIsSortedWithoutCase)
{
    Show({"Edit1.text"});
    SelectComponents(Q, {"Edit1", "Label1"});
    QStringList paths;
    for (const auto &entry : Q.FCommonProps) {
        paths.append(entry.Path);
        if (entry.Path == "text") {
            // The low 16 bits count the selected components that have the property, the high 16
            // bits those that have it chosen. Both have text and one has it chosen, which gives 2
            // + 65536 = 65538.
            EXPECT_EQ(entry.Counter, 2u | (1u << 16));
        } else if (entry.Path == "maxLength") {
            // Edit1 alone has maxLength. The entry stays in FCommonProps with a count of 1, below
            // the two selected, and such a property is not listed.
            EXPECT_EQ(entry.Counter, 1u);
        }
    }
    QStringList sorted = paths;
    SortText(sorted);
    EXPECT_EQ(paths, sorted);
    // Two components share the property, but they are counted in one entry.
    EXPECT_EQ(paths.count("text"), 1);
}

TEST_F(QuickSelectTest, ClickingChoosesForAllAndRemovesFromAll)
{
    Show({"Edit1.text", "Button1.text"});
    SelectComponents(Q, {"Edit1", "edit2", "Label1"});
    ASSERT_EQ(ImageOf(Q, "text"), 2);
    // From the mixed state a click chooses for the components still missing. Edit1.text keeps its
    // place and is not added twice; the other two are appended.
    ClickProperty(Q, "text");
    EXPECT_EQ(ImageOf(Q, "text"), 1);
    EXPECT_EQ(Q.FSelected,
              (QStringList{"Edit1.text", "Button1.text", "edit2.text", "Label1.text"}));
    // With all of them chosen, the same click removes the paths of the selected components.
    ClickProperty(Q, "text");
    EXPECT_EQ(ImageOf(Q, "text"), 0);
    EXPECT_EQ(Q.FSelected, QStringList{"Button1.text"})
        << "the component that is not selected keeps its path";
    // A click on the text chooses nothing.
    const auto found = Q.tvwMain->findItems("text", Qt::MatchExactly);
    ClickNode(Q.tvwMain, found.first(), false);
    EXPECT_EQ(Q.FSelected, QStringList{"Button1.text"});
}

TEST_F(QuickSelectTest, SelectAllAndSelectNone)
{
    Show();
    Q.mniSelectAll->trigger();
    EXPECT_EQ(Q.lstMain->selectedItems().size(), Q.lstMain->count());
    // objectName comes from QObject, so every component has it. Some components have no text, so
    // selecting all of them drops it.
    EXPECT_EQ(ImageOf(Q, "objectName"), 0);
    EXPECT_EQ(ImageOf(Q, "text"), -1);
    Q.mniSelectNone->trigger();
    EXPECT_TRUE(Q.lstMain->selectedItems().isEmpty());
    EXPECT_EQ(Q.tvwMain->topLevelItemCount(), 0);
}

class QuickMergeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadForForm(D, Form);
        D.AddAppSettings({"App"});
        // Three kinds of setting go in: one with its own name, one bound to an app setting, and
        // one whose component is not on the form. The merge has to carry the first and the last
        // through unchanged.
        D.AddBoundSetting("Edit1.text", "Ext", "", true);
        D.AddBoundSetting("Label1.text", "L", "App", false);
        D.AddBoundSetting("Gone1.Caption", "G", "", true);
        D.show();
        D.pgcMain->setCurrentWidget(D.tabBound);
    }
    // Gives one line per setting in stored order, as path/name/app/enc, so that a single
    // comparison covers order and fields. An unbound encrypted setting reads
    // "Edit1.text/Ext//enc", with nothing between the last two slashes.
    QStringList Bound() const
    {
        QStringList entries;
        for (int i = 0; i < D.GetBoundSettingsCount(); ++i) {
            QString path, name, app;
            bool encrypted = false;
            D.GetBoundSetting(i, path, name, app, encrypted);
            entries.append(QStringList{path, name, app, encrypted ? "enc" : ""}.join("/"));
        }
        return entries;
    }
    TestDesignForm Form;
    TfrmEditTHxSettings D;
};

TEST_F(QuickMergeTest, SurvivorsKeepTheirPlaceAndFieldsNewPathsComeLastAndEmpty)
{
    QStringList given;
    // The trigger below does not return until the modal dialog closes, so the steps have to be in
    // place before it. What the dialog was given is copied out for checking afterwards.
    ScopedRunner runner([&given](QDialog &Dialog) {
        auto &Q = dynamic_cast<TfrmQuickSelect &>(Dialog);
        given = Q.FSelected;
        SelectComponents(Q, {"Label1"});
        // Label1.text is already chosen, so this click removes it; the two clicks after it add new
        // paths.
        ClickProperty(Q, "text");
        SelectComponents(Q, {"Panel1"});
        ClickProperty(Q, "Caption");
        SelectComponents(Q, {"Form1"});
        ClickProperty(Q, "Left");
        Q.btnOK->click();
    });
    D.mniQuickSelect->trigger();
    EXPECT_EQ(runner.Runs, 1);
    EXPECT_EQ(given, (QStringList{"Edit1.text", "Label1.text", "Gone1.Caption"}));
    EXPECT_EQ(Bound(), (QStringList{"Edit1.text/Ext//enc", "Gone1.Caption/G//enc",
                                    "Panel1.Caption///", "Form1.Left///"}));
    // The tree was built again: the new leaf is chosen, the removed one not.
    EXPECT_EQ(THxTreeView::ImageIndex(NodeAt(D.tvwProperties, "Panel1.Caption")), 1);
    EXPECT_EQ(THxTreeView::ImageIndex(NodeAt(D.tvwProperties, "Label1.text")), 0);
    // The quick selection offers the form's geometry and the tree does not, so Form1.Left is
    // stored and listed without a node.
    EXPECT_EQ(NodeAt(D.tvwProperties, "Form1.Left"), nullptr);
    // Rebuilding the tree replaces its nodes, so each setting must point to the new one.
    EXPECT_EQ(D.FBoundSettings.Find("Panel1.Caption")->Node,
              NodeAt(D.tvwProperties, "Panel1.Caption"));
    EXPECT_EQ(Items(D.lstProperties),
              (QStringList{"Edit1.text", "Form1.Left", "Gone1.Caption", "Panel1.Caption"}));
}

TEST_F(QuickMergeTest, CancelAfterClicksChangesNothing)
{
    const QStringList before = Bound();
    ScopedRunner runner([](QDialog &Dialog) {
        auto &Q = dynamic_cast<TfrmQuickSelect &>(Dialog);
        SelectComponents(Q, {"Edit1", "Label1"});
        // Both paths are chosen at the start, so the first click removes them and the second adds
        // them again. Neither may reach the property manager on Cancel.
        ClickProperty(Q, "text");
        ClickProperty(Q, "text");
        Q.btnCancel->click();
    });
    D.pgcComps->setCurrentWidget(D.tabAllProps);
    QTreeWidgetItem *node = NodeAt(D.tvwProperties, "Panel1");
    // A double click as the window system delivers it.
    D.tvwProperties->scrollToItem(node);
    const QPoint point = D.tvwProperties->visualItemRect(node).center();
    QWidget *viewport = D.tvwProperties->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, point);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, point);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, point);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, point);
    // The whole sequence, with its single click first, opens the quick selection once.
    EXPECT_EQ(runner.Runs, 1);
    EXPECT_EQ(Bound(), before);
    EXPECT_EQ(THxTreeView::ImageIndex(NodeAt(D.tvwProperties, "Edit1.text")), 1);
}

} // namespace

TEST_F(QuickSelectTest, SpaceChoosesForAllAndRemovesFromAll)
{
    Show({"Edit1.text"});
    SelectComponents(Q, {"Edit1", "edit2"});
    const auto found = Q.tvwMain->findItems("text", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    Q.tvwMain->setCurrentItem(found.first());
    Q.tvwMain->setFocus();
    // Edit1 alone has the path at first, so the mixed state goes to chosen for both, as with a
    // click; the second Space removes both.
    QTest::keyClick(Q.tvwMain, Qt::Key_Space);
    EXPECT_EQ(ImageOf(Q, "text"), 1);
    EXPECT_EQ(Q.FSelected, (QStringList{"Edit1.text", "edit2.text"}));
    QTest::keyClick(Q.tvwMain, Qt::Key_Space);
    EXPECT_EQ(ImageOf(Q, "text"), 0);
    EXPECT_TRUE(Q.FSelected.isEmpty());
}
