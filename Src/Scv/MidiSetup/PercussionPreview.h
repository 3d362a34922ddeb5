#pragma once
// A short five-line staff with one percussion note on it, as the percussion layout designer shows a note: the note
// at its staff position (half spaces: 0 the first ledger line below the staff, 2 the bottom line, 6 the middle line,
// 10 the top line) with the ledger lines it needs, drawn with a notehead character of the music font or as a
// square of a space.

#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Gdi/GdiFonts.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

struct PercussionPreviewLines {
    double topLine = 0; // y of the staff's top line
    double base = 0;    // y of staff position 0
};

// The lines of a staff of four spaces centred in the rectangle.
PercussionPreviewLines PercussionPreviewLinesIn(const RECT& rect, double space);
// The y of a staff position (y grows downward).
double PercussionPositionY(const PercussionPreviewLines& lines, double space, int16_t position);
// The ledger lines a position needs: above the staff (positive) or below it (negative), 0 for none.
int PercussionLedgerLines(int16_t position);

// The staff across the rectangle and, with drawNote, the note centred in it; the staff's lines.
PercussionPreviewLines DrawPercussionStaffPreview(GdiDC& dc, const RECT& rect, double space, int16_t position,
                                                  uint32_t character, const GdiFace* face, bool square, bool drawNote);
// The music font's face on the screen; null when none can be had.
const GdiFace* PercussionNoteheadFace();
