#pragma once
// What the part generators share about the style library's material: a variant picked at random, the hits of a
// rhythm pattern, and a note kept in the MIDI range.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rhythm {

// A loaded resource's bytes; empty when the style library lacks it.
struct Pattern {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    explicit operator bool() const { return bytes != nullptr; }
};

Pattern LoadSizedPattern(std::string_view type, int number);
// One of the type's variants, chosen at random from the numbering base of the feel.
Pattern PickPattern(std::string_view type, int* number = nullptr);

// A hit of a 12-byte rhythm pattern: start and end from the pattern's first measure, and its velocity.
struct RhythmHit {
    int32_t start;
    int32_t end;
    uint8_t velocity;
};
size_t RhythmHitCount(const Pattern& pattern);
RhythmHit ReadRhythmHit(const Pattern& pattern, size_t i);

uint8_t MidiNote(int pitch);
// A pattern's time moved into the measure (plus a length), kept below the end time whatever the pattern holds.
int32_t PartTime(int32_t patternTime, int measure, int32_t length = 0);

} // namespace rhythm
