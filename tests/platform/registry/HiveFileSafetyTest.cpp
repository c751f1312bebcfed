// What a crash, a cut file, a link or a mode left in the config folder does to
// the next save: it neither blocks it nor loses what was stored.

#include "ExpectRaises.h"
#include "LogCapture.h"
#include "registry/HiveFile.h"
#include "RegistryFixture.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace hx;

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

TEST_F(HiveFileSafetyTest, LockFileErrorNamesItsCause)
{
    ASSERT_TRUE(QDir().mkdir(LockPath()));
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("K", true));
    registry.WriteString("a", "1");
    const QString message = Message([&] { registry.Flush(); });
    EXPECT_TRUE(message.contains(QString::fromLocal8Bit(std::strerror(EISDIR))))
        << message.toStdString();
    registry.DiscardChanges();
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

TEST_F(HiveFileSafetyTest, TemporaryFilesOfKilledWritersAreRemoved)
{
    const QString leftover = HivePath() + QStringLiteral(".tmp-k1lled");
    WriteFile(leftover, "half a save");
    Save("a", "1");
    EXPECT_FALSE(QFileInfo::exists(leftover));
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
