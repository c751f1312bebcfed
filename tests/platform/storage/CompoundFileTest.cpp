/*
 * Checks that what is written through storage and stream handles comes back from the compound
 * file, and that wrong names, modes and sharing are refused with the right result code. A test
 * usually builds its file in an inner block: releasing the last handle at the block's end saves
 * the changes and gives up the hold on the file, and only then can it be opened exclusively again.
 * Some tests look at the file's raw bytes instead, to pin its size, its header or its exact
 * layout. One starts from a file put together by hand, sector by sector.
 */
#include "storage/CompoundFileFormat.h"
#include "storage/CompoundStorage.h"
#include "StorageTestSupport.h"

#include <cstring>
#include <functional>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

using namespace StorageTest;

namespace {

// Gives each test a temporary directory of its own, so file names can repeat from test to test and
// leftovers can be found by listing it.
class CompoundFileTest : public ::testing::Test
{
protected:
    // Gives a path inside the test's directory and creates nothing, so it serves for missing files
    // as well.
    QString FilePath(const QString &Name = QStringLiteral("test.stg")) const
    {
        return Dir.filePath(Name);
    }

    // Creates the file, replacing one of the same name, and hands over the root. The caller must
    // keep the root or a handle below it while it works; dropping the result at once leaves an
    // empty, closed file.
    hx::IStoragePtr CreateFile(const QString &Name = QStringLiteral("test.stg")) const
    {
        hx::IStoragePtr Root;
        EXPECT_EQ(hx::StgCreateDocfile(FilePath(Name), Create, Root), hx::S_OK);
        return Root;
    }

    // Opens the file of the default name. A failure is reported but does not end the test, so the
    // result can be null.
    hx::IStoragePtr OpenFile(quint32 Mode = Open) const
    {
        hx::IStoragePtr Root;
        EXPECT_EQ(hx::StgOpenStorage(FilePath(), Mode, Root), hx::S_OK);
        return Root;
    }

