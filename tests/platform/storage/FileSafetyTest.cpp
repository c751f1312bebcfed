// What a user's shell or a crash leaves where a compound file belongs: a FIFO
// or a device is refused at once, a link leads a save only to the user's own
// file, and a save or create cut short leaves nothing that stays in the way.

#include "NotAFile.h"
#include "StorageTestSupport.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace NotAFileTest;
using namespace StorageTest;

namespace {

// The text belongs to the latest outcome: an open or commit that succeeds empties it, so it has to
// be read right after the failure.
QString Reason()
{
    return hx::StgGetErrorInfo().Reason;
}

// Type and permission bits of whatever is at Path, or 0 if nothing is there. lstat does not follow
// links, so a link reports itself and not its target.
mode_t ModeOf(const QString &Path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(Path).constData(), &info) == 0 ? info.st_mode : 0;
}

// Gives each test an empty directory of its own, so that a listing of it shows exactly what the
// library and the test left there.
class StorageFileSafetyTest : public ::testing::Test
{
protected:
    QString FilePath() const { return Dir.filePath(QStringLiteral("one.stg")); }
    QStringList Entries() const
    {
        // System is needed to list FIFOs, devices and dangling links, and Hidden to list dot
        // files; without them a leftover could go unnoticed.
        return QDir(Dir.path())
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // Makes a committed file with the single stream "Kept" and releases it on return. A failed
    // ASSERT leaves only this helper, not the test that called it.
    void MakeFile(const QString &Path, const QByteArray &Kept) const
    {
        hx::IStoragePtr Root;
        ASSERT_EQ(hx::StgCreateDocfile(Path, Create, Root), hx::S_OK);
        PutStream(Root, QStringLiteral("Kept"), Kept);
        ASSERT_EQ(Root->Commit(hx::STGC_DEFAULT), hx::S_OK);
    }
    // Runs Child in a forked process whose files may grow to Limit bytes; a
    // write past it kills the child (SIGXFSZ) unless Survive. The child's
    // exit status.
    template <typename Run> int InChild(rlim_t Limit, bool Survive, Run &&Child) const
    {
        // The child works in the same temporary directory. It leaves through _exit, which runs no
        // destructors, so it does not delete the directory while the parent still needs it.
        const pid_t pid = ::fork();
        if (pid == 0) {
            // With the signal ignored, a write past the limit returns an error instead, and the
            // child can go on to report how the library handled it.
            std::signal(SIGXFSZ, Survive ? SIG_IGN : SIG_DFL);
            const rlimit limit{Limit, Limit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::_exit(Child());
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // This is the raw value from waitpid, to be taken apart with WIFEXITED, WIFSIGNALED and
        // their companions.
        return status;
    }

    QTemporaryDir Dir;
};

// Runs its tests once for each kind of thing in Kinds that can stand at a path without being a
// regular file.
class StorageNotAFileTest : public StorageFileSafetyTest,
                            public ::testing::WithParamInterface<NotAFile>
{
};

INSTANTIATE_TEST_SUITE_P(Kinds, StorageNotAFileTest, ::testing::ValuesIn(Kinds),
                         [](const auto &Info) { return CaseName(Info.param); });

} // namespace

// Refused at once, never waited on, and never replaced by a create.
TEST_P(StorageNotAFileTest, FileIsRefusedWithItsPathAndKind)
{
    // Some kinds may need rights the test user lacks, so failing to make one skips the case rather
    // than failing it.
    if (!MakeNotAFile(GetParam().What, FilePath()))
        GTEST_SKIP() << "cannot make " << GetParam().Words << ": " << std::strerror(errno);
    const QString expected =
        QStringLiteral("\"%1\" is %2, not a regular file").arg(FilePath(), GetParam().Words);
    // The mode includes the file type, so comparing it at the end also shows whether a regular
    // file took the place of the original.
    const mode_t before = ModeOf(FilePath());
    hx::IStoragePtr Root;
    EXPECT_NE(hx::StgIsStorageFile(FilePath()), hx::S_OK);
    for (const quint32 mode : {Open, Read, Create}) {
        const bool create = mode == Create;
        // Create goes through StgCreateDocfile and the other two modes through StgOpenStorage; all
        // three must give the same code and text.
        EXPECT_EQ(create ? hx::StgCreateDocfile(FilePath(), mode, Root)
                         : hx::StgOpenStorage(FilePath(), mode, Root),
                  hx::STG_E_ACCESSDENIED)
            << "mode " << mode;
        EXPECT_EQ(Reason(), expected) << "mode " << mode;
    }
    EXPECT_EQ(ModeOf(FilePath()), before) << "left as it is";
}

TEST_P(StorageNotAFileTest, LockFileIsRefusedWithItsPathAndKind)
{
    // The storage itself is valid, so the refusal can come only from what stands at the lock's
    // path.
    MakeFile(FilePath(), "old");
    const QString lock = FilePath() + QStringLiteral(".lock");
    if (!MakeNotAFile(GetParam().What, lock))
        GTEST_SKIP() << "cannot make " << GetParam().Words << ": " << std::strerror(errno);
    hx::IStoragePtr Root;
    EXPECT_EQ(hx::StgOpenStorage(FilePath(), Open, Root), hx::STG_E_ACCESSDENIED);
    EXPECT_EQ(Reason(), QStringLiteral("its lock file \"%1\" is %2, not a regular file")
                            .arg(lock, GetParam().Words));
}

// A plain creating open follows a dangling link and makes the missing target. The create must be
// refused instead, with a reason that names the target.
TEST_F(StorageFileSafetyTest, DanglingLinkCreatesNoFileAtItsTarget)
{
    const QString target = Dir.filePath(QStringLiteral("gone.stg"));
    ASSERT_EQ(
        ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(FilePath()).constData()),
        0);
    hx::IStoragePtr Root;
    EXPECT_EQ(hx::StgCreateDocfile(FilePath(), Create, Root), hx::STG_E_ACCESSDENIED);
    EXPECT_TRUE(Reason().contains(target) && Reason().contains("does not exist"))
        << Reason().toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(StorageFileSafetyTest, LinkToTheUsersOwnFileIsWrittenThrough)
{
    const QString target = Dir.filePath(QStringLiteral("real.stg"));
    MakeFile(target, "old");
    ASSERT_EQ(
        ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(FilePath()).constData()),
        0);
    {
        // The block releases the writer before the target is opened for the check below.
        hx::IStoragePtr Root;
        ASSERT_EQ(hx::StgOpenStorage(FilePath(), Open, Root), hx::S_OK);
        PutStream(Root, QStringLiteral("New"), "new");
        ASSERT_EQ(Root->Commit(hx::STGC_DEFAULT), hx::S_OK);
    }
    // Renaming a finished copy onto the link's own path would replace the link with a regular file
    // and leave the target old.
    EXPECT_TRUE(QFileInfo(FilePath()).isSymLink()) << "the link stays";
    hx::IStoragePtr Root;
    ASSERT_EQ(hx::StgOpenStorage(target, Read, Root), hx::S_OK);
    // The listing shows contents in hex: 6f6c64 is "old" and 6e6577 is "new".
    EXPECT_EQ(Listing(Root), QStringList({"Kept=6f6c64", "New=6e6577"}));
}

TEST_F(StorageFileSafetyTest, LinkToAnotherUsersFileIsReadButNeverWritten)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    const QString target = Dir.filePath(QStringLiteral("theirs.stg"));
    MakeFile(target, "old");
    // Any user id other than that of the running root would serve.
    constexpr uid_t nobody = 65534;
    ASSERT_EQ(::chown(QFile::encodeName(target).constData(), nobody, nobody), 0);
    ASSERT_EQ(
        ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(FilePath()).constData()),
        0);
    const QByteArray before = ReadFile(target);
    hx::IStoragePtr Root;
    ASSERT_EQ(hx::StgOpenStorage(FilePath(), Read, Root), hx::S_OK) << "reading stays allowed";
    EXPECT_EQ(Listing(Root), QStringList{"Kept=6f6c64"});
    // Releases the reader first, so that the refusal below cannot be due to a storage this test
    // still holds.
    Root.reset();
    EXPECT_EQ(hx::StgOpenStorage(FilePath(), Open, Root), hx::STG_E_ACCESSDENIED);
    EXPECT_TRUE(Reason().contains(target) && Reason().contains("another user"))
        << Reason().toStdString();
    EXPECT_EQ(hx::StgCreateDocfile(FilePath(), Create, Root), hx::STG_E_ACCESSDENIED);
    EXPECT_EQ(ReadFile(target), before);
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
    // The contents could match even if the file had been replaced, but the replacement would then
    // belong to root.
    EXPECT_EQ(info.st_uid, nobody);
}

