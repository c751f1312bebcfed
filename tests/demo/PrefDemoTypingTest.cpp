// What a user types and sees: names in the grid, the keys of Edit1, the focus
// marks and the captions at the window's font.
#include "PrefDemoFixture.h"
#include "Table.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QTest>

namespace {

const QString Smiley = QString::fromUcs4(U"\U0001F600");

// One key that produces Text, as a keyboard or an input method delivers a
// character outside the Basic Multilingual Plane: a single event, both halves.
void TypeText(QWidget *widget, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

} // namespace

class PrefDemoTyping : public PrefDemoFixture
{
protected:
    // The bytes SQLite holds for a user's name, read by another client.
    QList<QByteArray> StoredNameBytes()
    {
        QList<QByteArray> names;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "typing-oracle");
            db.setDatabaseName(DatabasePath());
            EXPECT_TRUE(db.open());
            QSqlQuery query(db);
            EXPECT_TRUE(query.exec("SELECT CAST(UserName AS BLOB) FROM prefs ORDER BY rowid"));
            while (query.next())
                names << query.value(0).toByteArray();
        }
        QSqlDatabase::removeDatabase("typing-oracle");
        return names;
    }

    // Opens the name editor of the current row with F2, as a user would.
    QLineEdit *OpenNameEditor()
    {
        QTest::keyClick(form->DBGrid1, Qt::Key_F2);
        return qobject_cast<QLineEdit *>(QApplication::focusWidget());
    }

    void Commit(QLineEdit *editor)
    {
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the editor commits on a queued call
    }

    QImage Picture(QWidget *widget) { return widget->grab().toImage(); }
};

// Twenty characters are twenty, whatever their UTF-16 length; a character that
// does not fit is left out whole, and the file holds valid UTF-8.
TEST_F(PrefDemoTyping, NamesAreLimitedByCharactersAndStoredAsUtf8)
{
    const QString nineteen = "abcdefghijklmnopqrs";
    const QList<std::tuple<const char *, QStringList, QString>> cases{
        {"the smiley is the 20th character", {nineteen, Smiley}, nineteen + Smiley},
        {"no room left for the smiley", {nineteen + "t", Smiley}, nineteen + "t"},
        {"nothing after the smiley at the limit", {nineteen, Smiley, "u"}, nineteen + Smiley},
        {"a smiley at the start", {Smiley, nineteen, "t"}, Smiley + nineteen},
    };
    for (const auto &[what, keys, expected] : cases) {
        SCOPED_TRACE(what);
        CreateDatabase({"Anna"});
        ShowWindow();
        QLineEdit *editor = OpenNameEditor();
        ASSERT_TRUE(editor);
        editor->selectAll();
        for (const QString &key : keys) {
            if (key.size() == 2 && key[0].isHighSurrogate())
                TypeText(editor, key);
            else
                QTest::keyClicks(editor, key);
        }
        EXPECT_EQ(editor->text(), expected);
        Commit(editor);
        ClickSave();
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

        const QByteArray bytes = StoredNameBytes().value(0);
        EXPECT_EQ(bytes, expected.toUtf8());
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = utf8.decode(bytes);
        EXPECT_FALSE(utf8.hasError()) << bytes.toHex(' ').toStdString();
        EXPECT_EQ(decoded, expected);
        form.reset();
        QFile::remove(DatabasePath());
    }
}

// A name that another program stored, longer than the field, is shown whole;
// opening and leaving its editor without typing neither rewrites it nor stops
// the user's settings from being saved.
TEST_F(PrefDemoTyping, AnUneditedLongNameIsNeverRewritten)
{
    const QString longName = QString(300, 'L') + Smiley;
    CreateDatabase({"Anna"});
    Execute({QString("UPDATE prefs SET UserName = '%1'").arg(longName)});
    const QByteArray before = StoredNameBytes().value(0);
    ShowWindow();
    QLineEdit *editor = OpenNameEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), longName);
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, "x"); // no room: not taken
    EXPECT_EQ(editor->text(), longName);
    Commit(editor);
    form->UpDown1->SetPosition(5);
    ClickSave();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(StoredNameBytes().value(0), before);
    EXPECT_FALSE(StoredPreferences(longName).isNull());
}

// A long name the user shortens but not enough is refused with the field's
// size, and the change stays to be finished.
TEST_F(PrefDemoTyping, ALongNameShortenedTooLittleIsRefused)
{
    CreateDatabase({"Anna"});
    Execute({QString("UPDATE prefs SET UserName = '%1'").arg(QString(30, 'L'))});
    ShowWindow();
    QLineEdit *editor = OpenNameEditor();
    ASSERT_TRUE(editor);
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClick(editor, Qt::Key_Backspace);
    Commit(editor);
    ClickSave();
    EXPECT_EQ(messages, QStringList{"Das Feld „UserName“ fasst höchstens 20 Zeichen. Kürzen Sie "
                                    "den Text oder verwerfen Sie die Änderung mit Esc."});
    EXPECT_EQ(form->tblPreferences->state(), Table::State::Edit);
    EXPECT_EQ(StoredUsers()[0].name, QString(30, 'L'));
}

