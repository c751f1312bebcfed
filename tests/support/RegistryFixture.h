#pragma once

#include "hx/Registry.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Every registry test runs on hives in a fresh XDG_CONFIG_HOME, with the
// process's cached hives dropped before and after.
class RegistryFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString ConfigHome() const { return FConfigHome.path(); }
    static QString HivePath(hx::RootKey Root = hx::HKEY_CURRENT_USER);
    static QByteArray ReadHive(hx::RootKey Root = hx::HKEY_CURRENT_USER);
    static void WriteHive(const QByteArray &Text, hx::RootKey Root = hx::HKEY_CURRENT_USER);

private:
    QTemporaryDir FConfigHome;
    QByteArray FSavedConfigHome;
};

// Runs a program to its end; false (with its output in Output) when it could
// not start or did not exit with code 0.
bool RunTool(const QString &Program, const QStringList &Arguments, QByteArray *Output = nullptr,
             int *ExitCode = nullptr);
