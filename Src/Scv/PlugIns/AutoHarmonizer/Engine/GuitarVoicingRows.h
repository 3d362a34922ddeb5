#pragma once
// The fixed fingerings of the guitar voicing table, in the four batches the table is built from: chord classes 0
// and 1, class 2, classes 3 to 5, classes 6 and 7.

#include "Scv/PlugIns/AutoHarmonizer/Engine/GuitarVoicings.h"

#include <cstdint>
#include <span>

namespace harm {

struct GuitarVoicingRow {
    uint8_t chordClass;
    uint8_t melodyInterval;
    char stringCode;
    uint8_t popularity;
    uint8_t frets[kGuitarStrings];
    uint8_t kind;
    uint8_t flags; // the barre bit and the style mark the row is added with
    const char* name;
};

std::span<const GuitarVoicingRow> GuitarVoicingBatch1();
std::span<const GuitarVoicingRow> GuitarVoicingBatch2();
std::span<const GuitarVoicingRow> GuitarVoicingBatch3();
std::span<const GuitarVoicingRow> GuitarVoicingBatch4();

} // namespace harm