    // Removes the directory with its files when the fixture is destroyed.
    QTemporaryDir Dir;
};

TEST_F(CompoundFileTest, NewFileIsAnEmptyStorageFileAtOnce)
{
    hx::IStoragePtr Root = CreateFile();
    ASSERT_TRUE(Root);
    EXPECT_EQ(hx::StgIsStorageFile(FilePath()), hx::S_OK);
    // Read while the root is still open: creating the file already writes its three sectors,
    // without a commit or release.
    EXPECT_EQ(ReadFile(FilePath()).size(), 512 * 3); // header, FAT, directory
    QList<hx::STATSTG> Elements;
    EXPECT_EQ(Root->EnumElements(Elements), hx::S_OK);
    EXPECT_TRUE(Elements.isEmpty());
}

// Sizes around the sector sizes and the mini-stream cutoff, in nested storages.
TEST_F(CompoundFileTest, StreamsOfEverySizeReadBackAfterRelease)
{
    // 64 is the mini sector's size, 512 the sector's and 4096 the cutoff between mini stream and
    // own sectors; the neighbours of each catch rounding that is off by one. 70000 bytes take 137
    // sectors, more than the 128 entries one FAT sector holds, so that chain runs over two FAT
    // sectors.
    const QList<int> Sizes = {0, 1, 63, 64, 65, 511, 512, 4095, 4096, 4097, 70000};
    QStringList Expected;
    {
        hx::IStoragePtr Root = CreateFile();
        hx::IStoragePtr Inner = Walk(Root, QStringLiteral("A\\B"), true);
        ASSERT_TRUE(Inner);
        for (int I = 0; I < Sizes.size(); ++I) {
            const QString Name = QStringLiteral("s%1").arg(Sizes[I]);
            PutStream(I % 2 ? Root : Inner, Name, Pattern(Sizes[I], I));
            // Written in Listing's form: the path, an equals sign and the contents in hex.
            Expected.append((I % 2 ? QString() : QStringLiteral("A/B/")) + Name + u'=' +
                            QString::fromLatin1(Pattern(Sizes[I], I).toHex()));
        }
        // Listing names the storages as well, by their path with a slash at the end.
        Expected.append(QStringLiteral("A/"));
        Expected.append(QStringLiteral("A/B/"));
    }
    // The expected lines were gathered in creation order, so they are sorted before the two lists
    // are compared entry by entry.
    Expected.sort();
    EXPECT_EQ(Listing(OpenFile(Read)), Expected);
}

// Over 109 FAT sectors the FAT is listed in DIFAT sectors too.
TEST_F(CompoundFileTest, LargeFileNeedingDifatReadsBack)
{
    // 9 MiB are 18432 sectors of 512 bytes. At 128 entries to a FAT sector they need 144 FAT
    // sectors, above the 109 that the header can list; a file under about 6.8 MiB would not reach
    // the DIFAT.
    const QByteArray Big = Pattern(9 * 1024 * 1024, 3);
    {
        hx::IStoragePtr Root = CreateFile();
        PutStream(Root, QStringLiteral("Big"), Big);
        PutStream(Root, QStringLiteral("Small"), Pattern(100, 4));
    }
    const QByteArray File = ReadFile(FilePath());
    // The low byte of a little-endian count. It is enough here, as the few dozen FAT sectors
    // beyond the header's 109 fit in a single DIFAT sector.
    EXPECT_GT(quint8(File[72]), 0); // DIFAT sector count in the header
    // Read in blocks, both when it is only read and when it is opened to change.
    for (const quint32 Mode : {Read, Open}) {
        hx::IStoragePtr Root = OpenFile(Mode);
        EXPECT_EQ(GetStream(Root, QStringLiteral("Big")), Big);
        EXPECT_EQ(GetStream(Root, QStringLiteral("Small")), Pattern(100, 4));
    }
}

TEST_F(CompoundFileTest, ManySiblingsFindEachOtherByName)
{
    {
        hx::IStoragePtr Root = CreateFile();
        for (int I = 0; I < 300; ++I)
            PutStream(Root, QStringLiteral("Item%1").arg(I), QByteArray::number(I));
    }
    hx::IStoragePtr Root = OpenFile(Read);
    // Asked for as "item" though stored as "Item", so the search among 300 siblings must order
    // names without regard to case, just as the writer did.
    for (int I = 0; I < 300; ++I)
        EXPECT_EQ(GetStream(Root, QStringLiteral("item%1").arg(I)), QByteArray::number(I));
}

TEST_F(CompoundFileTest, NamesFollowTheFormatsRules)
{
    hx::IStoragePtr Root = CreateFile();
    hx::IStreamPtr Stream;
    // The directory entry has 64 bytes for the name, which is 32 UTF-16 units with the closing
    // zero, so 31 characters are the most.
    const QString Longest(31, u'x');
    EXPECT_EQ(Root->CreateStream(Longest, Create, Stream), hx::S_OK);
    for (const QString &Bad :
         {QString(32, u'x'), QString(), QStringLiteral("a/b"), QStringLiteral("a\\b"),
          QStringLiteral("a:b"), QStringLiteral("a!")}) {
        EXPECT_EQ(Root->CreateStream(Bad, Create, Stream), hx::STG_E_INVALIDNAME)
            << Bad.toStdString();
        // Opening checks the name before it searches: a name that could not exist is invalid, not
        // merely missing.
        EXPECT_EQ(Root->OpenStream(Bad, Open, Stream), hx::STG_E_INVALIDNAME);
        hx::IStoragePtr Storage;
        EXPECT_EQ(Root->CreateStorage(Bad, Create, Storage), hx::STG_E_INVALIDNAME);
    }
    // Letter case does not tell names apart; the name keeps the case it was created with.
    PutStream(Root, QStringLiteral("Lines"), "abc");
    PutStream(Root, QString::fromUtf8("Größe der Zeile"), "de");
    EXPECT_EQ(GetStream(Root, QStringLiteral("LINES")), QByteArray("abc"));
    // With Open as the mode a taken name is an error; Create would allow the element to be
    // replaced.
    EXPECT_EQ(Root->CreateStream(QStringLiteral("lines"), Open, Stream),
              hx::STG_E_FILEALREADYEXISTS);
    // The root holds the file exclusively, so it must go before the file can be opened for
    // reading.
    Root.reset();
    // A file only read finds its names by the same rules.
    const hx::IStoragePtr Reader = OpenFile(Read);
    EXPECT_EQ(GetStream(Reader, QStringLiteral("lINEs")), QByteArray("abc"));
    // The sharp s stays as it is in the upper-case form, because names are compared unit by unit;
    // turning it into "SS" would change the length and miss the stream.
    EXPECT_EQ(GetStream(Reader, QString::fromUtf8("GRÖßE DER ZEILE")), QByteArray("de"));
    EXPECT_EQ(Reader->OpenStream(Longest.toUpper(), Read, Stream), hx::S_OK);
    // The beginning of a stored name is not a match.
    EXPECT_EQ(Reader->OpenStream(QStringLiteral("Line"), Read, Stream), hx::STG_E_FILENOTFOUND);
    // Here the bad character sits at the end, once after 30 good ones, so the check must cover the
    // whole name and not stop at its start or at its length.
    for (const QString &Bad :
         {QString(32, u'x'), QString(), QStringLiteral("a/b"), QStringLiteral("abc\\"),
          QStringLiteral("Lines:"), QString(30, u'x') + u'!'})
        EXPECT_EQ(Reader->OpenStream(Bad, Read, Stream), hx::STG_E_INVALIDNAME)
            << Bad.toStdString();
}

// Shorter names first, then by upper-cased code units.
TEST_F(CompoundFileTest, EnumElementsInTheFormatsNameOrder)
{
    // Collects the element names in the order EnumElements gives them, unsorted, since that order
    // is what is tested.
    const auto Names = [](const hx::IStoragePtr &Storage) {
        QList<hx::STATSTG> Elements;
        EXPECT_EQ(Storage->EnumElements(Elements), hx::S_OK);
        QStringList Found;
        for (const hx::STATSTG &E : Elements)
            Found.append(E.pwcsName);
        return Found;
    };
    QStringList Listed;
    {
        hx::IStoragePtr Root = CreateFile();
        // Created out of order on purpose. By length come a and B, then Ab and bb, then AAA;
        // within a length the upper-cased units decide, so "a" goes before "B" although its own
        // code is the higher one.
        for (const char *Name : {"bb", "B", "a", "AAA", "Ab"})
            PutStream(Root, QString::fromLatin1(Name), "x");
        Listed = Names(Root);
    }
    // The names listed are the caller's own: they outlive the file's tree.
    // Copied here, where a read of memory the file freed is caught.
    QStringList Kept;
    for (const QString &Name : Listed)
        Kept.append(QString(Name.constData(), Name.size()));
    EXPECT_EQ(Kept, QStringList({"a", "B", "Ab", "bb", "AAA"}));
    // The order must be the same from the saved file as it was from the tree in memory.
    EXPECT_EQ(Names(OpenFile(Read)), QStringList({"a", "B", "Ab", "bb", "AAA"}));
}

TEST_F(CompoundFileTest, ExistingStreamIsOpenedAtItsStartAndNotShortened)
{
    {
        hx::IStoragePtr Root = CreateFile();
        PutStream(Root, QStringLiteral("S"), QByteArray(20, 'o'));
    }
    {
        hx::IStoragePtr Root = OpenFile();
        hx::IStreamPtr Stream;
        ASSERT_EQ(Root->OpenStream(QStringLiteral("S"), Open, Stream), hx::S_OK);
        quint32 Done = 0;
        // The new handle stands at position 0, so three bytes are overwritten and the other 17 of
        // the 20 stay.
        ASSERT_EQ(Stream->Write("new", 3, &Done), hx::S_OK);
    }
    EXPECT_EQ(GetStream(OpenFile(Read), QStringLiteral("S")), "new" + QByteArray(17, 'o'));
}

// Streams under 4096 bytes lie in the mini stream, larger ones in sectors of their own. Growing
// from 4000 to 5000 bytes and shrinking from 5000 to 100 therefore move the data from one place to
// the other, and the contents must survive both ways.
TEST_F(CompoundFileTest, StreamGrowsAcrossTheCutoffAndShrinksBack)
{
    {
        hx::IStoragePtr Root = CreateFile();
        PutStream(Root, QStringLiteral("Grow"), Pattern(4000, 1));
        PutStream(Root, QStringLiteral("Shrink"), Pattern(5000, 2));
    }
    {
        hx::IStoragePtr Root = OpenFile();
        hx::IStreamPtr Grow;
        ASSERT_EQ(Root->OpenStream(QStringLiteral("Grow"), Open, Grow), hx::S_OK);
        quint64 End = 0;
        // Without this seek the write would start at 0 and overwrite the first 1000 bytes instead
        // of adding to the end.
        ASSERT_EQ(Grow->Seek(0, hx::STREAM_SEEK_END, &End), hx::S_OK);
        EXPECT_EQ(End, 4000u);
        const QByteArray More = Pattern(1000, 5);
        ASSERT_EQ(Grow->Write(More.constData(), 1000, nullptr), hx::S_OK);
        hx::IStreamPtr Shrink;
        ASSERT_EQ(Root->OpenStream(QStringLiteral("Shrink"), Open, Shrink), hx::S_OK);
        ASSERT_EQ(Shrink->SetSize(100), hx::S_OK);
    }
    hx::IStoragePtr Root = OpenFile(Read);
    EXPECT_EQ(GetStream(Root, QStringLiteral("Grow")), Pattern(4000, 1) + Pattern(1000, 5));
    EXPECT_EQ(GetStream(Root, QStringLiteral("Shrink")), Pattern(5000, 2).left(100));
}

// A new stream written in one go keeps its bytes apart from streams changed
// bit by bit; each later change of it must read and save as it was written.
TEST_F(CompoundFileTest, StreamWrittenInOneGoChangesLikeAnyOther)
{
    using Change = std::function<bool(hx::IStream &)>;
    // Makes a step that seeks and then writes. The captures are by value because the step runs
    // long after this call's arguments are gone.
    const auto writeAt = [](quint64 At, const QByteArray &Bytes) {
        return [=](hx::IStream &Stream) {
            quint32 Done = 0;
            return Stream.Seek(qint64(At), hx::STREAM_SEEK_SET, nullptr) == hx::S_OK &&
                   Stream.Write(Bytes.constData(), quint32(Bytes.size()), &Done) == hx::S_OK;
        };
    };
    const auto cut = [](quint64 Size) {
        return [=](hx::IStream &Stream) { return Stream.SetSize(Size) == hx::S_OK; };
    };
    // Each row starts from "abcdefghij". Writing at 12 leaves positions 10 and 11 as zeros, giving
    // 13 bytes, and the length is spelled out because the literal contains zeros. The last row
    // empties the stream, writes "again" and then changes its second letter.
    const struct
    {
        std::vector<Change> Changes;
        QByteArray Expected;
    } Cases[] = {
        {{writeAt(0, "AB")}, "ABcdefghij"},
        {{cut(5)}, "abcde"},
        {{writeAt(12, "Z")}, QByteArray("abcdefghij\0\0Z", 13)},
        {{cut(0), writeAt(0, "again"), writeAt(1, "G")}, "aGain"},
    };
    // CreateFile replaces the file of the round before, whose handles have been released by the
    // end of the inner block.
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Expected.constData());
        {
            hx::IStoragePtr Root = CreateFile();
            hx::IStreamPtr Stream;
            ASSERT_EQ(Root->CreateStream(QStringLiteral("S"), Create, Stream), hx::S_OK);
            quint32 Done = 0;
            ASSERT_EQ(Stream->Write("abcdefghij", 10, &Done), hx::S_OK);
            for (const Change &Step : Case.Changes)
                ASSERT_TRUE(Step(*Stream));
            Stream.reset();
            // Read twice, here from the open file's own state and below from the saved file, so a
            // fault in changing the stream can be told from one in saving it.
            EXPECT_EQ(GetStream(Root, QStringLiteral("S")), Case.Expected);
        }
        EXPECT_EQ(GetStream(OpenFile(Read), QStringLiteral("S")), Case.Expected);
    }
}

