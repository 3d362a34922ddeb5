/*
 * Builds a file's stamp from one stat call, which follows links, and judges by the system clock
 * whether both of its times are old enough to rely on.
 */
#include "Platform/Win32/FileStamp.h"

#include "Platform/Win32/PathHelper.h"

#include <sys/stat.h>

#include <chrono>
#include <string>

namespace {

// 200 ms, in nanoseconds as the stamp's times are.
constexpr int64_t kTrustedAge = 200 * 1000000LL;

int64_t Nanoseconds(const timespec& t) {
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

} // namespace

bool StampOfFile(LPCWSTR file, FileStamp& stamp) {
    std::string name;
    struct stat info;
    if (!file || !PathToUtf8(file, name) || ::stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    stamp = {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino), static_cast<int64_t>(info.st_size),
             Nanoseconds(info.st_mtim), Nanoseconds(info.st_ctim)};
    return true;
}

bool IsStampTrusted(const FileStamp& stamp) {
    const int64_t now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // A time in the future gives a negative age, so such a stamp is not trusted either.
    return now - stamp.modified > kTrustedAge && now - stamp.changed > kTrustedAge;
}
