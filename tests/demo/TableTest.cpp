// The table layer on its own: what the window relies on of open, edit, post,
// cancel and the blob stream.
#include "Table.h"

#include "BlobStream.h"
#include "DbError.h"
#include "SampleDatabase.h"
#include "TableField.h"

#include <QFile>
#include <QSqlTableModel>

// Gives each test a closed Table pointed at prefs.db. The name is relative and works because the
// base fixture makes its temporary folder the current directory. No file exists yet, so a test
// must create one before Open can succeed.
class TableLayer : public SampleDatabase
{
protected:
    void SetUp() override
    {
        SampleDatabase::SetUp();
        table.SetDatabaseName("prefs.db");
        table.SetTableName("prefs");
        table.SetRequiredFields({"UserName", "Preferences"});
        table.SetFieldSize("UserName", 20);
    }

    // Writes straight into the model at the current row, without calling Edit first.
    // CloseDropsAPendingEdit depends on this: setData alone has to bring the table into the Edit
    // state.
    void SetName(const QString &name)
    {
        QSqlTableModel *model = table.Model();
        model->setData(model->index(table.CurrentRow(), model->fieldIndex("UserName")), name);
    }

    Table table;
    // Holds the address of table, so it must stay declared after it: members are built in this
    // order and destroyed in reverse.
    TableField preferences{&table, "Preferences"};
};

TEST_F(TableLayer, OpenNeverCreatesTheFile)
{
    EXPECT_THROW(table.Open(), DbError);
    EXPECT_FALSE(table.Active());
    // Checked as well as the throw, because an Open that failed only after leaving an empty file
    // behind would pass the first check.
    EXPECT_FALSE(QFile::exists(DatabasePath()));
    EXPECT_THROW(table.Edit(), DbError);
}

TEST_F(TableLayer, EditOfAnEmptyTableStartsANewRecordAndCancelDropsIt)
{
    CreateDatabase({});
    table.Open();
    // With no row to edit, Edit adds one: the count goes from 0 to 1, stays 1 on the second Edit
    // and is back to 0 after Cancel.
    table.Edit();
    EXPECT_EQ(table.state(), Table::State::Insert);
    EXPECT_EQ(table.RecordCount(), 1);
    table.Edit(); // no effect while inserting
    EXPECT_EQ(table.RecordCount(), 1);
    table.Cancel();
    EXPECT_EQ(table.state(), Table::State::Browse);
    EXPECT_EQ(table.RecordCount(), 0);
    EXPECT_TRUE(StoredUsers().isEmpty());
}

TEST_F(TableLayer, StreamsNeedTheEditStateAndWorkOnTheFieldsBytes)
{
    CreateDatabase({"Anna"});
    SetPreferences("Anna", QByteArray("old value"));
    table.Open();
    // The table is open but still in the Browse state, and that alone must make the constructor
    // throw.
    EXPECT_THROW(BlobStream(preferences, BlobStream::Mode::ReadWrite), DbError);

    table.Edit();
    {
        BlobStream stream(preferences, BlobStream::Mode::ReadWrite);
        EXPECT_EQ(stream.pos(), 0);
        EXPECT_EQ(stream.readAll(), "old value");
    }
    {
        // Write mode starts from nothing, while ReadWrite above keeps the old bytes and begins at
        // position 0.
        BlobStream stream(preferences, BlobStream::Mode::Write);
        EXPECT_EQ(stream.size(), 0);
        stream.write("new");
        preferences.SetModified(true);
        // The stream's destructor has not run yet, so the bytes must already have reached the
        // field when write returns.
        table.Post(); // while the stream is still open
    }
    EXPECT_EQ(StoredPreferences("Anna").toByteArray(), "new");
}

TEST_F(TableLayer, AStreamWithoutModifiedWritesNothing)
{
    CreateDatabase({"Anna"});
    SetPreferences("Anna", QByteArray("kept"));
    table.Open();
    table.Edit();
    {
        BlobStream stream(preferences, BlobStream::Mode::Write);
        stream.write("lost");
    }
    // Without SetModified the post succeeds but leaves the stored bytes alone, even though the
    // stream took "lost".
    table.Post();
    EXPECT_EQ(StoredPreferences("Anna").toByteArray(), "kept");
}

