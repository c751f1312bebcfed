// The lock file beside a compound file, taken without waiting and removed when let go.

#include "storage/ShareLock.h"

#include "core/SafeFile.h"

#include <cerrno>
#include <fcntl.h>
#include <QFile>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hx::cfb {

ShareLock::~ShareLock()
{
    if (m_fd < 0)
        return;
    // Removed while still held: whoever opened it meanwhile finds, once the
    // lock is his, that it is no longer the file at that name, and tries again.
    ::unlink(QFile::encodeName(m_fileName).constData());
    ::close(m_fd);
}

ShareLock::Result ShareLock::TryTake(const QString &FileName, int &Error, QString &Reason)
{
    const QByteArray Path = QFile::encodeName(FileName);
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        int OpenError = 0;
        Reason.clear();
        int Fd = SafeFile::OpenRegular(FileName, true, 0600, Reason, &OpenError);
        if (Fd < 0 && OpenError == ELOOP) {
            // A link is no lock file of ours: put one in its place.
            ::unlink(Path.constData());
            continue;
        }
        if (Fd < 0) {
            Error = OpenError;
            return Failed;
        }
        if (::flock(Fd, LOCK_EX | LOCK_NB) != 0) {
            Error = errno;
            ::close(Fd);
            if (Error == EINTR)
                continue;
            return Error == EWOULDBLOCK ? Busy : Failed;
        }
        struct stat Held, Named;
        if (::fstat(Fd, &Held) == 0 && ::stat(Path.constData(), &Named) == 0 &&
            Held.st_dev == Named.st_dev && Held.st_ino == Named.st_ino) {
            m_fileName = FileName;
            m_fd = Fd;
            return Taken;
        }
        ::close(Fd); // its holder removed it as we took it
    }
    Error = EAGAIN;
    return Busy;
}

} // namespace hx::cfb
