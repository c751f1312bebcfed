/*
 * Takes a valid compound file as bytes, damages it in one place, writes it back and checks what
 * the library makes of it. Most cases are rows of a table that a single parameterized test runs;
 * each row pairs an edit with the expected result and error text. Damage to the header, FAT or
 * directory must make opening the file fail, while damage to one stream must fail that stream
 * alone and block commits until it is gone. The tests at the end edit files by hand for a DIFAT
 * loop, reordered or truncated directories and shared sectors, partly to show that unusual files
 * still read.
 */
#include "storage/CompoundFileFormat.h"
#include "StorageTestSupport.h"

#include <algorithm>
#include <functional>
#include <QTemporaryDir>

using namespace StorageTest;
using namespace hx::cfb;

// Each kind of damage is made in a small, valid file that this library wrote: the root
// holds the mini streams "Small" and "Sub\Inner" and the stream "Large" of 10 sectors.
namespace {

// Returns the bytes of a fresh sample and also leaves that file at Path. Its sizes choose the
// storage: 100 and 10 bytes go to the mini stream, while 5000 bytes take ten 512-byte sectors,
// since 9 * 512 is only 4608.
QByteArray SampleFile(const QString &Path)
{
    {
        // The block releases the root before the file is read back below, as nothing here calls
        // Commit.
        hx::IStoragePtr Root;
        // EXPECT rather than ASSERT, because a function that returns a value cannot use the fatal
        // form.
        EXPECT_EQ(hx::StgCreateDocfile(Path, Create, Root), hx::S_OK);
        PutStream(Root, QStringLiteral("Small"), Pattern(100, 1));
        PutStream(Root, QStringLiteral("Large"), Pattern(5000, 2));
        PutStream(Walk(Root, QStringLiteral("Sub"), true), QStringLiteral("Inner"), Pattern(10, 3));
    }
    return ReadFile(Path);
}

char *Header(QByteArray &File)
{
    return File.data();
}

// The header fills the first 512 bytes, so sector 0 starts at offset 512 and sector 5 at 3072. The
// pointer goes stale once File is resized.
char *SectorAt(QByteArray &File, quint32 Id)
{
    return File.data() + (qsizetype(Id) + 1) * 512;
}

// The writer lays the directory out in consecutive sectors.
char *Entry(QByteArray &File, const QString &Name)
{
    char *Directory = SectorAt(File, GetU32(File.constData() + HdrFirstDirectorySector));
    // Four entries of 128 bytes fit a sector, so 16 covers four sectors. The sample has five
    // entries, which take two.
    for (int Id = 0; Id < 16; ++Id) {
        char *E = Directory + Id * DirectoryEntrySize;
        QString EntryName;
        // The length field counts bytes and includes the closing null: "Small" stores 12, which
        // gives 12 / 2 - 1 = 5 characters. A length of 0 gives -1, so the loop does not run and
        // the name stays empty.
        for (int K = 0; K < GetU16(E + DirNameLength) / 2 - 1; ++K)
            EntryName.append(QChar(GetU16(E + 2 * K)));
        if (EntryName == Name)
            return E;
    }
    ADD_FAILURE() << "no entry " << Name.toStdString();
    return Directory;
}

// Gives the FAT slot that holds the successor of Sector, as a reference that can be read or
// assigned. It looks only in the first FAT sector, which has room for 128 slots, so Sector must be
// below 128. The reference points into File's buffer and must not be kept across an append.
quint32 &FatEntry(QByteArray &File, quint32 Sector)
{
    char *Fat = SectorAt(File, GetU32(File.constData() + HdrDifat));
    return *reinterpret_cast<quint32 *>(Fat + 4 * Sector);
}

// One row of the table. OpenResult decides how the other fields are read: with a failure, Reason
// belongs to opening the file; with S_OK, it belongs to opening the stream named by Broken, which
// must then be set and lie directly in the root.
struct Damage
{
    // Also becomes the test's name, so two rows must not differ only in punctuation or spaces.
    const char *What;
    std::function<void(QByteArray &)> Make;
    hx::HRESULT OpenResult;       // of StgOpenStorage
    const char *Reason;           // of the refusal, as StgGetErrorInfo tells it
    const char *Broken = nullptr; // with S_OK: the stream that fails to open
};

// The expected codes follow how far reading gets: a file not recognised as a compound file gives
// STG_E_FILEALREADYEXISTS, a wrong fixed header field STG_E_INVALIDHEADER, and broken sector or
// directory structure STG_E_DOCFILECORRUPT. The last five rows harm a single stream, so the file
// itself opens. Sector and entry numbers in the texts depend on the layout the writer gives the
// sample.
const Damage Damages[] = {
    {"bad signature", [](QByteArray &F) { F[0] = 'X'; }, hx::STG_E_FILEALREADYEXISTS,
     "signature is not that of a compound file"},
    {"cut inside the header", [](QByteArray &F) { F.truncate(300); }, hx::STG_E_FILEALREADYEXISTS,
     "file is shorter than a header"},
    {"wrong byte order mark", [](QByteArray &F) { PutU16(Header(F) + HdrByteOrder, 0xFEFF); },
     hx::STG_E_INVALIDHEADER, "incorrect byte order mark"},
    {"sector shift of no version", [](QByteArray &F) { PutU16(Header(F) + HdrSectorShift, 10); },
     hx::STG_E_INVALIDHEADER, "sector shift 10 does not fit major version 3"},
    {"version 4 with 512-byte sectors",
     [](QByteArray &F) { PutU16(Header(F) + HdrMajorVersion, 4); }, hx::STG_E_INVALIDHEADER,
     "sector shift 9 does not fit major version 4"},
    {"mini stream cutoff changed",
     [](QByteArray &F) { PutU32(Header(F) + HdrMiniStreamCutoff, 512); }, hx::STG_E_INVALIDHEADER,
     "incorrect mini stream cutoff"},
    {"mini sector shift changed", [](QByteArray &F) { PutU16(Header(F) + HdrMiniSectorShift, 7); },
     hx::STG_E_INVALIDHEADER, "incorrect mini sector shift"},
    {"no FAT sector", [](QByteArray &F) { PutU32(Header(F) + HdrFatSectors, 0); },
     hx::STG_E_DOCFILECORRUPT, "header lists no FAT sector"},
    {"impossible DIFAT sector count",
     [](QByteArray &F) { PutU32(Header(F) + HdrDifatSectors, 5000); }, hx::STG_E_DOCFILECORRUPT,
     "header lists 5000 DIFAT sectors, more than the file holds"},
    {"FAT sector listed twice",
     [](QByteArray &F) {
         // The count must rise to 2 as well, so that the second slot of the header's list counts
         // as used; that slot then repeats sector 0 from the first.
         PutU32(Header(F) + HdrFatSectors, 2);
         PutU32(Header(F) + HdrDifat + 4, GetU32(F.constData() + HdrDifat));
     },
     hx::STG_E_DOCFILECORRUPT, "FAT sector 0 already in use"},
    {"no directory sector",
     [](QByteArray &F) { PutU32(Header(F) + HdrFirstDirectorySector, EndOfChain); },
     hx::STG_E_DOCFILECORRUPT, "directory has no sector"},
    {"impossible mini FAT sector count",
     [](QByteArray &F) { PutU32(Header(F) + HdrMiniFatSectors, 5000); }, hx::STG_E_DOCFILECORRUPT,
     "header lists 5000 mini FAT sectors, more than the file holds"},
    {"mini FAT past the end",
     [](QByteArray &F) { PutU32(Header(F) + HdrFirstMiniFatSector, 6000); },
     hx::STG_E_DOCFILECORRUPT, "mini FAT chain: sector index 6000 out of range"},
    {"empty name", [](QByteArray &F) { PutU16(Entry(F, "Inner"), 0); }, hx::STG_E_DOCFILECORRUPT,
     "directory entry 4 has an empty name"},
    {"name twice in one storage",
     [](QByteArray &F) {
         // Both names have five letters, so the stored name length stays right and the duplicate
         // is the only damage.
         char *Small = Entry(F, "Small");
         for (int K = 0; K < 5; ++K)
             PutU16(Small + 2 * K, QStringLiteral("Large").at(K).unicode());
     },
     hx::STG_E_DOCFILECORRUPT, "name \"Large\" appears twice in one storage"},
    {"impossible FAT sector count",
     [](QByteArray &F) { PutU32(Header(F) + HdrFatSectors, 0xFFFFFFF0); }, hx::STG_E_DOCFILECORRUPT,
     "header lists 4294967280 FAT sectors, more than the file holds"},
    {"FAT sector past the end", [](QByteArray &F) { PutU32(Header(F) + HdrDifat, 5000); },
     hx::STG_E_DOCFILECORRUPT, "FAT sector index 5000 out of range"},
    {"directory past the end",
     [](QByteArray &F) { PutU32(Header(F) + HdrFirstDirectorySector, 4000); },
     hx::STG_E_DOCFILECORRUPT, "directory chain: sector index 4000 out of range"},
    {"directory chain that loops",
     [](QByteArray &F) {
         // The directory has two sectors, 1 and 2. Pointing the second back at the first makes the
         // chain 1, 2, 1, and the repeat is reported as sector 1.
         const quint32 First = GetU32(F.constData() + HdrFirstDirectorySector);
         FatEntry(F, First + 1) = First;
     },
     hx::STG_E_DOCFILECORRUPT, "directory chain: sector 1 already in use"},
    {"root entry of the wrong type",
     [](QByteArray &F) { Entry(F, "Root Entry")[DirObjectType] = 1; }, hx::STG_E_DOCFILECORRUPT,
     "first directory entry is not the root entry"},
    {"sibling link to itself",
     [](QByteArray &F) {
         char *Sub = Entry(F, "Sub");
         char *Root = Entry(F, "Root Entry");
         // The distance from the root entry divided by the entry size is the entry's own index,
         // here 1.
         PutU32(Sub + DirLeftSibling, quint32((Sub - Root) / DirectoryEntrySize));
     },
     hx::STG_E_DOCFILECORRUPT, "directory entry 1 linked twice"},
    {"child link back to the root", [](QByteArray &F) { PutU32(Entry(F, "Sub") + DirChild, 0); },
     hx::STG_E_DOCFILECORRUPT, "directory entry 0 linked twice"},
    {"child index out of range", [](QByteArray &F) { PutU32(Entry(F, "Sub") + DirChild, 9999); },
     hx::STG_E_DOCFILECORRUPT, "directory link to entry 9999 out of range"},
    {"linked entry that is unused",
     [](QByteArray &F) { Entry(F, "Inner")[DirObjectType] = char(TypeUnused); },
     hx::STG_E_DOCFILECORRUPT, "linked directory entry 4 is of type 0"},
    {"name length beyond the field",
     [](QByteArray &F) { PutU16(Entry(F, "Inner") + DirNameLength, 66); }, hx::STG_E_DOCFILECORRUPT,
     "directory entry 4 has a name length of 66 bytes"},
    {"mini stream larger than the file",
     [](QByteArray &F) { PutU32(Entry(F, "Root Entry") + DirStreamSize, 0xFFFFFF00); },
     hx::STG_E_DOCFILECORRUPT, "mini stream size 4294967040 is larger than the file"},
    {"stream start past the end",
     [](QByteArray &F) { PutU32(Entry(F, "Large") + DirStartSector, 7000); }, hx::S_OK,
     "stream \"Large\": sector chain: sector index 7000 out of range", "Large"},
    {"stream chain that loops",
     [](QByteArray &F) {
         // "Large" starts at sector 5 and runs on consecutively, so the slot of sector 8 now leads
         // back: 5, 6, 7, 8, 5.
         const quint32 Start = GetU32(Entry(F, "Large") + DirStartSector);
         FatEntry(F, Start + 3) = Start;
     },
     hx::S_OK, "stream \"Large\": sector chain: sector 5 already in use", "Large"},
    {"stream chain that ends early",
     [](QByteArray &F) {
         // Ending the chain at the fourth sector leaves 5 to 8, while the unchanged size of 5000
         // bytes still calls for ten.
         const quint32 Start = GetU32(Entry(F, "Large") + DirStartSector);
         FatEntry(F, Start + 3) = EndOfChain;
     },
     hx::S_OK, "stream \"Large\": sector chain: chain ends after 4 of 10 sectors", "Large"},
    {"stream size larger than the file",
     [](QByteArray &F) { PutU32(Entry(F, "Large") + DirStreamSize, 0xFFFFFFF0); }, hx::S_OK,
     "stream \"Large\": stream size 4294967280 is larger than the file", "Large"},
    {"mini stream chain past the mini stream",
     [](QByteArray &F) { PutU32(Entry(F, "Small") + DirStartSector, 60); }, hx::S_OK,
     "stream \"Small\": mini sector chain: sector index 60 out of range", "Small"},
};

class DamagedFileTest : public ::testing::TestWithParam<Damage>
{
protected:
    QTemporaryDir Dir;
};

// Runs one row of the table. A refused file ends the test early; a file that opens goes on to show
// that the damage stays confined to its stream, that a commit cannot lose that stream silently,
// and that destroying it makes the storage writable again.
TEST_P(DamagedFileTest, IsRefusedCleanly)
{
    const Damage &D = GetParam();
    const QString Path = Dir.filePath("damaged.stg");
    QByteArray File = SampleFile(Path);
    D.Make(File);
    WriteFile(Path, File);

    hx::IStoragePtr Root;
    // Fatal on a mismatch, since everything after the refusal branch uses Root.
    ASSERT_EQ(hx::StgOpenStorage(Path, Open, Root), D.OpenResult) << D.What;
    if (hx::FAILED(D.OpenResult)) {
        // A refusal must leave the caller's pointer empty and record the same code it returned.
        EXPECT_FALSE(Root);
        EXPECT_EQ(hx::StgGetErrorInfo().Result, D.OpenResult);
        EXPECT_EQ(hx::StgGetErrorInfo().Reason, QString::fromUtf8(D.Reason));
        return;
    }
    EXPECT_EQ(hx::StgGetErrorInfo().Reason, QString()) << "a file that opens leaves no reason";
    // The broken stream fails to open; the others still read.
    hx::IStreamPtr Stream;
    EXPECT_EQ(Root->OpenStream(QString::fromLatin1(D.Broken), Open, Stream),
              hx::STG_E_DOCFILECORRUPT);
    EXPECT_EQ(hx::StgGetErrorInfo().Reason, QString::fromUtf8(D.Reason));
    // "Large" can be compared only when it is not the broken stream. "Inner" is never the broken
    // one, so it is checked for each row that gets here.
    if (QLatin1String(D.Broken) != "Large") {
        EXPECT_EQ(GetStream(Root, QStringLiteral("Large")), Pattern(5000, 2));
    }
    EXPECT_EQ(GetStream(Walk(Root, QStringLiteral("Sub"), false), QStringLiteral("Inner")),
              Pattern(10, 3));

    // Nothing rewrites the file while it would drop the broken stream ...
    PutStream(Root, QStringLiteral("New"), "x");
    EXPECT_EQ(Root->Commit(hx::STGC_DEFAULT), hx::STG_E_DOCFILECORRUPT);
    EXPECT_EQ(hx::StgGetErrorInfo().Reason,
              QStringLiteral("a stream that could not be read would be lost"));
    // The refused commit must leave the file on disk byte for byte as the test damaged it.
    EXPECT_EQ(ReadFile(Path), File);
    // ... until it is replaced or destroyed.
    EXPECT_EQ(Root->DestroyElement(QString::fromLatin1(D.Broken)), hx::S_OK);
    // The same root still holds "New" from before the refused commit, so this second commit is the
    // one that writes it.
    EXPECT_EQ(Root->Commit(hx::STGC_DEFAULT), hx::S_OK);
    EXPECT_EQ(hx::StgGetErrorInfo().Reason, QString());
    // The writer is released before the file is opened again, so that "New" is read from the file
    // and not from the root that added it.
    Root.reset();
    ASSERT_EQ(hx::StgOpenStorage(Path, Read, Root), hx::S_OK);
    EXPECT_EQ(GetStream(Root, QStringLiteral("New")), QByteArray("x"));
}

INSTANTIATE_TEST_SUITE_P(EachKind, DamagedFileTest, ::testing::ValuesIn(Damages),
                         [](const ::testing::TestParamInfo<Damage> &Info) {
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // "bad signature" becomes "bad_signature".
                             std::string Name;
                             for (const char *C = Info.param.What; *C; ++C)
                                 Name += std::isalnum(static_cast<unsigned char>(*C)) ? *C : '_';
                             return Name;
                         });

// A FAT listed in DIFAT sectors whose chain comes back to itself.
TEST(DamagedFile, DifatChainThatLoopsIsRefused)
{
    QTemporaryDir Dir;
    const QString Path = Dir.filePath("difat.stg");
    {
        hx::IStoragePtr Root;
        ASSERT_EQ(hx::StgCreateDocfile(Path, Create, Root), hx::S_OK);
        // 8 MiB fills 16384 sectors, whose slots alone need 128 FAT sectors. The header can list
        // 109, so the writer has to add a DIFAT sector.
        PutStream(Root, QStringLiteral("Big"), Pattern(8 * 1024 * 1024, 1));
    }
    QByteArray File = ReadFile(Path);
    ASSERT_EQ(GetU32(File.constData() + HdrDifatSectors), 1u);
    const quint32 Difat = GetU32(File.constData() + HdrFirstDifatSector);
    // The header's 109 places and the 127 of one DIFAT sector list 236 FAT sectors at most.
    // Claiming 300 forces the reader to follow the link to a further DIFAT sector.
    PutU32(Header(File) + HdrFatSectors, 300);
    PutU32(Header(File) + HdrDifatSectors, 3);
    // The last four bytes of a DIFAT sector link to the next one; here the sector names itself.
    PutU32(SectorAt(File, Difat) + 508, Difat);
    WriteFile(Path, File);
    hx::IStoragePtr Root;
    EXPECT_EQ(hx::StgOpenStorage(Path, Read, Root), hx::STG_E_DOCFILECORRUPT);
    EXPECT_EQ(hx::StgGetErrorInfo().Reason,
              QStringLiteral("DIFAT sector %1 already in use").arg(Difat));
}

// Other writers may list a storage after its own children: such a file reads,
// lists and changes as any other.
TEST(DamagedFile, StorageListedAfterItsChildrenIsNoDamage)
{
    QTemporaryDir Dir;
    const QString Path = Dir.filePath("order.stg");
    QByteArray File = SampleFile(Path);
    // The listing is taken before the file is changed and serves as the reference for both open
    // modes below.
    const QStringList Expected = Listing([&] {
        hx::IStoragePtr Root;
        EXPECT_EQ(hx::StgOpenStorage(Path, Read, Root), hx::S_OK);
        return Root;
    }());
    // "Sub" and its child "Inner" change places; every link follows them.
    char *Sub = Entry(File, "Sub");
    char *Inner = Entry(File, "Inner");
    // Confirms that the writer puts the storage first; otherwise the swap would not produce the
    // order under test.
    ASSERT_LT(Sub, Inner);
    char *Directory = Entry(File, "Root Entry");
    const quint32 SubId = quint32((Sub - Directory) / DirectoryEntrySize);
    const quint32 InnerId = quint32((Inner - Directory) / DirectoryEntrySize);
    std::swap_ranges(Sub, Sub + DirectoryEntrySize, Inner);
    // Eight entries are the two sectors of the sample's directory.
    for (quint32 Id = 0; Id < 8; ++Id) {
        for (const int Link : {DirLeftSibling, DirRightSibling, DirChild}) {
            char *At = Directory + Id * DirectoryEntrySize + Link;
            const quint32 To = GetU32(At);
            // With "Sub" at 1 and "Inner" at 4, a link to 1 becomes 4 and a link to 4 becomes 1;
            // other values stay. Both are tested against the old value, so no link is changed
            // twice.
            PutU32(At, To == SubId ? InnerId : To == InnerId ? SubId : To);
        }
    }
    WriteFile(Path, File);
    for (const quint32 Mode : {Read, Open}) {
        hx::IStoragePtr Root;
        ASSERT_EQ(hx::StgOpenStorage(Path, Mode, Root), hx::S_OK);
        EXPECT_EQ(Listing(Root), Expected) << Mode;
    }
}

// A file whose last sector is cut short inside a directory entry: the entry's
// name and links are there, the rest reads as zeros, and its name is found as
// any other, whatever the file's names are read from.
TEST(DamagedFile, DirectoryEntryCutShortAtTheEndReads)
{
    QTemporaryDir Dir;
    const QString Path = Dir.filePath("cut.stg");
    QByteArray File = SampleFile(Path);
    QStringList Expected = Listing([&] {
        hx::IStoragePtr Root;
        EXPECT_EQ(hx::StgOpenStorage(Path, Read, Root), hx::S_OK);
        return Root;
    }());
    const QString Inner =
        QStringLiteral("Sub/Inner=") + QString::fromLatin1(Pattern(10, 3).toHex());
    ASSERT_TRUE(Expected.contains(Inner));
    // Only the contents of "Inner" are lost; its line must remain in the listing.
    Expected.replace(Expected.indexOf(Inner), QStringLiteral("Sub/Inner="));
    ASSERT_EQ(File.size() % 512, 0);
    // The directory's second sector, which begins with "Inner", moves to the end.
    const quint32 First = GetU32(File.constData() + HdrFirstDirectorySector);
    // These checks pin the layout the edit relies on: a directory of exactly two sectors, with
    // "Inner" as the first entry of the second.
    const quint32 Second = FatEntry(File, First);
    ASSERT_EQ(FatEntry(File, Second), EndOfChain);
    ASSERT_EQ(Entry(File, "Inner"), SectorAt(File, Second));
    // The header takes one block, so a file of 16 blocks has sectors 0 to 14 and the one appended
    // next is number 15.
    const quint32 Last = quint32(File.size() / 512 - 1);
    // A copy of its own, because append may move the buffer that SectorAt points into.
    const QByteArray Moved(SectorAt(File, Second), 512);
    File.append(Moved);
    // The chain now runs from the first sector to the appended one and ends there, and the old
    // second sector is marked free.
    FatEntry(File, First) = Last;
    FatEntry(File, Last) = EndOfChain;
    FatEntry(File, Second) = FreeSect;
    // Cut after the links of "Inner": it reads as an empty stream.
    File.truncate(File.size() - 512 + DirClsid);
    WriteFile(Path, File);
    for (const quint32 Mode : {Read, Open}) {
        hx::IStoragePtr Root;
        ASSERT_EQ(hx::StgOpenStorage(Path, Mode, Root), hx::S_OK) << Mode;
        EXPECT_EQ(Listing(Root), Expected) << Mode;
        hx::IStoragePtr Sub;
        ASSERT_EQ(Root->OpenStorage(QStringLiteral("sub"), Read, Sub), hx::S_OK) << Mode;
        bool Found = false;
        // An empty result alone could also mean a missing stream, so Found tells the two apart.
        // The changed case in these names checks that lookup ignores case.
        EXPECT_EQ(GetStream(Sub, QStringLiteral("INNER"), &Found), QByteArray());
        EXPECT_TRUE(Found) << Mode;
        EXPECT_EQ(GetStream(Root, QStringLiteral("small")), Pattern(100, 1)) << Mode;
    }
}

// Two streams claiming the same sectors: the second one met is refused.
TEST(DamagedFile, SharedSectorsAreRefused)
{
    QTemporaryDir Dir;
    const QString Path = Dir.filePath("shared.stg");
    QByteArray File = SampleFile(Path);
    // "Small" now starts in the mini sector that belongs to "Inner".
    PutU32(Entry(File, "Small") + DirStartSector, GetU32(Entry(File, "Inner") + DirStartSector));
    WriteFile(Path, File);
    hx::IStoragePtr Root;
    ASSERT_EQ(hx::StgOpenStorage(Path, Open, Root), hx::S_OK);
    bool SmallOk = false;
    bool InnerOk = false;
    GetStream(Root, QStringLiteral("Small"), &SmallOk);
    GetStream(Walk(Root, QStringLiteral("Sub"), false), QStringLiteral("Inner"), &InnerOk);
    // Exactly one of the two may be readable; the test does not fix which.
    EXPECT_NE(SmallOk, InnerOk);
    EXPECT_EQ(GetStream(Root, QStringLiteral("Large")), Pattern(5000, 2));
}

} // namespace
