// Safe file access for the stores: no FIFO or device opened, no link followed to a foreign file.

#pragma once

#include <QString>

namespace hx::SafeFile {

// What a path names, in words for a message: "a FIFO", "a folder", ...
QString KindOf(unsigned Mode);

// Opens FileName for reading (or, with ReadWrite, for both) without waiting:
// a FIFO, a socket or a device would block the open or the read, so the file
// is opened non-blocking and refused at once unless fstat finds a regular
// file. -1 with ENOENT in Errno and an empty Error when there is no such file;
// -1 with the reason in Error otherwise, worded to follow the file's name
// ("is a FIFO, not a regular file"). CreateMode, when not 0, creates a
// missing file with that mode (never through a link: ELOOP in Errno).
int OpenRegular(const QString &FileName, bool ReadWrite, int CreateMode, QString &Error,
                int *Errno = nullptr);

// The file a save of FileName replaces. A plain name, or one that does not
// exist yet, is its own target. A symbolic link is written through only when
// it ends at a regular file that belongs to the user who saves: never to
// another user's file (root included), never to a folder or a device, and a
// dangling link never creates a file at its target. False otherwise, with
// Error naming the target and the reason, worded to follow the link's name
// ("is a symbolic link to ..., which ...").
bool WriteTarget(const QString &FileName, QString &Target, QString &Error);

} // namespace hx::SafeFile
