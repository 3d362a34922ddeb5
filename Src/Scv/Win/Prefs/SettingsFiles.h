#pragma once
// Where the settings live: the settings file, the debug options file beside it and the file of our own that
// keeps the registry keys, all in the user's configuration folder unless the command line names the settings
// file. Start-up sets them before the first setting is read.

#include "Platform/Win32/WinTypes.h"

#include <string>

// The program's folder in the user's configuration folder (made when missing).
std::u16string GetSettingsFolder();

// Fills SettingsFilePath, DebugOptionsPath and the registry file. Without iniGiven the settings file is
// iniName in GetSettingsFolder(); with it, iniName is the path itself. The debug options file is the settings
// file's name with "Debug" before its extension; a name with no room for it keeps the settings file's name and
// the overrun is reported. False when the settings path does not fit.
bool InitSettingsFiles(const WCHAR* iniName, bool iniGiven);