// A save killed while it writes its copy (here by the size limit) leaves the
// copy, readable by its owner only; the next writer removes it under the lock.
TEST_F(StorageFileSafetyTest, CopyOfAKilledSaveIsPrivateAndRemovedByTheNextOpen)
{
    MakeFile(FilePath(), "old");
    const QByteArray before = ReadFile(FilePath());
    // The 64 KiB stream cannot fit into 8192 bytes, so the commit runs into the limit. Codes 2 and
    // 3 mean that the open failed or that the commit returned; either one fails the signal check
    // below.
    const int status = InChild(8192, false, [&] {
        hx::IStoragePtr Root;
        if (hx::StgOpenStorage(FilePath(), Open, Root) != hx::S_OK)
            return 2;
        PutStream(Root, QStringLiteral("Big"), QByteArray(64 * 1024, 'b'));
        Root->Commit(hx::STGC_DEFAULT);
        return 3;
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
    // The save was cut off while writing its copy, so the file itself must still have its old
    // bytes.
    EXPECT_EQ(ReadFile(FilePath()), before);
    QStringList copies = Entries().filter(QStringLiteral("one.stg.tmp-"));
    ASSERT_EQ(copies.size(), 1) << Entries().join(' ').toStdString();
    // The mask drops the file type and keeps the permission bits.
    EXPECT_EQ(ModeOf(Dir.filePath(copies.first())) & 07777, 0600u);

    // The user's own copies stay, one of them named like ours but for the case.
    const QStringList usersCopies{
        FilePath() + QStringLiteral(".backup"),
        Dir.filePath(QStringLiteral("One.Stg.tmp-") + copies.first().right(6))};
    for (const QString &copy : usersCopies)
        ASSERT_TRUE(QFile::copy(FilePath(), copy));
    hx::IStoragePtr Root;
    ASSERT_EQ(hx::StgOpenStorage(FilePath(), Open, Root), hx::S_OK);
    // This filter is case-sensitive, so the user's "One.Stg.tmp-" copy is not counted here.
    EXPECT_TRUE(Entries().filter(QStringLiteral("one.stg.tmp-")).isEmpty());
    for (const QString &copy : usersCopies)
        EXPECT_TRUE(QFileInfo::exists(copy))
            << "a file the user made stays: " << copy.toStdString();
}

// A new file whose creation fails (a full disk, a size limit) leaves nothing
// at its name, so the next create, with room again, succeeds.
TEST_F(StorageFileSafetyTest, FailedCreateLeavesNothingBehind)
{
    // The surviving pass has to come first: it expects an empty directory, and the killed pass may
    // leave a copy behind.
    for (const bool survive : {true, false}) {
        SCOPED_TRACE(survive ? "the write fails" : "the creator is killed");
        // 100 bytes is less than the 512-byte header, so no complete file can be written.
        const int status = InChild(100, survive, [&] {
            hx::IStoragePtr Root;
            const hx::HRESULT result = hx::StgCreateDocfile(FilePath(), Create, Root);
            return result == hx::STG_E_MEDIUMFULL && Reason().contains(FilePath()) ? 0 : 1;
        });
        if (survive) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        } else {
            EXPECT_TRUE(WIFSIGNALED(status)) << "status " << status;
        }
        EXPECT_FALSE(QFileInfo::exists(FilePath())) << Entries().join(' ').toStdString();
        // A creator that lives on can clean up after itself, so nothing at all may remain. A
        // killed one cannot, so there only the file's own name must be free.
        if (survive) {
            EXPECT_TRUE(Entries().isEmpty()) << Entries().join(' ').toStdString();
        }
    }
    MakeFile(FilePath(), "new");
    // The exact match also rules out a lock file left by either creator.
    EXPECT_EQ(Entries(), QStringList{"one.stg"}) << "the killed creator's copy is removed";
}
