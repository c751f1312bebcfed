/*
 * Checks how THxFormSettings captures a form's position, size, window state and main-form flag,
 * and how it puts them back. Most tests turn a form's settings into bytes with Save, disturb the
 * form or make a second one, then feed the bytes to Restore and compare. FormState builds such
 * bytes by hand, for values a test wants to choose freely. Loaded() comes before each save or
 * restore, and the application's main form is shared by the whole process, so a test that names
 * one clears it at its end.
 */
#include "ComponentsTestSupport.h"

#include <gtest/gtest.h>
#include <limits>
#include <QApplication>
#include <QBuffer>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

using namespace HxSetting;
using namespace ComponentsTest;

namespace {

// A container of general settings only, as a location would hand them over.
QByteArray FormState(std::initializer_list<std::pair<const char *, qint32>> Integers, bool MainForm)
{
    // The empty options keep the source form's own Left, Top or State out of the container, so
    // those names carry only the values given here. A setting must be added before GetSetting can
    // hand it out to be filled.
    TestForm source(hxslStream, {});
    for (const auto &[name, value] : Integers) {
        source.fstMain->AddSetting(name);
        source.fstMain->GetSetting(name)->SetAsInteger(value);
    }
    source.fstMain->AddSetting("MainForm");
    source.fstMain->GetSetting("MainForm")->SetAsBoolean(MainForm);
    // With a stream location Loaded() has nothing to fetch, so the values just set survive it and
    // reach Save.
    source.fstMain->Loaded();
    return Save(source.fstMain);
}

} // namespace

TEST(FormState, TheNormalGeometryRoundTrips)
{
    TestForm form(hxslStream, AllOptions);
    form.fstMain->Loaded();
    form.move(120, 90);
    form.resize(320, 240);
    form.show();
    // Position and size are read back from the shown form instead of assumed to be 120, 90 and
    // 320x240, since the platform may have adjusted them.
    const QPoint position = form.pos();
    const QSize size = form.size();
    const QByteArray bytes = Save(form.fstMain);

    // A different geometry first: without it a Restore that did nothing would pass.
    form.move(10, 10);
    form.resize(200, 150);
    Restore(form.fstMain, bytes);
    EXPECT_EQ(form.pos(), position);
    EXPECT_EQ(form.size(), size);
    EXPECT_EQ(form.windowState(), Qt::WindowNoState);
}

TEST(FormState, AMaximizedFormStoresItsRestoredSize)
{
    TestForm form(hxslStream, AllOptions);
    form.fstMain->Loaded();
    form.move(150, 100);
    form.resize(330, 220);
    form.show();
    // The rectangle the form must return to; once maximized, geometry() no longer tells it.
    const QRect normal = form.geometry();
    form.showMaximized();
    QApplication::processEvents();
    ASSERT_TRUE(form.isMaximized());
    // If maximizing left the geometry as it was, storing the wrong rectangle would go unnoticed
    // below.
    ASSERT_NE(form.geometry(), normal);
    const QByteArray bytes = Save(form.fstMain);

    // The second form never had the normal rectangle, so it can only come from the stored bytes.
    // Leaving the maximized state with showNormal() brings that rectangle into view.
    TestForm other(hxslStream, AllOptions);
    other.fstMain->Loaded();
    Restore(other.fstMain, bytes);
    other.show();
    QApplication::processEvents();
    EXPECT_TRUE(other.isMaximized());
    other.showNormal();
    QApplication::processEvents();
    EXPECT_EQ(other.geometry(), normal);
}

TEST(FormState, OptionsChooseWhatIsKept)
{
    // Only the position is kept. The size also changes after the save, so a stored 300x200 coming
    // back would show: the form must end at 60, 70 but stay 250x150.
    TestForm form(hxslStream, THxFormSaveOpt(hxfsLeft | hxfsTop));
    form.fstMain->Loaded();
    form.setGeometry(60, 70, 300, 200);
    const QByteArray bytes = Save(form.fstMain);
    form.setGeometry(5, 5, 250, 150);
    Restore(form.fstMain, bytes);
    EXPECT_EQ(form.pos(), QPoint(60, 70));
    EXPECT_EQ(form.size(), QSize(250, 150));
}

// -1 means "not stored": a form saved at Left -1 keeps its designed Left.
TEST(FormState, MinusOneIsNotStored)
{
    // Each value is judged on its own: Left -1 leaves 33 alone, while Top 80 replaces 44, which
    // gives (33, 80).
    TestForm form(hxslStream, AllOptions);
    form.fstMain->Loaded();
    form.move(33, 44);
    Restore(
        form.fstMain,
        FormState({{"Left", -1}, {"Top", 80}, {"Width", -1}, {"Height", -1}, {"State", 0}}, false));
    EXPECT_EQ(form.pos(), QPoint(33, 80));
}

