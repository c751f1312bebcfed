// The window driven as a user would: rows chosen in the grid, buttons clicked,
// the values checked in the file itself.
#include "PrefDemoFixture.h"
#include "Table.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>

namespace {

// Appends the value as four bytes, lowest first: 112 becomes 70 00 00 00 in hex. The cast to
// unsigned keeps the shifts free of sign extension for a negative value.
void AppendInt(QByteArray &bytes, qint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes.append(char((quint32(value) >> (8 * i)) & 0xFF));
}

// Writes the length as a four-byte integer, then the bytes with no terminator. "HX10" takes 8
// bytes, and an empty string is just four zero bytes.
void AppendString(QByteArray &bytes, const QByteArray &text)
{
    AppendInt(bytes, qint32(text.size()));
    bytes.append(text);
}

} // namespace

// Starts each test with three users who have no stored preferences and a window already shown and
// active. The database has to exist before the window is shown, because the tests expect the table
// to be open on the first user straight away.
class PrefDemoWindow : public PrefDemoFixture
{
protected:
    void SetUp() override
    {
        PrefDemoFixture::SetUp();
        CreateDatabase({"Anna", "Bernd", "Clara"});
        ShowWindow();
    }
};

TEST_F(PrefDemoWindow, OpensTheTableOnTheFirstUser)
{
    EXPECT_EQ(form->windowTitle(), "Database Sample");
    EXPECT_EQ(form->tblPreferences->state(), Table::State::Browse);
    EXPECT_EQ(form->tblPreferences->RecordCount(), 3);
    EXPECT_EQ(form->tblPreferences->CurrentRow(), 0);
    EXPECT_EQ(form->Edit1->text(), "0");
    EXPECT_EQ(form->Memo1->Lines(), QStringList{"Memo1"});
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(PrefDemoWindow, TabFollowsThePanelThenTheButtonsThenTheGrid)
{
    // The starting control is recorded before the loop, so six Tab presses give seven names. Each
    // press goes to whichever widget has the focus at that moment, as a keyboard would deliver it.
    form->CheckBox1->setFocus(Qt::TabFocusReason);
    QStringList order{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(order, (QStringList{"CheckBox1", "Edit1", "UpDown1", "Memo1", "Button2", "Button3",
                                  "DBGrid1"}));
}

// Only the check box differs from its state at start-up: its record and the
// MRU list's, nothing of the window's position or size.
TEST_F(PrefDemoWindow, SavingOnlyTheCheckBoxGivesThe112ByteValue)
{
    SelectUser("Bernd");
    Click(form->CheckBox1);
    ASSERT_TRUE(form->CheckBox1->isChecked());
    ClickSave();
    ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    QByteArray expected;
    AppendString(expected, "HX10");
    // The total size of the value comes first, then 68, the offset at which the closing index
    // starts. The header takes 8 + 4 + 4 = 16 bytes, the check box record 21 + 4 + 8 = 33 and the
    // MRUList record 11 + 4 + 4 = 19, and 16 + 33 + 19 = 68.
    AppendInt(expected, 112);
    AppendInt(expected, 68);
    AppendString(expected, "CheckBox1_Checked");
    AppendInt(expected, 1);
    AppendString(expected, "True");
    AppendString(expected, "MRUList");
    AppendInt(expected, 7);
    AppendString(expected, "");
    // The index holds the number of records, then each record's name with its offset: the check
    // box at 16, right behind the header, and MRUList at 16 + 33 = 49. It takes 4 + 25 + 15 = 44
    // bytes, which brings the value to 112. Adding a record or renaming one shifts these numbers.
    AppendInt(expected, 2);
    AppendString(expected, "CheckBox1_Checked");
    AppendInt(expected, 16);
    AppendString(expected, "MRUList");
    AppendInt(expected, 49);
    ASSERT_EQ(expected.size(), 112);

    // Compared as hex text so that a mismatch prints readable bytes. The two other users must
    // still hold NULL, which shows that the save touched the selected row alone.
    EXPECT_EQ(StoredPreferences("Bernd").toByteArray().toHex(' '), expected.toHex(' '));
    EXPECT_TRUE(StoredPreferences("Anna").isNull());
    EXPECT_TRUE(StoredPreferences("Clara").isNull());
    EXPECT_EQ(form->tblPreferences->state(), Table::State::Browse);
    EXPECT_EQ(form->tblPreferences->CurrentRow(), 1);

    // The click unchecks the box, so only a restore that really applies the stored "True" can
    // check it again.
    Click(form->CheckBox1);
    ClickRestore();
    EXPECT_TRUE(form->CheckBox1->isChecked());
    EXPECT_EQ(form->tblPreferences->state(), Table::State::Browse);
}

TEST_F(PrefDemoWindow, ANeverSavedUserRestoresNothingAndCanThenSave)
{
    SelectUser("Clara");
    // A position other than the initial 0 would reveal a failed restore that still reset the
    // controls.
    form->UpDown1->SetPosition(7);
    ClickRestore();
    EXPECT_EQ(messages, QStringList{"Momentaner Stream beinhaltet keine Einstellungen"});
    EXPECT_EQ(form->UpDown1->Position(), 7);
    EXPECT_EQ(form->Edit1->text(), "7");
    EXPECT_FALSE(form->CheckBox1->isChecked());
    // The failed restore leaves the record in the edit state; the save posts it.
    EXPECT_EQ(form->tblPreferences->state(), Table::State::Edit);

    // Emptied so that the next check sees only what the save reports, not the message of the
    // refused restore.
    messages.clear();
    ClickSave();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(form->tblPreferences->state(), Table::State::Browse);
    EXPECT_FALSE(StoredPreferences("Clara").toByteArray().isEmpty());
}

TEST_F(PrefDemoWindow, MemoLinesComeBackAsTheyWere)
{
    // Lines holding commas, quotes, outer spaces or nothing at all are the ones a comma-separated
    // text could split, trim or lose. The last case, one empty line, is a different value from a
    // memo with no lines.
    const QList<QStringList> cases{
        {"two words", "a,b", "", "  leading and trailing  ", "\"quoted\"", "Memo1"},
        {"", "after an empty first line"},
        {""},
    };
    SelectUser("Anna");
    for (const QStringList &lines : cases) {
        form->Memo1->SetLines(lines);
        ClickSave();
        // Replaces the saved lines first; otherwise a restore that did nothing would pass. The
        // same user is saved in each round, so each case also overwrites the one before.
        form->Memo1->SetLines({"something else"});
        ClickRestore();
        EXPECT_EQ(form->Memo1->Lines(), lines);
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// An empty memo differs from "Memo1" and is saved, but as an empty comma
// text, which a restore reads as nothing stored: the memo keeps what it shows.
TEST_F(PrefDemoWindow, AnEmptyMemoIsSavedAsAnEmptyList)
{
    SelectUser("Anna");
    form->Memo1->SetLines({});
    ClickSave();
    const QByteArray value = StoredPreferences("Anna").toByteArray();
    // The expected record is 4 + 11 bytes of name, 4 of the number and 4 of zero length, 23 in
    // all. It is searched for inside the value because its offset does not matter here.
    QByteArray record;
    AppendString(record, "Memo1_Lines");
    AppendInt(record, 7);
    AppendString(record, "");
    EXPECT_TRUE(value.contains(record)) << value.toHex(' ').toStdString();

    form->Memo1->SetLines({"shown"});
    ClickRestore();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(form->Memo1->Lines(), QStringList{"shown"});
}

TEST_F(PrefDemoWindow, TwoUsersKeepTheirOwnValues)
{
    SelectUser("Anna");
    // The controls keep their values when another user is selected. This click checks the box for
    // Anna, and the box is still checked when Bernd's turn comes.
    Click(form->CheckBox1);
    form->UpDown1->SetPosition(5);
    form->Memo1->SetLines({"alpha"});
    ClickSave();

    SelectUser("Bernd");
    Click(form->CheckBox1); // back to unchecked, as at start-up: not stored
    form->UpDown1->SetPosition(42);
    form->Memo1->SetLines({"beta", "gamma"});
    ClickSave();
    ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    SelectUser("Anna");
    ClickRestore();
    EXPECT_TRUE(form->CheckBox1->isChecked());
    EXPECT_EQ(form->UpDown1->Position(), 5);
    EXPECT_EQ(form->Edit1->text(), "5");
    EXPECT_EQ(form->Memo1->Lines(), QStringList{"alpha"});

    SelectUser("Bernd");
    ClickRestore();
    // Restoring Anna has just checked the box. Bernd's value has no record for it, so his restore
    // leaves it as it stands instead of returning it to its start-up state.
    EXPECT_TRUE(form->CheckBox1->isChecked()) << "Bernd stored no check box value";
    EXPECT_EQ(form->UpDown1->Position(), 42);
    EXPECT_EQ(form->Edit1->text(), "42");
    EXPECT_EQ(form->Memo1->Lines(), (QStringList{"beta", "gamma"}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_TRUE(StoredPreferences("Clara").isNull());
}

TEST_F(PrefDemoWindow, SavingTwiceReplacesTheValue)
{
    SelectUser("Anna");
    form->UpDown1->SetPosition(5);
    ClickSave();
    const QByteArray first = StoredPreferences("Anna").toByteArray();
    form->UpDown1->SetPosition(77);
    ClickSave();
    const QByteArray second = StoredPreferences("Anna").toByteArray();

    // Equal sizes for 5 and 77 show that the position is stored at a fixed width; as decimal text
    // the second value would be a byte longer. A single "HX10" shows that the new value replaced
    // the old one and was not appended to it.
    EXPECT_EQ(first.size(), second.size());
    EXPECT_NE(first, second);
    EXPECT_EQ(second.count("HX10"), 1);
    form->UpDown1->SetPosition(0);
    ClickRestore();
    EXPECT_EQ(form->UpDown1->Position(), 77);
    EXPECT_EQ(StoredUsers().size(), 3);
}

TEST_F(PrefDemoWindow, APositionTypedIntoTheEditIsSaved)
{
    SelectUser("Anna");
    form->Edit1->selectAll();
    QTest::keyClicks(form->Edit1, "33");
    // The arrow steps from the typed number, not from the position before it: 33 becomes 34.
    Click(form->UpDown1->findChildren<QWidget *>().first()); // the up arrow
    EXPECT_EQ(form->UpDown1->Position(), 34);
    ClickSave();
    form->UpDown1->SetPosition(0);
    ClickRestore();
    EXPECT_EQ(form->Edit1->text(), "34");
}

TEST_F(PrefDemoWindow, ANameTypedButNotPostedIsPostedWithTheSave)
{
    SelectUser("Clara");
    TypeInGrid("Claudia Maria Schneider-Huber"); // longer than 20
    EXPECT_EQ(form->tblPreferences->state(), Table::State::Edit);
    form->UpDown1->SetPosition(9);
    ClickSave();
    ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    const QList<StoredUser> users = StoredUsers();
    ASSERT_EQ(users.size(), 3);
    // The typed name has 29 characters and the field takes 20: "Claudia Maria " is 14, which
    // leaves room for "Schnei". Index 2 is Clara's row, since StoredUsers sorts by rowid.
    EXPECT_EQ(users[2].name, "Claudia Maria Schnei");
    EXPECT_FALSE(users[2].preferences.isNull());
}

TEST_F(PrefDemoWindow, ANameTypedButNotPostedIsDroppedByARestore)
{
    SelectUser("Anna");
    form->UpDown1->SetPosition(3);
    // Gives the later restore something to find. Without a stored value it would be refused and
    // leave the record in the edit state, as for a never saved user.
    ClickSave();
    TypeInGrid("Annette");
    ClickRestore();
    EXPECT_EQ(form->tblPreferences->state(), Table::State::Browse);
    EXPECT_EQ(StoredUsers()[0].name, "Anna");
    EXPECT_EQ(form->DBGrid1->currentIndex().data().toString(), "Anna");
}

TEST_F(PrefDemoWindow, AnUntouchedNewRowIsAbandonedAndTheSaveGoesToThePreviousUser)
{
    SelectUser("Bernd");
    // The closed message boxes leave no window active offscreen.
    QApplication::setActiveWindow(form.get());
    form->DBGrid1->setFocus();
    QTest::keyClick(form->DBGrid1, Qt::Key_Insert);
    EXPECT_EQ(form->tblPreferences->state(), Table::State::Insert);
    // The count includes the pending row, which exists only in the table so far; the file still
    // has three users after the save.
    EXPECT_EQ(form->tblPreferences->RecordCount(), 4);
    form->UpDown1->SetPosition(11);
    ClickSave();
    ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(StoredUsers().size(), 3);
    EXPECT_FALSE(StoredPreferences("Bernd").isNull());
    EXPECT_TRUE(StoredPreferences("Anna").isNull());
}

TEST_F(PrefDemoWindow, UsersAreAppendedAndDeletedInTheGrid)
{
    SelectUser("Clara");
    QTest::keyClick(form->DBGrid1, Qt::Key_Down); // past the last row: a new record
    EXPECT_EQ(form->tblPreferences->state(), Table::State::Insert);
    TypeInGrid("Dora");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor commits on a queued call
    SelectUser("Anna");                // leaving the record posts it
    EXPECT_EQ(StoredUsers().size(), 4);
    EXPECT_EQ(StoredUsers()[3].name, "Dora");

    // Called directly, so no question appears. The current record is Anna's, because selecting her
    // also posted Dora, and Bernd becomes the first user.
    form->tblPreferences->Delete(); // the grid asks first; the table deletes
    const QList<StoredUser> users = StoredUsers();
    ASSERT_EQ(users.size(), 3);
    EXPECT_EQ(users[0].name, "Bernd");
}

// Ctrl+Delete in the grid asks first and deletes only when the answer is yes;
// Insert starts a new record at the current row.
TEST_F(PrefDemoWindow, TheGridDeletesAfterAskingAndInserts)
{
    SelectUser("Bernd");
    // Asked in German, answered "Nein" and then "Ja".
    for (const QString answer : {"&Nein", "&Ja"}) {
        QString asked;
        QStringList buttons;
        // Must be queued before the key press: the message box runs its own event loop inside
        // keyClick, and the timer fires there to answer it. If no box appears, the text stays
        // empty and the check below fails.
        QTimer::singleShot(0, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                asked = box->text();
                for (QAbstractButton *button : box->buttons())
                    buttons << button->text();
                for (QAbstractButton *button : box->buttons()) {
                    if (button->text() == answer)
                        button->click();
                }
            }
        });
        QTest::keyClick(form->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(asked, "Datensatz löschen?");
        // The order of the buttons in a message box depends on the platform's style, so they are
        // compared sorted.
        buttons.sort();
        EXPECT_EQ(buttons, (QStringList{"&Ja", "&Nein"}));
    }
    QList<StoredUser> users = StoredUsers();
    ASSERT_EQ(users.size(), 2);
    EXPECT_EQ(users[0].name, "Anna");
    EXPECT_EQ(users[1].name, "Clara");

    // The closed message boxes leave no window active offscreen.
    QApplication::setActiveWindow(form.get());
    form->DBGrid1->setFocus();
    QTest::keyClick(form->DBGrid1, Qt::Key_Insert);
    EXPECT_EQ(form->tblPreferences->state(), Table::State::Insert);
    EXPECT_EQ(form->tblPreferences->RecordCount(), 3);
    TypeInGrid("Bea");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor commits on a queued call
    ClickSave();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    users = StoredUsers();
    ASSERT_EQ(users.size(), 3);
    // Bea was inserted at the current row of the grid but is last here, because StoredUsers reads
    // in rowid order.
    EXPECT_EQ(users[2].name, "Bea");
    EXPECT_FALSE(users[2].preferences.isNull());
}

TEST_F(PrefDemoWindow, ClosingTheWindowDropsAPendingNameAndClosesTheTable)
{
    SelectUser("Anna");
    TypeInGrid("Annette");
    // Closing does not destroy the window, which the fixture still owns, so its table can be asked
    // afterwards.
    form->close();
    EXPECT_FALSE(form->tblPreferences->Active());
    EXPECT_EQ(StoredUsers()[0].name, "Anna");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

using PrefDemoEmptyTable = PrefDemoFixture;

// Uses the plain fixture under another name, so no users are created beforehand and the test makes
// its own table without rows. The current row is -1 until the save adds a record, then 0.
TEST_F(PrefDemoEmptyTable, ASaveCreatesARecordWithAnEmptyName)
{
    CreateDatabase({});
    ShowWindow();
    EXPECT_EQ(form->tblPreferences->CurrentRow(), -1);
    form->UpDown1->SetPosition(12);
    ClickSave();
    ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    const QList<StoredUser> users = StoredUsers();
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(users[0].name, "");
    // The length is given because the literal contains zero bytes, at the first of which a plain
    // conversion would stop. These are the bytes AppendString gives for "HX10".
    EXPECT_EQ(users[0].preferences.toByteArray().left(8), QByteArray("\x04\0\0\0HX10", 8));
    EXPECT_EQ(form->tblPreferences->CurrentRow(), 0);

    form->UpDown1->SetPosition(0);
    ClickRestore();
    EXPECT_EQ(form->UpDown1->Position(), 12);
}

using SampleDatabaseScript = PrefDemoFixture;

TEST_F(SampleDatabaseScript, MakesAPrefsDbThatTheWindowOpensAndNeverOverwritesIt)
{
    const QString script = QStringLiteral(PREFDEMO_SCRIPTS_DIR "/make-sample-db.sh");
    // The first run creates the file and Anna then gets a marker value. The second run must also
    // exit with 0 and leave the marker in place, which a rebuilt file would not have.
    for (int run = 0; run < 2; ++run) {
        QProcess process;
        process.start("bash", {script, m_dir.path()});
        ASSERT_TRUE(process.waitForFinished(30000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        if (run == 0)
            SetPreferences("Anna", QByteArray("kept"));
    }
    EXPECT_EQ(StoredPreferences("Anna").toByteArray(), "kept");

    ShowWindow();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_GE(form->tblPreferences->RecordCount(), 3);
    form->UpDown1->SetPosition(4);
    SelectUser("Bernd");
    ClickSave();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_FALSE(StoredPreferences("Bernd").isNull());
}
