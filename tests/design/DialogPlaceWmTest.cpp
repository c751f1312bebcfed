// The dialogs' remembered place with a real window manager: frames and
// placement as a user sees them (run by run-under-openbox.sh).
#include "HxSEdit.h"
#include "HxSQEdit.h"
#include "WindowManager.h"

#include <gtest/gtest.h>
#include <QPushButton>
#include <QTest>

using namespace HxSetting;

namespace {

void ShowAndSettle(QWidget &Dialog)
{
    Dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog, 20000));
    WaitForFrame(&Dialog, true);
}

// Moves a dialog of type T, closes it, and reports where the next one opens.
template <typename T> std::pair<QPoint, QPoint> MovedAndReopened(const QPoint &Place)
{
    QWidget form;
    form.setObjectName("Form1");
    QPoint closedAt;
    {
        T dialog;
        dialog.FParentForm = &form;
        ShowAndSettle(dialog);
        EXPECT_NE(dialog.frameGeometry(), dialog.geometry()) << "no window frame";
        const auto where = [&dialog] {
            return QStringLiteral("frame %1,%2 client %3,%4")
                .arg(dialog.frameGeometry().x())
                .arg(dialog.frameGeometry().y())
                .arg(dialog.geometry().x())
                .arg(dialog.geometry().y())
                .toStdString();
        };
        dialog.move(Place);
        EXPECT_TRUE(QTest::qWaitFor([&dialog, &Place] { return dialog.pos() == Place; }, 10000))
            << where();
        closedAt = dialog.pos();
        dialog.btnCancel->click();
    }
    T dialog;
    dialog.FParentForm = &form;
    ShowAndSettle(dialog);
    // A busy window manager may take a moment to place the window.
    (void)QTest::qWaitFor([&dialog, &closedAt] { return dialog.pos() == closedAt; }, 10000);
    const QPoint openedAt = dialog.pos();
    EXPECT_EQ(openedAt, closedAt) << "reopened with frame at " << dialog.frameGeometry().x() << ","
                                  << dialog.frameGeometry().y() << ", client at "
                                  << dialog.geometry().x() << "," << dialog.geometry().y();
    dialog.btnCancel->click();
    return {closedAt, openedAt};
}

} // namespace

TEST(DialogPlaceUnderAWindowManager, ThePropertyManagerOpensWhereItWasClosed)
{
    const auto [closed, opened] = MovedAndReopened<TfrmEditTHxSettings>(QPoint(210, 160));
    EXPECT_EQ(closed, QPoint(210, 160));
    EXPECT_EQ(opened, closed);
}

TEST(DialogPlaceUnderAWindowManager, TheQuickSelectionOpensWhereItWasClosed)
{
    const auto [closed, opened] = MovedAndReopened<TfrmQuickSelect>(QPoint(330, 240));
    EXPECT_EQ(closed, QPoint(330, 240));
    EXPECT_EQ(opened, closed);
}
