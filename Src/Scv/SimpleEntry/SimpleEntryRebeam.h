#pragma once
// The beaming of a staff-measure's frame rebuilt after a Simple Entry edit: each stretch of the measure under one
// set of staff styles is beamed by the time signature the staff counts there.

#include <cstdint>

class TGRAF;

// Rebuilds the beams of the frame's entries, one staff-style range of the measure at a time; beam breaks set by hand
// stay.
void RebeamStaffStyleRanges(TGRAF& frame, int16_t staff, int16_t measure);
