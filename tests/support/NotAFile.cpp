// Makes the things that are not regular files for the refusal tests.

#include "NotAFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <QFile>
#include <QFileInfo>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace NotAFileTest {

namespace {

// A socket's address holds 107 bytes, less than a private home's path under a
// build tree may take: the name is bound relative to its folder.
bool BindSocketName(const QString &Path)
{
    const QFileInfo info(Path);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    const QByteArray name = QFile::encodeName(info.fileName());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(name.size()) >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int here = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    bool bound = false;
    if (here >= 0 && fd >= 0 && ::chdir(folder.constData()) == 0) {
        bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        const int error = errno;
        if (::fchdir(here) != 0)
            bound = false;
        errno = error;
    }
    const int error = errno;
    if (fd >= 0)
        ::close(fd); // the name stays
    if (here >= 0)
        ::close(here);
    errno = error;
    return bound;
}

} // namespace

bool MakeNotAFile(Kind What, const QString &Path)
{
    const QByteArray path = QFile::encodeName(Path);
    switch (What) {
    case Kind::Fifo:
        return ::mkfifo(path.constData(), 0600) == 0;
    case Kind::Socket:
        return BindSocketName(Path);
    case Kind::Folder:
        return ::mkdir(path.constData(), 0700) == 0;
    case Kind::Device: // the same node as /dev/null
        return ::mknod(path.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    }
    return false;
}

} // namespace NotAFileTest
