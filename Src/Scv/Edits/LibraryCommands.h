#pragma once
// The library-file commands: Save Library writes the document's articulation and text expression definitions to a
// library file,
// Load Library merges a library file into the current document in one undoable step. Failures are reported.

#include "Platform/Win32/WinTypes.h"

inline constexpr unsigned kSaveLibraryCommand = 8186;
inline constexpr unsigned kLoadLibraryCommand = 8187;

void SaveLibraryFile(HWND owner, int preset);
// True when a library was loaded.
bool LoadLibraryCommand(HWND owner);
