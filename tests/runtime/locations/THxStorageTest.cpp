/*
 * Exercises the storage wrapper against real compound files: how it opens or creates nested
 * storages, the exact bytes its primitives leave, and how failures are reported. A test creates
 * the file either through the wrapper's file constructor or directly with hx::StgCreateDocfile,
 * acts through the wrapper, then often inspects the result with the listing and stream helpers, so
 * that a mistake made alike in writing and reading still shows. OpenStream has to succeed before a
 * read or write can. Inner blocks end a wrapper's life before its file is opened again. The last
 * test goes one layer up and saves a whole form's settings.
 */
#include "THxStorage.h"

#include "ExpectRaises.h"
#include "hx/Exception.h"
#include "HxSettingExceptions.h"
#include "LogCapture.h"
#include "StorageTestSupport.h"
#include "THxFormSettings.h"
#include "THxSetting.h"

#include <QFile>
#include <QWidget>
#include <sys/stat.h>
#include <unistd.h>

using namespace StorageTest;
using HxSetting::THxStorage;

namespace {

// The framework builds a new fixture object for each test, so every test has its own directory and
// settings.stg does not exist until the test makes it.
class THxStorageTest : public ::testing::Test
{
protected:
    QString FilePath() const { return Dir.filePath("settings.stg"); }

    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns one. After a failed open the caller still gets Root, in whatever state
    // the call left it.
    hx::IStoragePtr Reopen() const
    {
        hx::IStoragePtr Root;
        EXPECT_EQ(hx::StgOpenStorage(FilePath(), Open, Root), hx::S_OK);
        return Root;
    }

