#include "registry/HiveFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace hx::HiveFile {

namespace {

StepHook TheStepHook = nullptr;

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
    Descriptor file{::open(QFile::encodeName(FileName).constData(), O_RDONLY | O_CLOEXEC)};
    if (file.Fd < 0) {
        if (errno == ENOENT)
            return true;
        Error = SystemError("cannot open");
        return false;
    }
    struct stat info;
    if (::fstat(file.Fd, &info) != 0) {
        Error = SystemError("cannot read");
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        Error = QStringLiteral("not a regular file");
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

bool WriteAtomically(const QString &FileName, const QByteArray &Bytes, Stamp &FileStamp,
                     QString &Error)
{
    const QString temporary = FileName + QStringLiteral(".tmp");
    const QByteArray temporaryPath = QFile::encodeName(temporary);
    // Only the holder of the hive's lock writes, so one fixed name serves; a
    // file left by a writer that died is simply written over.
    Descriptor file{::open(temporaryPath.constData(),
                           O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600)};
    if (file.Fd < 0) {
        Error = SystemError("cannot create the temporary file");
        return false;
    }
    Step("created");
    bool ok = ::fchmod(file.Fd, 0600) == 0 && WriteAll(file.Fd, Bytes.constData(), Bytes.size());
    Step("written");
    ok = ok && ::fsync(file.Fd) == 0;
    Step("synced");
    ok = file.Close() && ok;
    if (!ok) {
        Error = SystemError("cannot write the temporary file");
        ::unlink(temporaryPath.constData());
        return false;
    }
    if (::rename(temporaryPath.constData(), QFile::encodeName(FileName).constData()) != 0) {
        Error = SystemError("cannot replace the file");
        ::unlink(temporaryPath.constData());
        return false;
    }
    Step("renamed");
    FileStamp = StampOf(FileName);
    if (!SyncFolder(QFileInfo(FileName).absolutePath())) {
        Error = SystemError("cannot sync the folder");
        return false;
    }
    Step("folder-synced");
    return true;
}

void SetStepHook(StepHook Hook)
{
    TheStepHook = Hook;
}

} // namespace hx::HiveFile
