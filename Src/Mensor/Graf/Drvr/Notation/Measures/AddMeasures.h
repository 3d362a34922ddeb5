#pragma once
// New measures appended or inserted: made from a neighbouring measure's widths, positioning and time signatures,
// with every staff's own key and time signature carried over.

#include <cstdint>

// count measures before the measure (0: after the last), the layout brought up to date when asked; the number of
// the first new measure.
int16_t AddMeasures(int16_t count, bool updateLayout, int16_t before);
// The measure records alone: count new records after measure - 1 (0: after the last), made from the record before
// them when copy is set (the first measure's when they come first), plain defaults otherwise; nothing else moves.
// The number of the first new measure.
int16_t InsertMeasureSpecs(int16_t count, bool copy, int16_t measure);
