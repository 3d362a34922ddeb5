#pragma once
// Key signatures with the naturals that cancel the outgoing key, and the drawing of one alteration amount as
// music characters, shared with the accidentals of notes.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

class KeySigInfo;
class StaffSystemInfo;
struct ACCIALTER;

// Which character set draws an alteration.
enum class AccidentalSet { Note, NoteSecond, KeySignature };

// The document's default font kinds of key signatures and of note accidentals.
inline constexpr int32_t kKeySigFontKind = 1;
inline constexpr int32_t kAccidentalFontKind = 19;

struct AccidentalCharacters {
    int32_t single = 0;
    int32_t twice = 0;
};
AccidentalCharacters GetAccidentalCharacters(AccidentalSet set, int amount);
int32_t GetNaturalCharacter(AccidentalSet set);

// Extents of a drawing, 1/64 MVPU {left, top, right, bottom}; empty: INT_MAX, INT_MIN, INT_MIN, INT_MAX.
struct KeyDrawBounds {
    RECT rect{INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX};
    void AddCharacter(int32_t character, float x, float advance, float y, float percent, AccidentalSet set);
};

// One alteration amount from x: direction > 0 rightwards (x after the symbols), < 0 leftwards ending at x (x left of
// them), 0 drawing at x and stepping left. offset moves what is drawn without moving x. percent scales advances.
float DrawKeyAccidental(int amount, float x, float offset, float y, int direction, bool boundsOnly, AccidentalSet set,
                        const KeySigInfo& key, const ACCIALTER* override, float percent, KeyDrawBounds* bounds);
// The naturals that cancel the previous key's accidentals before the new key; x after them.
float DrawKeyCancellation(uint16_t newKey, uint16_t previousKey, float x, int32_t staffTop, int16_t clef,
                          bool boundsOnly, int32_t lineSpacing, float percent, KeyDrawBounds* bounds);
// The vertical position of accidental i of the key on a clef, in half spaces above the staff's top line.
int KeyAccidentalPosition(const KeySigInfo& key, int index, int16_t clef);

// The key signatures of every staff of the system at the measure; the largest x reached (x when none drew).
int32_t DrawSystemKeySignatures(const StaffSystemInfo& system, int16_t measure, int32_t x, bool draw,
                                bool atSystemStart, bool* drew, bool forced, bool courtesy);

// The key's signature on a staff (y its top line, MVPU) after the previous key; x after it and the space that
// follows it, x itself when nothing is drawn. The id of the display-list object drawn goes to markerId (0 when
// none was opened).
int32_t DrawKeySignature(const KeySigInfo& key, int16_t clef, uint16_t previousKey, int32_t x, int32_t y,
                         bool boundsOnly, bool atSystemStart, int32_t staffPercent, bool* drew, int32_t lineSpacing,
                         RECT* bounds, uint32_t* markerId = nullptr);
