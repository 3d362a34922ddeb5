#pragma once
// The program the desktop opens a document with, in place of the shell's FindExecutable. The document's type comes
// from the shared MIME globs (globs2 of the user's data folder, then of $XDG_DATA_DIRS), its application from the
// desktop's association lists (mimeapps.list of the configuration folders, then of each data folder's applications
// folder, then the applications' mimeinfo.cache), and the program from the Exec line of that application's .desktop
// file, found on $PATH when it names no folder. Only the program's path is answered: nothing found here is run, and
// no text of a found file ever becomes part of a command.

#include "Platform/Win32/ShellOpen.h"

#include <string>
#include <string_view>
#include <vector>

// The type a globs2 text ("weight:type:pattern[:flags]" lines) gives a file name: the highest weight wins, then the
// longest pattern, then the first line. Patterns match without regard to case unless their flags hold "cs". A line
// with too few fields or a weight that is not a number is skipped. Empty when no pattern matches.
std::string MimeTypeFromGlobs(std::string_view globs, std::string_view fileName);

// The desktop ids an association list names for a type, in its order: the "Default Applications" section, then
// "Added Associations", then "MIME Cache" (mimeinfo.cache); an id is listed once.
std::vector<std::string> DesktopIdsForType(std::string_view list, std::string_view mimeType);

// The program of a desktop entry: the first word of the Exec key of its "Desktop Entry" group (double quotes and
// their backslash escapes removed). Empty when the entry is hidden, has no Exec key or its first word is a field code.
std::string ProgramOfDesktopEntry(std::string_view entry);

// result (MAX_PATH characters) receives the program that opens the file (relative to folder when one is given).
// Above 32: found; SE_ERR_FNF: no such file; SE_ERR_NOASSOC: no program for its type (result is then empty).
INT_PTR FindExecutableA(const char* file, const char* folder, char* result);
