#include "XWindows.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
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

// Runs the real Designer on a copy of the demo's form, with or without the
// package, until its window has shown and the form has been given time to
// load; then ends it.
struct DesignerRun
{
    explicit DesignerRun(bool WithPackage)
    {
        const QString form = Home.filePath(QStringLiteral("Main.ui"));
        EXPECT_TRUE(QFile::copy(QStringLiteral(HX_TEST_SOURCE_DIR "/demo/prefdemo/Main.ui"), form));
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
        Process.start(Designer, {form});
        EXPECT_TRUE(Process.waitForStarted(10000));
        QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired() && Process.state() == QProcess::Running &&
               !ClientWindowTitles().contains(QStringLiteral("Qt Designer")))
            Wait(200);
        // The form loads after the main window shows; a warning comes soon
        // after. Without the package one must come: it is waited for.
        QDeadlineTimer loaded(WithPackage ? 3000 : 30000);
        while (!loaded.hasExpired() &&
               (WithPackage || !std::any_of(Titles.cbegin(), Titles.cend(), IsWarningWindow))) {
            Wait(200);
            Titles = ClientWindowTitles();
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
