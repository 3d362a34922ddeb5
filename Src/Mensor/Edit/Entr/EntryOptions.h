#pragma once
// The document options that frames and frame holders read: the pickup value of measure 1 and the size of clef
// changes. They are the current document's option values; the document options load and save them.

#include <cstdint>

constexpr int16_t kDefaultClefChangePercent = 75;
constexpr int32_t kMaxPickupValue = 0x7FFF;

// The clef-change size in percent that a frame holder with a stored 0 shows.
int16_t GetClefChangePercent();
void SetClefChangePercent(int16_t percent);

// The pickup value in MDUR as stored, 0 = no pickup.
int16_t GetPickupValueRaw();
// Stores the value clamped to 0..0x7FFF; nothing else.
void SetPickupValueRaw(int32_t value);
