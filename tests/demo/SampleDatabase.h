#pragma once

#include <gtest/gtest.h>
#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

// One user's record as the file holds it.
struct StoredUser
{
    QString name;
    QVariant preferences; // null when nothing was stored
};

// A fresh working folder, made the current directory, in which a test makes a
// real prefs.db and reads it back outside the program.
class SampleDatabase : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The usual table: "prefs" with a key, UserName and Preferences.
    void CreateDatabase(const QStringList &users);
    // Runs statements on the file, outside the program.
    void Execute(const QStringList &statements);
    void SetPreferences(const QString &user, const QVariant &value);
    QList<StoredUser> StoredUsers();
    QVariant StoredPreferences(const QString &user);
    QString DatabasePath() const;

    QTemporaryDir m_dir;
    QString m_oldCurrent;
};
