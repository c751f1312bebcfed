// The dialogs at the user's font and scale: every text they show fits the
// control that shows it, on every page, at small and large fonts. Run once
// more with QT_SCALE_FACTOR=1.5 (CTest "DialogsFitAtScale1.5").

#include "DesignTestSupport.h"
#include "HxSQEdit.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

using namespace HxSetting;
using namespace DesignTest;

namespace {

// The text a control shows: mnemonics ("&") taken out.
QString Shown(QString Text)
{
    // A doubled ampersand stands for a real one, so it is parked as \x01 while the single ones are
    // removed. "Save && &Exit" becomes "Save & Exit"; removing first would lose both.
    Text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    Text.remove(u'&');
    Text.replace(u'\x01', u'&');
    return Text;
}

// Every text of Window's visible controls that does not fit, as
// "name: text needs N, has M".
QStringList Clipped(QWidget *Window)
{
    QStringList clipped;
    // Lists a text only when it needs more than there is; an exact fit passes.
    const auto report = [&](const QWidget *W, const QString &Text, int Needs, int Has) {
        if (Needs > Has)
            clipped << QStringLiteral("%1 \"%2\": needs %3, has %4")
                           .arg(W->objectName(), Text)
                           .arg(Needs)
                           .arg(Has);
    };
    for (QWidget *w : Window->findChildren<QWidget *>()) {
        // Leaves out controls on tab pages that are not in front, which is why the caller goes
        // through the pages.
        if (!w->isVisibleTo(Window))
            continue;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            // A wrapping label may use several lines, so the width of its text on one line says
            // nothing about the fit.
            if (label->text().isEmpty() || label->wordWrap())
                continue;
            const QString text = Shown(label->text());
            // The contents rectangle is used because a label's frame and margins take room from
            // the text.
            report(label, text, label->fontMetrics().horizontalAdvance(text),
                   label->contentsRect().width());
            report(label, text, label->fontMetrics().height(), label->contentsRect().height());
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            if (button->text().isEmpty())
                continue;
            // Push buttons are measured by their text and a margin on both sides: a text 60 wide
            // with a margin of 6 needs 72. Other buttons, such as check boxes, use the size hint,
            // which also counts the indicator.
            const QString text = Shown(button->text());
            // A push button's hint has a least width of the style's own.
            const int needs = qobject_cast<QPushButton *>(button)
                                  ? button->fontMetrics().horizontalAdvance(text) +
                                        2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin)
                                  : button->sizeHint().width();
            report(button, text, needs, button->width());
            report(button, Shown(button->text()), button->fontMetrics().height(), button->height());
        } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
            // The minimum hint covers the title as well as what the layout inside needs.
            report(group, group->title(), group->minimumSizeHint().width(), group->width());
            report(group, group->title(), group->minimumSizeHint().height(), group->height());
        } else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (!tabs->isTabVisible(i))
                    continue;
                const QRect rect = tabs->tabRect(i);
                const QString text = Shown(tabs->tabText(i));
                report(tabs, text, tabs->fontMetrics().horizontalAdvance(text), rect.width());
                // Checks that the tab itself lies within the bar. right() is the last pixel
                // inside, hence the 1: a tab at 100 with a width of 60 has right() 159 and needs a
                // bar of 160.
                report(tabs, text, rect.right() + 1, tabs->width());
            }
        }
    }
    return clipped;
}

// Each page of each tab widget in turn, laid out as the user sees it.
QStringList ClippedOnEveryPage(QWidget *Window)
{
    QStringList clipped;
    const auto check = [&](const QString &Where) {
        // Lets pending layout events run after a page change; measuring at once could read the old
        // sizes.
        QCoreApplication::processEvents();
        for (const QString &text : Clipped(Window))
            clipped << Where + ": " + text;
    };
    // The dialog as it opens, before any page is switched.
    check(QStringLiteral("first"));
    // A control outside the tab pages is measured again for each page, so one clipped text can be
    // listed several times under different page names.
    for (QTabWidget *pages : Window->findChildren<QTabWidget *>())
        for (int i = 0; i < pages->count(); ++i)
            if (pages->isTabVisible(i)) {
                pages->setCurrentIndex(i);
                check(pages->tabText(i));
            }
    return clipped;
}

// Runs each test with the application font at the size given as parameter. The font is set before
// the test builds its dialog and put back afterwards, because it is shared by the whole process.
// Remembered places are removed on both sides, so dialogs open from their defaults and leave
// nothing to later tests.
class DialogsFit : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        ForgetDialogPlaces();
        FFont = QApplication::font();
        QFont font = FFont;
        font.setPointSize(GetParam());
        QApplication::setFont(font);
    }
    void TearDown() override
    {
        QApplication::setFont(FFont);
        ForgetDialogPlaces();
    }

private:
    QFont FFont;
};

} // namespace

TEST_P(DialogsFit, ThePropertyManagerInBothStyles)
{
    for (const THxEditorStyle style : {hxesForm, hxesApp}) {
        SCOPED_TRACE(style == hxesForm ? "form style" : "app style");
        TestDesignForm form;
        TfrmEditTHxSettings D;
        // Guards the test itself: a dialog with a fixed font would pass at 8, 11 and 14 points
        // without showing anything.
        EXPECT_EQ(D.font().pointSize(), GetParam());
        if (style == hxesForm)
            LoadForForm(D, form);
        else {
            // LoadForForm is not used here because it ends by choosing the form style.
            D.FParentForm = &form;
            D.SetStyle(hxesApp);
        }
        D.show();
        // A lower bound only: the dialog may grow with a larger font but must not open below this
        // size.
        EXPECT_GE(D.width(), 452);
        EXPECT_GE(D.height(), 273);
        const QStringList clipped = ClippedOnEveryPage(&D);
        EXPECT_TRUE(clipped.isEmpty()) << clipped.join(u'\n').toStdString();
        D.reject();
    }
}

// Same check for the second dialog, which needs only the parent form set before it is shown.
TEST_P(DialogsFit, TheQuickSelection)
{
    TestDesignForm form;
    TfrmQuickSelect Q;
    Q.FParentForm = &form;
    Q.show();
    EXPECT_GE(Q.width(), 442);
    EXPECT_GE(Q.height(), 263);
    const QStringList clipped = ClippedOnEveryPage(&Q);
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(u'\n').toStdString();
    Q.reject();
}

// Three sizes for each of the two tests give six runs, with names such as
// PointSizes/DialogsFit.TheQuickSelection/11pt.
INSTANTIATE_TEST_SUITE_P(PointSizes, DialogsFit, ::testing::Values(8, 11, 14),
                         [](const ::testing::TestParamInfo<int> &Info) {
                             // GoogleTest accepts only letters, digits and underscores in this
                             // suffix, so the unit follows the number without a space.
                             return std::to_string(Info.param) + "pt";
                         });
