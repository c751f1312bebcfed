// Bad tables and bad stored values: a clear message, no control changes, and
// nothing stored for any user changes.
#include "PrefDemoFixture.h"
#include "Table.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace {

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
        {"missing", [](PrefDemoFixture &) {}, "does not exist"},
        {"not SQLite",
         [](PrefDemoFixture &f) {
             static_cast<PrefDemoBadInput &>(f).WriteFile(QByteArray(4096, 'x'));
         },
         "is not a SQLite database"},
        {"no table",
         [](PrefDemoFixture &f) {
             static_cast<PrefDemoBadInput &>(f).Exec({"CREATE TABLE other (x)"});
         },
         "holds no table \"prefs\""},
        {"no Preferences field",
         [](PrefDemoFixture &f) {
             static_cast<PrefDemoBadInput &>(f).Exec({"CREATE TABLE prefs (UserName TEXT)"});
         },
         "has no field \"Preferences\""},
    };
    for (const BadDatabase &bad : cases) {
        SCOPED_TRACE(bad.what);
        QFile::remove(DatabasePath());
        bad.make(*this);
        const bool existed = QFile::exists(DatabasePath());
        const QByteArray before = existed ? [&] {
            QFile file(DatabasePath());
            file.open(QIODevice::ReadOnly);
            return file.readAll();
        }()
                                          : QByteArray();
        messages.clear();
        ShowWindow();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(bad.messagePart)) << messages[0].toStdString();
        EXPECT_FALSE(form->tblPreferences->Active());

        messages.clear();
        ClickSave();
        ClickRestore();
        EXPECT_EQ(messages, QStringList(2, "Cannot perform this operation on a closed table."));
        EXPECT_EQ(QFile::exists(DatabasePath()), existed);
        if (existed) {
            QFile file(DatabasePath());
            file.open(QIODevice::ReadOnly);
            EXPECT_EQ(file.readAll(), before);
        }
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
    const QByteArray good = StoredPreferences("Anna").toByteArray();
    form.reset();
    // The name table lists CheckBox1_Checked at the record that follows it.
    QByteArray misplaced = good;
    const qsizetype entry = misplaced.lastIndexOf("CheckBox1_Checked") + 17;
    misplaced[entry] = char(misplaced[entry] + 33);

    const QString noSettings = "Momentaner Stream beinhaltet keine Einstellungen";
    const QString unusable = "Nichtverwendbare Stream-Inhalte";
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
        const QList<StoredUser> before = StoredUsers();
        messages.clear();
        ShowWindow();
        SelectUser("Bernd");
        ClickRestore();
        EXPECT_EQ(messages, QStringList{message});
        EXPECT_FALSE(form->CheckBox1->isChecked());
        EXPECT_EQ(form->UpDown1->Position(), 0);
        EXPECT_EQ(form->Memo1->Lines(), QStringList{"Memo1"});
        form->close();
        const QList<StoredUser> after = StoredUsers();
        ASSERT_EQ(after.size(), before.size());
        for (int i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].name, before[i].name);
            EXPECT_EQ(after[i].preferences.toByteArray(), before[i].preferences.toByteArray());
            EXPECT_EQ(after[i].preferences.isNull(), before[i].preferences.isNull());
        }
        form.reset();
    }
}

// Unless told otherwise the form shows a handler's error in a message box.
TEST_F(PrefDemoBadInput, AHandlersErrorIsShownInAMessageBox)
{
    form = std::make_unique<TForm1>();
    QString shown;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    answer.start(10);
    form->show(); // no prefs.db here
    EXPECT_TRUE(shown.contains("prefs.db")) << shown.toStdString();
    EXPECT_TRUE(form->isVisible());
}

TEST_F(PrefDemoBadInput, ARefusedPostShowsTheTablesErrorAndKeepsTheEdit)
{
    CreateDatabase({"Anna"});
    SetPreferences("Anna", QByteArray("kept"));
    Execute({"CREATE TRIGGER refuse BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, 'refused "
             "by the file'); END"});
    ShowWindow();
    form->UpDown1->SetPosition(8);
    ClickSave();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("refused by the file")) << messages[0].toStdString();
    EXPECT_EQ(form->tblPreferences->state(), Table::State::Edit);
    EXPECT_EQ(StoredPreferences("Anna").toByteArray(), "kept");

    form->close(); // drops the edit
    EXPECT_EQ(StoredPreferences("Anna").toByteArray(), "kept");
}

TEST_F(PrefDemoBadInput, AMoveWhosePostIsRefusedStaysOnTheRecord)
{
    CreateDatabase({"Anna", "Bernd"});
    Execute({"CREATE TRIGGER refuse BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, 'refused "
             "by the file'); END"});
    ShowWindow();
    TypeInGrid("Annette");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor commits on a queued call
    const QRect bernd = form->DBGrid1->visualRect(form->DBGrid1->model()->index(1, 1));
    QTest::mouseClick(form->DBGrid1->viewport(), Qt::LeftButton, {}, bernd.center());
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("refused by the file")) << messages[0].toStdString();
    EXPECT_EQ(form->tblPreferences->CurrentRow(), 0);
    EXPECT_EQ(form->DBGrid1->currentIndex().row(), 0);
    EXPECT_EQ(form->tblPreferences->state(), Table::State::Edit);
    EXPECT_EQ(StoredUsers()[0].name, "Anna");
}
