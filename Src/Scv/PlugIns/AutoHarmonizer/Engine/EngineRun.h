#pragma once
// One engine run over a key section of note/chord entries: the key, the chord grids and the melody track made from
// the entries, the harmonize pass over the melody track into the harmony track, and the harmony written back into
// the note entries with voice tags and flat or sharp spellings.

#include "Scv/PlugIns/AutoHarmonizer/Engine/HarmonizeNote.h"

#include <cstdint>

namespace harm {

inline constexpr int kPendingNoteOffs = 25;
inline constexpr uint8_t kMelodyStatus = 0x94;
inline constexpr uint8_t kMelodyVelocity = 80;
inline constexpr int32_t kEndOfRange = 134217727;

bool ProcessNoteChordRecord();
void AddTheHarmonytoTheStructure();
void HarmonizeTrack(int track, int first, int end);
int16_t MIDINoteFlatOrSharp(int16_t note, int16_t entryIndex);
void FixTheHarmony(TOutPutNotes* notes, bool secondTrack);
void Tester();

// The chord type of a chord's tones (semitones above the root, ended by 0 after the first or by 256).
int RecognizeChordType(const int16_t* tones, int count);
// The measure of a tick of the timeline (0 before measure 1); sets gBeat.
int TickToMeasure(int32_t tick);

} // namespace harm
