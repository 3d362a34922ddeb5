#pragma once
// The folders that the system asks the host for, found in one place: the environment ($HOME, $XDG_DATA_HOME,
// $XDG_DATA_DIRS, $XDG_CONFIG_HOME, $TMPDIR; an empty value counts as unset) and the running program's file. Each
// answers a UTF-16 path without a trailing separator (the root stays "/"), or an empty text when the host does not tell
// it.

#include <string>

enum class KnownFolder {
    Program,       // the folder of the running program's file
    Temp,          // $TMPDIR, else /tmp
    Home,          // $HOME
    Documents,     // Home/Documents when that folder exists, else Home
    AppData,       // $XDG_DATA_HOME, else Home/.local/share
    CommonAppData, // the first folder of $XDG_DATA_DIRS, else /usr/local/share
    Config,        // $XDG_CONFIG_HOME, else Home/.config
    Music,         // Home/Music when that folder exists, else Documents
};

std::u16string GetKnownFolderPath(KnownFolder folder);

// The running program's file.
std::u16string GetProgramFilePath();
