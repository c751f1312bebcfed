// The demo's own controls, as the bound property paths see them.
#include "FieldLengthValidator.h"
#include "Memo.h"
#include "UpDown.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

TEST(Memo, LinesRoundTripThroughTheText)
{
    // An empty list and a list holding one empty line are different values, and so are {"a"} and
    // {"a", ""}; the text has to keep each pair apart.
    const QList<QStringList> cases{{},        {""},           {"", ""},  {"a"},
                                   {"a", ""}, {"a", "", "b"}, {" x, y "}};
    for (const QStringList &lines : cases) {
        Memo memo;
        memo.SetLines(lines);
        EXPECT_EQ(memo.Lines(), lines) << memo.toPlainText().toStdString();
        EXPECT_EQ(memo.property("Lines").toStringList(), lines);
    }
}

TEST(Memo, AFinalLineBreakStartsNoLine)
{
    Memo memo;
    memo.setPlainText("one\ntwo\n");
    // Two lines, not three. Since "a\n" therefore reads as {"a"}, the list {"a", ""} of the test
    // above needs a text of its own.
    EXPECT_EQ(memo.Lines(), (QStringList{"one", "two"}));
}

TEST(UpDown, StaysWithinItsRangeAndShowsThePositionInItsAssociate)
{
    QWidget panel;
    auto *edit = new QLineEdit(&panel);
    edit->setObjectName("Edit1");
    auto *upDown = new UpDown(&panel);
    upDown->SetAssociate("Edit1");
    // Naming the associate is enough to show the position there, before any step.
    EXPECT_EQ(edit->text(), "0");

    upDown->StepBy(-1);
    EXPECT_EQ(upDown->Position(), 0);
    upDown->SetPosition(99);
    upDown->StepBy(1);
    upDown->StepBy(1);
    // 99 and two steps would make 101; the position stops at 100.
    EXPECT_EQ(upDown->Position(), 100);
    EXPECT_EQ(edit->text(), "100");
    // setProperty tells that the property exists and took the value's type, not that 250 was kept:
    // the position is still 100.
    EXPECT_TRUE(upDown->setProperty("Position", 250));
    EXPECT_EQ(upDown->Position(), 100);
}

TEST(UpDown, ANumberTypedIntoTheAssociateIsThePosition)
{
    QWidget panel;
    auto *edit = new QLineEdit(&panel);
    edit->setObjectName("Edit1");
    auto *upDown = new UpDown(&panel);
    upDown->SetAssociate("Edit1");

    // What is typed, then the position it gives: 150 is held to 100, -3 to 0, and a text that is
    // no number counts as 0.
    const QList<std::pair<QString, int>> cases{{"17", 17}, {"150", 100}, {"-3", 0}, {"abc", 0}};
    for (const auto &[typed, position] : cases) {
        upDown->SetPosition(0);
        // With all the text selected, the first key replaces the 0 that SetPosition wrote.
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        EXPECT_EQ(upDown->Position(), position) << typed.toStdString();
        // The position follows the typing, but the text is checked only after editing ends: "150"
        // has become "100" by then. The signal is emitted by hand because no Return or loss of
        // focus occurs here.
        emit edit->editingFinished();
        EXPECT_EQ(edit->text(), QString::number(position));
    }
}

// A paste or a typed key into a field's editor is cut to what the field has room
// for, at whole characters, wherever the cursor is.
TEST(FieldLengthValidator, CutsInsertionsToTheRoomLeft)
{
    const QString smiley = QString::fromUcs4(U"\U0001F600");
    struct Case
    {
        QString current;
        int selectFrom, selectLength;
        QString inserted, expected;
    };
    // The limit of 5 counts whole characters, not UTF-16 units. "ab" leaves room for 3, so three
    // of the four smileys go in, although each takes two units. Selected text frees its room: with
    // "bc" of "abcd" selected, 2 characters stay and "xyzw" is cut to "xyz".
    const QList<Case> cases{
        {"", 0, 0, QString(25, 'x'), QString(5, 'x')},
        {"ab", 1, 0, smiley + smiley + smiley + smiley, "a" + smiley + smiley + smiley + "b"},
        {"abcd", 0, 0, "xy", "xabcd"},
        {"abcd", 1, 2, "xyzw", "axyzd"},
        {"ab", 2, 0, QString(QChar(0xD83D)) + "c", "abc"}, // a broken half is never let in
    };
    for (const Case &c : cases) {
        QLineEdit edit;
        auto *validator = new FieldLengthValidator(5, &edit);
        QObject::connect(&edit, &QLineEdit::textChanged, validator,
                         &FieldLengthValidator::SetCurrentText);
        // Told directly as well, because setText with an empty text on a new, empty editor changes
        // nothing and so emits no textChanged.
        validator->SetCurrentText(c.current);
        edit.setText(c.current);
        // Set after the starting text, so that only the insertion below is put to the validator.
        edit.setValidator(validator);
        edit.setSelection(c.selectFrom, c.selectLength);
        edit.insert(c.inserted);
        EXPECT_EQ(edit.text(), c.expected)
            << c.current.toStdString() << " + " << c.inserted.toStdString();
    }
}
