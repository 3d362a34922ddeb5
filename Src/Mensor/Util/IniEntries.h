#pragma once
// INI entries named by one "section.key" text, as the debug options file names them
// ("DebugOpts.RunUnitTestsAtLaunch").

#include "Platform/Win32/WinTypes.h"

class ScvString;

// The debug options file, set at start-up next to the settings file; empty until then.
extern WCHAR DebugOptionsPath[MAX_PATH];

// Section: the text before the first dot, leading blanks skipped; key: the rest after it. Without a dot the
// section is "." and the key the whole text; an empty first part leaves both unchanged. Always 1.
int SplitSectionKey(const ScvString& path, ScvString& section, ScvString& key);
// Non-zero on success.
BOOL WriteIniEntry(const ScvString& path, const WCHAR* value, const WCHAR* file);
int ReadIniInt(int defaultValue, const ScvString& path, const WCHAR* file);

BOOL WriteDebugOptionBool(const ScvString& path, bool flag);
bool ReadDebugOptionBool(const ScvString& path, bool defaultValue);
