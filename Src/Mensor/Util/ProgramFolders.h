#pragma once
// The program's folders as the engine asks for them: the temporary and log folders, and the folder of each
// folder kind. Start-up fills them from section "Directories" of the settings file; until then (and in tests)
// the table holds what was set here, the temporary folder defaulting to the system's.

#include "Platform/Win32/WinTypes.h"

extern WCHAR TempFolderPath[MAX_PATH];
extern WCHAR LogFolderPath[MAX_PATH];

// The folder kinds of the program. Kinds 9, 10, 12, 15 and 21 are folders of their own that no "Directories" key
// moves.
enum ProgramFolderKind : int {
    kFolderProgramAlias = -2, // the program's own folder, as kFolderProgram
    kFolderProgram = -1,
    kFolderMusic = 0,      // "MusicDir"
    kFolderExtensions = 1, // "ExtensionDir"
    kFolderTemp = 3,       // the temporary folder, "TempFileDir"
    kFolderBackup = 5,     // "BackupDir"
    kFolderAutoSave = 6,   // "AutoSaveDir"
    kFolderData = 8,       // the data folder under the user's root
    kFolderKind9 = 9,
    kFolderKind10 = 10,
    kFolderComponents = 11, // the program's component files
    kFolderKind12 = 12,
    kFolderDocStyles = 14,       // "DocStyles"
    kFolderPercussionMaps = 15,  // the user's percussion maps, beside the user's libraries
    kFolderExtensionsAlias = 16, // "ExtensionDir", as kFolderExtensions
    kFolderLibraries = 17,       // "LibDir"
    kFolderFontAnnotation = 18,  // "FontAnnotationDir"
    kFolderDefaultFiles = 19,    // "DefaultFilesDir"
    kFolderConfigFiles = 20,     // "ConfigFilesDir"; its variant is the common configuration folder
    kFolderKind21 = 21,
};

// The full path of a folder kind; an empty text for any other kind. Only kFolderConfigFiles has a variant (any
// non-zero value).
const WCHAR* GetProgramFolderPath(int kind, int variant = 0);

// The "Directories" key that moves a folder kind, or null when none does.
const char* GetProgramFolderKey(int kind);

// Sets the folder of a kind; false for an unknown kind or a path that does not fit (reported as an overrun).
// An empty temporary folder means the system's.
bool SetProgramFolderPath(int kind, int variant, const WCHAR* path);
// Sets the folder that a "Directories" key names; false for an unknown key.
bool SetDirectorySetting(const char* key, const WCHAR* path);

// Puts every folder back to its start-up default: the system's temporary folder for the temporary and log
// folders, the program's folder for kFolderProgram and kFolderProgramAlias, empty for the rest.
void ResetProgramFolders();