// A new storage with its one stream made in one step, as a form's save makes
// them, must leave the file as the three calls leave it; where any of them
// would not go straight to the end of the storage, or would fail, the step
// is refused with nothing changed, and the caller takes the usual way.
TEST_F(CompoundFileTest, StorageWithStreamAppendedOnlyWhereTheCallsWouldMakeIt)
{
    const QString Long(hx::MaxElementNameLength + 1, u'n');
    // "Spin10" may be appended after "Spin9" because shorter names sort first. The refused rows
    // are a name that sorts before an existing one, a taken name in either case, a bad or overlong
    // name for the storage, an overlong one for the stream, no bytes to write, and a parent opened
    // for reading.
    const struct
    {
        QStringList Before; // storages the parent holds already, made in this order
        QString Name;
        QString StreamName;
        QByteArray Bytes;
        quint32 ParentMode;
        bool Appended;
    } Cases[] = {
        {{}, "Spin0", "Value", "x", Open, true},
        {{"Spin8", "Spin9"}, "Spin10", "Value", Pattern(600, 1), Open, true},
        {{"B"}, "A", "Value", "x", Open, false},
        {{"Panel"}, "PANEL", "Value", "x", Open, false},
        {{"Panel"}, "Panel", "Value", "x", Open, false},
        {{}, "A/B", "Value", "x", Open, false},
        {{}, Long, "Value", "x", Open, false},
        {{}, "A", Long, "x", Open, false},
        {{}, "A", "Value", "", Open, false},
        {{}, "A", "Value", "x", Read, false},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Name.toStdString() + " " + Case.StreamName.toStdString());
        // Builds the same parent storage in the named file, so two files start out alike. The root
        // is returned along with the parent so that the caller decides when both are released and
        // the file is saved.
        const auto makeParent = [&](const QString &File) {
            hx::IStoragePtr Root = CreateFile(File);
            hx::IStoragePtr Parent = Walk(Root, QStringLiteral("Form"), true);
            for (const QString &Name : Case.Before)
                PutStream(Walk(Parent, Name, true), QStringLiteral("Value"), "old");
            // Walk made the parent writable; a row that wants another mode has it opened again,
            // with the root itself still writable.
            if (Case.ParentMode != Open) {
                Parent.reset();
                EXPECT_EQ(Root->OpenStorage(QStringLiteral("Form"), Case.ParentMode, Parent),
                          hx::S_OK);
            }
            return std::make_pair(Root, Parent);
        };
        {
            // Both handles live to the end of this block, and their release saves the file before
            // it is compared.
            const auto [Root, Parent] = makeParent(QStringLiteral("appended.stg"));
            EXPECT_EQ(hx::cfb::AppendStorageWithStream(*Parent, Case.Name, Case.StreamName, Open,
                                                       Case.Bytes.constData(), Case.Bytes.size()),
                      Case.Appended);
        }
        {
            const auto [Root, Parent] = makeParent(QStringLiteral("called.stg"));
            // For a refused row this file stays as makeParent left it, so the comparison below
            // also proves that the refusal changed nothing.
            if (Case.Appended) {
                hx::IStoragePtr Made;
                ASSERT_EQ(Parent->CreateStorage(Case.Name, Open, Made), hx::S_OK);
                hx::IStreamPtr Stream;
                ASSERT_EQ(Made->CreateStream(Case.StreamName, Open, Stream), hx::S_OK);
                quint32 Done = 0;
                ASSERT_EQ(Stream->Write(Case.Bytes.constData(), quint32(Case.Bytes.size()), &Done),
                          hx::S_OK);
            }
        }
        // Whole files are compared, so the order of directory entries and the use of sectors must
        // agree as well, not just the contents.
        EXPECT_EQ(ReadFile(FilePath(QStringLiteral("appended.stg"))),
                  ReadFile(FilePath(QStringLiteral("called.stg"))));
    }
}

