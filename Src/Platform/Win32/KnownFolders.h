#pragma once
// The folders that the system asks the host for, found in one place: the environment ($HOME, $XDG_DATA_HOME,
// $XDG_DATA_DIRS, $XDG_CONFIG_HOME, $TMPDIR; an empty value counts as unset, and so does a relative path in an XDG
// variable, as the XDG rules say), the user's folders as the desktop keeps them (user-dirs.dirs in the configuration
// folder) and the running program's file. Each answers a UTF-16 path without a trailing separator (the root stays
// "/"), or an empty text when the host does not tell it.

#include <string>

enum class KnownFolder {
    Program,       // the folder of the running program's file
    Temp,          // $TMPDIR, else /tmp
    Home,          // $HOME
    Documents,     // the user's documents folder (user-dirs.dirs), else Home/Documents, when it exists; else Home
    AppData,       // $XDG_DATA_HOME, else Home/.local/share
    CommonAppData, // the first absolute folder of $XDG_DATA_DIRS, else /usr/local/share
    Config,        // $XDG_CONFIG_HOME, else Home/.config
    Music,         // the user's music folder (user-dirs.dirs), else Home/Music, when it exists; else Documents
};

std::u16string GetKnownFolderPath(KnownFolder folder);

// Whether a folder, or anything, stands at the path.
bool IsFolder(const std::u16string& path);
bool PathExists(const std::u16string& path);

// The running program's file.
std::u16string GetProgramFilePath();
