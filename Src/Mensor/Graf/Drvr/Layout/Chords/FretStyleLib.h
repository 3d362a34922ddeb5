#pragma once
// The fretboard-style section of library files: every style of the document as its run of generic packets, then
// the fonts of its fret and fingering numbers by name and the shapes it draws strings and barres with. Loading
// stores each style under a new number, unless the document has an equal style already; fonts are mapped by name
// and shapes folded into equal shapes of the document.

#include "Mensor/File/ScoreFiles/LibraryPackets.h"

struct FretStyleGroup;

// 0 or the first write error.
int WriteFretStylesSection(LIBFILE& file);
// One style of the document with its fonts and shapes, as clips carry the styles of their chords; 0 or the first
// write error.
int WriteFretStyle(LIBFILE& file, int16_t number);
// The style a clip carried, its fonts mapped by name and its shapes folded into equal ones: an equal style of the
// document, or a new one. 0 when it could not be stored.
int16_t StoreFretStyleGroup(const FretStyleGroup& group);
// With the section's first packet current: the styles up to the null packet stored; 0 or the error.
int ReadFretStylesSection(LIBFILE& file);
