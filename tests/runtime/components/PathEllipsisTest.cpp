/*
 * Checks the functions that turn a stored path into menu text: cutting it to the file name,
 * shortening it to a pixel width, and numbering the caption. Shortened paths are mostly tested by
 * their properties instead of fixed strings, because the exact cut depends on the font's
 * measurements. ExpectPathEllipsis holds those properties, and the tests for ordinary and for very
 * long paths share it.
 */
#include "MruAppTestSupport.h"
#include "MRUList.h"

#include <gtest/gtest.h>
#include <QFontMetrics>

using namespace HxSetting;
using namespace MruAppTest;

namespace {

struct FileOnlyCase
{
    const char *Path;
    const char *Expected;
};

class FileOnly : public ::testing::TestWithParam<FileOnlyCase>
{
};

// A colon counts as a separator as well: "C:file.txt" gives "file.txt". A path that ends in a
// separator gives an empty name, and one without any is returned whole.
TEST_P(FileOnly, TakesThePartAfterTheLastSeparator)
{
    EXPECT_EQ(MRUFileOnly(GetParam().Path), QString(GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(Paths, FileOnly,
                         ::testing::Values(FileOnlyCase{"C:\\Data\\Report.txt", "Report.txt"},
                                           FileOnlyCase{"/home/ann/notes.md", "notes.md"},
                                           FileOnlyCase{"C:file.txt", "file.txt"},
                                           FileOnlyCase{"a/b\\c:d/e.x", "e.x"},
                                           FileOnlyCase{"plain.txt", "plain.txt"},
                                           FileOnlyCase{"/home/ann/", ""}, FileOnlyCase{"", ""}));

// Properties every shortened path has: it ends with the whole file name after
// "...", starts with the beginning of the path, and fits unless the file name
// alone is too wide.
void ExpectPathEllipsis(const QString &Path, const QString &Result, const QFontMetrics &Metrics,
                        int MaxWidth)
{
    // Path must contain a slash or backslash. The tail begins with that separator, so
    // "/short/a.txt" has the tail "/a.txt".
    const qsizetype last = qMax(Path.lastIndexOf('/'), Path.lastIndexOf('\\'));
    const QString tail = Path.mid(last);
    ASSERT_TRUE(Result.endsWith("..." + tail)) << Result.toStdString();
    // What precedes the three dots: for "/sh.../a.txt" the tail has 6 characters, and 12 - 6 - 3
    // leaves "/sh".
    const QString kept = Result.left(Result.size() - tail.size() - 3);
    EXPECT_TRUE(Path.startsWith(kept)) << Result.toStdString();
    if (Metrics.horizontalAdvance("..." + tail) <= MaxWidth) {
        EXPECT_LE(Metrics.horizontalAdvance(Result), MaxWidth) << Result.toStdString();
        // Nothing more of the path would have fitted.
        if (kept.size() < last) {
            // One more character in front of the dots must overflow the width; otherwise the
            // function gave away more of the path than it had to.
            EXPECT_GT(Metrics.horizontalAdvance(Path.left(kept.size() + 1) + "..." + tail),
                      MaxWidth);
        }
    } else {
        // Even the dots and the file name are too wide. The name is not cut, so the result exceeds
        // the width, but nothing else may be added to it.
        EXPECT_TRUE(kept.isEmpty());
    }
}

class Ellipsis : public ::testing::TestWithParam<const char *>
{
};

TEST_P(Ellipsis, KeepsTheFileNameAndTheStartAndFits)
{
    const QFontMetrics metrics(PinnedFont());
    const QString path = GetParam();
    for (int width : {100, 150, 200, 300}) {
        const QString result = PathEllipsis(path, metrics, width);
        // Whether a path fits is decided by measuring, so the same path can take either branch at
        // different widths.
        if (metrics.horizontalAdvance(path) <= width)
            EXPECT_EQ(result, path);
        else
            ExpectPathEllipsis(path, result, metrics, width);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, Ellipsis,
    ::testing::Values("C:\\Program Files\\Corvandel Ledger\\Reports\\Quarterly\\Q3-2024.xlsx",
                      "/home/ann/projects/settings/build/output/generated/report.txt",
                      "C:\\Users\\ann/mixed\\separators/and/more\\folders\\last.doc",
                      "\\\\server\\share\\department\\finance\\archive\\2023\\summary.pdf",
                      "/short/a.txt",
                      "/a/very-long-file-name-that-does-not-fit-into-the-width-by-itself.txt"));

TEST(PathEllipsis, APathThatFitsStaysAsItIs)
{
    const QFontMetrics metrics(PinnedFont());
    const QString path = "C:\\Data\\Report.txt";
    // Guards the premise: if the path did not fit, the next check would be testing the shortening.
    ASSERT_LE(metrics.horizontalAdvance(path), 200);
    EXPECT_EQ(PathEllipsis(path, metrics, 200), path);
}

// Without a separator there is no folder part to drop, so 400 characters come back unshortened
// although they are far wider than 100 pixels.
TEST(PathEllipsis, ABareFileNameIsKeptWhole)
{
    const QFontMetrics metrics(PinnedFont());
    const QString name(400, 'x');
    EXPECT_EQ(PathEllipsis(name, metrics, 100), name);
}

TEST(PathEllipsis, ArbitrarilyLongPathsAreSafe)
{
    const QFontMetrics metrics(PinnedFont());
    QString path;
    for (int i = 0; i < 20000; ++i)
        path += QStringLiteral("/folder%1").arg(i);
    path += "/end.txt";
    const QString result = PathEllipsis(path, metrics, 200);
    ExpectPathEllipsis(path, result, metrics, 200);
    // The result is bounded by the width and not by the input, which has more than 200,000
    // characters.
    EXPECT_LT(result.size(), 100);
}

TEST(PathEllipsis, ASurrogatePairIsNeverCutInHalf)
{
    const QFontMetrics metrics(PinnedFont());
    QString path = "/";
    for (int i = 0; i < 60; ++i)
        path += QString::fromUcs4(U"\U0001F600");
    path += "/file.txt";
    // Steps of 7 pixels move the cut to different places along the row of characters, which one
    // width could not do.
    for (int width = 100; width <= 300; width += 7) {
        const QString result = PathEllipsis(path, metrics, width);
        const qsizetype cut = result.indexOf("...");
        ASSERT_GE(cut, 0);
        if (cut > 0) {
            // A high surrogate directly before the dots would have lost its second half.
            EXPECT_FALSE(result.at(cut - 1).isHighSurrogate()) << width;
        }
    }
}

TEST(MRUCaption, NumbersTheEntryAsAMnemonicAndShowsAmpersands)
{
    EXPECT_EQ(MRUCaption(1, "Report.txt"), "&1 Report.txt");
    EXPECT_EQ(MRUCaption(9, "/tmp/Tom & Jerry.txt"), "&9 /tmp/Tom && Jerry.txt");
    // Place markers in a file name are plain text: filling the caption in with chained arg calls
    // would replace them.
    EXPECT_EQ(MRUCaption(2, "/tmp/%1 %2.txt"), "&2 /tmp/%1 %2.txt");
}

TEST(MRUDisplayText, FollowsTheDisplayStyle)
{
    const QFontMetrics metrics(PinnedFont());
    const QString path = "C:\\Program Files\\Corvandel Ledger\\Reports\\Quarterly\\Q3-2024.xlsx";
    // The width of 100 has no effect on this style or the next; just the abbreviated style
    // measures the text.
    EXPECT_EQ(MRUDisplayText(path, hxmdFileOnly, metrics, 100), "Q3-2024.xlsx");
    EXPECT_EQ(MRUDisplayText(path, hxmdFullPath, metrics, 100), path);
    EXPECT_EQ(MRUDisplayText(path, hxmdAbbPath, metrics, 150), PathEllipsis(path, metrics, 150));
}

} // namespace
