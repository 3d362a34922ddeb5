#include "Platform/Win32/ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {

constexpr int kNiceStep = 5;
constexpr int kHighestNice = -20, kLowestNice = 19;

// The nice value of a level, from the process's own.
int NiceOf(int level) {
    if (level < THREAD_PRIORITY_LOWEST || level > THREAD_PRIORITY_HIGHEST)
        level = THREAD_PRIORITY_NORMAL;
    errno = 0;
    const int base = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
    return std::clamp((errno ? 0 : base) - level * kNiceStep, kHighestNice, kLowestNice);
}

} // namespace

int32_t CurrentThreadNumber() {
    return static_cast<int32_t>(syscall(SYS_gettid));
}

bool SetThreadPriorityLevel(int32_t thread, int level) {
    // For a thread number, PRIO_PROCESS names that one thread.
    return thread > 0 && setpriority(PRIO_PROCESS, static_cast<id_t>(thread), NiceOf(level)) == 0;
}

int GetThreadPriorityLevel(int32_t thread) {
    if (thread <= 0)
        return THREAD_PRIORITY_NORMAL;
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
    if (errno)
        return THREAD_PRIORITY_NORMAL;
    // The level whose nice value is nearest; on a tie the one nearer normal.
    int best = THREAD_PRIORITY_NORMAL;
    for (int level : {THREAD_PRIORITY_NORMAL, THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_ABOVE_NORMAL,
                      THREAD_PRIORITY_LOWEST, THREAD_PRIORITY_HIGHEST})
        if (std::abs(NiceOf(level) - nice) < std::abs(NiceOf(best) - nice))
            best = level;
    return best;
}
