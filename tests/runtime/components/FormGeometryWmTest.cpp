// Geometry round trips with a real window manager: frames, placement and
// maximizing as a user sees them (run by run-under-openbox.sh).

#include "ComponentsTestSupport.h"
#include "hx/Registry.h"
#include "LogCapture.h"
#include "PlacementForms.h"

#include <gtest/gtest.h>
#include <iostream>
#include <QApplication>
#include <QBoxLayout>
#include <QBuffer>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QTest>

using namespace HxSetting;
using namespace ComponentsTest;
using namespace Placement;

namespace {

// Shown, placed by the window manager, and framed.
void ShowAndSettle(QWidget &Form)
{
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    WaitForFrame(&Form);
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

// Restore at the first show, as applications meet it: no Loaded() call, the
// form shown straight after it was built, five runs over one store.

namespace {

struct Scenario
{
    Kind FormKind;
    THxSaveLocationType Location;
    Qt::WindowStates State;
};

std::string ScenarioName(const ::testing::TestParamInfo<Scenario> &Info)
{
    const Scenario &s = Info.param;
    const char *state = (s.State & Qt::WindowMaximized)   ? "Maximized"
                        : (s.State & Qt::WindowMinimized) ? "Minimized"
                                                          : "Normal";
    return std::string(KindName(s.FormKind)) + (s.Location == hxslUser ? "User" : "Registry") +
           state;
}

// Where the user puts the form in the first run: inside the MDI area for an
// MDI child, on the screen otherwise.
Placed Target(Kind FormKind)
{
    if (FormKind == Kind::MdiChild)
        return {{30, 40}, {360, 260}, {}};
    return {{250, 260}, {500, 380}, {}};
}

constexpr int Runs = 5;

} // namespace

class RestoreAtFirstShow : public ::testing::TestWithParam<Scenario>
{
};

TEST_P(RestoreAtFirstShow, EveryRunComesBackExactlyWithoutDrift)
{
    const Scenario scenario = GetParam();
    const Placed target = Target(scenario.FormKind);
    // A minimized main form minimizes the whole application: here the form
    // is one of the application's other forms.
    QWidget mainForm;
    if (scenario.State & Qt::WindowMinimized)
        THxFormSettings::SetApplicationMainForm(&mainForm);
    {
        FormRun first(scenario.FormKind, scenario.Location);
        first.Show();
        if (first.Now().State)
            first.ShowNormal();
        first.PlaceAsUser(target.Position, target.Size, scenario.State);
        ASSERT_EQ(first.Now().State, scenario.State);
        if (!scenario.State) {
            ASSERT_EQ(first.Now(), target) << "the user could not place the form";
        }
        first.Close();
    }
    for (int run = 2; run <= Runs; ++run) {
        FormRun next(scenario.FormKind, scenario.Location);
        next.Show();
        std::cout << "  run " << run << ": " << next.Now() << "\n";
        EXPECT_TRUE(next.Frame->isVisible() && next.Frame->testAttribute(Qt::WA_WState_Created));
        ASSERT_EQ(next.Now().State, scenario.State) << "run " << run;
        if (!scenario.State) {
            ASSERT_EQ(next.Now(), target) << "run " << run;
        } else if (run == Runs) {
            // The normal rectangle behind the state, kept through every run.
            next.ShowNormal();
            // Un-maximizing reaches the window in more than one step.
            (void)QTest::qWaitFor([&next, &target] { return next.Now() == target; }, 3000);
            EXPECT_EQ(next.Now(), target) << "run " << run;
        }
        next.Close();
    }
}

namespace {

constexpr Qt::WindowStates Normal = {};
constexpr Qt::WindowStates Maximized = Qt::WindowMaximized;
constexpr Qt::WindowStates Minimized = Qt::WindowMinimized;

std::vector<Scenario> Scenarios()
{
    std::vector<Scenario> all;
    for (THxSaveLocationType location : {hxslRegistry, hxslUser}) {
        for (Qt::WindowStates state : {Normal, Maximized, Minimized}) {
            all.push_back({Kind::UicForm, location, state});
            all.push_back({Kind::MainWindow, location, state});
            all.push_back({Kind::MdiChild, location, state});
        }
        all.push_back({Kind::CodeForm, location, Normal});
        all.push_back({Kind::CodeForm, location, Maximized});
        all.push_back({Kind::Dialog, location, Normal});
    }
    return all;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(FormKindsAndLocations, RestoreAtFirstShow,
                         ::testing::ValuesIn(Scenarios()), ScenarioName);

// A restored form is laid out as a resize to its restored size would leave
// it: every layout spans its widget, the line edit its row.

namespace {

QString LayoutMisfit(QWidget *Form)
{
    QList<QWidget *> widgets = Form->findChildren<QWidget *>();
    widgets.prepend(Form);
    for (QWidget *widget : std::as_const(widgets)) {
        // The layouts an application makes (Qt's own widgets lay out their
        // parts in layouts of other rules).
        if (!widget->isVisible() || !qobject_cast<QBoxLayout *>(widget->layout()) ||
            (widget != Form && widget->isWindow()))
            continue;
        const QRect laidOut = widget->layout()->geometry();
        if (laidOut != widget->contentsRect())
            return QString("the layout of %1 \"%2\" spans %3x%4 in %5x%6")
                .arg(widget->metaObject()->className(), widget->objectName())
                .arg(laidOut.width())
                .arg(laidOut.height())
                .arg(widget->width())
                .arg(widget->height());
    }
    const auto *edit = Form->findChild<QLineEdit *>("Edit1");
    if (!edit)
        return "no Edit1";
    const QWidget *host = edit->parentWidget();
    const QMargins margins = host->layout()->contentsMargins();
    const int row = host->contentsRect().width() - margins.left() - margins.right();
    if (edit->width() != row)
        return QString("Edit1 is %1 px wide in a row of %2 px").arg(edit->width()).arg(row);
    return {};
}

} // namespace

class RestoredLayout : public ::testing::TestWithParam<Kind>
{
};

TEST_P(RestoredLayout, FitsTheRestoredSizeAtTheFirstShow)
{
    const Placed target = Target(GetParam());
    {
        FormRun first(GetParam(), hxslRegistry);
        first.Show();
        if (first.Now().State)
            first.ShowNormal();
        // Only the size matters here: where a window manager lets a dialog
        // go is its own affair.
        first.Frame->resize(target.Size);
        ASSERT_TRUE(QTest::qWaitFor([&] { return first.Frame->size() == target.Size; }, 3000))
            << "the user could not size the form";
        first.Close();
    }
    FormRun next(GetParam(), hxslRegistry);
    next.Show();
    ASSERT_EQ(next.Now().Size, target.Size);
    // Nothing but the event loop runs: no resize by the user.
    QString misfit;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (misfit = LayoutMisfit(next.Form)).isEmpty(); }, 2000))
        << misfit.toStdString();
    next.Close();
}

INSTANTIATE_TEST_SUITE_P(FormKinds, RestoredLayout,
                         ::testing::Values(Kind::UicForm, Kind::CodeForm, Kind::MainWindow,
                                           Kind::Dialog, Kind::PlainDialog, Kind::MdiChild),
                         [](const ::testing::TestParamInfo<Kind> &Info) {
                             return std::string(KindName(Info.param));
                         });

// Runs in processes of their own: the test program started again, once per
// run, over one configuration folder, on the screen of the display given.

namespace {

const char *const ChildRunVariable = "HX_PLACEMENT_RUN";
const char *const ChildConfigVariable = "HX_PLACEMENT_CONFIG";

// Starts one run of the program; Place ("x y w h") is where the user then
// puts the form. Returns where the form stood when it came up.
QString RunInOwnProcess(const QString &Display, const QString &Place = {})
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(ChildRunVariable, Place.isEmpty() ? QStringLiteral("-") : Place);
    environment.insert(ChildConfigVariable, qEnvironmentVariable("XDG_CONFIG_HOME"));
    environment.insert("DISPLAY", Display);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(
        QCoreApplication::applicationFilePath(),
        {"--gtest_also_run_disabled_tests", "--gtest_filter=PlacementChild.DISABLED_OneRun"});
    if (!child.waitForFinished(30000))
        return "timeout";
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    const qsizetype at = output.indexOf("placed: ");
    return at < 0 ? "no placement: " + output
                  : output.mid(at + 8, output.indexOf('\n', at) - at - 8).trimmed();
}

QString Screen(int Number)
{
    QString display = qEnvironmentVariable("DISPLAY");
    if (const qsizetype dot = display.lastIndexOf('.'); dot > display.lastIndexOf(':'))
        display.truncate(dot);
    return display + "." + QString::number(Number);
}

QString Text(const Placed &Value)
{
    return QString("%1,%2 %3x%4 state %5")
        .arg(Value.Position.x())
        .arg(Value.Position.y())
        .arg(Value.Size.width())
        .arg(Value.Size.height())
        .arg(int(Value.State));
}

Placed Parse(const QString &Text)
{
    const QStringList parts = QString(Text).replace(',', ' ').replace('x', ' ').split(' ');
    if (parts.size() < 6)
        return {};
    return {{parts[0].toInt(), parts[1].toInt()},
            {parts[2].toInt(), parts[3].toInt()},
            Qt::WindowStates(parts[5].toInt())};
}

} // namespace

