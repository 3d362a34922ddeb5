#pragma once
// The one place for the rules of paths and where the system's paths meet the UTF-8 names of the file system.
// '/' is the separator; a backslash in a path from the system's own code stands for it. Drive letters do not
// exist. Names compare exactly (case-sensitive).
//
// Two rule sets, as the system gives them: the engine's paths (UTF-16) look for a colon only when there is no
// separator, while the file library's 8-bit paths (ANSI code page) count a colon as one more separator.

#include "Platform/Win32/WinTypes.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

constexpr WCHAR kPathSeparator = u'/';

constexpr bool IsPathSeparator(WCHAR c) {
    return c == u'/' || c == u'\\';
}

// From the root of the file system, not from the current folder.
constexpr bool IsAbsolutePath(std::u16string_view path) {
    return !path.empty() && IsPathSeparator(path[0]);
}

// The UTF-8 name the file system takes for a path; backslashes become '/'. False for a null path or one that is
// not valid UTF-16 (an unpaired surrogate would name a different file).
bool PathToUtf8(const WCHAR* path, std::string& utf8);

// A name from the file system as UTF-16. Bytes that are not UTF-8 become U+FFFD.
std::u16string PathFromUtf8(std::string_view utf8);

// The same into a buffer of size units, NUL-terminated; false (buffer untouched) when it does not fit.
bool PathFromUtf8(std::string_view utf8, WCHAR* buffer, size_t size);

// The file-name part: just after the last separator; with none, just after the last colon (old Mac and drive
// forms); with neither, the path itself.
const WCHAR* FindPathFileName(const WCHAR* path);
WCHAR* FindPathFileName(WCHAR* path);

// The extension of the file-name part, from its last dot; the end of the path when it has none.
const WCHAR* FindPathExtension(const WCHAR* path);

// Number of units before the last separator (the folder of the path); 0 when there is none.
size_t PathFolderLength(const WCHAR* path);

// folder, '/' and name; folder and name alone when the folder is empty or already ends with a separator.
std::u16string JoinPath(std::u16string_view folder, std::u16string_view name);

// Exact comparison; '/' and '\' count as the same separator.
bool PathTextEqual(const WCHAR* first, const WCHAR* second);

// ---- 8-bit paths of the file library: '/', '\' and ':' separate.

// Offset just after the last separator; 0 when there is none.
size_t LibraryPathNameOffset(std::string_view path);

// Offset of the extension's dot: the last '.' after every separator; the path's length when there is none.
size_t LibraryPathExtensionOffset(std::string_view path);

// The drive of an old path: its first character when the second is ':'; else 0.
char LibraryPathDrive(std::string_view path);

// folder, '/' and name; folder and name alone when the folder is empty or already ends with a separator.
std::string JoinLibraryPath(std::string_view folder, std::string_view name);

// The length of the path without the backslashes that end it.
size_t LibraryPathLengthWithoutTrailingBackslashes(std::string_view path);

// The file system's name for an 8-bit path: taken as UTF-8 when it is well-formed UTF-8 beyond ASCII (the paths
// the program hands the libraries), else through the ANSI code page; backslashes become '/'.
std::filesystem::path HostPathFromAnsi(std::string_view path);

// A name from the file system as an 8-bit path; characters the ANSI code page lacks become '?'.
std::string AnsiFromHostPath(const std::filesystem::path& path);
