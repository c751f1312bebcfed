/*
 * Gives each registry test an empty configuration folder, raw access to the hive files in it, and
 * a way to run an outside program. SetUp redirects XDG_CONFIG_HOME before it reloads the hives, so
 * that lookups go to the new folder. The hive helpers ask hx::TRegistry for the path and so follow
 * that redirection.
 */
#include "RegistryFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>

void RegistryFixture::SetUp()
{
    ASSERT_TRUE(FConfigHome.isValid());
    FSavedConfigHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(FConfigHome.path()));
    hx::TRegistry::ReloadHives();
}

void RegistryFixture::TearDown()
{
    hx::TRegistry::ReloadHives();
    qputenv("XDG_CONFIG_HOME", FSavedConfigHome);
}

QString RegistryFixture::HivePath(hx::RootKey Root)
{
    return hx::TRegistry::HiveFileName(Root);
}

QByteArray RegistryFixture::ReadHive(hx::RootKey Root)
{
    QFile file(HivePath(Root));
    // A hive that cannot be opened gives the same empty result as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void RegistryFixture::WriteHive(const QByteArray &Text, hx::RootKey Root)
{
    const QString path = HivePath(Root);
    // In a fresh configuration folder the hive's directory may not exist yet, and opening the file
    // would not create it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(Text);
}

bool RunTool(const QString &Program, const QStringList &Arguments, QByteArray *Output,
             int *ExitCode)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(Program, Arguments);
    // Fails both when the program does not start and when it runs longer than two minutes.
    // ExitCode is then left untouched.
    if (!process.waitForFinished(120000)) {
        if (Output)
            *Output = "could not run " + Program.toUtf8() + ": " + process.errorString().toUtf8();
        return false;
    }
    if (Output)
        *Output = process.readAll();
    if (ExitCode)
        *ExitCode = process.exitCode();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
