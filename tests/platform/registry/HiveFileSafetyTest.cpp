// What a crash, a cut file, a link or a mode left in the config folder does to
// the next save: it neither blocks it nor loses what was stored.

#include "ExpectRaises.h"
#include "LogCapture.h"
#include "NotAFile.h"
#include "registry/HiveFile.h"
#include "RegistryFixture.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace hx;
using namespace NotAFileTest;

namespace {

QString Message(const std::function<void()> &Action)
{
    return RaisedMessage<ERegistryException>(Action);
}

// Another process's lock on the hive: the same advisory lock, taken on a
// descriptor of our own.
class ForeignLock
{
public:
    explicit ForeignLock(const QString &LockFile)
        : FFd(::open(QFile::encodeName(LockFile).constData(), O_RDWR | O_CREAT, 0600))
    {
        EXPECT_EQ(::flock(FFd, LOCK_EX | LOCK_NB), 0);
    }
    ~ForeignLock() { Release(); }
    void Release()
    {
        if (FFd >= 0)
            ::close(FFd);
        FFd = -1;
    }

private:
    int FFd;
};

class HiveFileSafetyTest : public RegistryFixture
{
protected:
    void SetUp() override
    {
        RegistryFixture::SetUp();
        QDir().mkpath(Folder());
    }
    void TearDown() override
    {
        HiveFile::SetLockTimeoutMs(0);
        RegistryFixture::TearDown();
    }
    static QString Folder() { return QFileInfo(HivePath()).absolutePath(); }
    static QString LockPath() { return HivePath() + QStringLiteral(".lock"); }
    static void Save(const QString &Name, const QString &Value)
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("K", true));
        registry.WriteString(Name, Value);
        registry.Flush();
    }
    static QString Stored(const QString &Name)
    {
        TRegistry::ReloadHives();
        TRegistry registry;
        return registry.OpenKey("K", false) ? registry.ReadString(Name)
                                            : QStringLiteral("(no key)");
    }
    static void WriteFile(const QString &Path, const QByteArray &Bytes)
    {
        QFile file(Path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(Bytes);
    }
    static QByteArray ReadFile(const QString &Path)
    {
        QFile file(Path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }
};

} // namespace

// A writer killed inside the old lock file's creation left it empty.
TEST_F(HiveFileSafetyTest, EmptyLockFileLeftByAKilledWriterDoesNotBlock)
{
    WriteFile(LockPath(), QByteArray());
    Save("a", "1");
    EXPECT_EQ(Stored("a"), "1");
    EXPECT_TRUE(QFileInfo::exists(LockPath())) << "the lock file is never removed";
}

TEST_F(HiveFileSafetyTest, LiveHolderMakesTheSaveWaitAndFail)
{
    HiveFile::SetLockTimeoutMs(200);
    ForeignLock other(LockPath());
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("K", true));
    registry.WriteString("a", "1");
    EXPECT_TRUE(Message([&] { registry.Flush(); }).contains("it stays locked by another process"));
    other.Release();
    registry.Flush(); // the failed change goes out with the next flush
    EXPECT_EQ(Stored("a"), "1");
}

class HiveNotAFileTest : public HiveFileSafetyTest, public ::testing::WithParamInterface<NotAFile>
{
};

INSTANTIATE_TEST_SUITE_P(Kinds, HiveNotAFileTest, ::testing::ValuesIn(Kinds),
                         [](const auto &Info) { return CaseName(Info.param); });

// Refused at once, never waited on: a FIFO would otherwise hold the read until
// some writer opened it, that is for ever.
TEST_P(HiveNotAFileTest, HiveIsRefusedWithItsPathAndKind)
{
    if (!MakeNotAFile(GetParam().What, HivePath()))
        GTEST_SKIP() << "cannot make " << GetParam().Words << ": " << std::strerror(errno);
    const QString expected = QStringLiteral("Registry file \"%1\": it is %2, not a regular file")
                                 .arg(HivePath(), QLatin1String(GetParam().Words));
    TRegistry registry;
    EXPECT_EQ(Message([&] { registry.OpenKey("K", false); }).toStdString(), expected.toStdString());
    EXPECT_EQ(Message([&] { Save("a", "1"); }).toStdString(), expected.toStdString());
}

