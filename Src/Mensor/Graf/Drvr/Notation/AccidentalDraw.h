#pragma once
// The accidentals of one entry: placed in columns left of the noteheads (column 0 nearest the notes), two sharing
// a column only when far enough apart; optionally placed together with the entries of the other layers that
// start at the same position; an accidental moved by hand drawn at its own place.

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Util/ScvList.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

class KeySigInfo;

struct AcciPosInfo {
    int16_t step = 0;
    int16_t column = 0; // -1: drawn at its manual position
    uint8_t placed = 0;
    uint8_t own = 0;
    int32_t noteIndex = 0;
    int32_t y = 0;
    uint8_t manual = 0;
    const TENTRY* entry = nullptr;
};

// Columns for the items sorted by y: a pass walks from the highest note down (then up after a pass that placed
// one), taking every item clear of the column's others; octaves share a column with cross-layer placement.
void AssignAccidentalColumns(SCVLIST<AcciPosInfo>& items, bool crossLayer, int32_t clearance, int stepsPerOctave);

// What the entry's accidentals are placed against.
struct AccidentalPlacement {
    int32_t measureOriginX = 0;   // page x of the measure's horizontal origin (MVPU)
    int32_t noteheadLeftX = 0;    // left edge of the entry's noteheads, from the origin
    int32_t noteheadWidth = 0;    // the reference notehead width
    int32_t lineSpacing64 = 1536; // the staff's line spacing, 1/64 MVPU
    // The frames of the four layers at the entry's staff and measure, for cross-layer placement (null: none).
    const TGRAF* layers[4] = {};
};

// The empty accidental rectangle.
inline constexpr RECT kNoAccidentalRect{INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX};

// Places and draws the accidentals of the entry (note y = its layout's vertical base plus the note's offset);
// rects[i] receives the bounds (1/64 MVPU) of note i's accidental. The leftmost x reached, from the origin.
int32_t DrawEntryAccidentals(const TENTRY& entry, const AccidentalPlacement& where, RECT rects[kMaxEntryNotes],
                             const KeySigInfo& key);
