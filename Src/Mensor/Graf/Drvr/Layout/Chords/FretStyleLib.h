#pragma once
// The fretboard-style section of library files: every style of the document as its run of generic packets, then
// the fonts of its fret and fingering numbers by name and the shapes it draws strings and barres with. Loading
// stores each style under a new number, unless the document has an equal style already; fonts are mapped by name
// and shapes folded into equal shapes of the document.

#include "Mensor/File/ScoreFiles/LibraryPackets.h"

// 0 or the first write error.
int WriteFretStylesSection(LIBFILE& file);
// With the section's first packet current: the styles up to the null packet stored; 0 or the error.
int ReadFretStylesSection(LIBFILE& file);
