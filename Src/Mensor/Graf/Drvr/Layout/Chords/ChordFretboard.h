#pragma once
// What a chord symbol's fretboard diagram sounds: the diagram of the chord's fretboard group item for its root
// (Details FretboardDiagram keyed by group and item x 16 + root index) on the item's fretted instrument.

#include <cstdint>

struct ChordAssign;

// The fretboard group a chord's diagrams come from: its suffix, else the group of chords without a suffix (one for
// lowercase, one for uppercase roots).
uint16_t GetFretGroupID(const ChordAssign& chord);
// Appends (up to maximum) the keys of the diagram for a root of the pitch class (0 = C): on each string the
// highest fret its dots and barres stop, else the open string where the diagram marks it open (muted and unmarked
// strings are silent); a capo raises every key by its fret. The number appended.
int ChordFretboardKeys(const ChordAssign& chord, int rootPitchClass, uint8_t* keys, int maximum);
