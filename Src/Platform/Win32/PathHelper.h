#pragma once
// The one place where the system's UTF-16 paths meet the UTF-8 names of the file system. '/' is the separator;
// a backslash in a path from the system's own code stands for it. Names compare exactly (case-sensitive).

#include "Platform/Win32/WinTypes.h"

#include <cstddef>
#include <string>
#include <string_view>

constexpr WCHAR kPathSeparator = u'/';

constexpr bool IsPathSeparator(WCHAR c) { return c == u'/' || c == u'\\'; }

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

// Exact comparison; '/' and '\' count as the same separator.
bool PathTextEqual(const WCHAR* first, const WCHAR* second);
