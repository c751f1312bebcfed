// Context help: which topic each way of asking shows.
#include "DesignTestSupport.h"
#include "HxDesignHelp.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using namespace HxSetting;
using namespace DesignTest;

namespace {

// Records the contexts the dialogs show instead of popping them up.
class HelpLog
{
public:
    // Installs a handler that captures this, so the log must be alive whenever help is asked for.
    // The handler it replaces is kept and put back by the destructor, which lets later tests start
    // from the same state.
    HelpLog()
    {
        FPrevious = SetHelpPopup([this](int Context, const QPoint &, QWidget *Owner) {
            Shown.append(Context);
            Owners.append(Owner);
        });
    }
    ~HelpLog() { SetHelpPopup(FPrevious); }
    QList<int> Shown;
    QList<QWidget *> Owners;

private:
    THxHelpPopup FPrevious;
};

// Shows a filled property manager with help requests going to Log. Members are destroyed in
// reverse order: the log restores the handler first, then the dialog goes, and last the form it
// points to.
class ContextHelpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadForForm(D, Form);
        // Overrides the length of 4 that LoadForForm sets, and does so before the dialog is shown.
        // The first test counts on cbxMenuItem being disabled here, to cover help on a disabled
        // control.
        D.FMRULength = 0;
        D.show();
    }
    TestDesignForm Form;
    TfrmEditTHxSettings D;
    HelpLog Log;
};

TEST_F(ContextHelpTest, EveryControlShowsItsTopicOrItsParentsOne)
{
    struct Case
    {
        QWidget *Page;
        const char *Control;
        int Context;
    };
    // Controls may share a topic: lblCompanyName and btnOK both expect 35.
    for (const Case &c : {
             Case{D.tabGeneral, "cbxSaveLocation", 36}, Case{D.tabGeneral, "cbxRootKey", 2},
             Case{D.tabGeneral, "edtCompanyName", 3},   Case{D.tabGeneral, "edtSoftwareVersion", 5},
             Case{D.tabGeneral, "lblSaveLocation", 6},  Case{D.tabGeneral, "lblCompanyName", 35},
             Case{D.tabMRU, "edtMRULength", 7},         Case{D.tabMRU, "cbxMenuItem", 8},
             Case{D.tabMRU, "btnAbbPath", 11},          Case{D.tabMRU, "edtDisplayWidth", 13},
             Case{D.tabMRU, "pbxMenuWidth", 15},        Case{D.tabForm, "chkHeight", 19},
             Case{D.tabForm, "chkState", 20},           Case{D.tabForm, "grpForm", 21},
             Case{D.tabBound, "tvwProperties", 22},     Case{D.tabBound, "lstProperties", 23},
             Case{D.tabBound, "btnBound", 25},          Case{D.tabBound, "cbxAppSetting", 28},
             Case{D.tabBound, "grpBound", 29},          Case{D.tabUnBound, "btnDeleteItem", 33},
             Case{D.tabUnBound, "chkGenEncrypted", 27}, Case{D.tabUnBound, "grpGeneric", 34},
             Case{D.tabUnBound, "btnOK", 35},
         }) {
        D.pgcMain->setCurrentWidget(c.Page);
        // The property tree and the selected list sit on different inner pages, so the right one
        // must be in front before the pointer can find the control. For controls outside these
        // pages the choice has no effect.
        D.pgcComps->setCurrentWidget(QString(c.Control) == "tvwProperties" ? D.tabAllProps
                                                                           : D.tabSelProps);
        QWidget *control = Child<QWidget>(&D, c.Control);
        ASSERT_NE(control, nullptr);
        // A point on the control itself, not on a control inside it.
        const QPoint point = control->mapToGlobal(QPoint(3, control->height() - 3));

        // The title-bar button: a What's This request reaches the control.
        QHelpEvent request(QEvent::WhatsThis, QPoint(1, 1), control->mapToGlobal(QPoint(1, 1)));
        // sendEvent delivers at once, so the first context is logged before the menu item is
        // triggered.
        QApplication::sendEvent(control, &request);
        // The popup item: the control under the pointer, disabled or not.
        QCursor::setPos(point);
        D.mniWhatsThis->trigger();
        // One entry for each way of asking, in order. For cbxRootKey the log must read 2, 2; a
        // missing or doubled popup fails as well as a wrong topic.
        EXPECT_EQ(Log.Shown, QList<int>({c.Context, c.Context})) << c.Control;
        EXPECT_FALSE(HelpText(c.Context).isEmpty()) << c.Context;
        Log.Shown.clear();
    }
    // Only Shown is cleared in the loop, so this is still the owner from the very first request:
    // the dialog, not the control.
    EXPECT_EQ(Log.Owners.first(), &D);
    EXPECT_FALSE(D.cbxMenuItem->isEnabled());
}

TEST_F(ContextHelpTest, HelpKeyShowsTheFocusedControlsTopic)
{
    D.pgcMain->setCurrentWidget(D.tabForm);
    D.activateWindow();
    // A widget gets the keyboard focus only in the active window, so this wait has to come before
    // setFocus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&D));
    D.chkTop->setFocus();
    QTest::keyClick(D.chkTop, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_EQ(Log.Shown, QList<int>{17});
    // F1 alone too, on a control of another page.
    Log.Shown.clear();
    D.pgcMain->setCurrentWidget(D.tabGeneral);
    D.edtSoftwareName->setFocus();
    QTest::keyClick(D.edtSoftwareName, Qt::Key_F1);
    EXPECT_EQ(Log.Shown, QList<int>{4});
}

TEST_F(ContextHelpTest, NothingUnderThePointerShowsNothing)
{
    // Fifty pixels left of and above the dialog's corner, where none of its controls can lie.
    QCursor::setPos(D.mapToGlobal(QPoint(-50, -50)));
    D.mniTreeWhatsThis->trigger();
    EXPECT_TRUE(Log.Shown.isEmpty());
}

TEST(ContextHelpTable, QuickSelectionTopics)
{
    TfrmQuickSelect Q;
    HelpLog log;
    Q.show();
    // The label and the button both expect 37, while the list and the tree each have a number of
    // their own.
    for (auto [name, context] : {std::pair{"lstMain", 38}, std::pair{"tvwMain", 39},
                                 std::pair{"lblComponents", 37}, std::pair{"btnCancel", 37}}) {
        QWidget *control = Child<QWidget>(&Q, name);
        QCursor::setPos(control->mapToGlobal(control->rect().center()));
        Q.mniListWhatsThis->trigger();
        // value(0) gives 0 when nothing was logged, so a missing popup fails the comparison
        // instead of reading past the end of the list.
        EXPECT_EQ(log.Shown.value(0), context) << name;
        EXPECT_FALSE(HelpText(context).isEmpty());
        log.Shown.clear();
    }
}

} // namespace
