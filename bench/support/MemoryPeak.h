#pragma once

// Peak memory of one piece of work beyond what the process already holds: the
// work runs in a child forked for it, which starts with the parent's pages
// (widgets, files read, buffers made) and reports how far its resident set
// rose above them at its peak. Each measure starts from the same parent, so
// neither side inherits the other's freed memory.

#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hxbench {

// A field of /proc/self/status in KiB ("VmRSS:", "VmHWM:"); -1 when absent.
inline long StatusKiB(const char *Field)
{
    std::FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long value = -1;
    const size_t length = std::strlen(Field);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, Field, length) == 0) {
            value = std::atol(line + length);
            break;
        }
    std::fclose(status);
    return value;
}

// KiB by which Work raises the peak resident set; -1 when it cannot be measured.
template <typename F> long PeakGrowthKiB(F &&Work)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return -1;
    std::fflush(nullptr);
    // Memory the parent has freed goes back first: pages the child would
    // otherwise find ready in the heap count as the growth they are.
    ::malloc_trim(0);
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        ::close(channel[0]);
        // The peak starts at what the child holds now.
        if (std::FILE *refs = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", refs);
            std::fclose(refs);
        }
        const long before = StatusKiB("VmRSS:");
        Work();
        const long growth = StatusKiB("VmHWM:") - before;
        [[maybe_unused]] const auto written = ::write(channel[1], &growth, sizeof growth);
        ::_exit(0);
    }
    ::close(channel[1]);
    long growth = -1;
    if (::read(channel[0], &growth, sizeof growth) != sizeof growth)
        growth = -1;
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? growth : -1;
}

} // namespace hxbench