    // As a member it outlives the local storages and wrappers of a test body, so the directory is
    // removed only after they have let go of their files.
    QTemporaryDir Dir;
};

TEST_F(THxStorageTest, OpenStreamCreatesThePathOfStorages)
{
    {
        THxStorage Storage(FilePath()); // no file yet: created
        ASSERT_TRUE(Storage.OpenStream(QStringLiteral("THxSettings\\Memo1"),
                                       QStringLiteral("Lines"), true));
        EXPECT_TRUE(Storage.WriteInteger(7));
    }
    // The block above has ended, so the wrapper is gone before Reopen opens the same file. The
    // integer 7 is stored as four bytes, lowest first: 07000000.
    EXPECT_EQ(Listing(Reopen()), QStringList({"THxSettings/", "THxSettings/Memo1/",
                                              "THxSettings/Memo1/Lines=07000000"}));
}

TEST_F(THxStorageTest, OpenStreamWithoutCreationLeavesNothingBehind)
{
    hx::IStoragePtr Root;
    ASSERT_EQ(hx::StgCreateDocfile(FilePath(), Create, Root), hx::S_OK);
    {
        THxStorage Storage(Root);
        EXPECT_FALSE(Storage.OpenStream(QStringLiteral("THxSettings\\Memo1"),
                                        QStringLiteral("Lines"), false));
        // Without an open stream a write reports false; it does not raise.
        EXPECT_FALSE(Storage.WriteInteger(1));
    }
    // Not even the first level, THxSettings, may appear when creation is off.
    EXPECT_TRUE(Listing(Root).isEmpty());
    {
        THxStorage Storage(Root);
        EXPECT_TRUE(Storage.OpenStream(QStringLiteral("THxSettings\\Memo1"),
                                       QStringLiteral("Lines"), true));
    }
    // Two storages and one stream.
    EXPECT_EQ(Listing(Root).size(), 3);
}

// A stream that cannot be made keeps the path open for the next stream.
TEST_F(THxStorageTest, PathStaysOpenWhenOnlyTheStreamFails)
{
    hx::IStoragePtr Root;
    ASSERT_EQ(hx::StgCreateDocfile(FilePath(), Create, Root), hx::S_OK);
    THxStorage Storage(Root);
    // Compound file element names hold at most 31 characters, so 32 is the shortest name that
    // fails for its length. Levels A and B are still created.
    EXPECT_FALSE(Storage.OpenStream(QStringLiteral("A\\B"), QString(32, u'x'), true));
    // A colon is not allowed in an element name, which gives a second way for the stream alone to
    // fail.
    EXPECT_FALSE(Storage.OpenStream(QStringLiteral("A\\B"), QStringLiteral("a:b"), true));
    // An empty path means the storage left open by the previous call, so S must land in A/B.
    ASSERT_TRUE(Storage.OpenStream(QString(), QStringLiteral("S"), true));
    EXPECT_TRUE(Storage.WriteBoolean(true));
    EXPECT_EQ(Listing(Root), QStringList({"A/", "A/B/", "A/B/S=01"}));
}

// A level that cannot be made: nothing of the path stays open, so a following call
// with an empty path has no storage to open its stream in.
TEST_F(THxStorageTest, FailedLevelClosesThePath)
{
    hx::IStoragePtr Root;
    ASSERT_EQ(hx::StgCreateDocfile(FilePath(), Create, Root), hx::S_OK);
    THxStorage Storage(Root);
    // Level A is valid and the second level, with 40 characters, is not. Had A stayed open, the
    // next call would find a storage to create S in.
    EXPECT_FALSE(
        Storage.OpenStream(QStringLiteral("A\\") + QString(40, u'y'), QStringLiteral("S"), true));
    EXPECT_FALSE(Storage.OpenStream(QString(), QStringLiteral("S"), true));
}

TEST_F(THxStorageTest, FileConstructorRefusesOtherFiles)
{
    WriteFile(FilePath(), "just some text\n");
    // The storage wrapper raises the base class itself.
    ExpectRaises<hx::Exception>([&] { THxStorage Storage(FilePath()); },
                                "Unable to create storage file");
    // The refusal must leave the foreign file byte for byte as it was, although the constructor
    // creates files that do not exist.
    EXPECT_EQ(ReadFile(FilePath()), QByteArray("just some text\n"));
    // The constructor creates a missing file but not the folders above it.
    EXPECT_THROW(THxStorage(Dir.filePath("missing/folder/x.stg")), hx::Exception);
}

// The message stays the fixed one; the log line beside it says which file and
// why, so that a user can tell a file in use from a damaged one.
TEST_F(THxStorageTest, FileConstructorLogsTheFileAndTheReason)
{
    const QString Text = Dir.filePath("notes.txt");
    WriteFile(Text, "just some text\n");
    // A plain blocking open of a FIFO for reading waits for a writer, so a constructor that tried
    // it would hang here and not fail.
    const QString Fifo = Dir.filePath("fifo.stg");
    ASSERT_EQ(::mkfifo(QFile::encodeName(Fifo).constData(), 0600), 0);
    const QString InUse = Dir.filePath("in-use.stg");
    // Holder has to live through the loop, since it is what keeps in-use.stg open. The "another
    // program" wording appears even though the holder is this same process.
    hx::IStoragePtr Holder;
    ASSERT_EQ(hx::StgCreateDocfile(InUse, Create, Holder), hx::S_OK);
    const struct
    {
        QString File;
        const char *Reason;
    } Cases[] = {
        {Text, "it is not a compound file"},
        {Fifo, "is a FIFO, not a regular file"},
        {InUse, "is open in another program"},
        {Dir.filePath("missing/x.stg"), "the path cannot be found"},
    };
    for (const auto &Case : Cases) {
        // A capture for each case, set up before the constructor runs, so that the count below
        // covers this case's line alone.
        LogCapture Log("hx.settings");
        ExpectRaises<hx::Exception>([&] { THxStorage Storage(Case.File); },
                                    "Unable to create storage file");
        // This must be an ASSERT, because first() on an empty list is not allowed.
        ASSERT_EQ(Log.Messages.size(), 1) << Case.File.toStdString();
        const QString &Line = Log.Messages.first();
        EXPECT_TRUE(Line.startsWith("Unable to create storage file: \"" + Case.File + "\"") &&
                    Line.contains(Case.Reason))
            << Line.toStdString();
    }
}

TEST_F(THxStorageTest, FileConstructorOpensAnExistingStorageFile)
{
    {
        THxStorage Storage(FilePath());
        ASSERT_TRUE(Storage.OpenStream(QStringLiteral("P"), QStringLiteral("S"), true));
        Storage.WriteString(QStringLiteral("kept"));
    }
    THxStorage Storage(FilePath());
    // Opening with creation off proves that the second constructor kept the existing contents and
    // did not start a new file.
    ASSERT_TRUE(Storage.OpenStream(QStringLiteral("P"), QStringLiteral("S"), false));
    QString Text;
    EXPECT_TRUE(Storage.ReadString(Text));
    EXPECT_EQ(Text, QStringLiteral("kept"));
}

TEST_F(THxStorageTest, PrimitivesAreByteExact)
{
    hx::IStoragePtr Root;
    ASSERT_EQ(hx::StgCreateDocfile(FilePath(), Create, Root), hx::S_OK);
    {
        THxStorage Storage(Root);
        ASSERT_TRUE(Storage.OpenStream(QStringLiteral("P"), QStringLiteral("S"), true));
        EXPECT_TRUE(Storage.WriteInteger(-2));
        EXPECT_TRUE(Storage.WriteFloat(1.0L));
        EXPECT_TRUE(Storage.WriteBoolean(true));
        EXPECT_TRUE(Storage.WriteString(QStringLiteral("Ab")));
        EXPECT_TRUE(Storage.WriteString(QString()));
        EXPECT_TRUE(Storage.WriteBinary("xyz", 3));
    }
    // The record has no tags or padding: -2 as fe ff ff ff, 1.0 as a ten-byte extended float
    // ending in ff 3f, true as 01, "Ab" as the length 2 and its two bytes, the empty text as the
    // length 0 alone, and the binary bytes with no length. A reader must therefore ask for the
    // same types in the same order.
    EXPECT_EQ(
        GetStream(Walk(Root, QStringLiteral("P"), false), QStringLiteral("S")).toHex(' '),
        "fe ff ff ff 00 00 00 00 00 00 00 80 ff 3f 01 02 00 00 00 41 62 00 00 00 00 78 79 7a");

    THxStorage Storage(Root);
    ASSERT_TRUE(Storage.OpenStream(QStringLiteral("P"), QStringLiteral("S"), false));
    qint32 Integer = 0;
    long double Float = 0;
    bool Boolean = false;
    QString Text;
    char Bytes[3];
    EXPECT_TRUE(Storage.ReadInteger(Integer));
    EXPECT_TRUE(Storage.ReadFloat(Float));
    EXPECT_TRUE(Storage.ReadBoolean(Boolean));
    EXPECT_TRUE(Storage.ReadString(Text));
    EXPECT_EQ(Integer, -2);
    EXPECT_EQ(Float, 1.0L);
    EXPECT_TRUE(Boolean);
    EXPECT_EQ(Text, QStringLiteral("Ab"));
    // The old content shows that a failed read clears the variable.
    Text = QStringLiteral("junk");
    // An empty text that was written correctly also reads as false, so the result alone does not
    // tell it from a failure. Its length is still consumed, which leaves the next read at "xyz".
    EXPECT_FALSE(Storage.ReadString(Text)); // stored length 0
    EXPECT_TRUE(Text.isEmpty());
    EXPECT_TRUE(Storage.ReadBinary(Bytes, 3));
    EXPECT_FALSE(Storage.ReadBinary(Bytes, 1)); // at the end
    EXPECT_FALSE(Storage.ReadInteger(Integer));
}

// A damaged text: whatever came is kept up to a NUL, only a whole text counts as read,
// and a huge stored length takes no more memory than the stream holds.
TEST_F(THxStorageTest, ReadStringOfDamagedTexts)
{
    struct Case
    {
        QByteArray Stored;
        bool Result;
        QString Text;
    };
    // In order: length 10 with three bytes present; length 2147483647 with three present; a
    // complete text of three cut at its NUL; length -1, which yields nothing although bytes
    // follow; half a length field; and a length with no text behind it.
    const Case Cases[] = {
        {QByteArray::fromHex("0a000000616263"), false, "abc"},
        {QByteArray::fromHex("ffffff7f616263"), false, "abc"},
        {QByteArray::fromHex("03000000610063"), true, "a"},
        {QByteArray::fromHex("ffffffff616263"), false, ""},
        {QByteArray::fromHex("0400"), false, ""},
        {QByteArray::fromHex("05000000"), false, ""},
    };
    hx::IStoragePtr Root;
    ASSERT_EQ(hx::StgCreateDocfile(FilePath(), Create, Root), hx::S_OK);
    // The wrapper's path always names a storage: a stream in the root is out of reach.
    {
        PutStream(Root, QStringLiteral("S"), "x");
        THxStorage Storage(Root);
        EXPECT_FALSE(Storage.OpenStream(QString(), QStringLiteral("S"), false));
    }
    hx::IStoragePtr Below = Walk(Root, QStringLiteral("P"), true);
    for (const Case &C : Cases) {
        PutStream(Below, QStringLiteral("S"), C.Stored);
        THxStorage Storage(Root);
        ASSERT_TRUE(Storage.OpenStream(QStringLiteral("P"), QStringLiteral("S"), false));
        QString Text = QStringLiteral("junk");
        EXPECT_EQ(Storage.ReadString(Text), C.Result) << C.Stored.toHex().toStdString();
        EXPECT_EQ(Text, C.Text) << C.Stored.toHex().toStdString();
    }
}

TEST_F(THxStorageTest, ShortRecordOverALongerStreamLeavesItsLength)
{
    hx::IStoragePtr Root;
    ASSERT_EQ(hx::StgCreateDocfile(FilePath(), Create, Root), hx::S_OK);
    PutStream(Walk(Root, QStringLiteral("P"), true), QStringLiteral("S"), QByteArray(20, 'o'));
    {
        THxStorage Storage(Root);
        ASSERT_TRUE(Storage.OpenStream(QStringLiteral("P"), QStringLiteral("S"), true));
        EXPECT_TRUE(Storage.WriteInteger(1));
        EXPECT_TRUE(Storage.WriteBoolean(false));
    }
    // Opening an existing stream with creation on does not truncate it. The integer and the
    // boolean replace the first five of the 20 bytes and the other 15 stay, so a stream's size
    // does not tell where the last record ends.
    EXPECT_EQ(GetStream(Walk(Root, QStringLiteral("P"), false), QStringLiteral("S")),
              QByteArray::fromHex("0100000000") + QByteArray(15, 'o'));
}

TEST(THxStorageStatic, ParsePathNameAndDidFail)
{
    QStringList List{QStringLiteral("kept")};
    // Parsed elements are appended, so "kept" survives and a caller who wants a fresh list clears
    // it first. The trailing backslash adds an empty last element.
    THxStorage::ParsePathName(QStringLiteral("THxSettings\\Memo1\\"), List);
    EXPECT_EQ(List, QStringList({"kept", "THxSettings", "Memo1", ""}));
    List.clear();
    THxStorage::ParsePathName(QString(), List);
    EXPECT_EQ(List, QStringList({""}));
    EXPECT_FALSE(THxStorage::DidFail(hx::S_OK));
    // S_FALSE is a success code other than S_OK, so a plain comparison with S_OK would give the
    // wrong answer here.
    EXPECT_FALSE(THxStorage::DidFail(hx::S_FALSE));
    EXPECT_TRUE(THxStorage::DidFail(hx::STG_E_FILENOTFOUND));
}

} // namespace

