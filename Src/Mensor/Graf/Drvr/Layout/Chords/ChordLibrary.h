#pragma once
// The chord section of library files: every chord suffix with its elements (their fonts by name), its playback
// notes and its fretboard group (each item with its fretted instrument and its diagrams), the groups of chords
// without a suffix, and the learned chords. Loading adds each suffix under a new number and folds it into an equal
// suffix the document has; fretted instruments fold into equal ones; learned chords follow their suffixes. Files
// older than the chord packets carry the records themselves (one incident an element, 8-bit characters and names),
// which are converted as they come in.

#include "Mensor/File/ScoreFiles/ChordLibPackets.h"
#include "Mensor/File/ScoreFiles/LibraryPackets.h"
#include "Mensor/Graf/Drvr/Layout/Staves/FretInst.h"

// The packet of a fretted instrument of the document, and the document's instrument of a packet: an equal one it
// has, or a new one (0 when refused).
FretInstLib MakeFretInstPacket(int16_t id);
int16_t StoreFretInstrument(const FretInstLib& packet);
// The instrument a packet carries (its id not set).
FretInst FretInstOfPacket(const FretInstLib& packet);

// 0 or the first write error.
int WriteChordLibrarySection(LIBFILE& file);
// With the section's first packet current: the section up to its null packet stored; 0 or the error.
int ReadChordLibrarySection(LIBFILE& file);

// One suffix with its elements, playback notes and fretboard group (or a group of chords without a suffix, by its
// group number), as clips carry what their chords use. 0 or the first write error.
int WriteChordSuffix(LIBFILE& file, int16_t suffix);
// The suffix stored under a new number, with fold folded into an equal one of the document at once (a group of
// chords without a suffix comes only into a document without one); the number its chords are to use (0 for those
// without a suffix) in mapped. 0 or the error.
int StoreChordSuffixGroup(const ChordSuffixGroup& group, int16_t& mapped, bool fold);
// A suffix that equals an older one goes: its fretboard items join the older one's group (each unless the group
// has an equal item) and its chords take the older suffix and items. The number its chords use now.
int16_t FoldChordSuffix(int16_t suffix);
