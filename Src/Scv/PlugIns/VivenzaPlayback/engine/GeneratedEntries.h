#pragma once
// Notes a run adds to the score's frames to play a figure in place of a written note: hidden entries of their own
// voice right after the written entry, whose notes stop sounding; a later run finds them by their flags and
// replaces them.

#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"

#include <vector>

namespace vzp {

// One note of a generated entry: its staff step, alteration (relative to the key) and key, and the written note it
// stands for (counted in the model from the written chord's first note; a note of a nearby chord too).
struct GeneratedSlot {
    int16_t step = 0, alteration = 0, key = 0;
    int16_t source = 0;
};

struct GeneratedEntry {
    int32_t position = 0, duration = 0;
    // The model's note flags of its notes; their tie flags go to the frame too.
    uint32_t noteFlags = 0;
    // What its notes play away from the written time and velocity.
    int16_t startShift = 0, stopShift = 0, velocityShift = 0;
    std::vector<GeneratedSlot> notes;
};

// The entries written after the entry of note `first` (the first note of its chord), the chord notes whose bits
// are in `muted` (bit k: chord note k) silenced in the frame, and the notes put into the model after the chord.
// The number of notes inserted; 0 when the frame does not take them.
int32_t InsertGeneratedEntries(PerformanceScore& score, int32_t first, const std::vector<GeneratedEntry>& entries,
                               uint32_t muted);

// The entry of note `first` silenced in its frame (every note), marked so that a later run lets it sound again;
// false when the frame does not take it.
bool MuteWrittenEntry(const PerformanceScore& score, int32_t first);

// The entry of note i silenced in its frame (as MuteWrittenEntry) and its chord's notes no longer sounding in the
// model; false when the frame does not take it.
bool SilenceEntry(PerformanceScore& score, int32_t i);

// One note of the model silenced in its frame: with `marked`, its entry carries the run's mark, so that a later run
// lets it sound again before it decides anew; false when the frame does not take it.
bool MuteScoreNote(const PerformanceScore& score, int32_t note, bool marked);

// The note marked in its frame by mode: 1 silences the note, -1 its entry (both as MuteScoreNote and
// MuteWrittenEntry, so that a later run lets them sound again); n > 1 marks the entries of the n notes from this
// one on to play as written (second flag word kPlayedAsWritten), and as the run's, so that a later run clears the
// mark. False when a frame does not take it or the note has no entry.
bool MarkScoreNote(const PerformanceScore& score, int32_t note, int32_t mode);
inline constexpr uint16_t kPlayedAsWritten = 0x0400;

// The second flag word of the frame's entries with these numbers loses `bits`; the frame is saved once. False when
// the frame does not load.
bool ClearSecondFlags(const PerformanceScore& score, int16_t slot, int16_t measure, int16_t layer,
                      const std::vector<int32_t>& entryNumbers, uint16_t bits);

// The MIDI key of a staff step and alteration in the key.
int16_t KeyOf(int16_t step, int16_t alteration, int16_t keySignature);

} // namespace vzp
