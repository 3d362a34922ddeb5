#pragma once
// The built-in fretboards: for each of the twelve roots sixteen chord types, each drawn by one character of the
// fretboard font (font kind 17), with the root's lookup list from the chord's notes to its fretboard.

#include "Mensor/Util/MensorFont.h"

#include <cstdint>

inline constexpr int kDefaultFretboardRoots = 12;
inline constexpr int kFretboardsPerRoot = 16;
inline constexpr int kChordLookupNotes = 8;
// The lookup list of root r (0 = C) is kept under this cmper + r.
inline constexpr uint16_t kChordLookupFirstRoot = 60;

// One entry of a root's lookup list: the fretboard and the chord's pitch classes as MIDI notes 60-71, ascending.
#pragma pack(push, 1)
struct ChordLookupEntry {
    int16_t fretboard = 0;
    uint8_t notes[kChordLookupNotes] = {};
};
#pragma pack(pop)
static_assert(sizeof(ChordLookupEntry) == 10, "a lookup entry is one detail incident");

// Writes the built-in fretboards and lookup lists into the current document; where a root's fretboards exist
// already only their font and size follow the fretboard font, and an existing lookup list is never changed.
void CreateDefaultFretboards();
// After the fretboard font (kind 17) changed from previous: the built-in fretboards drawn in previous take the
// current fretboard font and size; those the user gave another font keep it, and none is created.
void ApplyDefaultFontToBuiltinRecords(const MENSORFONT& previous);
// The work for one root: fretboards first .. first + count - 1 drawn by characters in font, and the root's lookup
// entries.
void AddDefaultFretboardBlock(int16_t first, const MENSORFONT& font, int root, const ChordLookupEntry* entries,
                              int entryCount, const uint8_t* characters, int characterCount);
