#pragma once
// The bass part: note sets of the style library over its rhythm patterns, one measure at a time along the groups of
// the analysis, with a chromatic approach into each group's first note.

#include "rhythmsection/GeneratorState.h"
#include "rhythmsection/PartPatterns.h"

#include <array>

namespace rhythm {

// The root folded into the bass register, from -7 (F below C) to 4 (E).
int BassRoot(int root);
// False when the buffer ran out; the part then ends without its end marker.
bool GenerateBass(EventBuffer& buffer, int measures);
bool GenerateAltBass(EventBuffer& buffer, int measures);
bool WriteBassNotes(const std::array<int, 4>& pitches, const Pattern& rhythm, int hits, int measure);
bool WriteAltBassNotes(const std::array<int, 4>& pitches, const Pattern& rhythm, int measure);
// Turns the note before the note-on at position into an approach to it.
void ApplyApproachNote(EventBuffer& buffer, size_t position);

} // namespace rhythm
