#pragma once
// Debug text to the debugger output, the appended log files and the files of the program's log folder.

#include "Platform/Win32/WinTypes.h"

namespace kvLib {
class kvFile;
}

void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void DebugPrintfW(const WCHAR* format, ...);

// Appends the formatted text to the file (8-bit path); nothing happens when it cannot be opened.
void AppendToLogFile(const char* fileName, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The file of that name in the program's log folder (not opened).
kvLib::kvFile OpenLogFolderFile(const char* fileName);
