// Bad tables and bad stored values: a clear message, no control changes, and
// nothing stored for any user changes.
#include "PrefDemoFixture.h"
#include "Table.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSqlTableModel>
#include <QTest>
#include <QTimer>

namespace {

// One way to spoil the table file. The %1 in messagePart stands for the file's full path, and the
// filled text is what the form's message must begin with.
struct BadDatabase
{
    const char *what;
    std::function<void(PrefDemoFixture &)> make;
    const char *messagePart;
};

} // namespace

class PrefDemoBadInput : public PrefDemoFixture
{
public:
    // The case table's functions receive a plain PrefDemoFixture and cast it to this class to
    // reach these helpers. The cast holds because the test passes its own fixture object, which
    // derives from PrefDemoBadInput.
    QString Path() const { return DatabasePath(); }
    void Exec(const QStringList &statements) { Execute(statements); }
    void WriteFile(const QByteArray &bytes)
    {
        QFile file(DatabasePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

TEST_F(PrefDemoBadInput, ABadTableFileLeavesTheTableClosed)
{
    const QList<BadDatabase> cases{
        {"missing", [](PrefDemoFixture &) {}, "Die Tabellendatei %1 gibt es nicht."},
        {"not SQLite",
         [](PrefDemoFixture &f) {
             static_cast<PrefDemoBadInput &>(f).WriteFile(QByteArray(4096, 'x'));
         },
         "Die Datei %1 ist keine SQLite-Datenbank."},
        {"no table",
         [](PrefDemoFixture &f) {
             static_cast<PrefDemoBadInput &>(f).Exec({"CREATE TABLE other (x)"});
         },
         "Die Datei %1 enthält keine Tabelle „prefs“."},
        {"no Preferences field",
         [](PrefDemoFixture &f) {
             static_cast<PrefDemoBadInput &>(f).Exec({"CREATE TABLE prefs (UserName TEXT)"});
         },
         "Der Tabelle „prefs“ in %1 fehlt das Feld „Preferences“."},
        {"a folder",
         [](PrefDemoFixture &f) { QDir().mkdir(static_cast<PrefDemoBadInput &>(f).Path()); },
         "Die Tabellendatei %1 ist keine Datei."},
    };
    // Every message names the file by its full path and tells how to make the
    // sample database in its folder.
    const QString path = QDir::toNativeSeparators(DatabasePath());
    const QString makeIt = QString("bash scripts/make-sample-db.sh \"%1\"")
                               .arg(QDir::toNativeSeparators(m_dir.path()));
    for (const BadDatabase &bad : cases) {
        SCOPED_TRACE(bad.what);
        // Clears what the previous case left: remove takes away a file, rmdir an empty folder, and
        // each fails without effect on the other kind or on nothing. The "missing" case relies on
        // this, as its make does nothing.
        QFile::remove(DatabasePath());
        QDir().rmdir(DatabasePath());
        bad.make(*this);
        // False for the missing file and for the folder, so the bytes are compared only in the
        // cases that write a file.
        const bool existed = QFileInfo(DatabasePath()).isFile();
        const QByteArray before = existed ? [&] {
            QFile file(DatabasePath());
            file.open(QIODevice::ReadOnly);
            return file.readAll();
        }()
                                          : QByteArray();
        messages.clear();
        ShowWindow();
        ASSERT_EQ(messages.size(), 1);
        // The start names the fault and the file, the end gives the command for making a sample;
        // what stands between them is left open.
        EXPECT_TRUE(messages[0].startsWith(QString(bad.messagePart).arg(path)))
            << messages[0].toStdString();
        EXPECT_TRUE(messages[0].endsWith(makeIt)) << messages[0].toStdString();
        EXPECT_FALSE(form->tblPreferences->Active());

        messages.clear();
        ClickSave();
        ClickRestore();
        // One message from the save and the same one from the restore, hence the list of two.
        EXPECT_EQ(messages,
                  QStringList(2, QString("Die Tabelle aus %1 ist nicht geöffnet. Das Programm "
                                         "öffnet sie beim Start: Beheben Sie den Fehler, den es "
                                         "dabei meldete, und starten Sie es neu.")
                                     .arg(path)));
        // SQLite by default creates a file that is not there when it opens it. A missing file must
        // still be missing after the start, the save and the restore.
        EXPECT_EQ(QFileInfo(DatabasePath()).isFile(), existed);
        if (existed) {
            QFile file(DatabasePath());
            file.open(QIODevice::ReadOnly);
            EXPECT_EQ(file.readAll(), before);
        }
        // The window goes before the next case removes and replaces the file it was working on.
        form.reset();
    }
}

TEST_F(PrefDemoBadInput, BadStoredValuesChangeNoControlAndNoRecord)
{
    // A good value of Anna's, to cut and to damage.
    CreateDatabase({"Anna", "Bernd"});
    ShowWindow();
    form->CheckBox1->setChecked(true);
    form->UpDown1->SetPosition(9);
    ClickSave();
    ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    // The bytes come from a real save, so each damaged value below differs from a valid one only
    // in the damage named.
    const QByteArray good = StoredPreferences("Anna").toByteArray();
    form.reset();
    // The name table lists CheckBox1_Checked at the record that follows it.
    QByteArray misplaced = good;
    // The name is 17 bytes long, so entry is the byte right after its last occurrence, the one in
    // the name table. Raising that byte makes the table point to the wrong record while the
    // records themselves stay whole.
    const qsizetype entry = misplaced.lastIndexOf("CheckBox1_Checked") + 17;
    misplaced[entry] = char(misplaced[entry] + 33);

    const QString noSettings = "Momentaner Stream beinhaltet keine Einstellungen";
    const QString unusable = "Nichtverwendbare Stream-Inhalte";
    // An empty value and a null one must give the same message, yet they are stored differently.
    // The cut cases take 10 bytes off the end or keep only the first 10.
    const QList<std::tuple<const char *, QVariant, QString>> cases{
        {"empty", QByteArray(""), noSettings},
        {"null", QVariant(QMetaType::fromType<QByteArray>()), noSettings},
        {"not a settings stream", QByteArray("just some text"), noSettings},
        {"cut in the name table", good.left(good.size() - 10), unusable},
        {"cut in the header", good.left(10), unusable},
        {"record under another name", misplaced, unusable},
    };
    for (const auto &[what, value, message] : cases) {
        SCOPED_TRACE(what);
        SetPreferences("Bernd", value);
        // Taken after the bad value is stored and before the window opens, so any write by the
        // form shows up as a difference.
        const QList<StoredUser> before = StoredUsers();
        messages.clear();
        ShowWindow();
        SelectUser("Bernd");
        ClickRestore();
        EXPECT_EQ(messages, QStringList{message});
        // These are the values the controls start with. Anna's saved ones were checked and 9, so a
        // restore that got partway would be seen here.
        EXPECT_FALSE(form->CheckBox1->isChecked());
        EXPECT_EQ(form->UpDown1->Position(), 0);
        EXPECT_EQ(form->Memo1->Lines(), QStringList{"Memo1"});
        form->close();
        // Read after the close, so that a write made on closing is caught too.
        const QList<StoredUser> after = StoredUsers();
        ASSERT_EQ(after.size(), before.size());
        for (int i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].name, before[i].name);
            EXPECT_EQ(after[i].preferences.toByteArray(), before[i].preferences.toByteArray());
            // toByteArray gives an empty array for null as well as for an empty value; only isNull
            // tells whether one was turned into the other.
            EXPECT_EQ(after[i].preferences.isNull(), before[i].preferences.isNull());
        }
        form.reset();
    }
}

// A record whose first value cannot be read (its name length damaged): the
// other two values come back, and the user is told which one did not and
// that the record is as it was.
TEST_F(PrefDemoBadInput, AnUnreadableValueIsNamedAndTheOthersRestore)
{
    CreateDatabase({"Anna", "Bernd"});
    ShowWindow();
    form->CheckBox1->setChecked(true);
    form->UpDown1->SetPosition(9);
    form->Memo1->SetLines({"one", "two"});
    ClickSave();
    ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    QByteArray damaged = StoredPreferences("Anna").toByteArray();
    form.reset();
    // 11 00 00 00 is 17 with the low byte first, the length of "CheckBox1_Checked". The check
    // makes sure that the bytes replaced next are that length and not some other part of the
    // stream.
    ASSERT_EQ(damaged.mid(16, 4), QByteArray::fromHex("11000000")) << "CheckBox1_Checked first";
    // ff ff ff 7f reads as 2147483647, the largest signed 32-bit number and far more than the
    // bytes that follow.
    damaged.replace(16, 4, QByteArray::fromHex("ffffff7f"));
    SetPreferences("Bernd", damaged);
    const QList<StoredUser> before = StoredUsers();

    ShowWindow();
    SelectUser("Bernd");
    ClickRestore();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    // A restore that succeeds in part is told as a notice, not as an error, and names the value by
    // its bound path with a dot, not by the stored name with an underscore.
    EXPECT_EQ(notices,
              QStringList{QString("Diese Werte ließen sich nicht wiederherstellen: "
                                  "CheckBox1.Checked. Sie behalten, was sie zeigten; der "
                                  "Datensatz von „Bernd“ in %1 bleibt unverändert.")
                              .arg(QDir::toNativeSeparators(form->tblPreferences->FilePath()))});
    // The box was saved as checked, so staying unchecked shows that its value was not taken; 9 and
    // the two lines show that reading went on with the records after the damaged one.
    EXPECT_FALSE(form->CheckBox1->isChecked());
    EXPECT_EQ(form->UpDown1->Position(), 9);
    EXPECT_EQ(form->Memo1->Lines(), (QStringList{"one", "two"}));
    form->close();
    const QList<StoredUser> after = StoredUsers();
    ASSERT_EQ(after.size(), before.size());
    for (int i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].preferences.toByteArray(), before[i].preferences.toByteArray());
}

