#pragma once
// The horizontal positions of a frame's entries in their measure, by the measure's positioning mode: stored
// positions, time-proportional spacing, the measure's beat chart, or both; a lone whole rest centred; grace notes
// pulled left of the note they precede.

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"

#include <cstdint>

// Margins that take the measure's own front and back space.
inline constexpr int32_t kMeasureMargins = 0x7fffffff;

void AssignEntryXPositions(TGRAF& frame, int32_t width, int32_t targetWidth, const TimeSig& ts, bool useFrameDuration,
                           int32_t mode, int16_t measure, int32_t leftMargin, int32_t rightMargin,
                           bool centreWholeRest);