TEST_P(HiveNotAFileTest, LockFileIsRefusedWithItsPathAndKind)
{
    if (!MakeNotAFile(GetParam().What, LockPath()))
        GTEST_SKIP() << "cannot make " << GetParam().Words << ": " << std::strerror(errno);
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("K", true));
    registry.WriteString("a", "1");
    EXPECT_EQ(Message([&] { registry.Flush(); }).toStdString(),
              QStringLiteral("Registry file \"%1\": its lock file \"%2\" is %3, not a regular file")
                  .arg(HivePath(), LockPath(), QLatin1String(GetParam().Words))
                  .toStdString());
    registry.DiscardChanges();
    EXPECT_FALSE(QFileInfo::exists(HivePath())) << "nothing is written without the lock";
}

// One attempt per flush: the release does not wait for the lock a second time,
// nor store what the failed flush told its caller was not stored.
TEST_F(HiveFileSafetyTest, ReleaseDoesNotRetryAFailedFlush)
{
    HiveFile::SetLockTimeoutMs(200);
    LogCapture log("hx.registry");
    {
        ForeignLock other(LockPath());
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("K", true));
        registry.WriteString("a", "1");
        EXPECT_NE(Message([&] { registry.Flush(); }), "(nothing raised)");
        other.Release();
    }
    EXPECT_TRUE(log.Messages.isEmpty()) << log.Messages.join('\n').toStdString();
    EXPECT_EQ(Stored("a"), "(no key)");
}

TEST_F(HiveFileSafetyTest, ReleaseWritesWhatNoFlushTriedAndLogsItsFailure)
{
    HiveFile::SetLockTimeoutMs(200);
    LogCapture log("hx.registry");
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("K", true));
        registry.WriteString("b", "2");
        WriteHive("[broken");
    }
    ASSERT_EQ(log.Messages.size(), 1);
    EXPECT_TRUE(log.Messages.first().contains(HivePath())) << log.Messages.first().toStdString();
    EXPECT_EQ(ReadHive(), "[broken");
}

// A hive cut in the middle of a value (a full disk, a crash of a copying
// tool) would read as a shorter value and the next save would make that
// loss permanent.
TEST_F(HiveFileSafetyTest, HiveWithoutItsLastLineEndIsDamaged)
{
    Save("bin", "x");
    TRegistry::ReloadHives();
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("K", true));
        registry.WriteBinaryData("bin", QByteArray(200, '\x5a').constData(), 200);
        registry.Flush();
    }
    const QByteArray whole = ReadHive();
    ASSERT_TRUE(whole.endsWith('\n'));
    const qsizetype hex = whole.indexOf("hex:");
    ASSERT_GT(hex, 0);
    const QByteArray cut = whole.left(hex + 4 + 96 * 3 / 2);
    const int lastLine = int(cut.count('\n')) + 1;
    WriteHive(cut);
    TRegistry::ReloadHives();
    TRegistry registry;
    const QString message = Message([&] { registry.OpenKey("K", false); });
    EXPECT_TRUE(message.contains(QStringLiteral("line %1").arg(lastLine)) &&
                message.contains("cut"))
        << message.toStdString();
    EXPECT_NE(Message([&] { Save("other", "y"); }), "(nothing raised)");
    EXPECT_EQ(ReadHive(), cut) << "the file is left as it is";
}

TEST_F(HiveFileSafetyTest, LeftOverLinksDoNotStopSaves)
{
    const QString victim = ConfigHome() + QStringLiteral("/victim");
    WriteFile(victim, "keep me");
    ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(),
                        QFile::encodeName(HivePath() + ".tmp").constData()),
              0);
    ASSERT_EQ(
        ::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(LockPath()).constData()),
        0);
    Save("a", "1");
    EXPECT_EQ(Stored("a"), "1");
    EXPECT_EQ(ReadFile(victim), "keep me") << "no link is written through";
    EXPECT_FALSE(QFileInfo(LockPath()).isSymLink());
}

