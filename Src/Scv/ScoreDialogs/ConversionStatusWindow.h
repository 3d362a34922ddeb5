#pragma once
// The program's status window of an upgrade (template 126): the file being upgraded and the program that saved it,
// a button that closes it once the upgrade is done.

#include "Platform/Win32/WinTypes.h"

namespace ConversionStatus {
inline constexpr WORD kTemplate = 126;
inline constexpr int kFileText = 101;    // its text a format with one string placeholder for the file's name
inline constexpr int kSavedByText = 102; // the program and version that saved the file
} // namespace ConversionStatus

// Registers the window with the upgrade (done at start-up).
void RegisterConversionStatusWindow();