TEST_F(CompoundFileTest, StreamReadsSeeksAndStats)
{
    hx::IStoragePtr Root = CreateFile();
    PutStream(Root, QStringLiteral("S"), "0123456789");
    hx::IStreamPtr Stream;
    ASSERT_EQ(Root->OpenStream(QStringLiteral("S"), Open, Stream), hx::S_OK);
    char Buffer[16] = {};
    quint32 Done = 0;
    quint64 At = 0;
    // Three before the end of ten bytes is position 7.
    EXPECT_EQ(Stream->Seek(-3, hx::STREAM_SEEK_END, &At), hx::S_OK);
    EXPECT_EQ(At, 7u);
    // Asking for 16 bytes with three left is no error: the result is S_OK and the count says 3. At
    // the end it is S_OK with a count of 0, so callers must go by the count.
    EXPECT_EQ(Stream->Read(Buffer, sizeof(Buffer), &Done), hx::S_OK);
    EXPECT_EQ(QByteArray(Buffer, int(Done)), QByteArray("789"));
    EXPECT_EQ(Stream->Read(Buffer, 4, &Done), hx::S_OK);
    EXPECT_EQ(Done, 0u);
    EXPECT_EQ(Stream->Seek(-1, hx::STREAM_SEEK_SET, &At), hx::STG_E_INVALIDFUNCTION);
    // A write past the end fills the gap with zeros.
    EXPECT_EQ(Stream->Seek(12, hx::STREAM_SEEK_SET, nullptr), hx::S_OK);
    EXPECT_EQ(Stream->Write("x", 1, &Done), hx::S_OK);
    hx::STATSTG Info;
    ASSERT_EQ(Stream->Stat(Info), hx::S_OK);
    EXPECT_EQ(Info.cbSize, 13u);
    EXPECT_EQ(Info.type, hx::STGTY_STREAM);
    EXPECT_EQ(Info.pwcsName, QStringLiteral("S"));
    EXPECT_EQ(GetStream(Root, QStringLiteral("S")), QByteArray("0123456789\0\0x", 13));
}