// The hive's temporary files that a killed writer left go, whatever their
// kind; folders, other names and other hives' files stay.
TEST_F(HiveFileSafetyTest, TemporaryFilesOfKilledWritersAreRemoved)
{
    enum Kind { File, Folder, DanglingLink };
    const struct
    {
        QString Name;
        Kind What;
        bool Removed;
    } cases[] = {
        {HivePath() + ".tmp-k1lled", File, true},
        {HivePath() + ".TMP-upper", File, true},
        {HivePath() + ".tmp-link", DanglingLink, true},
        {HivePath() + ".tmp-folder", Folder, false},
        {HivePath() + ".bak", File, false},
        {HivePath(hx::HKEY_LOCAL_MACHINE) + ".tmp-other", File, false},
    };
    for (const auto &c : cases) {
        if (c.What == File)
            WriteFile(c.Name, "half a save");
        else if (c.What == Folder)
            ASSERT_TRUE(QDir().mkpath(c.Name));
        else
            ASSERT_EQ(::symlink("nowhere", QFile::encodeName(c.Name).constData()), 0);
    }
    Save("a", "1");
    for (const auto &c : cases)
        EXPECT_EQ(!QFileInfo(c.Name).exists() && !QFileInfo(c.Name).isSymLink(), c.Removed)
            << qPrintable(c.Name);
}

TEST_F(HiveFileSafetyTest, SymlinkedHiveIsWrittenThroughToItsTarget)
{
    QDir().mkpath(ConfigHome() + QStringLiteral("/elsewhere"));
    const QString target = ConfigHome() + QStringLiteral("/elsewhere/mine.reg");
    Save("a", "1");
    ASSERT_TRUE(QFile::rename(HivePath(), target));
    ASSERT_EQ(
        ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(HivePath()).constData()),
        0);
    Save("b", "2");
    EXPECT_TRUE(QFileInfo(HivePath()).isSymLink()) << "the link stays";
    EXPECT_TRUE(ReadFile(target).contains("\"b\"=\"2\"")) << ReadFile(target).toStdString();
    EXPECT_EQ(Stored("a"), "1");
    EXPECT_EQ(Stored("b"), "2");
}

// A link whose target is gone: reading finds nothing stored, and a save
// refuses rather than make a file wherever the link points.
TEST_F(HiveFileSafetyTest, DanglingLinkCreatesNoFileAtItsTarget)
{
    QDir().mkpath(ConfigHome() + QStringLiteral("/elsewhere"));
    const QString target = ConfigHome() + QStringLiteral("/elsewhere/gone.reg");
    ASSERT_EQ(
        ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(HivePath()).constData()),
        0);
    TRegistry registry;
    EXPECT_FALSE(registry.OpenKey("K", false));
    const QString message = Message([&] { Save("a", "1"); });
    EXPECT_TRUE(message.contains(HivePath()) && message.contains(target) &&
                message.contains("does not exist"))
        << message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(QFileInfo(HivePath()).isSymLink());
}

// Root's save must not take over another user's hive through a link: it
// would be root's file afterwards, mode 0600, and its owner locked out.
TEST_F(HiveFileSafetyTest, LinkToAnotherUsersFileIsReadButNeverWritten)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    const QString target = ConfigHome() + QStringLiteral("/theirs.reg");
    Save("a", "1");
    ASSERT_TRUE(QFile::rename(HivePath(), target));
    constexpr uid_t nobody = 65534;
    ASSERT_EQ(::chown(QFile::encodeName(target).constData(), nobody, nobody), 0);
    ASSERT_EQ(
        ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(HivePath()).constData()),
        0);
    const QByteArray before = ReadFile(target);
    EXPECT_EQ(Stored("a"), "1") << "reading through the link stays allowed";
    const QString message = Message([&] { Save("a", "2"); });
    EXPECT_TRUE(message.contains(HivePath()) && message.contains(target) &&
                message.contains("another user") && !message.contains("read-only"))
        << message.toStdString();
    EXPECT_EQ(ReadFile(target), before);
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
    EXPECT_EQ(info.st_uid, nobody);
    EXPECT_EQ(Stored("a"), "1");
}

