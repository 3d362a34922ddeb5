/*
 * Translates between preset numbers and the packed transposition word. Both directions use one
 * table, whose row order defines the preset numbers, and bit 13 decides which of the two layouts a
 * word is read in.
 */
#include "Mensor/Graf/Drvr/Layout/Staves/TranspositionPresets.h"

namespace {

struct TranspositionPreset {
    int16_t interval;
    int16_t keyAlteration;
    int16_t chromaticAlteration;
    bool setsClef;
    bool noKeyAlteration;
};

// Ends the search in FindTranspositionPreset; it stands at index 12, which makes the number for an
// unmatched word 13.
constexpr int16_t kEndOfPresets = 0x7FFF;

constexpr TranspositionPreset kPresets[] = {
    {0, 0, 0, false, true},
    {2, -3, -1, false, false},
    {1, 2, 0, false, false},
    {8, 2, 0, true, false},
    {-1, -2, 0, false, false},
    {-2, 3, 1, false, false},
    {5, 3, 0, false, false},
    {12, 3, 0, true, false},
    {4, 1, 0, false, false},
    {3, -1, 0, false, false},
    {7, 0, 0, false, true},
    {-7, 0, 0, false, true},
    {kEndOfPresets, 0, 0, false, false},
};
// Counts the rows without the end marker, so PresetOf never hands that one out.
constexpr int kPresetCount = 12;

// Reads a two's complement field: six bits holding 61 are at least 32, so the value is 61 - 64 =
// -3.
int SignedBits(uint16_t word, int shift, int bits) {
    const int value = (word >> shift) & ((1 << bits) - 1);
    return value >= (1 << (bits - 1)) ? value - (1 << bits) : value;
}

const TranspositionPreset* PresetOf(int number) {
    return number >= 1 && number <= kPresetCount ? &kPresets[number - 1] : nullptr;
}

} // namespace

int GetTranspositionInterval(uint16_t word) {
    return SignedBits(word, 6, 6);
}

int GetTranspositionKeyAlteration(uint16_t word) {
    return SignedBits(word, 0, 6);
}

int GetChromaticInterval(uint16_t word) {
    return SignedBits(word, 0, 8);
}

int GetChromaticAlteration(uint16_t word) {
    return SignedBits(word, 8, 4);
}

// Compares interval and alteration only; the clef bit and the no-key bit do not affect the match.
int FindTranspositionPreset(uint16_t word) {
    const bool chromatic = (word & TranspositionWord::kChromatic) != 0;
    const int interval = chromatic ? GetChromaticInterval(word) : GetTranspositionInterval(word);
    const int alteration = chromatic ? GetChromaticAlteration(word) : GetTranspositionKeyAlteration(word);
    int index = 0;
    for (; kPresets[index].interval != kEndOfPresets; ++index) {
        const TranspositionPreset& p = kPresets[index];
        if (p.interval == interval && (chromatic ? p.chromaticAlteration : p.keyAlteration) == alteration)
            break;
    }
    return index;
}

int GetTranspositionPresetNumber(uint16_t word) {
    return FindTranspositionPreset(word) + 1;
}

bool MakeDiatonicTransposition(int preset, uint16_t& word, int16_t& clef) {
    const TranspositionPreset* p = PresetOf(preset);
    if (!p)
        return false;
    // The masks keep the sign bits of negative values out of the neighbouring fields. Preset 2,
    // with interval 2 and alteration -3, gives 0x80 | 0x3D = 0xBD.
    word = static_cast<uint16_t>(((p->interval & 0x3F) << 6) | (p->keyAlteration & 0x3F));
    if (p->noKeyAlteration)
        word |= TranspositionWord::kNoKeyAlteration;
    if (p->setsClef) {
        word |= TranspositionWord::kSetsClef;
        clef = 0;
    }
    return true;
}

bool MakeChromaticTransposition(int preset, uint16_t& word, int16_t& clef) {
    const TranspositionPreset* p = PresetOf(preset);
    if (!p)
        return false;
    // Preset 2 gives 0x2000 | 0x0F00 | 0x02 = 0x2F02, which reads back as interval 2 and
    // alteration -1. The no-key bit is not set in this form.
    word = static_cast<uint16_t>(TranspositionWord::kChromatic | ((p->chromaticAlteration & 0x0F) << 8) |
                                 (p->interval & 0xFF));
    if (p->setsClef) {
        word |= TranspositionWord::kSetsClef;
        clef = 0;
    }
    return true;
}
