#pragma once
// The engine's door to files: reading a file of a supported kind into the current document and writing the
// current document as a binary score file.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

struct MENSORFILE;
struct ScorePageFormat;

// Reads the file into the current document (the caller has made a fresh document slot current). The kind found is
// stored whenever the file could be opened. Errors are shown, except those of MIDI files. 0 or an engine error.
int OpenScoreFile(HWND owner, MENSORFILE& file, int32_t* kindOut, bool showStatus, bool wait, bool quiet);
// The kind test and the read of an open file; undo recording is off while it reads.
int ReadFileByKind(HWND owner, MENSORFILE& file, int32_t* kindOut, bool showStatus, bool wait);
// After a MIDI import: the page reduction (word 4) shrinks so that the score's staves, down to the lowest staff
// bottom (MVPU, 0 or below), fit between the page's margins; it is never raised.
void FitPageReductionToStaves(ScorePageFormat& format, int32_t lowestStaffBottom);
// Writes the current document into the file, which the caller has opened for writing and closes.
int SaveScoreFile(MENSORFILE& file, const WCHAR* displayPath);
