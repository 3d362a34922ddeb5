#pragma once
// File services shaped as the Win32 calls the system makes, over POSIX. Paths are UTF-16 and go through the
// path helper. GetLastError answers the errno of the last failing call of this thread.

#include "Platform/Win32/WinTypes.h"

#include <cerrno>
#include <string>

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;

// Sharing is accepted and not enforced: the file system has no mandatory sharing modes.
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x2;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;

// The error values are errno values; the Win32 names of those the system tests for.
constexpr DWORD NO_ERROR = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = ENOENT;
constexpr DWORD ERROR_ACCESS_DENIED = EACCES;
constexpr DWORD ERROR_INVALID_HANDLE = EBADF;
constexpr DWORD ERROR_INVALID_PARAMETER = EINVAL;
constexpr DWORD ERROR_ALREADY_EXISTS = EEXIST;
constexpr DWORD ERROR_NOT_SAME_DEVICE = EXDEV;
constexpr DWORD ERROR_ARITHMETIC_OVERFLOW = EOVERFLOW;
constexpr DWORD ERROR_DIRECTORY = EISDIR; // a folder where a file was asked for

DWORD GetLastError();
void SetLastError(DWORD error);

// Handles are never 0 and never INVALID_HANDLE_VALUE; a closed handle is refused (EBADF), also when its
// descriptor number has been reused. A folder cannot be opened as a file.
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD share, void* security, DWORD disposition, DWORD flags,
                   HANDLE templateFile);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, DWORD* bytesRead, void* overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, DWORD* bytesWritten, void* overlapped);
// Without a high part the distance is a signed 32-bit offset and a resulting position beyond 0x7FFFFFFF fails
// (files are limited to 2 GB); a position before the start fails. Returns the new position.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method);
BOOL SetEndOfFile(HANDLE file);
// The size's low 32 bits (its high ones in high when given); INVALID_FILE_SIZE for a handle that is not open.
DWORD GetFileSize(HANDLE file, DWORD* high);
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;
// What was written reaches the disk.
BOOL FlushFileBuffers(HANDLE file);
// What was written starts on its way to the disk without being waited for, so that a later FlushFileBuffers finds
// less to wait for.
BOOL StartWritingBack(HANDLE file);
BOOL CloseHandle(HANDLE file);

BOOL DeleteFileW(LPCWSTR path);
// Fails when the target exists; a file moves to another file system as a copy and a delete.
BOOL MoveFileW(LPCWSTR from, LPCWSTR to);
// With MOVEFILE_REPLACE_EXISTING and without MOVEFILE_COPY_ALLOWED the target is replaced in one atomic step,
// or not at all (fails across file systems). MOVEFILE_WRITE_THROUGH returns once the file and its new folder entry
// are on the disk.
BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags);
// The replacement takes the replaced file's place and identity: the file a symbolic link names (the link stays),
// its mode and, where the process may give it, its owner. The replacement reaches the disk before one rename puts
// it in place, and the folder entry after; from another file system it is copied beside the replaced file first.
// A replaced file that does not exist is made. On failure nothing has changed. Backup names are not taken: the
// backup must be null.
BOOL ReplaceFileW(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags, void* exclude, void* reserved);
// A second name of an existing file (a link at existing is followed); fails across file systems and where the file
// system has no such names.
BOOL CreateHardLinkW(LPCWSTR newName, LPCWSTR existing, void* security);
// A file is never copied onto itself (that would empty it); fails instead.
BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists);
DWORD GetFileAttributesW(LPCWSTR path);
// FILE_ATTRIBUTE_READONLY takes every write permission away; without it the owner may write. Other attributes are
// not kept by this file system and are ignored.
BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes);
// Replaces the file's whole content in one step: the bytes go to a new file beside it (beside the file a link
// names), which then takes its place as ReplaceFileW does (the link, mode and owner kept). The new files that
// writers of processes now gone left beside it are removed first. False (the file as it was; GetLastError tells
// why) when that cannot be done.
bool WriteWholeFile(LPCWSTR path, const void* bytes, size_t size);
// A new file of its own beside path: in its folder, named after it with a suffix no other user can foresee, created
// exclusively (never through a link, never over a file that was there) and opened for reading and writing; its name
// goes into tempFileName (MAX_PATH units). The files such writers of processes now gone left beside path are removed
// first. INVALID_HANDLE_VALUE when none can be made.
HANDLE CreateFileBesideW(LPCWSTR path, LPWSTR tempFileName);
// Only such a name, for a caller that makes the file itself exclusively (a hard link, an exclusive copy).
BOOL GetNameBesideW(LPCWSTR path, LPWSTR name);
// The same for the platform's own writers of UTF-8 paths: the descriptor, or -1 with errno.
int CreateFileBesideUtf8(const std::string& path, std::string& name);
// One folder; fails (ERROR_ALREADY_EXISTS) when it exists, and when the folder above it is missing.
BOOL CreateDirectoryW(LPCWSTR path, void* security);
// The folder with every missing folder above it: NO_ERROR, ERROR_ALREADY_EXISTS when something of that name
// was there, or the error of the first folder that could not be made.
int SHCreateDirectoryExW(HWND owner, LPCWSTR path, void* security);

// The system's temporary folder (KnownFolder::Temp) with a trailing separator. Returns the length copied, or
// the size needed (NUL included) when the buffer is too small.
DWORD GetTempPathW(DWORD size, LPWSTR buffer);
// The process's current folder: the units copied (without the terminator), or the size needed when the buffer is
// too small, 0 on failure.
DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer);
BOOL SetCurrentDirectoryW(LPCWSTR path);
// folder/PRE<hex>.tmp with at most 3 prefix characters into a buffer of MAX_PATH units. With unique 0 a fresh
// name is chosen and the file is created, empty; otherwise only the name is made. Returns the unique value
// used (non-zero), or 0 on failure.
UINT GetTempFileNameW(LPCWSTR folder, LPCWSTR prefix, UINT unique, LPWSTR tempFileName);
// A fresh temporary file as GetTempFileNameW makes it, kept open for reading and writing, so that the file is
// written through the descriptor it was created with and never opened again by its name; INVALID_HANDLE_VALUE when
// none can be made.
HANDLE CreateTempFileW(LPCWSTR folder, LPCWSTR prefix, LPWSTR tempFileName);

// The path of the running program (module null) into a buffer; returns its length, 0 on failure.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);

// Test seam: a check that the file services ask before each operation of these kinds; an errno value it answers
// makes the operation fail with that error (0 lets it go ahead). Null: none.
enum class FileOperation { Create, Write, Flush, Close, Rename, Link, Copy };
using FileFaultCheck = int (*)(FileOperation operation);
void SetFileFaultCheck(FileFaultCheck check);
