#pragma once
// The elements of a chord suffix edited one at a time (character or number, prefix sign, offsets, font) over a
// preview of the whole suffix, and the suffix's playback notes.

#include "Mensor/Graf/Drvr/Layout/Chords/ChordSuffixes.h"
#include "Platform/Mfc/WinUser.h"

#include <cstdint>
#include <vector>

// Edits the caller's elements in place (the empty ones at the end take new elements); the playback notes are
// stored by their own dialog (an undoable step). True on OK.
bool RunSuffixElementEditor(HWND parent, int16_t suffix, std::vector<ChordSuffix>& elements);
// The suffix's elements edited and, on OK, stored in one undoable step; true then.
bool EditChordSuffix(HWND parent, int16_t suffix);