// Unless told otherwise the form shows a handler's error in a message box.
TEST_F(PrefDemoBadInput, AHandlersErrorIsShownInAMessageBox)
{
    // Made directly, not through the fixture's ShowWindow, so that the form's default way of
    // showing an error is what runs.
    form = std::make_unique<TForm1>();
    QString shown;
    QTimer answer;
    // The message box holds up show() in an event loop of its own, so nothing after that call
    // could close it. The timer fires inside that loop every 10 ms until it finds the box, keeps
    // its text and accepts it, which lets show() return.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    answer.start(10);
    form->show(); // no prefs.db here
    EXPECT_TRUE(shown.contains("prefs.db")) << shown.toStdString();
    // The error does not keep the window from opening.
    EXPECT_TRUE(form->isVisible());
}

// A file SQLite opens for reading only refuses every write, also for root,
// who ignores the file's mode bits.
class PrefDemoReadOnly : public PrefDemoFixture
{
protected:
    // The table is opened when the window is shown, so read-only mode has to be set between making
    // the window and showing it.
    void ShowReadOnlyWindow()
    {
        CreateWindow();
        form->tblPreferences->SetReadOnly(true);
        ShowCreatedWindow();
    }

    void ClickRow(int row)
    {
        // Column 1 holds the user's name. visualRect answers in the viewport's coordinates, which
        // is why the click goes to the viewport and not to the grid itself.
        const QRect cell = form->DBGrid1->visualRect(form->DBGrid1->model()->index(row, 1));
        QTest::mouseClick(form->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        QCoreApplication::processEvents(); // a refused move returns on a queued call
    }
};

TEST_F(PrefDemoReadOnly, ARefusedSaveSaysWhyAndKeepsTheDriversTextAsADetail)
{
    CreateDatabase({"Anna"});
    // Known bytes, so that a write that got through in spite of the refusal would be seen.
    SetPreferences("Anna", QByteArray("kept"));
    ShowReadOnlyWindow();
    form->UpDown1->SetPosition(8);
    ClickSave();
    EXPECT_EQ(messages, QStringList{QString("Die Tabellendatei %1 ist schreibgeschützt: Der "
                                            "Datensatz ließ sich nicht schreiben.")
                                        .arg(QDir::toNativeSeparators(DatabasePath()))});
    ASSERT_EQ(details.size(), 1);
    // SQLite's own words are kept as the detail, without the general "Unable to ..." phrase that
    // Qt's driver puts beside them.
    EXPECT_TRUE(details[0].contains("readonly")) << details[0].toStdString();
    EXPECT_FALSE(details[0].contains("Unable to")) << details[0].toStdString();
    // A refused write does not throw the change away: the table stays in Edit, so the user can
    // still try again or drop it.
    EXPECT_EQ(form->tblPreferences->state(), Table::State::Edit);
    EXPECT_EQ(StoredPreferences("Anna").toByteArray(), "kept");

    form->close(); // drops the edit
    EXPECT_EQ(StoredPreferences("Anna").toByteArray(), "kept");
}

// Whether a save or a typed name left the change pending, and whether the file
// refuses it for being read-only or by a trigger of its own: the first move
// stays and says how to drop the change, the second drops it and moves.
TEST_F(PrefDemoReadOnly, ARefusedMoveDoesNotHoldTheUserOnTheRecord)
{
    const QString kept = "Die Änderung bleibt erhalten: Esc verwirft sie, ebenso ein zweiter "
                         "Wechsel in eine andere Zeile.";
    // The flag picks how the write is refused and also how the change came about: true saves in a
    // read-only window, false types a name into a file whose trigger refuses updates.
    const QList<std::pair<const char *, bool>> cases{{"read-only file, pending save", true},
                                                     {"refusing trigger, typed name", false}};
    for (const auto &[what, readOnly] : cases) {
        SCOPED_TRACE(what);
        QFile::remove(DatabasePath());
        CreateDatabase({"Anna", "Bernd"});
        messages.clear();
        details.clear();
        if (readOnly) {
            ShowReadOnlyWindow();
            ClickSave();
        } else {
            // RAISE(ABORT) makes SQLite undo the UPDATE and report the given text. The file itself
            // stays writable, so this refusal has nothing to do with read-only mode.
            Execute({"CREATE TRIGGER refuse BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, "
                     "'refused by the file'); END"});
            ShowWindow();
            TypeInGrid("Annette");
            // The key goes to the widget with the focus, the editor open in the grid's cell, to
            // end the typing.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCoreApplication::processEvents(); // the editor commits on a queued call
        }
        // The refused save has already added a message in the read-only case, so the moves are
        // counted from here and not from zero.
        const qsizetype before = messages.size();
        ClickRow(1);
        ASSERT_EQ(messages.size(), before + 1);
        EXPECT_TRUE(messages.last().endsWith(kept)) << messages.last().toStdString();
        EXPECT_FALSE(messages.last().contains("Unable to")) << messages.last().toStdString();
        EXPECT_FALSE(details.last().isEmpty());
        // Table and grid each keep a current row, and both must be back on the first one;
        // otherwise the grid would mark a record other than the one being edited.
        EXPECT_EQ(form->tblPreferences->CurrentRow(), 0);
        EXPECT_EQ(form->DBGrid1->currentIndex().row(), 0);
        EXPECT_EQ(form->tblPreferences->state(), Table::State::Edit);

        // The same click again: no further message, and this time the change is dropped and the
        // move goes through.
        ClickRow(1);
        EXPECT_EQ(messages.size(), before + 1) << messages.last().toStdString();
        EXPECT_EQ(form->tblPreferences->CurrentRow(), 1);
        EXPECT_EQ(form->DBGrid1->currentIndex().row(), 1);
        EXPECT_EQ(form->tblPreferences->state(), Table::State::Browse);
        // The grid's model must show the old name again, not "Annette", and the file must hold
        // neither the typed name nor saved preferences.
        EXPECT_EQ(form->tblPreferences->Model()->index(0, 1).data().toString(), "Anna");
        EXPECT_EQ(StoredUsers()[0].name, "Anna");
        EXPECT_TRUE(StoredUsers()[0].preferences.isNull());
        form.reset();
    }
}

// After the warning, Esc drops the change at once and moving is free again.
TEST_F(PrefDemoReadOnly, EscAfterARefusedMoveDropsTheChange)
{
    CreateDatabase({"Anna", "Bernd", "Clara"});
    ShowReadOnlyWindow();
    ClickSave();
    ClickRow(1);
    // One message from the refused save, one from the refused move.
    ASSERT_EQ(messages.size(), 2);
    QTest::keyClick(form->DBGrid1, Qt::Key_Escape);
    EXPECT_EQ(form->tblPreferences->state(), Table::State::Browse);
    ClickRow(2);
    // Still two: with the change gone there is nothing left to write, so moving to Clara's row
    // succeeds at the first click.
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(form->tblPreferences->CurrentRow(), 2);
}

// Insert leaves the record as a move does: kept once, dropped the second time.
TEST_F(PrefDemoReadOnly, InsertingAfterARefusedPostIsAMoveToo)
{
    CreateDatabase({"Anna", "Bernd"});
    ShowReadOnlyWindow();
    ClickSave();
    // Insert is sent as a key to the grid, so the grid gets the focus first.
    form->DBGrid1->setFocus();
    QTest::keyClick(form->DBGrid1, Qt::Key_Insert);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].endsWith("ebenso ein zweiter Wechsel in eine andere Zeile."));
    // The first Insert adds no row; the table is still editing Anna's record.
    EXPECT_EQ(form->tblPreferences->state(), Table::State::Edit);
    QTest::keyClick(form->DBGrid1, Qt::Key_Insert);
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(form->tblPreferences->state(), Table::State::Insert);
    // Two stored records and the new row, which counts before it is posted. Nothing has been
    // written for it, so the read-only file has not refused it.
    EXPECT_EQ(form->tblPreferences->RecordCount(), 3);
}
