#pragma once
// Deleting, merging and renumbering fretboard group items, fretted instruments and fretboard styles while every
// reference to them stays valid: chords name a group item and a style, group items and tablature staves (and the
// staff styles that make a staff tablature) name an instrument, styles name shapes and fonts. Ids of instruments
// and styles stay dense (1..N): later ones move down after a deletion. A deletion asked to confirm asks the user
// first when the record is still in use. The caller holds the edit.

#include "Mensor/Util/BitVector.h"
#include "Mensor/Util/MensorFont.h"

#include <cstdint>

struct ChordAssign;

// Item n of the group goes; the chords that used it take item 0, those of later items follow them down.
bool DeleteFretGroupItem(uint16_t group, int16_t n, bool confirm);
// Every item of group b joins group a (an equal item of a is used instead of a copy); with repoint the chords of b
// follow; b is emptied.
void MergeFretGroups(uint16_t a, uint16_t b, bool repoint);
// In the chord's group, items a and b (with their diagrams) change places and the chords of the group that use one
// use the other; false unless both exist.
bool SwapFretGroupItems(const ChordAssign& chord, int16_t a, int16_t b);
// A copy of item n (with its diagrams, its name marked as a copy) appended to the chord's group; its number, -1 when
// item n does not exist.
int16_t DuplicateFretGroupItem(const ChordAssign& chord, int16_t n);
// Copies of every item of group a (names marked as copies) appended to the chord's group, in one edit.
void AppendFretGroup(const ChordAssign& chord, uint16_t a);

// Every diagram of group b replaced by copies of group a's (the items stay); MoveGroupDiagrams empties a's.
void CopyGroupDiagrams(uint16_t a, uint16_t b);
void MoveGroupDiagrams(uint16_t a, uint16_t b);

bool IsFretInstUsed(int16_t instrument);
// References to a become b; to a and above get delta added; to a become 0. True when one changed.
bool ReplaceFretInstRefs(int16_t a, int16_t b);
bool ShiftFretInstRefs(int16_t a, int16_t delta);
bool ClearFretInstRefs(int16_t a);
// Instrument d goes, later ones move down (a later default with them); its users take the default instrument (1
// when d was the default).
bool DeleteFretInst(int16_t d, bool confirm);

bool IsFretStyleUsedByChords(int16_t style);
bool ReplaceChordFretStyle(int16_t a, int16_t b);
bool ShiftChordFretStyles(int16_t a, int16_t delta);
bool ClearChordFretStyle(int16_t a);
// Style d goes, later ones move down (the replacement and a later default with them); its chords take the
// replacement.
bool DeleteFretStyle(int16_t d, int16_t replacement, bool confirm);
// The styles from first on that equal an earlier style go, their chords taking the earlier one.
void MergeDuplicateFretStyles(int16_t first);

// The five shape ids of every style.
bool ReplaceFretStyleShape(int16_t a, int16_t b);
bool IsShapeUsedByFretStyles(int16_t a);
bool ShiftFretStyleShapes(int16_t a, int16_t delta);
bool ClearFretStyleShape(int16_t a);

// The fonts of the fret and finger numbers of every style; true when a style changed (or, asked, uses the font).
bool ReplaceFretStyleFont(int16_t a, int16_t b);
bool IsFontUsedByFretStyles(int16_t a);
bool MarkFretStyleFonts(BitVector& used);
bool ShiftFretStyleFonts(int16_t a, int16_t delta);
bool ClearFretStyleFont(int16_t a);
bool FindReplaceFretStyleFonts(const MENSORFONT& find, const MENSORFONT& replace, const MENSORFONT& findMask,
                               const MENSORFONT& replaceFlags);
bool FindReplaceFretStyleFontsScaled(const MENSORFONT& find, const MENSORFONT& replace, const MENSORFONT& findMask,
                                     const MENSORFONT& replaceFlags, int num, int den);
