#include "SyncSwitch.h"

#include <atomic>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::atomic<long> Syncs{0};
std::atomic<bool> SyncEnabled{true};

} // namespace

namespace hxbench {

long SyncCount()
{
    return Syncs.load();
}

void SetSyncEnabled(bool Enabled)
{
    SyncEnabled = Enabled;
}

} // namespace hxbench

// The program's own definitions come before the C library's for every
// library it loads (the link exports them).
extern "C" int fsync(int Fd)
{
    ++Syncs;
    return SyncEnabled ? int(::syscall(SYS_fsync, Fd)) : 0;
}

extern "C" int fdatasync(int Fd)
{
    ++Syncs;
    return SyncEnabled ? int(::syscall(SYS_fdatasync, Fd)) : 0;
}