// The file a form saves into was swapped for a link to another user's file
// while it was open: the save refuses, says why, and the file stays theirs.
TEST_F(THxStorageTest, FormSaveRefusesALinkToAnotherUsersFileAndSaysWhy)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    QWidget Form;
    Form.setObjectName(QStringLiteral("Form1"));
    auto *Settings = new HxSetting::THxFormSettings(&Form);
    Settings->AddSetting(QStringLiteral("Counter"));
    Settings->GetSetting(QStringLiteral("Counter"))->SetAsInteger(7);
    hx::IStoragePtr Root;
    ASSERT_EQ(hx::StgCreateDocfile(FilePath(), Create, Root), hx::S_OK);
    const QString Theirs = Dir.filePath("theirs.stg");
    // Root still has the file open under its old name. Once it is renamed, that name is free for
    // the link made below.
    ASSERT_TRUE(QFile::rename(FilePath(), Theirs));
    ASSERT_EQ(::chown(QFile::encodeName(Theirs).constData(), 65534, 65534), 0);
    ASSERT_EQ(
        ::symlink(QFile::encodeName(Theirs).constData(), QFile::encodeName(FilePath()).constData()),
        0);
    const QByteArray Before = ReadFile(Theirs);
    try {
        Settings->SaveToStorage(Root);
        ADD_FAILURE() << "saved through the link";
    } catch (const HxSetting::EHxFormSettingsException &Error) {
        // The message has to name the file the link leads to, not just the path the storage was
        // opened with.
        EXPECT_TRUE(Error.message().contains(Theirs) && Error.message().contains("another user"))
            << Error.message().toStdString();
    }
    // Release the storage before comparing, so that anything written on closing would show up too.
    Root.reset();
    EXPECT_EQ(ReadFile(Theirs), Before);
    struct stat Info;
    ASSERT_EQ(::stat(QFile::encodeName(Theirs).constData(), &Info), 0);
    EXPECT_EQ(Info.st_uid, 65534u);
}
