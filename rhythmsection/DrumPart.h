#pragma once
// The drum part: four-measure patterns of the style library over the song, one- and two-measure patterns for the
// rest, each key mapped through the drum kit and every note-off scheduled through a small queue.

#include "rhythmsection/GeneratorState.h"

#include <cstdint>

namespace rhythm {

// A ring of 21 slots: at most 20 note-offs wait, oldest first.
class TNoteOffQueue {
public:
    bool Empty() const { return head_ == tail_; }
    bool Full() const { return (tail_ + 1) % kNoteOffSlots == head_; }
    bool Add(int32_t time, uint8_t key);
    bool Take(int32_t& time, uint8_t& key);
    // The time of the oldest note-off; the queue must not be empty.
    int32_t OldestTime() const { return times_[head_]; }

private:
    int32_t times_[kNoteOffSlots] = {};
    uint8_t keys_[kNoteOffSlots] = {};
    int head_ = 0;
    int tail_ = 0;
};

// The pattern's drum key as written: mapped through the kit, other keys unchanged.
uint8_t MapDrumKey(uint8_t key);
// The speed letter of the drum pattern types: f, m or s.
char DrumSpeedClass();
bool GenerateDrums(EventBuffer& buffer, int measures);

} // namespace rhythm
