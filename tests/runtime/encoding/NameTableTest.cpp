/*
 * Checks a table that maps names to the index of their first entry, ignoring letter case, and
 * keeps a position beside each name. One test runs short lists of lookups in different orders
 * against a small table with a duplicate name. The other adds 5000 entries with lookups in
 * between, reads them all back and then clears the table.
 */
#include "THxNameTable.h"

#include <gtest/gtest.h>
#include <QStringList>

using namespace HxSetting;

namespace {

// Positions start at 100, so a position returned in place of an index would not match the expected
// results.
THxNameTable TableOf(const QStringList &Names)
{
    THxNameTable table;
    for (qsizetype i = 0; i < Names.size(); ++i)
        table.Add(Names.at(i), qint32(100 + i));
    return table;
}

} // namespace

// Lookups in the order the entries were written, out of it, and mixed: each
// finds the first entry of its name, whatever the letter case, and a name
// that is not there is not found.
TEST(NameTable, FindsTheFirstEntryOfANameInAnyOrderOfLookups)
{
    // The first and third names differ only in letter case, so looking up either must give index
    // 0.
    const QStringList names{QStringLiteral("Spin1.Value"), QStringLiteral("Memo1.Lines"),
                            QStringLiteral("spin1.VALUE"), QStringLiteral("Left"),
                            QStringLiteral("Größe"),       QStringLiteral("Top")};
    // Each expected index belongs to the lookup at the same place, with -1 for a miss. GRÖSSE
    // misses because ß is not folded to SS, while größe finds entry 4.
    const struct
    {
        const char *what;
        QStringList lookups;
        QList<qsizetype> expected;
    } cases[] = {
        {"in order",
         {names[0], names[1], names[2], names[3], names[4], names[5]},
         {0, 1, 0, 3, 4, 5}},
        {"backwards",
         {names[5], names[4], names[3], names[2], names[1], names[0]},
         {5, 4, 3, 0, 1, 0}},
        {"in order after a miss",
         {QStringLiteral("Absent"), names[0], names[1], names[2], names[3]},
         {-1, 0, 1, 0, 3}},
        {"skipping one, then in order",
         {names[1], names[2], names[3], names[0], names[5]},
         {1, 0, 3, 0, 5}},
        {"other letter case",
         {QStringLiteral("SPIN1.value"), QStringLiteral("memo1.lines"), QStringLiteral("GRÖSSE"),
          QStringLiteral("größe"), QStringLiteral("lEFT")},
         {0, 1, -1, 4, 3}},
    };
    for (const auto &c : cases) {
        // A new table for each case, so that no case starts from the lookups of the one before.
        const THxNameTable table = TableOf(names);
        for (qsizetype i = 0; i < c.lookups.size(); ++i)
            EXPECT_EQ(table.IndexOf(c.lookups.at(i)), c.expected.at(i))
                << c.what << ": " << c.lookups.at(i).toStdString();
    }
}

TEST(NameTable, KeepsNamesAndPositionsInOrderAndGrowsAfterLookups)
{
    THxNameTable table;
    EXPECT_EQ(table.IndexOf(QStringLiteral("A")), -1);
    QStringList names;
    for (int i = 0; i < 5000; ++i)
        names.append(QStringLiteral("Spin%1.Value").arg(i));
    for (qsizetype i = 0; i < names.size(); ++i) {
        table.Add(names.at(i), qint32(i * 3));
        // Entries added after lookups are found too.
        if (i % 1000 == 999) {
            // Reached after 1000, 2000 and so on up to 5000 entries; at i = 1999 it looks for
            // entry 999.
            EXPECT_EQ(table.IndexOf(names.at(i / 2)), i / 2);
        }
    }
    ASSERT_EQ(table.Count(), 5000);
    for (qsizetype i = 0; i < names.size(); ++i) {
        // The lookup uses upper case, while Name() must still return the spelling that was added.
        ASSERT_EQ(table.IndexOf(names.at(i).toUpper()), i);
        ASSERT_EQ(table.Name(i), names.at(i));
        ASSERT_EQ(table.NameUtf8(i), names.at(i).toUtf8());
        ASSERT_EQ(table.Position(i), i * 3);
    }
    table.Clear();
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.IndexOf(names.at(0)), -1);
}
