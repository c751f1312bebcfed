/*
 * Drives three outside readers as child processes against compound files in a temporary directory.
 * A Tree of paths and bytes states the wanted content: WriteOurs turns it into a compound file,
 * WriteFolder into plain files for the outside tools to pack, and Expected into the sorted listing
 * that dumps must equal. RunTool starts the programs and collects exit code and output for the
 * wrappers above it. A storage must be released here before another program opens its file, so the
 * helpers keep their storage pointers local or reset them first.
 */
#include "StorageTestSupport.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace StorageTest;

// Files this library writes are read by olefile (with strict defect checks), gsf and the
// npm package cfb; files that gsf and cfb write (list-shaped directory trees) are read
// here, changed, and read back by them.
namespace {

QString SourceDir()
{
    // A variable that is unset and one that is set but empty both give an empty string here, so
    // either falls back to the path compiled in.
    const QString FromEnvironment = qEnvironmentVariable("HX_TEST_SOURCE_DIR");
    return FromEnvironment.isEmpty() ? QStringLiteral(HX_STORAGE_TEST_SOURCE_DIR) : FromEnvironment;
}

struct ToolRun
{
    // Stays -1 when the program never started, timed out or crashed, so a caller comparing with 0
    // catches those cases too.
    int ExitCode = -1;
    QByteArray Out;
    QByteArray Err;
};

ToolRun RunTool(const QString &Program, const QStringList &Arguments)
{
    QProcess Process;
    // The tools print element names in the locale's charset: ask for UTF-8,
    // whatever locale the test runs in (a CI shell may have none).
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    Process.setProcessEnvironment(Environment);
    Process.start(Program, Arguments);
    ToolRun Result;
    // The limit is two minutes. waitForFinished also returns false when the program could not be
    // started, so a tool that is not installed ends here with its reason in Err.
    if (!Process.waitForFinished(120000)) {
        Result.Err = "did not finish: " + Process.errorString().toUtf8();
        return Result;
    }
    // After a crash exitCode() means nothing, so the exit status has to be asked first.
    Result.ExitCode = Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1;
    Result.Out = Process.readAllStandardOutput();
    Result.Err = Process.readAllStandardError();
    return Result;
}

QStringList Lines(const QByteArray &Out)
{
    // Output ends in a newline, which would otherwise leave an empty last entry and break the list
    // comparisons.
    return QString::fromUtf8(Out).split(u'\n', Qt::SkipEmptyParts);
}

QStringList OlefileDump(const QString &File)
{
    const ToolRun R = RunTool(QStringLiteral("/usr/bin/python3"),
                              {SourceDir() + "/tests/platform/storage/olefile_dump.py", File});
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value; the caller then compares whatever was printed.
    EXPECT_EQ(R.ExitCode, 0) << R.Err.toStdString();
    return Lines(R.Out);
}

QStringList CfbTool(const QStringList &Arguments)
{
    const QString Interop = SourceDir() + "/tests/interop";
    if (!QFileInfo::exists(Interop + "/node_modules/cfb")) {
        ADD_FAILURE() << "the npm package cfb is missing: run scripts/setup-debian.sh";
        return {};
    }
    const ToolRun R =
        RunTool(QStringLiteral("node"), QStringList{Interop + "/cfb_tool.js"} + Arguments);
    EXPECT_EQ(R.ExitCode, 0) << R.Err.toStdString();
    return Lines(R.Out);
}

// cfb adds a placeholder stream of its own to every file it writes.
QStringList WithoutCfbPlaceholder(QStringList Listing)
{
    Listing.removeIf([](const QString &Line) { return Line.contains(u"Sh33tJ5"); });
    return Listing;
}

// Path ("/"-separated) to bytes; storages are implied by the paths.
using Tree = QMap<QString, QByteArray>;

QStringList Expected(const Tree &Streams, const QString &Prefix = {})
{
    QStringList Result;
    for (auto It = Streams.begin(); It != Streams.end(); ++It) {
        const QString Path = Prefix + It.key();
        Result.append(HashLine(Path, It.value()));
        // Adds a line for each storage on the way to the stream. "src/Grow/Small" has slashes at 3
        // and 8 and so gives "src/" and "src/Grow/". Siblings share their storages, hence the
        // check for an entry already listed.
        for (qsizetype At = Path.indexOf(u'/'); At >= 0; At = Path.indexOf(u'/', At + 1)) {
            if (!Result.contains(Path.left(At + 1)))
                Result.append(Path.left(At + 1));
        }
    }
    // The comparisons depend on order, so the dumps have to arrive in this same sorted order.
    Result.sort();
    return Result;
}

// An ASSERT that fails here leaves only this function; the calling test goes on and fails at its
// own comparison.
void WriteOurs(const QString &File, const Tree &Streams)
{
    hx::IStoragePtr Root;
    ASSERT_EQ(hx::StgCreateDocfile(File, Create, Root), hx::S_OK);
    for (auto It = Streams.begin(); It != Streams.end(); ++It) {
        // "THxSettings/Memo1/Lines" has its last slash at 17: the folder is "THxSettings/Memo1"
        // and the stream name starts at 18. Without a slash the index is -1, so the folder is
        // empty and mid(0) yields the whole key.
        const qsizetype Slash = It.key().lastIndexOf(u'/');
        const QString Folder = Slash < 0 ? QString() : It.key().left(Slash);
        hx::IStoragePtr Storage = Walk(Root, QString(Folder).replace(u'/', u'\\'), true);
        ASSERT_TRUE(Storage);
        PutStream(Storage, It.key().mid(Slash + 1), It.value());
    }
}

void WriteFolder(const QString &Folder, const Tree &Streams)
{
    for (auto It = Streams.begin(); It != Streams.end(); ++It) {
        const QString Path = Folder + u'/' + It.key();
        QDir().mkpath(QFileInfo(Path).path());
        WriteFile(Path, It.value());
    }
}

// Around the mini-stream cutoff and the sector size, nested, many siblings, the longest
// name and a name outside ASCII.
Tree SampleTree()
{
    Tree T;
    T["Empty"] = {};
    T["A"] = Pattern(10, 1);
    // 4095 and 4096 bytes lie on either side of the cutoff: a stream shorter than 4096 bytes lives
    // in the mini stream, one of 4096 or more has sectors of its own.
    T["THxSettings/Memo1/Lines"] = Pattern(4095, 2);
    T["THxSettings/Memo1/Text"] = Pattern(4096, 3);
    T["THxSettings/Huge"] = Pattern(70000, 4);
    T[QString(31, u'n')] = Pattern(64, 5);
    // A directory entry has room for 32 UTF-16 units including the closing null, which leaves 31
    // for the name.
    T[QStringLiteral(u"Größe")] = Pattern(513, 6);
    // Sizes run from 0 for Item0 to 59 * 37 = 2183 for Item59, so this storage also holds an empty
    // stream.
    for (int I = 0; I < 60; ++I)
        T[QStringLiteral("Many/Item%1").arg(I)] = Pattern(I * 37, I);
    return T;
}

class InteropTest : public ::testing::Test
{
protected:
    QString Path(const QString &Name) const { return Dir.filePath(Name); }
    QTemporaryDir Dir;
};

TEST_F(InteropTest, OlefileReadsOurFilesWithStrictChecks)
{
    Tree T = SampleTree();
    WriteOurs(Path("ours.stg"), T);
    EXPECT_EQ(OlefileDump(Path("ours.stg")), Expected(T));

    // Enough data for the FAT to spill over into DIFAT sectors.
    Tree Large;
    // With 512-byte sectors, 8 MiB takes 16384 of them. A FAT sector maps 128, so the data alone
    // needs 128 FAT sectors, more than the 109 the header can point to.
    Large["Big"] = Pattern(8 * 1024 * 1024, 7);
    Large["Small"] = Pattern(100, 8);
    WriteOurs(Path("large.stg"), Large);
    EXPECT_EQ(OlefileDump(Path("large.stg")), Expected(Large));
}

TEST_F(InteropTest, GsfListsAndCatsOurFiles)
{
    const Tree T = SampleTree();
    WriteOurs(Path("ours.stg"), T);
    const ToolRun List = RunTool(QStringLiteral("gsf"), {QStringLiteral("list"), Path("ours.stg")});
    ASSERT_EQ(List.ExitCode, 0);
    EXPECT_TRUE(List.Err.isEmpty()) << List.Err.toStdString();
    const QString Listed = QString::fromUtf8(List.Out);
    for (auto It = T.begin(); It != T.end(); ++It) {
        // Expects the size, one space and the full path at the end of a line. The leading \s stops
        // a size of 10 from matching inside 510, and escape() keeps characters of the name from
        // acting as pattern syntax.
        const QRegularExpression Line(QStringLiteral("\\s%1 %2\\n")
                                          .arg(It.value().size())
                                          .arg(QRegularExpression::escape(It.key())));
        EXPECT_TRUE(Listed.contains(Line)) << It.key().toStdString();
    }
    for (const QString &Stream :
         {QStringLiteral("A"), QStringLiteral("THxSettings/Memo1/Lines"),
          QStringLiteral("THxSettings/Memo1/Text"), QStringLiteral("THxSettings/Huge"),
          QStringLiteral("Many/Item59")}) {
        const ToolRun Cat =
            RunTool(QStringLiteral("gsf"), {QStringLiteral("cat"), Path("ours.stg"), Stream});
        EXPECT_EQ(Cat.ExitCode, 0) << Stream.toStdString();
        EXPECT_EQ(Cat.Out, T[Stream]) << Stream.toStdString();
    }
}

TEST_F(InteropTest, CfbReadsOurFiles)
{
    const Tree T = SampleTree();
    WriteOurs(Path("ours.stg"), T);
    EXPECT_EQ(CfbTool({QStringLiteral("dump"), Path("ours.stg")}), Expected(T));
}

// Both tools chain siblings into list-shaped trees; a stream then grows across the
// cutoff, another shrinks below it, and both tools read the result.
void ReadChangeAndReadBack(const QString &File, const QString &Prefix, Tree T)
{
    // T comes in by value because the copy is edited below to follow the changes made to the file.
    // Prefix is what the packing tool put in front of the paths, either empty or ending in a
    // slash.
    hx::IStoragePtr Root;
    ASSERT_EQ(hx::StgOpenStorage(File, Open, Root), hx::S_OK);
    EXPECT_EQ(WithoutCfbPlaceholder(HashListing(Root)), Expected(T, Prefix));

    hx::IStoragePtr Inner = Walk(Root, QString(Prefix + "Grow").replace(u'/', u'\\'), false);
    ASSERT_TRUE(Inner);
    hx::IStreamPtr Stream;
    ASSERT_EQ(Inner->OpenStream(QStringLiteral("Small"), Open, Stream), hx::S_OK);
    const QByteArray More = Pattern(2000, 9);
    // Small goes from 4000 to 6000 bytes and so has to move out of the mini stream; Large goes
    // from 5000 to 100 and has to move into it.
    ASSERT_EQ(Stream->Seek(0, hx::STREAM_SEEK_END, nullptr), hx::S_OK);
    ASSERT_EQ(Stream->Write(More.constData(), quint32(More.size()), nullptr), hx::S_OK);
    ASSERT_EQ(Inner->OpenStream(QStringLiteral("Large"), Open, Stream), hx::S_OK);
    ASSERT_EQ(Stream->SetSize(100), hx::S_OK);
    // The storage has to be closed before the other programs open the file, so the stream, the
    // inner storage and the root are let go in that order.
    Stream.reset();
    Inner.reset();
    Root.reset();
    T["Grow/Small"] += More;
    T["Grow/Large"].truncate(100);

    const QStringList Want = Expected(T, Prefix);
    EXPECT_EQ(WithoutCfbPlaceholder(OlefileDump(File)), Want);
    EXPECT_EQ(WithoutCfbPlaceholder(CfbTool({QStringLiteral("dump"), File})), Want);
    const ToolRun Cat =
        RunTool(QStringLiteral("gsf"), {QStringLiteral("cat"), File, Prefix + "Grow/Small"});
    EXPECT_EQ(Cat.Out, T["Grow/Small"]);
}

Tree ForeignTree()
{
    // Forty siblings in List make a long chain. Their sizes, I * 150, pass the cutoff between s27
    // with 4050 bytes and s28 with 4200.
    Tree T;
    T["a"] = Pattern(5, 1);
    T["Grow/Small"] = Pattern(4000, 2);
    T["Grow/Large"] = Pattern(5000, 3);
    for (int I = 0; I < 40; ++I)
        T[QStringLiteral("List/s%1").arg(I)] = Pattern(I * 150, I);
    return T;
}

TEST_F(InteropTest, WeReadAndChangeFilesOfGsfCreateole)
{
    const Tree T = ForeignTree();
    WriteFolder(Path("src"), T);
    const ToolRun Make =
        RunTool(QStringLiteral("gsf"), {QStringLiteral("createole"), Path("gsf.ole"), Path("src")});
    ASSERT_EQ(Make.ExitCode, 0) << Make.Err.toStdString();
    // gsf keeps the folder itself as a storage below the root.
    ReadChangeAndReadBack(Path("gsf.ole"), QStringLiteral("src/"), T);
}

TEST_F(InteropTest, WeReadAndChangeFilesOfCfb)
{
    const Tree T = ForeignTree();
    WriteFolder(Path("src"), T);
    // The returned lines are not needed: CfbTool itself records a failed run, and opening the file
    // below would then stop the helper.
    CfbTool({QStringLiteral("make"), Path("cfb.stg"), Path("src")});
    ReadChangeAndReadBack(Path("cfb.stg"), QString(), T);
}

} // namespace
