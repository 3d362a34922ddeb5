#pragma once
// The articulations a new score offers: each drawn with a character of the music font, placed by the notes, and
// played as a player plays it (its notes' length and key velocity in percent of the written ones).

#include "Mensor/File/Records/ArticDef.h"

#include <cstdint>
#include <span>

struct StandardArticulation {
    // The character of the music font (its 8-bit code) and the metatool key that puts the articulation on a note.
    uint8_t character;
    char16_t metatoolKey;
    uint16_t flags, flags2;
    int16_t xOffset;
    // How far from the notehead the symbol stands, and how much further a symbol below the note is lowered (a
    // symbol that stands on its baseline).
    int16_t distance, belowOffset;
    // 100: the written length or velocity.
    int16_t durationPercent, velocityPercent;
};

// The tenuto's character: a tenuto over a shortening mark makes a portato.
inline constexpr uint8_t kTenutoCharacter = '-';

std::span<const StandardArticulation> StandardArticulations();
// The definition of the articulation in the music font of the default-font table, its playback included.
ArticDef MakeStandardArticDef(const StandardArticulation& articulation);
// The standard articulation whose character the definition's main symbol draws in the music font; null for a
// shape, another font or another character.
const StandardArticulation* FindStandardArticulation(const ArticDef& def);
// The definition's playback becomes the standard's: the changes, their percent flags and the playback flag.
void SetStandardArticPlayback(ArticDef& def, const StandardArticulation& articulation);
