#include "XWindows.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

using namespace PackageTest;

namespace {

const QString Designer = QStringLiteral("/usr/lib/qt6/bin/designer");

// Designer shows the warnings of loading a form in a window of this title.
bool IsWarningWindow(const QString &Title)
{
    return Title.startsWith(QLatin1String("Designer - warning"));
}

void Wait(int Milliseconds)
{
    QDeadlineTimer deadline(Milliseconds);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(50);
    }
}

// Runs the real Designer on copies of the forms (the demo's form unless told),
// with or without the package, until its window has shown and the forms have
// been given time to load, or until Use, given, is done with it; then ends it.
struct DesignerRun
{
    explicit DesignerRun(bool WithPackage,
                         const QStringList &Forms = {QStringLiteral(HX_TEST_SOURCE_DIR
                                                                    "/demo/prefdemo/Main.ui")},
                         const std::function<void(DesignerRun &)> &Use = {})
    {
        QStringList forms;
        for (const QString &source : Forms) {
            forms << Home.filePath(QFileInfo(source).fileName());
            EXPECT_TRUE(QFile::copy(source, forms.last()));
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), Home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), Home.filePath(QStringLiteral(".config")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("1"));
        env.remove(QStringLiteral("QT_PLUGIN_PATH"));
        // Designer's own texts (its window titles) in English, whatever the
        // user's language.
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        env.remove(QStringLiteral("LANGUAGE"));
        if (WithPackage)
            env.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(HX_PLUGIN_BUILD_DIR));
#ifdef HX_DESIGNER_PRELOAD
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(HX_DESIGNER_PRELOAD));
#endif
        Process.setProcessEnvironment(env);
        Process.start(Designer, forms);
        EXPECT_TRUE(Process.waitForStarted(10000));
        QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired() && Process.state() == QProcess::Running &&
               !ClientWindowTitles().contains(QStringLiteral("Qt Designer")))
            Wait(200);
        if (Use) {
            Use(*this);
        } else {
            // The form loads after the main window shows; a warning comes soon
            // after. Without the package one must come: it is waited for.
            QDeadlineTimer loaded(WithPackage ? 3000 : 30000);
            while (!loaded.hasExpired() &&
                   (WithPackage || !std::any_of(Titles.cbegin(), Titles.cend(), IsWarningWindow))) {
                Wait(200);
                Titles = ClientWindowTitles();
            }
        }
        Titles = ClientWindowTitles();
        if (const QByteArray shot = qgetenv("HX_DESIGNER_SCREENSHOT");
            WithPackage && !shot.isEmpty())
            GrabScreen().save(QString::fromLocal8Bit(shot));
        Process.kill();
        Process.waitForFinished(10000);
        Output = QString::fromLocal8Bit(Process.readAllStandardError() +
                                        Process.readAllStandardOutput());
    }

    QTemporaryDir Home;
    QProcess Process;
    QStringList Titles;
    QString Output;
};

} // namespace

TEST(RealDesigner, LoadsThePackageAndOpensTheDemoFormWithoutAWarning)
{
    DesignerRun run(true);
    ASSERT_TRUE(run.Titles.contains(QStringLiteral("Qt Designer"))) << run.Output.toStdString();
    EXPECT_TRUE(run.Output.contains(
        QRegularExpression(QStringLiteral("plugins/designer/libhxset\\.so\" loaded library"))))
        << run.Output.toStdString();
    for (const QString &title : run.Titles)
        EXPECT_FALSE(IsWarningWindow(title)) << title.toStdString();
    // Opening Designer and the form touched none of the developer's settings.
    EXPECT_FALSE(QFileInfo::exists(run.Home.filePath(QStringLiteral(".config/hxsettings"))));
    // Warnings that Designer prints instead of showing them.
    for (const QString &line : run.Output.split(u'\n')) {
        EXPECT_FALSE(line.contains(QLatin1String("WARNING")) ||
                     line.contains(QLatin1String("could not be read")) ||
                     line.startsWith(QLatin1String("Designer:")))
            << line.toStdString();
    }
}

// The check above sees Designer's warnings: without the package the demo's
// form warns.
TEST(RealDesigner, WithoutThePackageTheDemoFormWarns)
{
    const QString installed =
        QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/designer/libhxset.so");
    if (QFile::exists(installed))
        GTEST_SKIP() << "the package is installed in Qt's own plugin folder";
    DesignerRun run(false);
    ASSERT_TRUE(run.Titles.contains(QStringLiteral("Qt Designer"))) << run.Output.toStdString();
    EXPECT_TRUE(std::any_of(run.Titles.cbegin(), run.Titles.cend(), IsWarningWindow))
        << run.Titles.join(u'|').toStdString();
}

