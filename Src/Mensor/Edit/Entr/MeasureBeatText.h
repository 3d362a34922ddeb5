#pragma once
// Measure positions typed by the user: "measure", "measure|beat" or "measure|beat|offset" (offset in MDUR).

#include <cstdint>

// The measure (kept when the text does not start with one) and, for a measure above 0, the start of the beat plus
// the offset in the measure's time signature (0 for measures at or below 0; unchanged for a beat at or below 0).
void ParseMeasureBeat(const char* text, int16_t& measure, int32_t& position);
