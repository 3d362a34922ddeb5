#pragma once
// Chords shaped for playback: string and harp harmonics sound at their real pitch, the voices of a chord are
// balanced against its neighbours, syncopated notes are marked, rolled and strummed chords spread their notes, and
// a note two layers play at once sounds only once.

#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"

#include <cstdint>

namespace vzp {

// Roll requests of the articulations.
namespace RollFlag {
inline constexpr uint32_t kUpward = 0x4;
inline constexpr uint32_t kDownward = 0x8;
inline constexpr uint32_t kRolled = 0x10;
inline constexpr uint32_t kShort = 0x400000;
} // namespace RollFlag

// The marking code of a note that plays as a harmonic.
inline constexpr int16_t kHarmonicNoteCode = 3841;

void ApplyHarmonics(PerformanceScore& score);
void ShapeChords(PerformanceScore& score);
void MuteUnisonDuplicates(PerformanceScore& score);

void BalanceChord(PerformanceScore& score, int32_t first);
void MarkSyncopation(PerformanceScore& score, int32_t first);
// The number of notes the roll spread.
int32_t RollChord(PerformanceScore& score, int32_t note);
// The note of a higher layer at the same point and pitch whose length differs from note x's: the shorter of the two;
// 0 when there is none.
int32_t FindUnisonDuplicate(const PerformanceScore& score, int32_t x);
// The note is drawn with a harmonic (diamond) notehead.
bool HasHarmonicNotehead(const PerfNote& note);

} // namespace vzp
