#pragma once
// Advances and boxes of the music font's characters, read from the face itself, so that measuring without a
// drawing context gives the widths that drawing gives.

#include "Mensor/Util/MensorFont.h"

#include <cstdint>

// The music font's size at which its em is four staff spaces of 24 MVPU.
inline constexpr int16_t kMusicFontPointSize = 24;
// The document's first font (the music font) at that size: what notes, flags and tuplet numbers are drawn with.
inline constexpr MENSORFONT kMusicFont{0, kMusicFontPointSize, 0};

// A character of the symbol range U+F020-U+F0FF as the music font's 8-bit code; any other as it is.
int32_t MusicFontCode(int32_t glyph);
// The glyph's advance in MVPU at the current size (GState::SizeRatio), from the music font's face, as every measurer
// reads it.
float MusicGlyphWidth(int32_t glyph);
// MVPU at the given point size.
float MusicCharAdvance(int32_t code, int16_t pointSize = kMusicFontPointSize);
// {left, bottom, right, top} of the glyph in MVPU, y up from the baseline; all 0 for an empty glyph.
void MusicCharBox(int32_t code, int16_t pointSize, float box[4]);
// Draws the character in the current font at (x, y) when drawing; the advance at the point size either way.
float DrawMusicChar(int32_t code, float x, float y, bool draw, int16_t pointSize = kMusicFontPointSize);
