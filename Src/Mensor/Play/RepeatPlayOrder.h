#pragma once
// The order in which a performance visits the measures: after each measure, the next one through the score's
// repeats. Forward repeats (measure flag 8) and backward repeats (the measure's backward-repeat flag) are read
// from the measure records; a backward repeat without its repeat item plays its section twice, back to the nearest
// forward repeat at or before it (measure 1 when none).

#include <cstdint>

// Reads the repeats of the document and clears the pass counters; the performance starts at the measure.
void RebuildRepeatOrder(int16_t start = 1);
// The measure that plays after m, 0 at the end of the piece; finished is set when a pass limit ended it.
int16_t NextMeasure(int16_t m, bool* finished = nullptr);
// The pass in which the measure is being played: 1 the first time.
int16_t CurrentPassOf(int16_t measure);