// One run of the uic form at the registry location: shown, reported, placed
// where HX_PLACEMENT_RUN says (unless "-"), closed.
TEST(PlacementChild, DISABLED_OneRun)
{
    qputenv("XDG_CONFIG_HOME", qgetenv(ChildConfigVariable));
    hx::TRegistry::ReloadHives();
    FormRun run(Kind::UicForm, hxslRegistry);
    run.Show();
    std::cout << "placed: " << Text(run.Now()).toStdString() << std::endl;
    const QStringList place = qEnvironmentVariable(ChildRunVariable).split(' ');
    if (place.size() == 4)
        run.PlaceAsUser({place[0].toInt(), place[1].toInt()}, {place[2].toInt(), place[3].toInt()},
                        {});
    run.Close();
}

TEST(PlacementInOwnProcesses, FiveRunsComeBackWhereTheUserLeftTheForm)
{
    RunInOwnProcess(Screen(0), "250 260 500 380");
    for (int run = 2; run <= Runs; ++run) {
        const QString placed = RunInOwnProcess(Screen(0));
        std::cout << "  run " << run << ": " << placed.toStdString() << "\n";
        EXPECT_EQ(placed.toStdString(), "250,260 500x380 state 0") << "run " << run;
    }
}

// HX_XVFB_SCREENS gives the program a large first and a small second screen.
TEST(PlacementInOwnProcesses, APlaceOffTheSmallerScreenComesBackInsideIt)
{
    if (QGuiApplication::screens().size() < 2)
        GTEST_SKIP() << "needs a second, smaller screen";
    const QRect small = QGuiApplication::screens().at(1)->availableGeometry();
    ASSERT_LT(small.width(), 1000);

    // Saved far right and low on the large screen: moved in, size kept.
    RunInOwnProcess(Screen(0), "1150 850 400 300");
    Placed back = Parse(RunInOwnProcess(Screen(1)));
    std::cout << "  saved 1150,850 400x300 on the large screen, back at " << back << "\n";
    EXPECT_EQ(back.Size, QSize(400, 300));
    EXPECT_TRUE(small.contains(QRect(back.Position, back.Size))) << Text(back).toStdString();

    // Larger than the small screen: moved in and shrunk to it.
    RunInOwnProcess(Screen(0), "300 200 1000 700");
    back = Parse(RunInOwnProcess(Screen(1)));
    std::cout << "  saved 300,200 1000x700 on the large screen, back at " << back << "\n";
    EXPECT_LE(back.Size.width(), small.width());
    EXPECT_LE(back.Size.height(), small.height());
    EXPECT_TRUE(small.contains(QRect(back.Position, back.Size))) << Text(back).toStdString();

    // A place on the small screen is kept to the pixel.
    RunInOwnProcess(Screen(1), "100 80 400 300");
    EXPECT_EQ(RunInOwnProcess(Screen(1)).toStdString(), "100,80 400x300 state 0");
}