TEST_F(CompoundFileTest, DestroyElementRemovesWholeSubtree)
{
    {
        hx::IStoragePtr Root = CreateFile();
        PutStream(Walk(Root, QStringLiteral("A\\B"), true), QStringLiteral("S"), "x");
        PutStream(Root, QStringLiteral("Keep"), "y");
        // These handles are opened before the destruction, one on the destroyed storage and one on
        // a stream two levels down, to show that both are cut off.
        hx::IStoragePtr A = Walk(Root, QStringLiteral("A"), false);
        hx::IStreamPtr Orphan;
        ASSERT_EQ(
            Walk(A, QStringLiteral("B"), false)->OpenStream(QStringLiteral("S"), Open, Orphan),
            hx::S_OK);
        // Found although the case differs; the second call shows that the element is gone at once,
        // before a save.
        EXPECT_EQ(Root->DestroyElement(QStringLiteral("a")), hx::S_OK);
        EXPECT_EQ(Root->DestroyElement(QStringLiteral("A")), hx::STG_E_FILENOTFOUND);
        // Handles into a destroyed element no longer work.
        EXPECT_EQ(Orphan->Write("z", 1, nullptr), hx::STG_E_REVERTED);
        hx::IStreamPtr Stream;
        EXPECT_EQ(A->CreateStream(QStringLiteral("T"), Create, Stream), hx::STG_E_REVERTED);
    }
    // The sibling is untouched: 79 is the hex code of its one byte, "y".
    EXPECT_EQ(Listing(OpenFile(Read)), QStringList({"Keep=79"}));
}

// Far deeper than a walk with one call per level could go on the stack: writing,
// reading, checking, destroying and releasing such a tree all work level by level.
TEST_F(CompoundFileTest, DeeplyNestedStoragesWork)
{
    constexpr int Depth = 100000;
    const QString Name = QStringLiteral("s");
    {
        hx::IStoragePtr Level = CreateFile();
        // Assigning Child drops the handle on the level above, the root's included, so from the
        // first round on a single handle deep in the tree keeps the file open.
        for (int I = 0; I < Depth; ++I) {
            hx::IStoragePtr Child;
            ASSERT_EQ(Level->CreateStorage(Name, Create, Child), hx::S_OK);
            Level = Child;
        }
        PutStream(Level, QStringLiteral("Leaf"), "x");
    }
    {
        hx::IStoragePtr Root = OpenFile(Open);
        // The root is kept this time, since the whole chain is destroyed through it while Level
        // still points to the bottom.
        hx::IStoragePtr Level = Root;
        for (int I = 0; I < Depth; ++I) {
            hx::IStoragePtr Child;
            ASSERT_EQ(Level->OpenStorage(Name, Open, Child), hx::S_OK);
            Level = Child;
        }
        EXPECT_EQ(GetStream(Level, QStringLiteral("Leaf")), "x");
        EXPECT_EQ(Root->DestroyElement(Name), hx::S_OK);
        hx::STATSTG Info;
        EXPECT_EQ(Level->Stat(Info), hx::STG_E_REVERTED) << "the whole subtree is gone";
    }
    // The one top-level storage was destroyed, so the saved file lists nothing.
    EXPECT_EQ(Listing(OpenFile(Read)), QStringList());
}

