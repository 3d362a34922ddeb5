#pragma once
// The built-in guitar diagrams: sixteen chord types for each of the twelve roots on a six-string guitar in standard
// tuning, from which the fret groups of older documents that drew fretboards as font characters are made, and the
// character table of the old fretboard font that names a chord type (the upgrade's ConvertFretGroups widens
// fret group items of the older short form).

#include <cstdint>

struct ChordAssign;

inline constexpr int kBuiltInChordTypes = 16;

// The row (chord type) of the old fretboard font's character table that holds the character; 0 when none does.
int LegacyFretboardType(uint8_t character);
// Item 0 of the chord's fret group, made from the built-in diagrams of the character's chord type.
void CreateFretGroupFromBuiltIns(const ChordAssign& chord, uint8_t character);
