/*
 * Isolates the lowest bit of a position and tests a note's start and length for a half-beat
 * syncopation.
 */
#include "Mensor/Play/TranscriptionRhythm.h"

#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/Util/Durations.h"

uint32_t LowestSetBit(uint32_t value) {
    return value & (~value + 1);
}

bool IsHalfBeatSyncopation(const TimeSig& timeSig, int beat, int32_t start, int32_t end, int mode) {
    if (mode == kSyncopationRestMode || timeSig.UsesCompositeRecords() || CountDurationDots(timeSig.beatDuration) > 0)
        return false;
    // Beats count from zero: beat 1 fails in 4/4, where 4 - 1 is 3, but passes in 3/4.
    if (beat % 2 == 1 && timeSig.beats - beat != 2)
        return false;
    const int64_t beatStart = timeSig.GetBeatsDuration(beat);
    const int64_t length = timeSig.beatDuration;
    const int64_t span = int64_t{end} - start;
    return start == beatStart + length / 2 && (span == length || span == length * 3 / 2);
}