TEST_F(TableLayer, ANameLongerThanTheFieldIsRefusedAndTheEditStays)
{
    CreateDatabase({"Anna"});
    table.Open();
    table.Edit();
    // One character over the field size of 20 set in SetUp. The refused post keeps the Edit state,
    // so the name can be corrected and posted again; exactly 20 is accepted.
    SetName(QString(21, 'x'));
    EXPECT_THROW(table.Post(), DbError);
    EXPECT_EQ(table.state(), Table::State::Edit);
    SetName(QString(20, 'x'));
    table.Post();
    EXPECT_EQ(StoredUsers()[0].name, QString(20, 'x'));
}

TEST_F(TableLayer, NamesAreValuesNeverSql)
{
    CreateDatabase({"Anna", "Bernd"});
    table.Open();
    table.Edit();
    // The quote would end an SQL literal if the name were pasted into a statement. At 19
    // characters it stays within the limit of 20, so Post cannot refuse it for its length.
    const QString name = "x';DROP TABLE prefs";
    SetName(name);
    table.Post();
    const QList<StoredUser> users = StoredUsers();
    ASSERT_EQ(users.size(), 2);
    EXPECT_EQ(users[0].name, name);
    EXPECT_EQ(users[1].name, "Bernd");
}

TEST_F(TableLayer, CloseDropsAPendingEdit)
{
    CreateDatabase({"Anna"});
    table.Open();
    SetName("Annette");
    EXPECT_EQ(table.state(), Table::State::Edit);
    table.Close();
    EXPECT_EQ(StoredUsers()[0].name, "Anna");
    // Opening again must read the file's value, not a leftover of the dropped edit.
    table.Open();
    EXPECT_EQ(table.FieldValue("UserName").toString(), "Anna");
}

// Without a key a record is found by its values: one that another record
// matches in every field is refused, so that the other user's record stays.
TEST_F(TableLayer, AKeylessTableNeverChangesADuplicateRecord)
{
    // The two Anna rows are equal in both fields, so no condition on values can tell them apart;
    // Bernd's row is unique.
    Execute({"CREATE TABLE prefs (UserName TEXT, Preferences BLOB)",
             "INSERT INTO prefs (UserName) VALUES ('Anna')",
             "INSERT INTO prefs (UserName) VALUES ('Anna')",
             "INSERT INTO prefs (UserName) VALUES ('Bernd')"});
    table.Open();
    table.Edit();
    {
        BlobStream stream(preferences, BlobStream::Mode::Write);
        stream.write("mine");
        preferences.SetModified(true);
        EXPECT_THROW(table.Post(), DbError);
    }
    EXPECT_EQ(table.state(), Table::State::Edit);
    // The refused post left the edit pending, so it is dropped before Delete is tried on the same
    // ambiguous row.
    table.Cancel();
    EXPECT_THROW(table.Delete(), DbError);
    QList<StoredUser> users = StoredUsers();
    ASSERT_EQ(users.size(), 3);
    EXPECT_TRUE(users[0].preferences.isNull());
    EXPECT_TRUE(users[1].preferences.isNull());

    // A record of its own is changed alone.
    table.MoveTo(2);
    table.Edit();
    {
        BlobStream stream(preferences, BlobStream::Mode::Write);
        stream.write("mine");
        preferences.SetModified(true);
        table.Post();
    }
    users = StoredUsers();
    EXPECT_EQ(users[2].preferences.toByteArray(), "mine");
    EXPECT_TRUE(users[0].preferences.isNull());
    // The row now holds "mine", so Delete has to find it by the posted value and not by the null
    // it was loaded with. The count drops from 3 to 2.
    table.Delete();
    EXPECT_EQ(StoredUsers().size(), 2);
}
