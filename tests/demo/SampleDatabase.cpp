/*
 * Gives each test its own folder with a prefs.db, and reads and writes that file through a
 * separate SQLite connection, so results are checked independently of the window. Each access
 * opens the connection under one fixed name and removes it again, so accesses must not be nested.
 * SetUp has to run first, since it makes the folder the working folder.
 */
#include "SampleDatabase.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const char *const Connection = "prefdemo-test-oracle";

} // namespace

void SampleDatabase::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    // Configuration that follows the XDG rules goes into the test's folder, not the user's own.
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
    m_oldCurrent = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
}

void SampleDatabase::TearDown()
{
    QDir::setCurrent(m_oldCurrent);
}

QString SampleDatabase::DatabasePath() const
{
    return m_dir.filePath(QStringLiteral("prefs.db"));
}

void SampleDatabase::Execute(const QStringList &statements)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Connection);
        db.setDatabaseName(DatabasePath());
        ASSERT_TRUE(db.open());
        for (const QString &statement : statements) {
            QSqlQuery query(db);
            ASSERT_TRUE(query.exec(statement)) << query.lastError().text().toStdString();
        }
    }
    // Comes after the inner block because Qt requires the connection's database and query objects
    // to be gone before it is removed.
    QSqlDatabase::removeDatabase(Connection);
}

void SampleDatabase::CreateDatabase(const QStringList &users)
{
    // SQLite does not enforce the 20 in TEXT(20), so tests can store longer names. Preferences
    // stays NULL for new users, which stands for never saved.
    QStringList statements{QStringLiteral("CREATE TABLE prefs (ID INTEGER PRIMARY KEY, UserName "
                                          "TEXT(20) NOT NULL DEFAULT '', Preferences BLOB)")};
    for (const QString &user : users)
        statements << QStringLiteral("INSERT INTO prefs (UserName) VALUES ('%1')").arg(user);
    Execute(statements);
}

void SampleDatabase::SetPreferences(const QString &user, const QVariant &value)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Connection);
        db.setDatabaseName(DatabasePath());
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        query.prepare(QStringLiteral("UPDATE prefs SET Preferences = ? WHERE UserName = ?"));
        // Binding stores a byte array as it is, zero bytes included.
        query.addBindValue(value);
        query.addBindValue(user);
        ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase(Connection);
}

QList<StoredUser> SampleDatabase::StoredUsers()
{
    QList<StoredUser> users;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Connection);
        db.setDatabaseName(DatabasePath());
        // EXPECT rather than ASSERT, which can only be used in functions returning void.
        EXPECT_TRUE(db.open());
        QSqlQuery query(db);
        EXPECT_TRUE(
            query.exec(QStringLiteral("SELECT UserName, Preferences FROM prefs ORDER BY rowid")));
        while (query.next())
            users.append({query.value(0).toString(), query.value(1)});
    }
    QSqlDatabase::removeDatabase(Connection);
    return users;
}

QVariant SampleDatabase::StoredPreferences(const QString &user)
{
    for (const StoredUser &stored : StoredUsers()) {
        if (stored.name == user)
            return stored.preferences;
    }
    // An unknown user also yields a null value; the recorded failure tells it apart from a user
    // without preferences.
    ADD_FAILURE() << "no user " << user.toStdString();
    return {};
}
