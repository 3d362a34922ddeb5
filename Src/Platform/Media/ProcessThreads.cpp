#include "Platform/Media/ProcessThreads.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace Lv2 {
namespace {

// The scheduling state letter of a thread ('R' running, 'D' in a system call, 'S' waiting …), 0 when it is gone.
char ThreadState(long id) {
    const std::string path = "/proc/self/task/" + std::to_string(id) + "/stat";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[512];
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0)
        return 0;
    // "id (name) S …": the name may hold spaces and parentheses, so the state follows the last ')'.
    const std::string line(text, static_cast<size_t>(n));
    const size_t close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() ? 0 : line[close + 2];
}

} // namespace

std::vector<long> ProcessThreadIds() {
    std::vector<long> ids;
    DIR* dir = opendir("/proc/self/task");
    if (!dir)
        return ids;
    while (const dirent* entry = readdir(dir)) {
        char* end = nullptr;
        const long id = std::strtol(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0')
            ids.push_back(id);
    }
    closedir(dir);
    std::sort(ids.begin(), ids.end());
    return ids;
}

void WaitForNewThreadsToSettle(const std::vector<long>& before, int timeoutMs) {
    constexpr long kPollNanoseconds = 1000000;
    for (int waited = 0; waited < timeoutMs; ++waited) {
        bool running = false;
        for (long id : ProcessThreadIds())
            if (!std::binary_search(before.begin(), before.end(), id)) {
                const char state = ThreadState(id);
                if (state == 'R' || state == 'D')
                    running = true;
            }
        if (!running)
            return;
        const timespec pause{0, kPollNanoseconds};
        nanosleep(&pause, nullptr);
    }
}

} // namespace Lv2
