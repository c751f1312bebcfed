#include "registry/HiveFile.h"

#include "core/SafeFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hx::HiveFile {

namespace {

StepHook TheStepHook = nullptr;

// Long enough for any writer to finish, short enough that a wedged one is
// reported rather than waited for forever.
constexpr int DefaultLockTimeoutMs = 30000;
int TheLockTimeoutMs = DefaultLockTimeoutMs;

// Marks the temporary files of a save: "HKEY_CURRENT_USER.reg.tmp-XXXXXX".
const QString TemporaryMark = QStringLiteral(".tmp-");

void Step(const char *Name)
{
    if (TheStepHook)
        TheStepHook(Name);
}

QString SystemError(const char *What)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(What),
                                        QString::fromLocal8Bit(strerror(errno)));
}

Stamp StampFromStat(const struct stat &Info)
{
    Stamp stamp;
    stamp.Exists = true;
    stamp.Device = quint64(Info.st_dev);
    stamp.Inode = quint64(Info.st_ino);
    stamp.Size = qint64(Info.st_size);
    stamp.ModifiedNs = qint64(Info.st_mtim.tv_sec) * 1000000000 + Info.st_mtim.tv_nsec;
    stamp.ChangedNs = qint64(Info.st_ctim.tv_sec) * 1000000000 + Info.st_ctim.tv_nsec;
    return stamp;
}

// Closes the descriptor on every path.
struct Descriptor
{
    int Fd = -1;
    ~Descriptor()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
    bool Close()
    {
        const int fd = Fd;
        Fd = -1;
        return ::close(fd) == 0;
    }
};

