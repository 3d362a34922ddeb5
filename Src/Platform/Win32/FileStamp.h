#pragma once
// What tells one state of a file from another without reading it, for the settings files kept in memory.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modified = 0; // nanoseconds
    int64_t changed = 0;
    bool operator==(const FileStamp&) const = default;
};

// False when the path names no regular file that can be examined.
bool StampOfFile(LPCWSTR file, FileStamp& stamp);

// The file system's clock moves in coarse steps: a file changed this recently may change again without its stamp
// changing, so what was read of it is not kept.
bool IsStampTrusted(const FileStamp& stamp);