// Up and Down in Edit1 step the up-down within 0..100 and do not wrap; a number
// typed first is where the steps start.
TEST_F(PrefDemoTyping, ArrowKeysInEdit1StepTheUpDown)
{
    CreateDatabase({"Anna"});
    ShowWindow();
    form->Edit1->setFocus();
    const QList<std::tuple<int, Qt::Key, int, int>> cases{
        {0, Qt::Key_Up, 3, 3},   {0, Qt::Key_Down, 1, 0},   {99, Qt::Key_Up, 2, 100},
        {1, Qt::Key_Down, 2, 0}, {50, Qt::Key_Down, 5, 45},
    };
    for (const auto &[start, key, times, expected] : cases) {
        form->UpDown1->SetPosition(start);
        for (int i = 0; i < times; ++i)
            QTest::keyClick(form->Edit1, key);
        EXPECT_EQ(form->UpDown1->Position(), expected) << start << " " << times;
        EXPECT_EQ(form->Edit1->text(), QString::number(expected));
    }
    form->Edit1->selectAll();
    QTest::keyClicks(form->Edit1, "42");
    QTest::keyClick(form->Edit1, Qt::Key_Up);
    EXPECT_EQ(form->UpDown1->Position(), 43);
    EXPECT_EQ(form->Edit1->text(), "43");
}

// Tabbing to the up-down or to the grid draws a dotted frame inside it (the
// grid's inside its current cell), in the colour of the text there.
TEST_F(PrefDemoTyping, TheUpDownAndTheGridShowWhenTheyHaveTheFocus)
{
    CreateDatabase({"Anna", "Bernd"});
    ShowWindow();
    DbGrid *grid = form->DBGrid1;
    struct Mark
    {
        QWidget *control;
        QWidget *painted;
        std::function<QRect()> frame;
        QColor colour;
    };
    const QList<Mark> marks{
        {form->UpDown1, form->UpDown1, [&] { return form->UpDown1->rect().adjusted(1, 1, -2, -2); },
         form->UpDown1->palette().color(QPalette::ButtonText)},
        {grid, grid->viewport(),
         [&] { return grid->visualRect(grid->currentIndex()).adjusted(1, 1, -2, -2); },
         grid->palette().color(QPalette::HighlightedText)},
    };
    // Pixels of the mark's colour along the top edge of its frame.
    auto markPixels = [](const QImage &image, const QRect &frame, const QColor &colour) {
        int count = 0;
        for (int x = frame.left(); x <= frame.right(); ++x)
            count += image.pixelColor(x, frame.top()) == colour;
        return count;
    };
    for (const Mark &mark : marks) {
        SCOPED_TRACE(mark.control->objectName().toStdString());
        form->CheckBox1->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        const QImage without = Picture(mark.painted);
        while (QApplication::focusWidget() != mark.control) {
            QWidget *before = QApplication::focusWidget();
            QTest::keyClick(before, Qt::Key_Tab);
            ASSERT_NE(QApplication::focusWidget(), before);
        }
        QCoreApplication::processEvents();
        const QImage with = Picture(mark.painted);
        const QRect frame = mark.frame();
        EXPECT_EQ(markPixels(without, frame, mark.colour), 0);
        EXPECT_GE(markPixels(with, frame, mark.colour), frame.width() / 3);
    }
}

// Every caption fits its control at the window's font, with the control's
// margins: the button's own idea of its width is within the designed width.
TEST_F(PrefDemoTyping, CaptionsFitTheirControls)
{
    CreateDatabase({"Anna"});
    ShowWindow();
    for (QAbstractButton *button : {static_cast<QAbstractButton *>(form->Button1),
                                    static_cast<QAbstractButton *>(form->Button2),
                                    static_cast<QAbstractButton *>(form->Button3),
                                    static_cast<QAbstractButton *>(form->CheckBox1)}) {
        EXPECT_LE(button->sizeHint().width(), button->width()) << button->text().toStdString();
    }
    for (QLabel *label : {form->Label1, form->Label2})
        EXPECT_LE(label->sizeHint().width(), label->width()) << label->text().toStdString();
    EXPECT_EQ(form->Button3->width(), 120);
    EXPECT_EQ(form->Button3->text(), "Restore User Settings");
}
