#pragma once

// The least any durable save of a whole file does, whatever it writes: a
// temporary file made beside the target, its blocks taken, the bytes written
// and synced, the file renamed over the target and the folder synced. A row
// that times this for the bytes of each side's file shows how much of a
// pair's ratio is the size of what must reach the disk.

#include "PairBench.h"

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

// A pair of such replacements in one loop: a file of Ours' bytes against one
// of Peer's, both in Folder, the bytes of each round differing from the last
// round's in one place, as a real change does.
inline void TimeReplacing(benchmark::State &State, const QString &Folder, QByteArray Ours,
                          QByteArray Peer)
{
    if (Ours.isEmpty() || Peer.isEmpty()) {
        State.SkipWithError("a file to replace has no bytes");
        return;
    }
    static int round = 0;
    PairTimer timer;
    bool replaced = true;
    for (auto _ : State) {
        const char mark = char('a' + ++round % 26);
        Ours[0] = mark;
        Peer[0] = mark;
        timer.Ours(
            [&] { replaced = ReplaceFile(Folder, QStringLiteral("ours"), Ours) && replaced; });
        timer.Peer(
            [&] { replaced = ReplaceFile(Folder, QStringLiteral("peer"), Peer) && replaced; });
        timer.Next(State);
    }
    if (!replaced)
        State.SkipWithError("a file could not be replaced");
    timer.Report(State);
    State.counters["ours file KiB_n"] = double(Ours.size()) / 1024;
    State.counters["peer file KiB_n"] = double(Peer.size()) / 1024;
}

} // namespace hxbench
