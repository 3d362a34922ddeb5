#pragma once
// The engine's door to files: reading a score file into the current document and writing the current document as a
// binary score file. Files of other programs are read by the program's importers, which the open command chooses
// by the kind found here.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

struct MENSORFILE;
struct ScorePageFormat;

// Reads the file into the current document (the caller has made a fresh document slot current). The kind found is
// stored whenever the file could be opened. A Standard MIDI File is not read: 0 comes back with its kind, for the
// program's importer. Errors are shown. 0 or an engine error; a score that opened without parts of it that were
// damaged leaves MensorError::PartsLeftOut in the file's last error.
int OpenScoreFile(HWND owner, MENSORFILE& file, int32_t* kindOut, bool showStatus, bool wait, bool quiet);
// The kind test and the read of an open file; undo recording is off while it reads.
int ReadFileByKind(HWND owner, MENSORFILE& file, int32_t* kindOut, bool showStatus, bool wait);
// After a document is read, before it is finished: the Mac Roman fonts that the symbol-font list names become Mac
// symbol fonts; after a binary score file, every Mac font takes the list's mark when the program option says so.
void MarkSymbolFontsAfterRead(bool binaryScore);
// After an import has made the current document's music: the score's records cleaned up, its fonts refreshed and its
// pages formatted as an imported score's (the two below), the options saved.
void FinishImportedScore();
// After a MIDI import: systems at the full size (100 %) take the smaller size of an engraved score; in a score
// without page texts (the import makes no heading) the first system stands where a later page's first system stands.
void FormatImportedMidiPages(ScorePageFormat& format, bool pageTexts);
// After a MIDI import: the page reduction (word 4) shrinks so that the score's staves, down to the lowest staff
// bottom (MVPU, 0 or below), fit between the page's margins; it is never raised.
void FitPageReductionToStaves(ScorePageFormat& format, int32_t lowestStaffBottom);
// Writes the current document into the file, which the caller has opened for writing and closes.
int SaveScoreFile(MENSORFILE& file, const WCHAR* displayPath);
