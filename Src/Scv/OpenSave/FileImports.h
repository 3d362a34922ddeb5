#pragma once
// The open command's choice of a reader by the file's kind: the engine reads score files, the importer of the
// subsystem that reads a kind of another program's file (a Standard MIDI File) reads that kind.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

struct MENSORFILE;

// Reads the file into the current document (the caller has made a fresh document slot current), as OpenScoreFile
// does for a score and through its importer for another kind; the kind found is stored whenever the file could be
// opened. 0 or an engine error; an importer's errors are left to the caller.
int OpenFileByKind(HWND owner, MENSORFILE& file, int32_t* kindOut, bool showStatus, bool wait, bool quiet);
