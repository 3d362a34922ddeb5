#pragma once
// Chord suffixes: lists of elements, each one character (or a number drawn as its digits) in its own font at its
// own offset from the suffix's origin, optionally led by a sharp, a flat, a plus or a minus. Drawn, measured and
// written as plain text.

#include "Mensor/Graf/Drvr/Layout/Chords/ChordSuffixes.h"
#include "Mensor/Util/ScvList.h"

#include <cstdint>

class ChordSuffixList : public SCVLIST<ChordSuffix> {
public:
    ChordSuffixList() = default;
    explicit ChordSuffixList(int16_t suffix) { Load(suffix); }
    // Elements 0, 1, ... of the suffix (incidents 2n and 2n + 1 each) up to the count the first read reports.
    void Load(int16_t suffix);
    int32_t Draw(int32_t y, int32_t x, bool draw, int32_t* lowestY, bool extraEffect) const;
};

bool AnyFixedSizeElement(const ChordSuffix* elements, int count);
// The rightmost x any element reaches, at least x. Every element is drawn from the same origin.
int32_t DrawChordSuffixElements(const ChordSuffix* elements, int count, int32_t y, int32_t x, bool draw,
                                int32_t* lowestY, bool extraEffect);
int32_t DrawChordSuffixElement(const ChordSuffix& element, int32_t y, int32_t x, bool draw, int32_t* lowestY,
                               bool fixedSize, bool extraEffect);
int32_t DrawChordSuffix(int16_t suffix, int32_t y, int32_t x, bool draw, int32_t* lowestY, bool extraEffect);
// The suffix as 8-bit text of at most size - 1 characters (SuffixPlainText); its length.
int ChordSuffixText(int16_t suffix, char* buffer, int size);
