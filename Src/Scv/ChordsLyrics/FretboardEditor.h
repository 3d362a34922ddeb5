#pragma once
// The fretboard editor: the diagram of one chord edited cell by cell, with its style, instrument and fret range.

#include "Platform/Mfc/WinUser.h"

#include <cstdint>

// The zooms the fretboard dialogs offer for their diagrams, in percent.
inline constexpr int kFretboardZooms[] = {100, 200, 300, 400, 600};

// Edits the fretboard diagram the chord shows; true when the chord's diagram changed (one undoable step).
bool EditChordFretboard(HWND parent, int16_t staff, int16_t measure, int index);
