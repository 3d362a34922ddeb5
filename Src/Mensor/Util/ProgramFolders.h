#pragma once
// The program's folders as the engine asks for them: the temporary and log folders, and the folder of each
// folder kind. Start-up fills them from section "Directories" of the settings file; until then (and in tests)
// the table holds what was set here, the temporary folder defaulting to the system's.

#include "Platform/Win32/WinTypes.h"

extern WCHAR TempFolderPath[MAX_PATH];
extern WCHAR LogFolderPath[MAX_PATH];

// The full path of a folder kind (-2 and -1 the program's own folder, 0 "MusicDir", 1 and 16 "ExtensionDir",
// 3 the temporary folder, 5 "BackupDir", 6 "AutoSaveDir", 14 "DocStyles", 17 "LibDir", 18 "FontAnnotationDir",
// 19 "DefaultFilesDir", 20 "ConfigFilesDir", 8-12, 15 and 21 one further folder each); an empty text for any
// other kind. Only kind 20 has a variant (any non-zero value).
const WCHAR* GetProgramFolderPath(int kind, int variant = 0);

// The "Directories" key that moves a folder kind, or null when none does.
const char* GetProgramFolderKey(int kind);

// Sets the folder of a kind; false for an unknown kind or a path that does not fit (reported as an overrun).
// An empty temporary folder means the system's.
bool SetProgramFolderPath(int kind, int variant, const WCHAR* path);
// Sets the folder that a "Directories" key names; false for an unknown key.
bool SetDirectorySetting(const char* key, const WCHAR* path);

// Puts every folder back to its start-up default: the system's temporary folder for the temporary and log
// folders, the program's folder for kinds -2 and -1, empty for the rest.
void ResetProgramFolders();
