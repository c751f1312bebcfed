#pragma once

// The least any durable save of a whole file does, whatever it writes: a
// temporary file made beside the target, its blocks taken, the bytes written
// and synced, the file renamed over the target and the folder synced. A row
// that times this for the bytes of each side's file shows how much of a
// pair's ratio is the size of what must reach the disk.

#include <cstdlib>
#include <fcntl.h>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <stdio.h>
#include <unistd.h>

namespace hxbench {

inline bool ReplaceFile(const QString &Folder, const QString &Name, const QByteArray &Bytes)
{
    const QByteArray target = QFile::encodeName(Folder + u'/' + Name);
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    (void)::fallocate(fd, 0, 0, off_t(Bytes.size()));
    bool ok = ::write(fd, Bytes.constData(), size_t(Bytes.size())) == ssize_t(Bytes.size()) &&
              ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.constData(), target.constData()) == 0;
    if (!ok) {
        ::unlink(temporary.constData());
        return false;
    }
    const int folder = ::open(QFile::encodeName(Folder).constData(), O_RDONLY | O_DIRECTORY);
    ok = folder >= 0 && ::fsync(folder) == 0;
    if (folder >= 0)
        ::close(folder);
    return ok;
}

// Bytes that differ from the last round's in one place, as a real change does.
inline void ChangeFirstByte(QByteArray &Bytes, int Round)
{
    if (!Bytes.isEmpty())
        Bytes[0] = char('a' + Round % 26);
}

} // namespace hxbench
