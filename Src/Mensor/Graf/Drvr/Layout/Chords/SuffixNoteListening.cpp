/*
 * Start resets everything, TakeNote appends intervals, and CheckTime ends the collection; once
 * complete, TakeNote ignores further keys until the next Start.
 */
#include "Mensor/Graf/Drvr/Layout/Chords/SuffixNoteListening.h"

#include <algorithm>

void SuffixNoteListening::Start(int16_t rootKey) {
    *this = SuffixNoteListening{};
    root = rootKey;
}

bool SuffixNoteListening::TakeNote(int16_t key, int32_t time) {
    if (complete)
        return true;
    if (!struck) {
        struck = true;
        firstTime = time;
    }
    const auto interval = static_cast<int16_t>(key - root);
    const auto end = values.begin() + count;
    // The root or a repeated key adds nothing; keys below the root give negative intervals.
    if (interval != 0 && std::find(values.begin(), end, interval) == end)
        values[static_cast<size_t>(count++)] = interval;
    complete = count >= kSuffixPlaybackCapacity;
    return complete;
}

bool SuffixNoteListening::CheckTime(int32_t now, int32_t resolution) {
    if (count > 0 && now - firstTime > resolution)
        complete = true;
    return complete;
}