TEST_F(CompoundFileTest, OpenAndCreateResults)
{
    hx::IStoragePtr Root;
    EXPECT_EQ(hx::StgOpenStorage(FilePath(), Open, Root), hx::STG_E_FILENOTFOUND);
    EXPECT_EQ(hx::StgIsStorageFile(FilePath()), hx::STG_E_FILENOTFOUND);
    // A missing directory has its own result, apart from a missing file in a directory that
    // exists.
    EXPECT_EQ(hx::StgCreateDocfile(Dir.filePath("no/such/dir.stg"), Create, Root),
              hx::STG_E_PATHNOTFOUND);
    EXPECT_FALSE(Root);

    WriteFile(FilePath(), "plain text, long enough or not");
    // S_FALSE is a success code: the file could be examined and is not a storage. Compare with
    // S_OK, and do not just test for failure.
    EXPECT_EQ(hx::StgIsStorageFile(FilePath()), hx::S_FALSE);
    EXPECT_EQ(hx::StgOpenStorage(FilePath(), Open, Root), hx::STG_E_FILEALREADYEXISTS);
    // Without Create as the mode an existing file is kept, whatever it holds; the check of its
    // bytes shows that neither refusal touched it. With Create it is replaced.
    EXPECT_EQ(hx::StgCreateDocfile(FilePath(), Open, Root), hx::STG_E_FILEALREADYEXISTS);
    EXPECT_EQ(ReadFile(FilePath()), QByteArray("plain text, long enough or not"));
    EXPECT_EQ(hx::StgCreateDocfile(FilePath(), Create, Root), hx::S_OK);
    Root.reset();
    EXPECT_EQ(hx::StgIsStorageFile(FilePath()), hx::S_OK);

    hx::IStreamPtr Stream;
    Root = OpenFile();
    EXPECT_EQ(Root->OpenStream(QStringLiteral("None"), Open, Stream), hx::STG_E_FILENOTFOUND);
    hx::IStoragePtr Storage;
    PutStream(Root, QStringLiteral("S"), "x");
    // A stream asked for as a storage counts as not found, so a name alone does not settle which
    // call can open it.
    EXPECT_EQ(Root->OpenStorage(QStringLiteral("S"), Open, Storage), hx::STG_E_FILENOTFOUND);
    // Elements inside a file are opened exclusively, as on the platform.
    EXPECT_EQ(Root->OpenStream(QStringLiteral("S"), hx::STGM_READWRITE, Stream),
              hx::STG_E_INVALIDFLAG);
    EXPECT_EQ(hx::StgOpenStorage(FilePath(), Open | hx::STGM_TRANSACTED, Root),
              hx::STG_E_INVALIDFLAG);
}

TEST_F(CompoundFileTest, ReadOnlyFileRefusesWritesAndIsLeftAlone)
{
    {
        hx::IStoragePtr Root = CreateFile();
        PutStream(Root, QStringLiteral("S"), "keep");
    }
    // Taken after the first root is released, so it holds the saved stream and can be compared
    // with the file after the read-only session.
    const QByteArray Before = ReadFile(FilePath());
    {
        hx::IStoragePtr Root = OpenFile(Read);
        hx::IStreamPtr Stream;
        ASSERT_EQ(Root->OpenStream(QStringLiteral("S"), Read, Stream), hx::S_OK);
        EXPECT_EQ(Stream->Write("x", 1, nullptr), hx::STG_E_ACCESSDENIED);
        // A handle cannot have more rights than the root it comes from, so asking for write access
        // fails already at the opening.
        EXPECT_EQ(Root->OpenStream(QStringLiteral("S"), Open, Stream), hx::STG_E_ACCESSDENIED);
        EXPECT_EQ(Root->CreateStream(QStringLiteral("T"), Create, Stream), hx::STG_E_ACCESSDENIED);
        EXPECT_EQ(Root->DestroyElement(QStringLiteral("S")), hx::STG_E_ACCESSDENIED);
    }
    // Compared after the release, where a writable root would have saved the file.
    EXPECT_EQ(ReadFile(FilePath()), Before);
}

