#pragma once
// Rhythm helpers of the transcription's duration splitting: the lowest set bit of a position, and the half-beat
// syncopation that a performed note keeps whole instead of being tied over the beat.

#include <cstdint>

struct TimeSig;

// The mode value of rests, which are never written as syncopations.
inline constexpr int kSyncopationRestMode = 1;

// The lowest set bit of value (the largest power of two that divides it); 0 for 0.
uint32_t LowestSetBit(uint32_t value);

// True when a note of beat beat from start to end (MDUR from the measure's start) starts half a beat into the beat
// and lasts one or one and a half beats, in a plain meter with an undotted beat, on an even beat or the
// second-to-last one; never in the rest mode value.
bool IsHalfBeatSyncopation(const TimeSig& timeSig, int beat, int32_t start, int32_t end, int mode);
