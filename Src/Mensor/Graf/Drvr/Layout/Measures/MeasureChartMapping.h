// Positions in a staff's measure mapped to offsets from its left barline and back, through the measure's beat
// chart, with the time signature that staff counts.
#pragma once

#include <cstdint>

// The offset of a position from the measure's left barline: its drawn width, its front and back space as margins
// and the staff's measure duration (at least minDuration).
int32_t MeasureMDURToX(int16_t staff, int16_t measure, int32_t position, int16_t reportStaff, int32_t flags,
                       int32_t minDuration);
// The position at an offset in a measure of the given drawn width, with its front and back space as margins.
int32_t MeasureXToMDUR(int32_t width, int32_t x, int16_t staff, int16_t measure, int32_t flags, int32_t minDuration);
