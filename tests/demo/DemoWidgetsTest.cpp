// The demo's own controls, as the bound property paths see them.
#include "Memo.h"
#include "UpDown.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

TEST(Memo, LinesRoundTripThroughTheText)
{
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
    EXPECT_EQ(memo.Lines(), (QStringList{"one", "two"}));
}

TEST(UpDown, StaysWithinItsRangeAndShowsThePositionInItsAssociate)
{
    QWidget panel;
    auto *edit = new QLineEdit(&panel);
    edit->setObjectName("Edit1");
    auto *upDown = new UpDown(&panel);
    upDown->SetAssociate("Edit1");
    EXPECT_EQ(edit->text(), "0");

    upDown->StepBy(-1);
    EXPECT_EQ(upDown->Position(), 0);
    upDown->SetPosition(99);
    upDown->StepBy(1);
    upDown->StepBy(1);
    EXPECT_EQ(upDown->Position(), 100);
    EXPECT_EQ(edit->text(), "100");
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

    const QList<std::pair<QString, int>> cases{{"17", 17}, {"150", 100}, {"-3", 0}, {"abc", 0}};
    for (const auto &[typed, position] : cases) {
        upDown->SetPosition(0);
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        EXPECT_EQ(upDown->Position(), position) << typed.toStdString();
        emit edit->editingFinished();
        EXPECT_EQ(edit->text(), QString::number(position));
    }
}