// Numbers edited into a stored state, up to the ends of the 32-bit range:
// the form comes back on a screen, and nothing on the way overflows (the
// sanitizer build checks the arithmetic).
TEST(FormState, ExtremeStoredGeometryBringsTheFormBackOnAScreen)
{
    constexpr qint32 Max = std::numeric_limits<qint32>::max();
    constexpr qint32 Min = std::numeric_limits<qint32>::min();
    // The cases make sums and sizes go wrong in 32 bits: Left Max - 10 plus Width 300 would pass
    // the maximum by 290, and Width Min or Height -2 are no sizes at all.
    const struct
    {
        qint32 Left, Top, Width, Height;
    } Cases[] = {
        {Max, Max, Max, Max},     {Min, Min, Max, Max},   {Min, Max, 0, 0},
        {Max - 10, 50, 300, 200}, {40, Min + 1, Min, -2}, {Max, Min, 1, Max},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(testing::Message()
                     << Case.Left << ", " << Case.Top << ", " << Case.Width << ", " << Case.Height);
        TestForm form(hxslStream, AllOptions);
        form.fstMain->Loaded();
        Restore(form.fstMain, FormState({{"Left", Case.Left},
                                         {"Top", Case.Top},
                                         {"Width", Case.Width},
                                         {"Height", Case.Height},
                                         {"State", 0}},
                                        false));
        form.show();
        QApplication::processEvents();
        const QRect screen = form.screen()->availableGeometry();
        // The frame only has to overlap the available area, not lie wholly inside it. Width and
        // height are held to the screen's, so a stored Max cannot produce a giant window.
        const QRect got = form.frameGeometry();
        EXPECT_TRUE(screen.intersects(got))
            << got.x() << "," << got.y() << " " << got.width() << "x" << got.height() << " on "
            << screen.width() << "x" << screen.height();
        EXPECT_LE(form.width(), screen.width());
        EXPECT_LE(form.height(), screen.height());
    }
}

TEST(FormState, StateOneMinimizesTheFormOrTheWholeApplication)
{
    // A bystander window: it alone tells minimizing one form from minimizing the application.
    TestForm other(hxslStream, {});
    other.show();
    TestForm form(hxslStream, AllOptions);
    form.fstMain->Loaded();
    form.show();
    QApplication::processEvents();

    Restore(form.fstMain, FormState({{"State", 1}}, false));
    QApplication::processEvents();
    EXPECT_TRUE(form.isMinimized());
    EXPECT_FALSE(other.isMinimized());

    // Back to normal first, so that the second Restore has a visible change to make.
    form.showNormal();
    QApplication::processEvents();
    // The same State 1, now with MainForm true, reaches every window. WasMainForm() answers at
    // once, but the minimizing waits for the next turn of the event loop.
    Restore(form.fstMain, FormState({{"State", 1}}, true));
    EXPECT_TRUE(form.fstMain->WasMainForm());
    EXPECT_FALSE(form.isMinimized()); // queued, like a posted command
    QApplication::processEvents();
    EXPECT_TRUE(form.isMinimized());
    EXPECT_TRUE(other.isMinimized());
}

TEST(FormState, StateTwoMaximizesAndZeroKeepsTheDesignedState)
{
    TestForm form(hxslStream, AllOptions);
    form.fstMain->Loaded();
    Restore(form.fstMain, FormState({{"State", 2}}, false));
    EXPECT_TRUE(form.windowState().testFlag(Qt::WindowMaximized));
    // Zero does not mean "normal": it leaves the window state as it is, so the form stays
    // maximized from the State 2 restored before. The form is never shown, as windowState() can be
    // read on a hidden widget.
    Restore(form.fstMain, FormState({{"State", 0}}, false));
    EXPECT_TRUE(form.windowState().testFlag(Qt::WindowMaximized));
}

TEST(FormState, MainFormAndStateAreCaptured)
{
    TestForm form(hxslStream, AllOptions);
    // Named before the save, so that the captured MainForm is true.
    THxFormSettings::SetApplicationMainForm(&form);
    form.fstMain->Loaded();
    form.show();
    form.showMaximized();
    QApplication::processEvents();
    QStringList names;
    QList<qint32> states;
    QObject::connect(form.fstMain, &THxSettings::OnUserSave, form.fstMain,
                     [&](QObject *, THxSetting *setting) {
                         if (setting->GetName() == "MainForm") {
                             EXPECT_TRUE(setting->GetAsBoolean());
                         }
                         if (setting->GetName() == "State")
                             states.append(setting->GetAsInteger());
                         names.append(setting->GetName());
                     });
    form.fstMain->SaveToUser();
    // No controls are bound, so the handler sees the form state alone, in its fixed order. State
    // is 2 for the maximized form, the same number that maximizes it on restore.
    EXPECT_EQ(names,
              (QStringList{"Left", "Top", "Width", "Height", "MainForm", "State", "MRUList"}));
    EXPECT_EQ(states, QList<qint32>{2});
    THxFormSettings::SetApplicationMainForm(nullptr);
}

// A maximized MDI sub-window tells no normal rectangle of its own: the one it
// had before it was maximized is stored, and comes back behind the maximized state.
TEST(FormState, AMaximizedMdiChildStoresItsRestoredSize)
{
    QMainWindow main;
    main.resize(800, 600);
    auto *area = new QMdiArea;
    main.setCentralWidget(area);
    auto *child = new QWidget;
    child->setObjectName("Child");
    QMdiSubWindow *sub = area->addSubWindow(child);
    // The component's parent is the inner widget, but the geometry to store belongs to the
    // sub-window wrapped around it.
    auto *settings = new THxFormSettings(child);
    ASSERT_EQ(settings->GetSaveLocation(), hxslStream);
    settings->setFormSaveOpt(AllOptions);
    settings->Loaded();
    main.show();
    sub->setGeometry(20, 30, 300, 200);
    sub->show();
    QApplication::processEvents();
    const QRect normal = sub->geometry();
    sub->showMaximized();
    QApplication::processEvents();
    ASSERT_NE(sub->geometry(), normal);
    const QByteArray bytes = Save(settings);

    // Another normal rectangle replaces the old one, so that the final comparison can succeed only
    // through the stored bytes.
    sub->showNormal();
    sub->setGeometry(100, 100, 150, 150);
    QApplication::processEvents();
    Restore(settings, bytes);
    QApplication::processEvents();
    EXPECT_TRUE(sub->isMaximized());
    sub->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(sub->geometry(), normal);
}