namespace {

// Waits, up to Milliseconds, until Done says so.
bool WaitUntil(int Milliseconds, const std::function<bool()> &Done)
{
    QDeadlineTimer deadline(Milliseconds);
    while (!Done()) {
        if (deadline.hasExpired())
            return false;
        Wait(200);
    }
    return true;
}

QString ReadFile(const QString &Path)
{
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The XML of the widget Name in a saved form.
QString WidgetXml(const QString &Ui, const QString &Name)
{
    const qsizetype start = Ui.indexOf(QStringLiteral("name=\"%1\"").arg(Name));
    return start < 0 ? QString()
                     : Ui.mid(start, Ui.indexOf(QLatin1String("</widget>"), start) - start);
}

} // namespace

// A form settings component copied with the mouse and keyboard and pasted
// onto another form that has an application component of the name it links
// to: Designer shows its warning window, and the saved form links it to
// nothing.
TEST(RealDesigner, APasteOntoAnotherFormWarnsThatTheLinkIsDropped)
{
    if (!XInputAvailable())
        GTEST_SKIP() << "libX11 or libXtst is not installed";
    bool copied = false, active = false, warned = false, saved = false;
    QString other;
    DesignerRun run(
        true,
        {QStringLiteral(HX_TEST_SOURCE_DIR "/tests/package/PasteSource.ui"),
         QStringLiteral(HX_TEST_SOURCE_DIR "/tests/package/OtherForm.ui")},
        [&](DesignerRun &Run) {
            // Where Designer puts the two forms on this screen: fstPasted's
            // glyph on the first, a free place on the second below any window
            // it opens.
            const QPoint glyph(308, 126), free(300, 600);
            const QString path = Run.Home.filePath(QStringLiteral("OtherForm.ui"));
            // Clicked and copied until the form has loaded.
            copied = WaitUntil(30000, [&] {
                ClickAt(glyph);
                PressKey('c', true);
                Wait(200);
                return QGuiApplication::clipboard()->text().contains(QLatin1String("fstPasted"));
            });
            // Pasted once Designer shows the second form as the active one:
            // its title bar changes.
            const QRect titleBar(270, 312, 300, 10);
            const QImage inactive = GrabScreen().copy(titleBar);
            ClickAt(free);
            active = WaitUntil(20000, [&] { return GrabScreen().copy(titleBar) != inactive; });
            PressKey('v', true);
            warned = WaitUntil(20000, [] {
                const QStringList titles = ClientWindowTitles();
                return std::any_of(titles.cbegin(), titles.cend(), IsWarningWindow);
            });
            ClickAt(free);
            PressKey('s', true);
            saved = WaitUntil(20000, [&] {
                other = ReadFile(path);
                return other.contains(QLatin1String("fstPasted"));
            });
        });
    ASSERT_TRUE(copied) << run.Output.toStdString();
    EXPECT_TRUE(active);
    EXPECT_TRUE(warned) << run.Titles.join(u'|').toStdString();
    ASSERT_TRUE(saved) << run.Output.toStdString();
    EXPECT_FALSE(
        WidgetXml(other, QStringLiteral("fstPasted")).contains(QLatin1String("AppSettingsCtrl")))
        << other.toStdString();
}

namespace {

// The saved top-left corner of the widget Name, if the form has it.
std::optional<QPoint> SavedPosition(const QString &Ui, const QString &Name)
{
    const QString xml = WidgetXml(Ui, Name);
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("<x>(-?\\d+)</x>\\s*<y>(-?\\d+)</y>")).match(xml);
    if (!match.hasMatch())
        return std::nullopt;
    return QPoint(match.captured(1).toInt(), match.captured(2).toInt());
}

} // namespace

// A form settings component dragged from the widget box onto the top-left
// corner of a form without a layout, where a button and an application
// component sit: it settles past them, and one Undo takes the drop back whole.
TEST(RealDesigner, AGlyphDroppedAtTheTopLeftCornerKeepsOffTheWidgetsThere)
{
    if (!XInputAvailable())
        GTEST_SKIP() << "libX11 or libXtst is not installed";
    std::optional<QPoint> dropped;
    bool filtered = false, undone = false;
    const auto use = [&](DesignerRun &Run) {
        // Where Designer puts its widget box's filter, the top of its list,
        // the one entry the filter leaves there, and the form's top-left
        // corner on this screen.
        const QPoint filter(125, 110), entry(84, 154), corner(268, 105);
        const QRect list(0, 125, 240, 45);
        const QString path = Run.Home.filePath(QStringLiteral("OtherForm.ui"));
        // Typed in until the widget box shows what the filter leaves.
        filtered = WaitUntil(30000, [&] {
            ClickAt(filter);
            Wait(300);
            const QImage before = GrabScreen().copy(list);
            PressKey('a', true);
            for (const char letter : {'h', 'x', 'f', 'o', 'r', 'm'})
                PressKey(letter, false);
            return WaitUntil(2000, [&] { return GrabScreen().copy(list) != before; });
        });
        if (!filtered)
            return;
        DragTo(entry, corner);
        // The glyph moves just after the drop: saved until the file has it
        // off the corner, or the time is up.
        WaitUntil(20000, [&] {
            PressKey('s', true);
            return WaitUntil(1000, [&] {
                dropped = SavedPosition(ReadFile(path), QStringLiteral("hxFormSettings"));
                return dropped && *dropped != QPoint(0, 0);
            });
        });
        if (!dropped)
            return;
        PressKey('z', true);
        PressKey('s', true);
        undone = WaitUntil(20000, [&] {
            return !ReadFile(path).contains(QLatin1String("THxFormSettings\" name"));
        });
    };
    DesignerRun run(true, {QStringLiteral(HX_TEST_SOURCE_DIR "/tests/package/OtherForm.ui")}, use);
    ASSERT_TRUE(filtered);
    ASSERT_TRUE(dropped) << run.Output.toStdString();
    // Past the button (100 wide) and the application component (64 wide at
    // 110), on the 10-pixel grid.
    EXPECT_EQ(*dropped, QPoint(180, 0));
    EXPECT_TRUE(undone);
}
