// Only regular files opened, without blocking, and links followed only to the user's own files.

#include "core/SafeFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace hx::SafeFile {

namespace {

QString Quoted(const QString &Path)
{
    return u'"' + QDir::toNativeSeparators(Path) + u'"';
}

QString SystemText(int Error)
{
    // strerror answers in the encoding of the locale and may reuse its buffer, so the text is
    // copied into a QString at once.
    return QString::fromLocal8Bit(std::strerror(Error));
}

} // namespace

QString KindOf(unsigned Mode)
{
    // The type bits are masked out of the permissions first: 0100644 & S_IFMT gives 0100000, which
    // is S_IFREG.
    switch (Mode & S_IFMT) {
    case S_IFREG:
        return QStringLiteral("a regular file");
    case S_IFDIR:
        return QStringLiteral("a folder");
    case S_IFIFO:
        return QStringLiteral("a FIFO");
    case S_IFSOCK:
        return QStringLiteral("a socket");
    case S_IFCHR:
        return QStringLiteral("a character device");
    case S_IFBLK:
        return QStringLiteral("a block device");
    case S_IFLNK:
        return QStringLiteral("a symbolic link");
    default:
        return QStringLiteral("not a regular file");
    }
}

// The checks run twice, on the name before the open and on the descriptor after it. A descriptor
// returned here belongs to the caller, who must close it.
int OpenRegular(const QString &FileName, bool ReadWrite, int CreateMode, QString &Error, int *Errno)
{
    const QByteArray path = QFile::encodeName(FileName);
    // Refused before any open: opening a device can itself act on it.
    struct stat info;
    // stat follows links, so a link to a device is refused like the device itself. With CreateMode
    // a link passes this test whatever it points at and fails in open with ELOOP, the code on
    // which Lock::Take removes the link and tries again.
    if (::stat(path.constData(), &info) == 0 && !S_ISREG(info.st_mode) &&
        !(CreateMode != 0 && ::lstat(path.constData(), &info) == 0 && S_ISLNK(info.st_mode))) {
        Error = QStringLiteral("is %1, not a regular file").arg(KindOf(info.st_mode));
        if (Errno)
            *Errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    // O_NONBLOCK keeps a FIFO that took the name after the stat from holding the open; O_NOCTTY
    // keeps a terminal from becoming the controlling one.
    int flags = (ReadWrite ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (CreateMode != 0)
        flags |= O_CREAT | O_NOFOLLOW;
    const int fd = ::open(path.constData(), flags, CreateMode);
    if (fd < 0) {
        // Saved first, since the stat below can overwrite errno.
        const int error = errno;
        if (Errno)
            *Errno = error;
        // Made meanwhile: a folder, or a socket (which no open takes), is
        // named for what it is.
        if (error != ENOENT && error != ELOOP && ::stat(path.constData(), &info) == 0 &&
            !S_ISREG(info.st_mode))
            Error = QStringLiteral("is %1, not a regular file").arg(KindOf(info.st_mode));
        else if (error != ENOENT)
            Error = QStringLiteral("cannot be opened: %1").arg(SystemText(error));
        // After ENOENT Error is left untouched; HiveFile::Read and CompleteJournal go by Errno and
        // take a missing file as success.
        return -1;
    }
    // What was opened is what counts: the name may have changed since the stat.
    if (::fstat(fd, &info) != 0) {
        Error = QStringLiteral("cannot be read: %1").arg(SystemText(errno));
        ::close(fd);
        // EIO whatever fstat reported, so this failure never looks like a missing file.
        if (Errno)
            *Errno = EIO;
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        Error = QStringLiteral("is %1, not a regular file").arg(KindOf(info.st_mode));
        ::close(fd);
        if (Errno)
            *Errno = EINVAL;
        return -1;
    }
    // A regular file never blocks; reads and writes go on as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// HiveFile::Prepare makes its temporary file beside Target and Install renames it over Target. A
// rename onto the link's own name would replace the link and leave the file behind it unchanged.
bool WriteTarget(const QString &FileName, QString &Target, QString &Error)
{
    // Stays so on every failure too; only the return value tells whether Target may be written.
    Target = FileName;
    const QByteArray path = QFile::encodeName(FileName);
    struct stat link;
    if (::lstat(path.constData(), &link) != 0 || !S_ISLNK(link.st_mode))
        return true;
    // Followed to its end, as the system follows it.
    char resolved[PATH_MAX];
    if (!::realpath(path.constData(), resolved)) {
        const int error = errno;
        const QString shown = QFileInfo(FileName).symLinkTarget();
        Error = error == ENOENT
                    ? QStringLiteral("is a symbolic link to %1, which does not exist; no file "
                                     "is created through a link")
                          .arg(Quoted(shown))
                    : QStringLiteral("is a symbolic link that cannot be followed: %1")
                          .arg(SystemText(error));
        return false;
    }
    const QString target = QFile::decodeName(resolved);
    struct stat info;
    if (::stat(resolved, &info) != 0) {
        Error = QStringLiteral("is a symbolic link to %1, which cannot be read: %2")
                    .arg(Quoted(target), SystemText(errno));
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        Error = QStringLiteral("is a symbolic link to %1, which is %2, not a regular file")
                    .arg(Quoted(target), KindOf(info.st_mode));
        return false;
    }
    // Compared with the effective user: root (0) saving through a link to a file of uid 1000 is
    // refused. Plain names returned earlier and never meet this test.
    if (info.st_uid != ::geteuid()) {
        Error = QStringLiteral("is a symbolic link to %1, which belongs to another user "
                               "(uid %2); a save writes only through a link to a file of the "
                               "user who saves")
                    .arg(Quoted(target))
                    .arg(info.st_uid);
        return false;
    }
    Target = target;
    return true;
}

} // namespace hx::SafeFile
