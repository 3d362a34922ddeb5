#pragma once
// Upgrades of the chord suffixes and the font fretboard characters of the 2012 layouts: their 8-bit characters of
// the element's font become code points, and the suffix elements grow from one incident to two.

#include <cstdint>

// One element of the one-incident layout (12 bytes) in the two-incident one (24 bytes); font is the document's number
// of its font, by which its 8-bit character becomes a code point.
void WidenOlderSuffixElement(const void* old, int16_t font, void* element);
// The font number an element of the one-incident layout names.
int16_t OlderSuffixElementFont(const void* old);
// Every chord suffix's elements, read in their one-incident layout, written again as two-incident elements in the
// order they had.
void RegroupRecords125();
// Every font fretboard character in its current layout: the code point first, then font, size and effects as words.
void ConvertRecord140CharsToUnicode();