TEST_F(HiveFileSafetyTest, ReadOnlyHiveIsRefused)
{
    Save("a", "1");
    const QByteArray before = ReadHive();
    ASSERT_EQ(::chmod(QFile::encodeName(HivePath()).constData(), 0400), 0);
    TRegistry::ReloadHives();
    const QString message = Message([&] { Save("a", "2"); });
    EXPECT_TRUE(message.contains("read-only") && message.contains(HivePath()))
        << message.toStdString();
    EXPECT_EQ(ReadHive(), before);
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(HivePath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0400u);
}

TEST_F(HiveFileSafetyTest, SaveKeepsTheHivesMode)
{
    Save("a", "1");
    ASSERT_EQ(::chmod(QFile::encodeName(HivePath()).constData(), 0640), 0);
    Save("a", "2");
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(HivePath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(Stored("a"), "2");
}

TEST_F(HiveFileSafetyTest, WorldWritableFolderIsReportedOnce)
{
    ASSERT_EQ(::chmod(QFile::encodeName(Folder()).constData(), 0777), 0);
    LogCapture log("hx.registry");
    Save("a", "1");
    Save("b", "2");
    ASSERT_EQ(log.Messages.size(), 1) << log.Messages.join('\n').toStdString();
    EXPECT_TRUE(log.Messages.first().contains(Folder()));
    ::chmod(QFile::encodeName(Folder()).constData(), 0700);
}

namespace {

int StopAtStep = 0;
int StepsSeen = 0;

// Ends the process at the StopAtStep-th step of a save, as a kill would.
void StopAt(const char *)
{
    if (++StepsSeen == StopAtStep)
        ::_exit(9);
}

// The value both hives hold under K, as one text: "old/old", "new/new", ...
QString BothStored()
{
    TRegistry::ReloadHives();
    QString both;
    for (RootKey root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        TRegistry registry(root);
        both += (both.isEmpty() ? "" : "/") +
                (registry.OpenKey("K", false) ? registry.ReadString("v") : QString("none"));
    }
    return both;
}

void SaveBoth(const QString &Value)
{
    TRegistry registry;
    for (RootKey root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        registry.SetRootKey(root);
        ASSERT_TRUE(registry.OpenKey("K", true));
        registry.WriteString("v", Value);
    }
    registry.FlushTogether();
}

} // namespace

// A save of both hives stopped at each of its steps in turn: the next open of
// either hive finds both old or both new, never one of each, and the next
// save leaves nothing of the stopped one behind.
TEST_F(HiveFileSafetyTest, SaveOfBothHivesIsAllOrNothingAtEveryStep)
{
    SaveBoth("old");
    ASSERT_EQ(BothStored(), "old/old");
    int steps = 0;
    bool sawNew = false;
    for (StopAtStep = 1;; ++StopAtStep) {
        SCOPED_TRACE(testing::Message() << "stopped at step " << StopAtStep);
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            TRegistry::ReloadHives();
            StepsSeen = 0;
            HiveFile::SetStepHook(StopAt);
            SaveBoth("new");
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        const QString both = BothStored();
        EXPECT_TRUE(both == "old/old" || both == "new/new") << both.toStdString();
        sawNew = sawNew || both == "new/new";
        if (WEXITSTATUS(status) == 0) {
            steps = StopAtStep - 1;
            EXPECT_EQ(both, "new/new");
            break;
        }
        EXPECT_TRUE(!sawNew || both == "new/new") << "no step undoes a later one";
        SaveBoth("old");
        ASSERT_EQ(BothStored(), "old/old");
    }
    EXPECT_GE(steps, 8) << "both files, the journal and both renames are steps";
    SaveBoth("last");
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files | QDir::System | QDir::Hidden),
              (QStringList{"HKEY_CURRENT_USER.reg", "HKEY_CURRENT_USER.reg.lock",
                           "HKEY_LOCAL_MACHINE.reg", "HKEY_LOCAL_MACHINE.reg.lock"}));
}
