#pragma once
// A playback change of a run of notes (an articulation's playback definition): start, end and velocity, each a value
// added or a percentage, and each a pair {first, last} graduated over the notes when the two differ.

#include "Mensor/Play/NotePackets.h"

#include <cstdint>

struct PlaybackDelta {
    static constexpr uint16_t kVelocityPercent = 0x08;
    static constexpr uint16_t kStartPercent = 0x10;
    static constexpr uint16_t kEndPercent = 0x20;
    static constexpr uint16_t kEnabled = 0x40;
    uint16_t flags = 0;
    int16_t start[2] = {};
    int16_t end[2] = {};
    int16_t velocity[2] = {};
};

// Changes the adjustments of notes [from, to) of an entry lasting duration MDUR.
void ApplyPlaybackDelta(const PlaybackDelta& delta, PLAYDELTA* notes, int from, int to, int32_t duration);
// The playback change of the entry's articulations, applied to its notes (from the bottom note up).
void ApplyArticulationPlayback(int32_t entry, int noteCount, int32_t duration, PLAYDELTA* notes);
