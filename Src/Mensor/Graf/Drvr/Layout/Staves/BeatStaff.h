#pragma once
// The internal beat staff: one note per beat of each measure, which playback and the rebar count by.

#include <cstdint>

// The beat staff's notes for the measures first .. last (its record made when it has none).
void RebuildBeatStaff(int16_t first, int16_t last);
