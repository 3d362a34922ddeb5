#pragma once
// Chord recognition: a set of sounding pitches named as a chord symbol — the root spelled in the key, an alternate
// bass when the lowest pitch is not the root, a suffix of the suffix library found by its playback notes, or a
// learned chord; when no suffix fits and the caller allows it, a new suffix composed from the degrees found.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

struct ChordAssign;
class KeySigInfo;
class LearnedChord;

// The most pitches a list holds; 0 ends a shorter one.
inline constexpr int kChordPitchListSize = 64;

// The scale step (0 .. 6, key-relative) of a pitch in the key and its alteration.
int SpellPitchInKey(int pitch, const KeySigInfo& key, int& alteration);

// The question asked when no suffix fits (its answer kCreateSuffixAnswer makes one); registered by the program.
using NewSuffixQuestion = int (*)(HWND owner);
inline constexpr int kCreateSuffixAnswer = 20;
NewSuffixQuestion SetNewSuffixQuestion(NewSuffixQuestion question);

// Fills the chord (or, when no chord is given, the learned chord) from the pitches. changed, when given, is set when
// the chord was recognised and cleared when no suffix was found. False at once without either output, or when a
// suffix was offered and declined.
bool AnalyzeChordNotes(int lowest, const int16_t* pitches, int size, ChordAssign* chord, LearnedChord* learned,
                       const KeySigInfo& key, bool mayCreateSuffix, bool* changed, HWND owner = nullptr);

// The degrees found for a root: for the 3rd, 5th, 7th, 9th, 11th and 13th the variant that matched (2048 natural,
// 1024 flat, 512 sharp), 0 when absent.
struct ChordDegrees {
    uint16_t values[6] = {};
};
// The suffix composed from the degrees, its elements in the default suffix font one after another, saved with the
// playback notes (offsets above the root); its id, 0 when it could not be stored.
int16_t CreateSuffixFromDegrees(const ChordDegrees& degrees, const int16_t* offsets, int count);
