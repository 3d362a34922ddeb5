#pragma once
// The clef in effect on a staff at a point of the score (the clef definitions: File/ClefDef.h).

#include "Mensor/File/ClefDef.h"

#include <cstdint>

// The clef of the staff at the measure: the frame holder's clef; else the fallback when it is not negative; else
// the clef of the nearest earlier holder, else the staff's first clef. A stored index outside the table is
// passed over.
int16_t GetClefAtPoint(int16_t staff, int16_t measure, int16_t fallback = -1);
