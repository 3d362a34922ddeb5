#pragma once
// Fretboard diagrams edited in memory: the per-string reading of a diagram, the MIDI notes it sounds, the marks and
// fingers of one string cleared, a diagram trimmed to an instrument, a diagram transposed, and the roots of a group
// item filled from the entered ones or cleared. The caller saves inside its edit.

#include <cstdint>
#include <vector>

class Fretboard;
class FretInst;
class FretItem;

// Per string (string 1 first): -1 nothing, -2 muted, -3 open, 0 fingered at fret 0, f the highest fingered fret.
inline constexpr int16_t kFretStringEmpty = -1, kFretStringMuted = -2, kFretStringOpen = -3;
struct FretStringReading {
    std::vector<int16_t> strings;
    int openCount = 0;
    // The free frets under the lowest and over the highest used fret of the grid.
    int below = 0, above = 0;
};
FretStringReading ResolveFretStrings(const Fretboard& diagram, int stringCount);

// The notes the diagram sounds, the lowest string first, with the capo fret; at most capacity.
int FretboardMidiNotes(const Fretboard& diagram, FretInst& instrument, int capoFret, int16_t* notes, int capacity);

// Mode 0 the fingers, mode 1 the marks of the first cell at each fret of the string.
void ClearFretStringItems(Fretboard& diagram, int string, int mode);
// The cells and barres beyond the string count or the last fret go.
void TrimFretboard(Fretboard& diagram, int stringCount, int lastFret);
// Moves the diagram by semitones on the instrument; false when it does not fit (the diagram may be partly moved:
// callers transpose copies).
bool TransposeFretboard(Fretboard& diagram, int semitones, FretInst& instrument);

// The roots without the entered flag made from the nearest entered root, transposed.
void FillMissingFretRoots(FretItem& item);
// Every root without the entered flag emptied.
void ClearGeneratedFretRoots(FretItem& item);
// The current root emptied (its position kept).
void ClearCurrentFretRoot(FretItem& item);
// The item's instrument changed; with trim every diagram is trimmed to it first.
void ChangeFretItemInstrument(FretItem& item, int16_t instrument, bool trim);
