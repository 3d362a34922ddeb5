#pragma once
// Starting another program in place of the shell's execute and CreateProcess: the program file is run directly
// (never through a shell), its parameters split at blanks outside double quotes. The results are the shell's: above
// 32 the program started; SE_ERR_FNF (2) no such file, SE_ERR_ACCESSDENIED (5) a file that cannot be run.

#include "Platform/Win32/ShellOpen.h"

constexpr INT_PTR SE_ERR_ACCESSDENIED = 5;

struct ProgramStart {
    const char* program = nullptr;    // path of the program file
    const char* parameters = nullptr; // may be null or empty
    const char* folder = nullptr;     // working folder; null or empty keeps the caller's
    bool wait = false;                // wait without limit for the program's end
};

// kShellOpenAccepted when the program started (and, when asked, ended); exitCode gets its exit status after a wait.
INT_PTR StartProgram(const ProgramStart& start, int* exitCode = nullptr);
