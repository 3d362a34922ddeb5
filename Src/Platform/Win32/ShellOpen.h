#pragma once
// The shell's "open" verb in place of ShellExecute: a document, folder or address is handed to the desktop as an
// address (the user interface service's OpenAddress); nothing of it is ever read by a shell. The results are the
// shell's: above 32 the request was taken; SE_ERR_FNF (2) and SE_ERR_PNF (3) a file or its folder missing;
// SE_ERR_NOASSOC (31) nothing opened it.

#include "Platform/Win32/WinTypes.h"

constexpr INT_PTR SE_ERR_FNF = 2;
constexpr INT_PTR SE_ERR_PNF = 3;
constexpr INT_PTR SE_ERR_NOASSOC = 31;
// What an accepted request answers.
constexpr INT_PTR kShellOpenAccepted = 42;

// Opens a file (relative to the folder when one is given) as its "file://" address, a "file://" address (its "#"
// part kept for the desktop, not for the check that the file exists) or any other address with a scheme. Only the verb
// "open" or none is known; parameters are not passed on. The owner and show state are accepted for the callers' sake.
INT_PTR ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR folder, int show);
INT_PTR ShellExecuteA(HWND owner, const char* verb, const char* file, const char* parameters, const char* folder,
                      int show);
