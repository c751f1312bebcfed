// The "Generic Settings" page: naming, renaming, deleting, encryption.
#include "DesignTestSupport.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace HxSetting;
using namespace DesignTest;

namespace {

class GenericSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The style is set before the dialog is shown. The app style has the generic page too, and
        // no component has to be loaded for it.
        D.SetStyle(hxesApp);
        D.show();
        D.pgcMain->setCurrentWidget(D.tabUnBound);
    }
    // Exactly one node must carry the name. The assertion leaves only this helper, so after a
    // failure the test goes on with the old selection.
    void Select(const QString &Name)
    {
        const auto found = D.tvwGeneric->findItems(Name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << Name.toStdString();
        D.tvwGeneric->setCurrentItem(found.first());
    }
    // Adds through the button and leaves the new label as it is.
    void Add()
    {
        D.btnAddItem->click();
        CancelLabelEdit(D.tvwGeneric);
    }

    TfrmEditTHxSettings D;
};

TEST_F(GenericSettingsTest, NewNamesTakeTheFirstFreeNumber)
{
    Add();
    Add();
    Add();
    EXPECT_EQ(D.FGenSettings.Keys(), (QStringList{"New Generic Setting 0", "New Generic Setting 1",
                                                  "New Generic Setting 2"}));
    // Deleting number 1 opens a gap between 0 and 2. The next new setting takes that number, but
    // its place is at the end of the list.
    Select("New Generic Setting 1");
    D.btnDeleteItem->click();
    EXPECT_EQ(Items(D.tvwGeneric), (QStringList{"New Generic Setting 0", "New Generic Setting 2"}));
    D.mniGenAdd->trigger();
    CancelLabelEdit(D.tvwGeneric);
    EXPECT_EQ(D.FGenSettings.Keys(), (QStringList{"New Generic Setting 0", "New Generic Setting 2",
                                                  "New Generic Setting 1"}));
    // Taken names are compared without regard to case.
    D.AddGenSetting("new generic setting 3", false);
    EXPECT_EQ(D.GetSafeUnboundName(), "New Generic Setting 4");
}

TEST_F(GenericSettingsTest, RenamingMovesTheSettingToTheEnd)
{
    D.AddGenSetting("First", true);
    D.AddGenSetting("Second", false);
    D.AddGenSetting("Third", false);
    // Brings the settings added above into the tree, where Select looks for them.
    D.SetupGenericSettings();
    struct Step
    {
        const char *Node;
        const char *NewText; // null: cancelled
        QStringList Expected;
    };
    // The steps build on each other. "First" becomes "Renamed" and moves behind "Third"; the
    // cancelled edit changes neither name nor order; the last two steps each send the renamed
    // entry to the end again.
    for (const Step &step : {Step{"First", "Renamed", {"Second", "Third", "Renamed"}},
                             Step{"Third", nullptr, {"Second", "Third", "Renamed"}},
                             // Not checked: an empty name, or one that another setting has.
                             Step{"Second", "Third", {"Third", "Renamed", "Third"}},
                             Step{"Renamed", "", {"Third", "Third", ""}}}) {
        Select(step.Node);
        D.btnEditItem->click();
        EXPECT_EQ(D.FOldGenName, step.Node);
        if (step.NewText)
            FinishLabelEdit(D.tvwGeneric, step.NewText);
        else
            CancelLabelEdit(D.tvwGeneric);
        EXPECT_EQ(D.FGenSettings.Keys(), step.Expected) << step.Node;
    }
    // The renamed entry kept its information.
    QString name;
    bool encrypted = false;
    // Index 2 is the entry that began as "First" with encryption on, was renamed twice and is now
    // last.
    D.GetGenSetting(2, name, encrypted);
    EXPECT_EQ(name, "");
    EXPECT_TRUE(encrypted);
}

TEST_F(GenericSettingsTest, EditDeleteAndEncryptionFollowTheSelection)
{
    D.AddGenSetting("A", true);
    D.AddGenSetting("B", false);
    D.SetupGenericSettings();
    // Filling the tree selects nothing, so the controls that act on a selection start disabled.
    EXPECT_FALSE(D.btnEditItem->isEnabled());
    EXPECT_FALSE(D.btnDeleteItem->isEnabled());
    EXPECT_FALSE(D.chkGenEncrypted->isEnabled());

    Select("A");
    EXPECT_TRUE(D.btnEditItem->isEnabled());
    EXPECT_TRUE(D.btnDeleteItem->isEnabled());
    EXPECT_TRUE(D.chkGenEncrypted->isChecked());
    Select("B");
    EXPECT_FALSE(D.chkGenEncrypted->isChecked());
    // The click goes into FGenSettings at once, without waiting for OK.
    D.chkGenEncrypted->click();
    EXPECT_TRUE(D.FGenSettings.Find("B")->Encrypted);

    D.btnDeleteItem->click();
    EXPECT_EQ(D.FGenSettings.Keys(), QStringList{"A"});
    // The remaining "A" is encrypted, yet with nothing selected the box must be both disabled and
    // unchecked.
    D.tvwGeneric->clearSelection();
    EXPECT_FALSE(D.btnEditItem->isEnabled());
    EXPECT_FALSE(D.chkGenEncrypted->isEnabled());
    EXPECT_FALSE(D.chkGenEncrypted->isChecked());
}

} // namespace
