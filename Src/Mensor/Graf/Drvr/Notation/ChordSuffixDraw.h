#pragma once
// Chord suffixes: lists of elements, each one character (or a number drawn as its digits) in its own font at its
// own offset from the suffix's origin, optionally led by a sharp, a flat, a plus or a minus. Drawn, measured and
// written as plain text.

#include "Mensor/Util/MensorFont.h"
#include "Mensor/Util/ScvList.h"

#include <cstdint>

#pragma pack(push, 1)
struct ChordSuffix {
    int16_t charHigh = 0, charLow = 0;
    int16_t xOffset = 0, yOffset = 0;
    int16_t font = 0, size = 0;
    uint16_t efx = 0;
    uint16_t flags = 0;
    int16_t reserved[4] = {};

    static constexpr uint16_t kFixedSizeEffect = FontEffect::Absolute;
    static constexpr uint16_t kNumber = 0x800;
    static constexpr uint16_t kSharpPrefix = 0x80, kFlatPrefix = 0x40, kPlusPrefix = 0x20, kMinusPrefix = 0x10;
    static constexpr uint16_t kPrefixes = kSharpPrefix | kFlatPrefix | kPlusPrefix | kMinusPrefix;

    int32_t Character() const { return int32_t((uint32_t(uint16_t(charHigh)) << 16) | uint16_t(charLow)); }
    bool IsEmpty() const { return charHigh == 0 && charLow == 0; }
};
#pragma pack(pop)
static_assert(sizeof(ChordSuffix) == 24);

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
// The suffix as 8-bit text of at most size - 1 characters; its length.
int ChordSuffixText(int16_t suffix, char* buffer, int size);
