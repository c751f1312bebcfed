// Geometry round trips with a real window manager: frames, placement and
// maximizing as a user sees them (run by run-under-openbox.sh).

#include "ComponentsTestSupport.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QBuffer>
#include <QTest>

using namespace HxSetting;
using namespace ComponentsTest;

namespace {

// Shown, placed by the window manager, and framed.
void ShowAndSettle(QWidget &Form)
{
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    // The frame arrives when the window manager has reparented the window.
    const bool framed =
        QTest::qWaitFor([&Form] { return Form.frameGeometry() != Form.geometry(); }, 3000);
    Q_UNUSED(framed);
    QTest::qWait(200);
}

} // namespace

TEST(FormGeometryUnderAWindowManager, TheNormalStateRoundTrips)
{
    TestForm form(hxslStream, AllOptions);
    form.fstMain->Loaded();
    form.move(210, 170);
    form.resize(420, 300);
    ShowAndSettle(form);
    ASSERT_NE(form.frameGeometry(), form.geometry()) << "no window frame";
    const QPoint position = form.pos();
    const QRect geometry = form.geometry();
    const QByteArray bytes = Save(form.fstMain);

    TestForm other(hxslStream, AllOptions);
    other.fstMain->Loaded();
    Restore(other.fstMain, bytes);
    ShowAndSettle(other);
    EXPECT_EQ(other.pos(), position);
    EXPECT_EQ(other.geometry(), geometry);
}

TEST(FormGeometryUnderAWindowManager, TheMaximizedStateRoundTrips)
{
    TestForm form(hxslStream, AllOptions);
    form.fstMain->Loaded();
    form.move(230, 180);
    form.resize(400, 280);
    ShowAndSettle(form);
    const QRect normal = form.geometry();
    const QPoint normalPosition = form.pos();
    form.showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&form] { return form.geometry().width() > 1000; }, 3000));
    QTest::qWait(200);
    const QByteArray bytes = Save(form.fstMain);

    TestForm other(hxslStream, AllOptions);
    other.fstMain->Loaded();
    Restore(other.fstMain, bytes);
    ShowAndSettle(other);
    ASSERT_TRUE(QTest::qWaitFor([&other] { return other.geometry().width() > 1000; }, 3000));
    EXPECT_TRUE(other.isMaximized());
    other.showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&other, &normal] { return other.geometry() == normal; }, 3000));
    EXPECT_EQ(other.geometry(), normal);
    EXPECT_EQ(other.pos(), normalPosition);
}
