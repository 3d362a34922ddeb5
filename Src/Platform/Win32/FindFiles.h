#pragma once
// The Win32 find calls over a folder: the entries of "folder\pattern" ('*' and '?' wildcards, letter case
// ignored), "." and ".." included as Windows gives them, in the byte order of their names so that every run
// reads a folder in the same order.

#include "Platform/Win32/WinTypes.h"

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    WCHAR cFileName[MAX_PATH];
};

// INVALID_HANDLE_VALUE when the folder cannot be read or nothing matches. Names longer than MAX_PATH - 1 units
// are skipped.
HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data);
BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data);
BOOL FindClose(HANDLE find);
