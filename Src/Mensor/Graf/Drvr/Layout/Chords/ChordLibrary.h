#pragma once
// The chord section of library files: every chord suffix with its elements (their fonts by name), its playback
// notes and its fretboard group (each item with its fretted instrument and its diagrams), the groups of chords
// without a suffix, and the learned chords. Loading adds each suffix under a new number and folds it into an equal
// suffix the document has; fretted instruments fold into equal ones; learned chords follow their suffixes.

#include "Mensor/File/ScoreFiles/LibraryPackets.h"

// 0 or the first write error.
int WriteChordLibrarySection(LIBFILE& file);
// With the section's first packet current: the section up to its null packet stored; 0 or the error.
int ReadChordLibrarySection(LIBFILE& file);
