#pragma once
// A clef definition (which character or shape draws a clef and where the clef puts middle C), the document's
// table of eighteen of them and its built-in variants.

#include "Mensor/Util/MensorFont.h"

#include <cstdint>

inline constexpr int kClefCount = 18;

// Twenty bytes in memory and in the document (ten 16-bit words, the character two of them, low half first). The
// character is not 4-byte aligned: read it by value.
#pragma pack(push, 2)
struct ClefDef {
    int16_t adjust = 0; // middle C in steps from the top line
    uint32_t clefChar = 0;
    int16_t clefYdisp = 0;
    int16_t baseAdjust = 0; // 1/64 MVPU
    int16_t shapeID = 0;
    MENSORFONT font;
    uint16_t flag = 0;
};
#pragma pack(pop)
static_assert(sizeof(ClefDef) == 20, "a clef definition is stored as twenty bytes");

bool IsValidClefIndex(int32_t clef);
// The factory row; an index outside 0-17 gives the treble clef's row.
const ClefDef& GetFactoryClefDef(int32_t clef);
// The row of the current document's table (what clefs draw with and where they put middle C); an index outside
// 0-17 gives the document's treble clef row.
const ClefDef& GetClefDef(int32_t clef);

// The built-in table for a music font: music fonts whose face name begins with "Sonata" (in any letter case) sit
// on other baselines; every other font takes the factory rows.
const ClefDef* BuiltInClefDefs(const char* musicFace);
// The font start-up: the document options' clef-definition table becomes the built-in table of the music font,
// which every new document takes from then on.
void CopyFontDependentOptionTable(const char* musicFace);
// The built-in table of the music font chosen at start-up (the standard one before any choice).
const ClefDef* StartUpClefDefs();
