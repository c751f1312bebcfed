// The lock that keeps a second writer off a compound file, freed by the kernel if its holder dies.

#pragma once

#include <QString>

namespace hx::cfb {

// The lock that keeps a second writer (or exclusive opener) off a compound
// file: an advisory lock on a lock file beside it. The kernel releases the
// lock when its holder dies, so a lock file that a killed program left
// behind blocks no one; the holder removes the file when it lets go.
class ShareLock
{
public:
    enum Result { Taken, Busy, Failed };

    ShareLock() = default;
    ~ShareLock();
    ShareLock(const ShareLock &) = delete;
    ShareLock &operator=(const ShareLock &) = delete;

    // Takes the lock on FileName without waiting. Failed leaves the
    // system's error number in Error and the reason in Reason (a lock file
    // that is a FIFO, a folder or a device is refused at once).
    Result TryTake(const QString &FileName, int &Error, QString &Reason);

private:
    QString m_fileName;
    int m_fd = -1;
};

} // namespace hx::cfb
