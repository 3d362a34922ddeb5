#pragma once
// The program's own string table (ids below 4000, ProgramStrings.txt), installed at start-up as the string
// table of the program's module.

void InstallProgramStrings();