// Under a Wayland compositor, which places windows itself: size and state come
// back, run after run; the position a run cannot know leaves the stored one
// alone (run by run-under-weston.sh).

namespace {

bool OnWayland()
{
    return QGuiApplication::platformName().startsWith("wayland");
}

QString KeyOf(Kind FormKind)
{
    return QString("Software\\HxTest\\Placement\\") +
           (FormKind == Kind::UicForm ? "PlacementForm" : "MainWindowForm");
}

} // namespace

class OnAWaylandCompositor : public ::testing::TestWithParam<Kind>
{
};

TEST_P(OnAWaylandCompositor, SizeAndStateComeBackAndAKnownPositionStays)
{
    if (!OnWayland())
        GTEST_SKIP() << "needs Qt's wayland platform";
    const QString key = KeyOf(GetParam());
    {
        // Where an earlier session on X11 left the form.
        hx::TRegistry registry(hx::HKEY_CURRENT_USER);
        registry.DeleteKey(key);
        ASSERT_TRUE(registry.OpenKey(key, true));
        registry.WriteInteger("Left", 250);
        registry.WriteInteger("Top", 260);
    }
    LogCapture log(nullptr, QtWarningMsg);
    const QSize size(500, 380);
    {
        FormRun first(GetParam(), hxslRegistry);
        first.Show();
        if (first.Now().State)
            first.ShowNormal();
        first.Frame->resize(size);
        ASSERT_TRUE(QTest::qWaitFor([&first, &size] { return first.Frame->size() == size; }, 3000));
        first.Close();
    }
    for (int run = 2; run <= Runs; ++run) {
        FormRun next(GetParam(), hxslRegistry);
        next.Show();
        EXPECT_EQ(next.Frame->size(), size) << "run " << run;
        EXPECT_FALSE(next.Frame->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized));
        if (run == 3) {
            next.Frame->showMaximized();
            ASSERT_TRUE(QTest::qWaitFor([&next] { return next.Frame->isMaximized(); }, 3000));
            (void)QTest::qWaitFor([&next, &size] { return next.Frame->size() != size; }, 3000);
            next.Close();
            FormRun maximized(GetParam(), hxslRegistry);
            maximized.Show();
            EXPECT_TRUE(
                QTest::qWaitFor([&maximized] { return maximized.Frame->isMaximized(); }, 3000));
            maximized.ShowNormal();
            EXPECT_TRUE(QTest::qWaitFor(
                [&maximized, &size] { return maximized.Frame->size() == size; }, 3000))
                << maximized.Now();
            maximized.Close();
            continue;
        }
        next.Close();
    }
    hx::TRegistry registry(hx::HKEY_CURRENT_USER);
    ASSERT_TRUE(registry.OpenKey(key, false));
    EXPECT_EQ(registry.ReadInteger("Left"), 250);
    EXPECT_EQ(registry.ReadInteger("Top"), 260);
    EXPECT_EQ(registry.ReadInteger("Width"), size.width());
    EXPECT_TRUE(log.Messages.isEmpty()) << log.Lines.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(FormKinds, OnAWaylandCompositor,
                         ::testing::Values(Kind::UicForm, Kind::MainWindow),
                         [](const ::testing::TestParamInfo<Kind> &Info) {
                             return std::string(KindName(Info.param));
                         });
