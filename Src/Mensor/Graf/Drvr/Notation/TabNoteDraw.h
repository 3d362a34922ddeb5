#pragma once
// A note on a tablature staff, drawn as the fret it is played at (or its letter) on its string in the entry's font.

#include "Mensor/Util/ScvString.h"

#include <cstdint>

class TENTRY;

// The box a fret stands centred in (MVPU), as wide as a notehead's place.
inline constexpr int32_t kTabNoteBoxWidth = 24;

// The fret as a number, or as a letter from 'a' (open string) on, where 'j' is left out so that it is not taken
// for 'i'; a negative fret always as a number.
ScvString FretText(int16_t fret, bool letters);
// Draws note `note` of the entry at x (the left of its box) on the line y; the staff's line space gives the height
// of the white box behind the text when the staff whites out its frets. Returns the text's end x.
int32_t DrawTabNote(int note, const TENTRY& entry, int32_t x, int32_t y, int32_t lineSpace);
