/*
 * Checks the comma text form of a string list in both directions. One table pairs lists with the
 * exact text written for them and reads that text back. A second holds looser texts that are only
 * read, since writing their lists would give a different text.
 */
#include "core/CommaText.h"

#include <gtest/gtest.h>

using hx::FromCommaText;
using hx::ToCommaText;

struct CommaCase
{
    QStringList list;
    QString text;
};

class CommaTextWrite : public testing::TestWithParam<CommaCase>
{
};

TEST_P(CommaTextWrite, WritesAndReadsBack)
{
    EXPECT_EQ(ToCommaText(GetParam().list), GetParam().text);
    EXPECT_EQ(FromCommaText(GetParam().text), GetParam().list);
}

// An item with a blank, tab, comma or quote is quoted and its inner quotes are doubled. An empty
// item stays bare except at the end, where it needs quotes: a list of one empty item would
// otherwise look like an empty list.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommaTextWrite,
    testing::Values(CommaCase{{}, ""}, CommaCase{{""}, "\"\""}, CommaCase{{"a"}, "a"},
                    CommaCase{{"a", "b"}, "a,b"}, CommaCase{{"a b", "c"}, "\"a b\",c"},
                    CommaCase{{"a", "", "b"}, "a,,b"}, CommaCase{{"", "x"}, ",x"},
                    CommaCase{{"x,y"}, "\"x,y\""}, CommaCase{{"say \"hi\""}, "\"say \"\"hi\"\"\""},
                    CommaCase{{"tab\there"}, "\"tab\there\""}, CommaCase{{"\"q"}, "\"\"\"q\""},
                    CommaCase{{"Grüße", "ä"}, "Grüße,ä"},
                    // An empty last item survives the round trip (a memo's last
                    // empty line).
                    CommaCase{{"a b", "c,d", ""}, "\"a b\",\"c,d\",\"\""},
                    CommaCase{{"", ""}, ",\"\""}, CommaCase{{"a", "", ""}, "a,,\"\""}));

struct ReadCase
{
    QString text;
    QStringList list;
};

class CommaTextRead : public testing::TestWithParam<ReadCase>
{
};

TEST_P(CommaTextRead, Reads)
{
    EXPECT_EQ(FromCommaText(GetParam().text), GetParam().list);
}

// The \x01 literal is split so that the b does not join the hex escape, and the NUL is added as a
// QChar because a C string would end there.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommaTextRead,
    testing::Values(ReadCase{"  a ,  b  ", {"a", "b"}}, // blanks around items
                    ReadCase{"a b", {"a", "b"}},        // an unquoted blank separates
                    ReadCase{"a,b,", {"a", "b"}},       // trailing comma adds nothing
                    ReadCase{",", {""}},                // a lone comma: one empty item
                    ReadCase{"\"a b\"c", {"a b", "c"}}, // text after a closing quote
                    ReadCase{"\"open", {"open"}},       // quote never closed
                    ReadCase{"\r\n a,\x01"
                             "b",
                             {"a", "b"}}, // control characters skipped
                    ReadCase{QString("a,b") + QChar(0) + ",c", {"a", "b"}}, // NUL ends
                    ReadCase{"   ", {}}));

// The writer's quoted last item rests on this: "a," reads as one item, so an empty second one has
// to be written as a,"".
TEST(CommaText, ATrailingCommaStillAddsNoItem)
{
    EXPECT_EQ(FromCommaText("a,"), QStringList{"a"});
    EXPECT_EQ(FromCommaText(","), QStringList{""});
}