bool WriteAll(int Fd, const char *Data, qint64 Size)
{
    while (Size > 0) {
        const ssize_t written = ::write(Fd, Data, size_t(Size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        Data += written;
        Size -= written;
    }
    return true;
}

bool SyncFolder(const QString &Folder)
{
    Descriptor dir{
        ::open(QFile::encodeName(Folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    return dir.Fd >= 0 && ::fsync(dir.Fd) == 0;
}

} // namespace

Stamp StampOf(const QString &FileName)
{
    struct stat info;
    if (::stat(QFile::encodeName(FileName).constData(), &info) != 0)
        return Stamp{};
    return StampFromStat(info);
}

bool Read(const QString &FileName, QByteArray &Bytes, Stamp &FileStamp, QString &Error)
{
    Bytes.clear();
    FileStamp = Stamp{};
    // A FIFO or a device in the hive's place is refused before anything waits on it.
    int openError = 0;
    QString reason;
    Descriptor file{SafeFile::OpenRegular(FileName, false, 0, reason, &openError)};
    if (file.Fd < 0) {
        if (openError == ENOENT)
            return true;
        Error = QStringLiteral("it ") + reason;
        return false;
    }
    struct stat info;
    if (::fstat(file.Fd, &info) != 0) {
        Error = SystemError("cannot read");
        return false;
    }
    FileStamp = StampFromStat(info);
    Bytes.resize(qsizetype(info.st_size));
    qsizetype done = 0;
    for (;;) {
        if (done == Bytes.size())
            Bytes.resize(done + 4096); // the file grew: read on to its end
        const ssize_t got = ::read(file.Fd, Bytes.data() + done, size_t(Bytes.size() - done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            Error = SystemError("cannot read");
            return false;
        }
        if (got == 0)
            break;
        done += got;
    }
    Bytes.truncate(done);
    return true;
}

bool EnsureFolder(const QString &Folder, QString &Error)
{
    const QByteArray path = QFile::encodeName(Folder);
    if (::mkdir(path.constData(), 0700) == 0 || errno == EEXIST) {
        struct stat info;
        if (::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode))
            return true;
        Error = QStringLiteral("\"%1\" is not a folder").arg(Folder);
        return false;
    }
    if (errno == ENOENT) {
        // A missing parent (a fresh XDG_CONFIG_HOME): make it as mkdir -p would.
        if (!EnsureFolder(QFileInfo(Folder).absolutePath(), Error))
            return false;
        if (::mkdir(path.constData(), 0700) == 0 || errno == EEXIST)
            return true;
    }
    Error = SystemError("cannot create the folder");
    return false;
}

bool WriteTarget(const QString &FileName, QString &Target, QString &Error)
{
    QString reason;
    if (SafeFile::WriteTarget(FileName, Target, reason))
        return true;
    Error = QStringLiteral("it ") + reason + QStringLiteral(", nothing is saved");
    return false;
}

bool CheckWritable(const QString &FileName, QString &Error)
{
    struct stat info;
    if (::stat(QFile::encodeName(FileName).constData(), &info) != 0)
        return true; // a missing file is made anew
    // The owner's write bit, even for root, who could write it anyway: a file
    // its owner made read-only is not to be replaced behind their back.
    const bool writable = info.st_uid == ::geteuid()
                              ? (info.st_mode & S_IWUSR) != 0
                              : ::access(QFile::encodeName(FileName).constData(), W_OK) == 0;
    if (writable)
        return true;
    Error = QStringLiteral("it is read-only (mode %1), nothing is saved")
                .arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return false;
}

bool WriteAtomically(const QString &FileName, const QByteArray &Bytes, Stamp &FileStamp,
                     QString &Error)
{
    QString target;
    if (!WriteTarget(FileName, target, Error) || !CheckWritable(target, Error))
        return false;
    struct stat old;
    const mode_t mode =
        ::stat(QFile::encodeName(target).constData(), &old) == 0 && S_ISREG(old.st_mode)
            ? (old.st_mode & 0777)
            : 0600;
    // mkostemp creates the file exclusively under a fresh name: a file or a
    // link left under any name is never written through.
    QByteArray temporaryPath = QFile::encodeName(target + TemporaryMark) + "XXXXXX";
    Descriptor file{::mkostemp(temporaryPath.data(), O_CLOEXEC)};
    if (file.Fd < 0) {
        Error = SystemError("cannot create the temporary file");
        return false;
    }
    Step("created");
    bool ok = ::fchmod(file.Fd, mode) == 0 && WriteAll(file.Fd, Bytes.constData(), Bytes.size());
    Step("written");
    ok = ok && ::fsync(file.Fd) == 0;
    Step("synced");
    ok = file.Close() && ok;
    if (!ok) {
        Error = SystemError("cannot write the temporary file");
        ::unlink(temporaryPath.constData());
        return false;
    }
    if (::rename(temporaryPath.constData(), QFile::encodeName(target).constData()) != 0) {
        Error = SystemError("cannot replace the file");
        ::unlink(temporaryPath.constData());
        return false;
    }
    Step("renamed");
    FileStamp = StampOf(FileName);
    if (!SyncFolder(QFileInfo(target).absolutePath())) {
        Error = SystemError("cannot sync the folder");
        return false;
    }
    Step("folder-synced");
    return true;
}

void RemoveLeftovers(const QString &FileName)
{
    QString targetName, error;
    if (!WriteTarget(FileName, targetName, error))
        return; // nothing of ours is written there
    const QFileInfo target(targetName);
    const QStringList leftovers = target.absoluteDir().entryList(
        {target.fileName() + TemporaryMark + u'*'}, QDir::Files | QDir::System | QDir::Hidden);
    for (const QString &name : leftovers)
        ::unlink(QFile::encodeName(target.absolutePath() + u'/' + name).constData());
}

Lock::~Lock()
{
    if (FFd >= 0)
        ::close(FFd); // releases the lock
}

Lock::Result Lock::Take(const QString &LockFileName, int TimeoutMs, QString &Error)
{
    const QByteArray path = QFile::encodeName(LockFileName);
    // Opened without waiting and refused unless it is a regular file: a FIFO
    // in its place would otherwise hold every save.
    QString reason;
    int openError = 0;
    int fd = SafeFile::OpenRegular(LockFileName, true, 0600, reason, &openError);
    if (fd < 0 && openError == ELOOP) {
        // A link where the lock file belongs was not made by a writer: put
        // the file in its place rather than follow the link or stop for good.
        ::unlink(path.constData());
        reason.clear();
        fd = SafeFile::OpenRegular(LockFileName, true, 0600, reason, &openError);
    }
    if (fd < 0) {
        Error = QStringLiteral("its lock file \"%1\" %2")
                    .arg(QDir::toNativeSeparators(LockFileName), reason);
        return Failed;
    }
    Descriptor file{fd};
    // Saves take a few milliseconds: poll in short steps rather than sleep long.
    QDeadlineTimer deadline(TimeoutMs);
    for (int pause = 1;; pause = qMin(pause * 2, 20)) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            break;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK) {
            Error = QStringLiteral("its lock file \"%1\" cannot be locked: %2")
                        .arg(QDir::toNativeSeparators(LockFileName),
                             QString::fromLocal8Bit(strerror(errno)));
            return Failed;
        }
        if (deadline.hasExpired())
            return TimedOut;
        QThread::msleep(pause);
    }
    if (FFd >= 0)
        ::close(FFd);
    FFd = fd;
    file.Fd = -1;
    return Taken;
}

void SetStepHook(StepHook Hook)
{
    TheStepHook = Hook;
}

int LockTimeoutMs()
{
    return TheLockTimeoutMs;
}

void SetLockTimeoutMs(int Milliseconds)
{
    TheLockTimeoutMs = Milliseconds > 0 ? Milliseconds : DefaultLockTimeoutMs;
}

} // namespace hx::HiveFile
