#pragma once
// Read-only file mappings shaped as the Win32 calls, over POSIX: a mapping object of an open file (a handle that
// CloseHandle closes), and views of it whose pages come from the file as they are first touched. A new view asks the
// system to read its file into the system's cache in the background, so that a first touch seldom waits for the
// disk; only the pages touched count in the process's memory.
//
// A view keeps the size its file had when it was made. When the file gets shorter while a view of it lives, the
// pages past the new end read as zeros instead of stopping the process (a bus error inside a view is answered by
// zero pages from there to the view's end); other bus errors go to the handler that was there before.

#include "Platform/Win32/WinTypes.h"

#include <cerrno>

constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD FILE_MAP_READ = 0x0004;
// The offset of a view is a multiple of this.
constexpr DWORD kFileMapGranularity = 0x10000;
// An empty file, which has nothing to map (an errno value, as every error of the file services).
constexpr DWORD ERROR_FILE_INVALID = ENODATA;

// A mapping of the whole file for reading: only PAGE_READONLY, no size (0, 0) and no name are taken. Fails with
// ERROR_INVALID_HANDLE for a handle that is not an open file, ERROR_FILE_INVALID for an empty file.
HANDLE CreateFileMappingW(HANDLE file, void* security, DWORD protect, DWORD maximumSizeHigh, DWORD maximumSizeLow,
                          LPCWSTR name);
// A view of bytes (0: up to the file's end) from the offset, a multiple of kFileMapGranularity; only FILE_MAP_READ.
// Null on failure (GetLastError). The view stays valid after the mapping's handle and the file's are closed.
LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes);
// Ends a view at the address MapViewOfFile returned; false for any other address.
BOOL UnmapViewOfFile(LPCVOID address);
