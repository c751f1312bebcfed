// The hive file on disk: read whole, replaced by an atomic rename, locked while a save writes it.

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
    return StampOfEncoded(QFile::encodeName(FileName));
}

Stamp StampOfEncoded(const QByteArray &FileName)
{
    struct stat info;
    if (::stat(FileName.constData(), &info) != 0)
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

bool Prepare(const QString &FileName, const QByteArray &Bytes, Prepared &Out, QString &Error)
{
    Out = Prepared{};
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
    bool ok = ::fchmod(file.Fd, mode) == 0;
    // The file's blocks taken at once rather than page by page as the text
    // goes in; where the file system cannot, the write alone does it, and
    // reports a full disk itself.
    if (ok && !Bytes.isEmpty())
        (void)::fallocate(file.Fd, 0, 0, off_t(Bytes.size()));
    ok = ok && WriteAll(file.Fd, Bytes.constData(), Bytes.size());
    Step("written");
    ok = ok && ::fsync(file.Fd) == 0;
    Step("synced");
    ok = file.Close() && ok;
    if (!ok) {
        Error = SystemError("cannot write the temporary file");
        ::unlink(temporaryPath.constData());
        return false;
    }
    Out.Temporary = QFile::decodeName(temporaryPath);
    Out.Target = target;
    return true;
}

bool Install(const Prepared &File, QString &Error)
{
    if (::rename(QFile::encodeName(File.Temporary).constData(),
                 QFile::encodeName(File.Target).constData()) != 0) {
        Error = SystemError("cannot replace the file");
        return false;
    }
    Step("renamed");
    if (!SyncFolder(QFileInfo(File.Target).absolutePath())) {
        Error = SystemError("cannot sync the folder");
        return false;
    }
    Step("folder-synced");
    return true;
}

void Abandon(const Prepared &File)
{
    if (!File.Temporary.isEmpty())
        ::unlink(QFile::encodeName(File.Temporary).constData());
}

bool WriteAtomically(const QString &FileName, const QByteArray &Bytes, Stamp &FileStamp,
                     QString &Error)
{
    Prepared file;
    if (!Prepare(FileName, Bytes, file, Error))
        return false;
    if (!Install(file, Error)) {
        Abandon(file);
        return false;
    }
    FileStamp = StampOf(FileName);
    return true;
}

namespace {

const QByteArray JournalHeader = "HxSettings hive journal 1\n";
const QByteArray JournalEnd = "end\n";

// A temporary file that a save of Target made beside it, and nothing else:
// a journal's entries rename only such files.
bool IsTemporaryOf(const QString &Temporary, const QString &Target)
{
    const QString prefix = Target + TemporaryMark;
    return Temporary.startsWith(prefix) && Temporary.size() == prefix.size() + 6 &&
           !Temporary.mid(prefix.size()).contains(u'/');
}

} // namespace

QString JournalName(const QString &Folder)
{
    return Folder + QStringLiteral("/hives.journal");
}

bool JournalPending(const QString &Folder)
{
    return JournalPendingAt(QFile::encodeName(JournalName(Folder)));
}

bool JournalPendingAt(const QByteArray &EncodedJournal)
{
    struct stat info;
    return ::lstat(EncodedJournal.constData(), &info) == 0;
}

bool WriteJournal(const QString &Folder, const QList<Prepared> &Files, QString &Error)
{
    QByteArray text = JournalHeader;
    for (const Prepared &file : Files)
        text += QFile::encodeName(file.Temporary) + '\t' + QFile::encodeName(file.Target) + '\n';
    text += JournalEnd;
    // Written whole and renamed into place: the journal's name appears, with
    // every entry, at one moment, which is the moment the save happens.
    QByteArray temporaryPath = QFile::encodeName(JournalName(Folder) + TemporaryMark) + "XXXXXX";
    Descriptor file{::mkostemp(temporaryPath.data(), O_CLOEXEC)};
    if (file.Fd < 0) {
        Error = SystemError("cannot create the journal");
        return false;
    }
    bool ok = WriteAll(file.Fd, text.constData(), text.size()) && ::fsync(file.Fd) == 0;
    ok = file.Close() && ok;
    if (!ok || ::rename(temporaryPath.constData(),
                        QFile::encodeName(JournalName(Folder)).constData()) != 0) {
        Error = SystemError("cannot write the journal");
        ::unlink(temporaryPath.constData());
        return false;
    }
    Step("journal-written");
    if (!SyncFolder(Folder)) {
        Error = SystemError("cannot sync the folder");
        return false;
    }
    Step("journal-synced");
    return true;
}

bool RemoveJournal(const QString &Folder, QString &Error)
{
    if (::unlink(QFile::encodeName(JournalName(Folder)).constData()) != 0 && errno != ENOENT) {
        Error = SystemError("cannot remove the journal");
        return false;
    }
    Step("journal-removed");
    if (!SyncFolder(Folder)) {
        Error = SystemError("cannot sync the folder");
        return false;
    }
    return true;
}

bool CompleteJournal(const QString &Folder, QString &Error)
{
    const QString name = JournalName(Folder);
    QString reason;
    int openError = 0;
    Descriptor file{SafeFile::OpenRegular(name, false, 0, reason, &openError)};
    if (file.Fd < 0) {
        if (openError == ENOENT)
            return true;
        Error = QStringLiteral("its journal \"%1\" %2").arg(name, reason);
        return false;
    }
    QByteArray text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(file.Fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(buffer, got);
        if (text.size() > 1024 * 1024)
            break;
    }
    // A journal comes into being whole; one that is not whole is none of ours
    // and is left for the user to look at.
    if (!text.startsWith(JournalHeader) || !text.endsWith(JournalEnd)) {
        Error = QStringLiteral("its journal \"%1\" is damaged, it is left as it is").arg(name);
        return false;
    }
    const QList<QByteArray> lines =
        text.mid(JournalHeader.size(), text.size() - JournalHeader.size() - JournalEnd.size())
            .split('\n');
    QList<Prepared> files;
    for (const QByteArray &line : lines) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> parts = line.split('\t');
        Prepared entry;
        if (parts.size() == 2) {
            entry.Temporary = QFile::decodeName(parts.at(0));
            entry.Target = QFile::decodeName(parts.at(1));
        }
        if (!IsTemporaryOf(entry.Temporary, entry.Target)) {
            Error = QStringLiteral("its journal \"%1\" is damaged, it is left as it is").arg(name);
            return false;
        }
        files.append(entry);
    }
    // Each entry not yet in place goes in now; one whose temporary file is
    // gone was put in place before the writer stopped.
    for (const Prepared &entry : std::as_const(files)) {
        struct stat info;
        if (::lstat(QFile::encodeName(entry.Temporary).constData(), &info) != 0)
            continue;
        if (!Install(entry, Error))
            return false;
    }
    return RemoveJournal(Folder, Error);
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

void Lock::Release()
{
    if (FFd >= 0)
        ::close(FFd);
    FFd = -1;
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
