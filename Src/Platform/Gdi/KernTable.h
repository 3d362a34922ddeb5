#pragma once
// The horizontal kerning of a TrueType font's 'kern' table, read from its bytes as text layout reads it: format 0
// subtables of horizontal, non-minimum kerning, whose values add up, a subtable marked to override replacing the
// sum so far.

#include <cstddef>
#include <cstdint>
#include <vector>

struct KernGlyphPair {
    uint16_t left;
    uint16_t right;
    int32_t amount; // design units
};

// The pairs of the table, sorted by left and right glyph, each once, zero sums left out; false (and no pairs) when
// the bytes are no 'kern' table of version 0. A subtable or a pair count that runs past the bytes is read as far
// as it goes.
bool ReadKernTable(const uint8_t* data, size_t size, std::vector<KernGlyphPair>& pairs);
