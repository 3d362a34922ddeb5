#pragma once
// The clef in effect on a staff at a point of the score (the clef definitions: File/ClefDef.h).

#include "Mensor/File/ClefDef.h"

#include <cstdint>

// The clef of the staff at the measure: the frame holder's clef; else the fallback when it is not negative; else
// the clef of the nearest earlier holder, else the staff's first clef. A stored index outside the table is
// passed over.
int16_t GetClefAtPoint(int16_t staff, int16_t measure, int16_t fallback = -1);

// The clef that starts a measure of a staff as its frame holder shows it: display mode, size percentage (0: the
// document's change size) and whether this measure draws the change itself.
struct MeasureStartClef {
    int16_t clef = 0;
    int mode = 0;
    int16_t percent = 0;
    bool drawnHere = false;
};
MeasureStartClef GetClefAtMeasureStart(int16_t staff, int16_t measure);
// The clef in effect at the end of a measure: the last of its clef list, else the clef at its start.
int16_t GetClefAtMeasureEnd(int16_t staff, int16_t measure);