// Nothing reaches the file before a commit or the root's release, and then the file is
// replaced whole: no reader ever sees a half-written one.
TEST_F(CompoundFileTest, ChangesReachTheFileOnCommitOrRelease)
{
    hx::IStoragePtr Root = CreateFile();
    const QByteArray Empty = ReadFile(FilePath());
    PutStream(Root, QStringLiteral("S"), "one");
    EXPECT_EQ(ReadFile(FilePath()), Empty);
    EXPECT_EQ(Root->Commit(hx::STGC_DEFAULT), hx::S_OK);
    {
        hx::IStoragePtr Reader;
        // The root is still open for writing, so the reader must share the file fully; the plain
        // Read mode would be refused.
        ASSERT_EQ(hx::StgOpenStorage(FilePath(), hx::STGM_READ | hx::STGM_SHARE_DENY_NONE, Reader),
                  hx::S_OK);
        EXPECT_EQ(GetStream(Reader, QStringLiteral("S")), QByteArray("one"));
    }
    // A change after the commit is a new one and is saved by the release below.
    PutStream(Root, QStringLiteral("S"), "two");
    Root.reset();
    EXPECT_EQ(GetStream(OpenFile(Read), QStringLiteral("S")), QByteArray("two"));
    // Replacing the file must leave no temporary or lock file beside it.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList({"test.stg"}));
}

// Opening for writing or exclusively takes the file for as long as it is open, so two
// writers cannot overwrite each other's changes; readers that share it still read.
TEST_F(CompoundFileTest, SecondWriterIsRefusedWhileTheFileIsOpen)
{
    hx::IStoragePtr Root = CreateFile();
    hx::IStoragePtr Other;
    EXPECT_EQ(hx::StgOpenStorage(FilePath(), Open, Other), hx::STG_E_SHAREVIOLATION);
    // Read asks for the file exclusively, so it is refused like a writer, and so is creating the
    // file anew. The reader that denies nothing to others gets in.
    EXPECT_EQ(hx::StgOpenStorage(FilePath(), Read, Other), hx::STG_E_SHAREVIOLATION);
    EXPECT_EQ(hx::StgCreateDocfile(FilePath(), Create, Other), hx::STG_E_SHAREVIOLATION);
    EXPECT_EQ(hx::StgOpenStorage(FilePath(), hx::STGM_READ | hx::STGM_SHARE_DENY_NONE, Other),
              hx::S_OK);
    Other.reset();
    Root.reset();
    EXPECT_EQ(hx::StgOpenStorage(FilePath(), Open, Other), hx::S_OK);
}

// A program killed while it took the file leaves its lock file behind, empty
// or with a dead holder's lock: the file opens all the same.
TEST_F(CompoundFileTest, LockFileOfAKilledOpenerDoesNotBlock)
{
    // Creates the file and lets go of it at once, so that what follows meets a free file with only
    // the leftover lock beside it.
    CreateFile().reset();
    WriteFile(FilePath() + QStringLiteral(".lock"), QByteArray());
    hx::IStoragePtr Root;
    EXPECT_EQ(hx::StgOpenStorage(FilePath(), Open, Root), hx::S_OK);
    hx::IStoragePtr Other;
    // Getting past the leftover must not switch the locking off: the new holder keeps others out
    // as usual.
    EXPECT_EQ(hx::StgOpenStorage(FilePath(), Open, Other), hx::STG_E_SHAREVIOLATION);
    Root.reset();
    // The release also clears away the lock file that was there before the opening.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList({"test.stg"}));
}

// A child handle outliving the root still gets its writes into the file.
TEST_F(CompoundFileTest, WritesThroughAHandleThatOutlivesTheRootAreKept)
{
    // Declared outside the block so that it outlives the root and becomes the last handle on the
    // file.
    hx::IStreamPtr Stream;
    {
        hx::IStoragePtr Root = CreateFile();
        ASSERT_EQ(Root->CreateStream(QStringLiteral("S"), Create, Stream), hx::S_OK);
    }
    ASSERT_EQ(Stream->Write("late", 4, nullptr), hx::S_OK);
    // Releasing the last handle saves the late write and frees the file, so it has to come before
    // the file is opened again.
    Stream.reset();
    EXPECT_EQ(GetStream(OpenFile(Read), QStringLiteral("S")), QByteArray("late"));
}

