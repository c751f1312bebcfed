// The "General", "MRU List" and "Parent Form" pages, the two styles, and
// the menu-width sample.
#include "DesignTestSupport.h"
#include "MRUList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

using namespace HxSetting;
using namespace DesignTest;

namespace {

QStringList VisiblePages(const TfrmEditTHxSettings &D)
{
    QStringList pages;
    // Pages that a style does not use are hidden, not removed, so count still includes them and
    // each tab has to be asked.
    for (int i = 0; i < D.pgcMain->count(); ++i)
        if (D.pgcMain->isTabVisible(i))
            pages.append(D.pgcMain->tabText(i));
    return pages;
}

TEST(PropertyManagerWindow, CaptionSizeAndPages)
{
    TfrmEditTHxSettings D;
    // The client area of the design, wider or higher only where the texts
    // at the user's font need the room (DialogFitTest).
    EXPECT_EQ(D.size(), QSize(452, 273).expandedTo(D.minimumSizeHint()));
    EXPECT_EQ(D.height(), 273);
    QStringList pages, names;
    for (int i = 0; i < D.pgcMain->count(); ++i) {
        pages.append(D.pgcMain->tabText(i));
        names.append(D.pgcMain->widget(i)->objectName());
    }
    EXPECT_EQ(pages, (QStringList{"General", "MRU List", "Parent Form", "Property Settings",
                                  "Generic Settings"}));
    EXPECT_EQ(names, (QStringList{"tabGeneral", "tabMRU", "tabForm", "tabBound", "tabUnBound"}));
    EXPECT_TRUE(D.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    EXPECT_EQ(D.pgcComps->currentWidget(), D.tabSelProps);
    EXPECT_EQ(D.pbxMenuWidth->size(), QSize(337, 25));
}

TEST(PropertyManagerWindow, TheTwoStyles)
{
    struct Case
    {
        THxEditorStyle Style;
        const char *Caption;
        QStringList Pages;
        QStringList Locations;
    };
    // The same location has a different index in each style: "User-Defined Location" is 3 in the
    // form list but 1 in the app list. An index therefore means something only together with its
    // style.
    for (const Case &c :
         {Case{hxesForm,
               "THxFormSettings Property Manager",
               {"General", "MRU List", "Parent Form", "Property Settings", "Generic Settings"},
               {"Registry", "Stream", "OLE Structured Storage", "User-Defined Location"}},
          Case{hxesApp,
               "THxAppSettings Property Manager",
               {"General", "Generic Settings"},
               {"Registry", "User-Defined Location"}}}) {
        ForgetDialogPlaces();
        TfrmEditTHxSettings D;
        D.SetStyle(c.Style);
        D.show();
        EXPECT_EQ(D.windowTitle(), c.Caption);
        EXPECT_EQ(VisiblePages(D), c.Pages);
        EXPECT_EQ(Items(D.cbxSaveLocation), c.Locations);
        // The form style opens on the MRU page, the second tab, while the app style, which hides
        // that page, opens on General.
        EXPECT_EQ(D.pgcMain->currentWidget(), c.Style == hxesForm ? D.tabMRU : D.tabGeneral);
    }
}

TEST(PropertyManagerWindow, AppStyleReadsNoFormPagesOnOK)
{
    TfrmEditTHxSettings D;
    // The fields are set before show, which loads the controls from them, and OK copies the
    // controls back. In the app style the MRU and form pages are left out of that copy, so 8 in
    // the box does not replace the 3.
    D.FMRULength = 3;
    D.FFormLeft = true;
    D.SetStyle(hxesApp);
    D.show();
    D.chkLeft->setChecked(false);
    D.edtMRULength->setValue(8);
    D.edtSoftwareName->setText("Shared");
    D.btnOK->click();
    EXPECT_EQ(D.result(), QDialog::Accepted);
    EXPECT_EQ(D.FMRULength, 3);
    EXPECT_TRUE(D.FFormLeft);
    EXPECT_EQ(D.FSoftwareName, "Shared");
}

TEST(PropertyManagerWindow, RegistryRootShowsOnlyForTheRegistry)
{
    TestDesignForm Form;
    TfrmEditTHxSettings D;
    LoadForForm(D, Form);
    // Index 1 is "Stream" in the form style, so the registry root starts hidden although it has a
    // value.
    D.FSaveLocation = 1;
    D.FRootKey = 1;
    D.show();
    D.pgcMain->setCurrentWidget(D.tabGeneral);
    // isHidden asks for the control's own state, whereas isVisible would also be false when a
    // parent page is not showing.
    const auto shown = [&D] { return !D.lblRootKey->isHidden() && !D.cbxRootKey->isHidden(); };
    EXPECT_FALSE(shown());
    EXPECT_EQ(D.cbxRootKey->currentText(), "HKEY_LOCAL_MACHINE");
    // Index 0 comes up twice, to show that the root returns after having been hidden by another
    // location.
    for (auto [index, visible] :
         {std::pair{0, true}, std::pair{2, false}, std::pair{0, true}, std::pair{3, false}}) {
        D.cbxSaveLocation->setCurrentIndex(index);
        EXPECT_EQ(shown(), visible) << index;
    }
    D.btnOK->click();
    EXPECT_EQ(D.FSaveLocation, 3);
    // Hiding the root does not reset it: the choice is still stored with a location that is not
    // the registry.
    EXPECT_EQ(D.FRootKey, 1);
}

TEST(PropertyManagerWindow, MRUControlsFollowTheLengthAndTheStyle)
{
    TestDesignForm Form;
    TfrmEditTHxSettings D;
    LoadForForm(D, Form);
    // A length of 0 switches the list off, and with it the menu, style and width controls.
    D.FMRULength = 0;
    D.show();
    const QList<QWidget *> menuAndStyle = {D.lblMenuItem, D.cbxMenuItem, D.lblDisplayStyle,
                                           D.btnFullPath, D.btnFileOnly, D.btnAbbPath};
    const QList<QWidget *> abbreviated = {D.lblAbbPath,      D.grpAbbPath, D.lblDisplayWidth,
                                          D.edtDisplayWidth, D.lblSample,  D.pbxMenuWidth};
    const auto enabled = [](const QList<QWidget *> &Controls) {
        QList<bool> states;
        for (QWidget *control : Controls)
            states.append(control->isEnabled());
        return states;
    };
    // Both groups hold six controls, hence six equal states. The parentheses matter: braces would
    // make a list of two values.
    const QList<bool> none(6, false), all(6, true);
    EXPECT_EQ(enabled(menuAndStyle), none);
    EXPECT_EQ(enabled(abbreviated), none);

    // One entry is enough to enable the menu and style controls. The width group also needs the
    // abbreviated style, and full path is the one checked at this point.
    D.edtMRULength->setValue(1);
    EXPECT_TRUE(D.btnFullPath->isChecked());
    EXPECT_EQ(enabled(menuAndStyle), all);
    EXPECT_EQ(enabled(abbreviated), none);
    D.btnAbbPath->click();
    EXPECT_EQ(enabled(abbreviated), all);
    D.btnFileOnly->click();
    EXPECT_EQ(enabled(abbreviated), none);
    D.edtMRULength->setValue(0);
    EXPECT_EQ(enabled(menuAndStyle), none);

    // The boxes stay within their ranges.
    D.edtMRULength->setValue(12);
    D.edtDisplayWidth->setValue(50);
    D.btnOK->click();
    EXPECT_EQ(D.FMRULength, 9);
    EXPECT_EQ(D.FMRUMaxItemWidth, 100);
    EXPECT_TRUE(D.FMRUFileOnly);
    EXPECT_FALSE(D.FMRUFullPath || D.FMRUAbbPath);
}

TEST(PropertyManagerWindow, DisplayStyleSettersKeepOneFlag)
{
    TfrmEditTHxSettings D;
    D.SetMRUAbbPath(true);
    // Clearing a flag that is not set must leave the chosen style alone. Only setting another one
    // to true, as below, takes the place of the current style.
    D.SetMRUFullPath(false);
    D.SetMRUFileName(false);
    EXPECT_TRUE(D.FMRUAbbPath);
    EXPECT_FALSE(D.FMRUFullPath || D.FMRUFileOnly);
    D.SetMRUFileName(true);
    EXPECT_TRUE(D.FMRUFileOnly);
    EXPECT_FALSE(D.FMRUFullPath || D.FMRUAbbPath);
}

TEST(PropertyManagerWindow, MenuItemListOffersNamedMenusInOwnershipOrder)
{
    TestDesignForm Form;
    // Created after the form's own menus, so it is the last of the form's children and the last in
    // the list.
    auto *gone = new QMenu(&Form);
    gone->setObjectName("mnuGone");
    struct Case
    {
        QMenu *Chosen;
        int Selected;
    };
    // The order of the cases matters: the first pass still lists mnuGone as third entry, the
    // second deletes it.
    for (const Case &c : {Case{Form.mnuEdit, 1}, Case{gone, -1}}) {
        TfrmEditTHxSettings D;
        LoadForForm(D, Form);
        D.FMRUMenuItem = c.Chosen;
        // Deleted after the dialog was given the menu but before it is shown. The dialog must then
        // list two menus, select none (-1) and hand back null on OK.
        if (c.Chosen == gone)
            delete gone;
        D.show();
        EXPECT_EQ(Items(D.cbxMenuItem),
                  (c.Chosen == gone ? QStringList{"mnuFile", "mnuEdit"}
                                    : QStringList{"mnuFile", "mnuEdit", "mnuGone"}));
        EXPECT_EQ(D.cbxMenuItem->currentIndex(), c.Selected);
        D.btnOK->click();
        EXPECT_EQ(D.FMRUMenuItem, c.Chosen == gone ? nullptr : c.Chosen);
    }
}

TEST(PropertyManagerWindow, ParentFormOptionsRoundTrip)
{
    TestDesignForm Form;
    TfrmEditTHxSettings D;
    LoadForForm(D, Form);
    D.FFormWidth = false;
    D.FFormState = false;
    D.show();
    EXPECT_TRUE(D.chkLeft->isChecked());
    EXPECT_FALSE(D.chkWidth->isChecked());
    EXPECT_TRUE(D.chkHeight->isChecked());
    D.chkHeight->setChecked(false);
    D.chkState->setChecked(true);
    D.btnOK->click();
    // In the order left, top, width, height, state. Width stays off as loaded, height was switched
    // off and state switched on in the dialog.
    EXPECT_EQ(QList<bool>({D.FFormLeft, D.FFormTop, D.FFormWidth, D.FFormHeight, D.FFormState}),
              QList<bool>({true, true, false, false, true}));
}

class MenuWidthSampleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadForForm(D, Form);
        // The pixel positions and drag distances in the tests below are all worked out from this
        // width.
        D.FMRUMaxItemWidth = 200;
        D.SetMRUAbbPath(true);
        D.show();
    }
    // In a Qt mouse event the button is the one that caused it, while the buttons are those held
    // down afterwards. A release therefore names the left button but holds none, and a move with a
    // button given counts as a drag.
    void Mouse(QEvent::Type Type, int X, Qt::MouseButton Button = Qt::NoButton)
    {
        const QPointF point(X, 12);
        QMouseEvent event(Type, point, D.pbxMenuWidth->mapToGlobal(point), Button,
                          Type == QEvent::MouseButtonRelease ? Qt::NoButton
                                                             : Qt::MouseButtons(Button),
                          Qt::NoModifier);
        QCoreApplication::sendEvent(D.pbxMenuWidth, &event);
    }
    QImage Render()
    {
        QImage image(D.pbxMenuWidth->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        D.pbxMenuWidth->render(&image);
        return image;
    }

    TestDesignForm Form;
    TfrmEditTHxSettings D;
};

TEST_F(MenuWidthSampleTest, FrameAndTextAtWidth200)
{
    const QImage image = Render();
    const QRgb shadow = D.pbxMenuWidth->palette().color(QPalette::Dark).rgb();
    const QRgb light = D.pbxMenuWidth->palette().color(QPalette::Light).rgb();
    // The frame starts at x = 7, so a width of 200 puts its right edge at 207. Right and bottom
    // are drawn in the dark colour, left and top in the light one.
    EXPECT_EQ(image.pixel(207, 12), shadow);
    EXPECT_EQ(image.pixel(100, 22), shadow);
    EXPECT_EQ(image.pixel(7, 12), light);
    EXPECT_EQ(image.pixel(100, 2), light);
    EXPECT_EQ(image.pixel(208, 12), image.pixel(330, 12)) << "nothing right of the frame";

    const QFontMetrics metrics(D.pbxMenuWidth->font());
    const QString path("C:\\Program Files\\Editors\\My Editor Files\\readme.txt");
    // At width 200 the text gets 160 pixels. If the path already fitted into them, the checks
    // below would hold without any shortening.
    ASSERT_GT(metrics.horizontalAdvance(path), 160) << "the sample must need shortening";
    EXPECT_EQ(D.SampleText(), PathEllipsis(path, metrics, 160));
    EXPECT_LE(metrics.horizontalAdvance(D.SampleText()), 160);
    EXPECT_TRUE(D.SampleText().endsWith("\\readme.txt"));
}

TEST_F(MenuWidthSampleTest, TheDragZoneAndTheSplitCursor)
{
    // For width 200 the zone runs from 199 to 207, both included, so each end is tried together
    // with its outer neighbour. The last value, 203, leaves the split cursor on for the check that
    // follows.
    for (auto [x, over] : {std::pair{198, false}, std::pair{199, true}, std::pair{207, true},
                           std::pair{208, false}, std::pair{203, true}}) {
        Mouse(QEvent::MouseMove, x);
        EXPECT_EQ(D.FOverEdge, over) << x;
        EXPECT_EQ(D.cursor().shape(), over ? Qt::SplitHCursor : Qt::ArrowCursor) << x;
    }
    // Leaving the sample over its group restores the cursor.
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), QPointF(), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(D.grpAbbPath, &move);
    EXPECT_EQ(D.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(MenuWidthSampleTest, DraggingStaysWithin100And300)
{
    // The move comes first because a press starts a drag only when the pointer is already known to
    // be over the edge.
    Mouse(QEvent::MouseMove, 205);
    Mouse(QEvent::MouseButtonPress, 205, Qt::LeftButton);
    ASSERT_TRUE(D.FDragging);
    EXPECT_EQ(D.FDragStartX, 205);
    EXPECT_EQ(D.FDragStartWidth, 200);
    // The width is the start width plus the distance from the start point: 255 gives 200 + 50 =
    // 250, and 355 would give 350 but stops at 300. It is not summed up from move to move, so
    // after the stop at 100 the position 180 still gives 175.
    for (auto [x, width] : {std::pair{255, 250}, std::pair{355, 300}, std::pair{100, 100},
                            std::pair{-500, 100}, std::pair{180, 175}}) {
        Mouse(QEvent::MouseMove, x, Qt::LeftButton);
        EXPECT_EQ(D.edtDisplayWidth->value(), width) << x;
        EXPECT_EQ(D.FMRUMaxItemWidth, width) << x;
    }
    Mouse(QEvent::MouseButtonRelease, 180, Qt::LeftButton);
    EXPECT_FALSE(D.FDragging);
    // The edge now lies at 175 + 7 = 182 and the release at 180 is close to it, yet ending a drag
    // still brings back the arrow.
    EXPECT_EQ(D.cursor().shape(), Qt::ArrowCursor);

    // Only the left button starts a drag, and only over the edge.
    Mouse(QEvent::MouseMove, 100);
    Mouse(QEvent::MouseButtonPress, 100, Qt::LeftButton);
    EXPECT_FALSE(D.FDragging);
    // 176 is inside the zone of the new width, 174 to 182, so here it is only the right button
    // that keeps the drag from starting.
    Mouse(QEvent::MouseMove, 176);
    Mouse(QEvent::MouseButtonPress, 176, Qt::RightButton);
    EXPECT_FALSE(D.FDragging);
}

} // namespace