// Version 4 files have 4096-byte sectors; they are read, and written back as version 3.
QByteArray Version4File()
{
    using namespace hx::cfb;
    constexpr int Sector = 4096;
    // One sector for the header and six for the data. The zero fill matters: it supplies the
    // names' closing zeros and the empty type of the unused directory entries.
    QByteArray F(Sector * 7, '\0');
    // Sector numbers leave out the header, which fills a whole sector here: sector 0 starts at
    // byte 4096, and sector 5 at 24576.
    auto At = [&F](int Id) { return F.data() + (Id + 1) * Sector; };
    char *H = F.data();
    std::memcpy(H, Signature, sizeof(Signature));
    PutU16(H + HdrMinorVersion, 0x3E);
    PutU16(H + HdrMajorVersion, 4);
    PutU16(H + HdrByteOrder, 0xFFFE);
    // Sizes are stored as powers of two: 1 << 12 is 4096 bytes for a sector, and 1 << 6 is 64 for
    // a mini sector.
    PutU16(H + HdrSectorShift, 12);
    PutU16(H + HdrMiniSectorShift, 6);
    PutU32(H + HdrDirectorySectors, 1);
    PutU32(H + HdrFatSectors, 1);
    PutU32(H + HdrFirstDirectorySector, 1);
    PutU32(H + HdrMiniStreamCutoff, 4096);
    PutU32(H + HdrFirstMiniFatSector, 2);
    PutU32(H + HdrMiniFatSectors, 1);
    PutU32(H + HdrFirstDifatSector, EndOfChain);
    // The header lists the FAT's own sectors. There is one, sector 0, and the other places must be
    // marked free, because a zero left there would name sector 0 again.
    for (int I = 0; I < HeaderDifatEntries; ++I)
        PutU32(H + HdrDifat + 4 * I, I == 0 ? 0 : FreeSect);
    // Sectors: 0 FAT, 1 directory, 2 mini FAT, 3 mini stream, 4 and 5 the stream "Big".
    const quint32 Fat[] = {FatSect, EndOfChain, EndOfChain, EndOfChain, 5, EndOfChain};
    // Fills all 1024 entries, with those past the six used sectors marked free. "Big" needs two
    // sectors for its 5000 bytes, so entry 4 leads to 5 and entry 5 ends the chain.
    for (int I = 0; I < Sector / 4; ++I)
        PutU32(At(0) + 4 * I, I < 6 ? Fat[I] : FreeSect);
    // The ten bytes of "Small" fit in mini sector 0, a chain of one.
    for (int I = 0; I < Sector / 4; ++I)
        PutU32(At(2) + 4 * I, I == 0 ? EndOfChain : FreeSect);
    struct Item
    {
        const char16_t *Name;
        quint8 Type;
        quint32 Right, Child, Start;
        quint64 Size;
    };
    // The root's child is entry 1, and "Small" hangs to the right of "Big" because the longer name
    // sorts later. The root's start and size describe the mini stream: sector 3, 64 bytes. The
    // start of "Small" is a mini sector number, not a sector number.
    const Item Items[] = {{u"Root Entry", TypeRoot, NoStream, 1, 3, 64},
                          {u"Big", TypeStream, 2, NoStream, 4, 5000},
                          {u"Small", TypeStream, NoStream, NoStream, 0, 10}};
    // A directory sector holds 4096 / 128 = 32 entries. The links are set in the unused ones too,
    // since a zero there would point to the root entry.
    for (int Id = 0; Id < Sector / DirectoryEntrySize; ++Id) {
        char *E = At(1) + Id * DirectoryEntrySize;
        PutU32(E + DirLeftSibling, NoStream);
        PutU32(E + DirRightSibling, Id < 3 ? Items[Id].Right : NoStream);
        PutU32(E + DirChild, Id < 3 ? Items[Id].Child : NoStream);
        if (Id >= 3)
            continue;
        const QString Name = QString::fromUtf16(Items[Id].Name);
        for (int K = 0; K < Name.size(); ++K)
            PutU16(E + 2 * K, Name.at(K).unicode());
        // The length is in bytes and counts the closing zero: "Big" gives (3 + 1) * 2 = 8.
        PutU16(E + DirNameLength, quint16((Name.size() + 1) * 2));
        E[DirObjectType] = char(Items[Id].Type);
        E[DirColor] = char(ColorBlack);
        PutU32(E + DirStartSector, Items[Id].Start);
        PutU64(E + DirStreamSize, Items[Id].Size);
    }
    std::memcpy(At(3), Pattern(10, 1).constData(), 10);
    // One copy can cover both sectors of "Big" because 4 and 5 lie next to each other.
    std::memcpy(At(4), Pattern(5000, 2).constData(), 5000);
    return F;
}

TEST_F(CompoundFileTest, ReadsVersion4FilesAndWritesThemBackAsVersion3)
{
    WriteFile(FilePath(), Version4File());
    const QStringList Expected = {QStringLiteral("Big=") + Pattern(5000, 2).toHex(),
                                  QStringLiteral("Small=") + Pattern(10, 1).toHex()};
    {
        hx::IStoragePtr Root = OpenFile();
        // Lists the contents before a change is made, so it tests the reading of the larger
        // sectors by itself.
        EXPECT_EQ(Listing(Root), Expected);
        PutStream(Root, QStringLiteral("Small"), Pattern(10, 1)); // a change: written back
    }
    EXPECT_EQ(hx::cfb::GetU16(ReadFile(FilePath()).constData() + hx::cfb::HdrMajorVersion), 3);
    EXPECT_EQ(Listing(OpenFile(Read)), Expected);
}

} // namespace
