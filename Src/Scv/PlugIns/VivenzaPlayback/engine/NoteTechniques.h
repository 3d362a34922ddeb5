#pragma once
// Which playing technique each note needs (legato, staccato, bowings, tremolo, trills, harmonics, pizzicato, bow
// positions, mutes...), as a technique word in the slot's technique table; the technique texts of the score in
// force at a note; and those texts turned into technique markers that name the record to play.

#include "Scv/PlugIns/VivenzaPlayback/engine/TechniqueSlots.h"

#include <cstdint>

namespace vzp {

// Technique states a text of the score sets.
namespace TechniqueState {
inline constexpr int16_t kSolo = 50;
inline constexpr int16_t kTutti = 51;
inline constexpr int16_t kOrdinary = 60;
inline constexpr int16_t kArco = 61;
inline constexpr int16_t kNoMute = 101;
inline constexpr int16_t kMute = 102;
inline constexpr int16_t kCupMute = 103;
inline constexpr int16_t kHarmonMute = 104;
inline constexpr int16_t kBucketMute = 105;
inline constexpr int16_t kPizzicato = 106;
inline constexpr int16_t kColLegno = 107;
inline constexpr int16_t kSulPonticello = 300;
inline constexpr int16_t kFlautando = 301;
inline constexpr int16_t kSulTasto = 302;
inline constexpr int16_t kCustom = 1000;
} // namespace TechniqueState

// The marking code of a note played as a snap pizzicato.
inline constexpr int16_t kSnapPizzicatoMark = 3842;

// The note's technique word into `slots` and the chosen slot into its slot 0 (-1 for a note that does not sound).
void ChooseNoteTechnique(const PerformanceScore& score, int32_t note, TechniqueSlots& slots, int32_t tempo);

int16_t MuteStateAt(const PerformanceScore& score, int32_t note, bool atPointOnly);
int16_t BowingStateAt(const PerformanceScore& score, int32_t note);
int16_t BowPositionAt(const PerformanceScore& score, int32_t note);
int16_t CustomTechniqueAt(const PerformanceScore& score, int32_t note);

// On staves of the sample library with a legato technique, fast figures without a slur are slurred for playback.
void MarkLegatoRuns(PerformanceScore& score);

// The score's technique texts become technique markers naming the record that plays them.
void AddTextTechniqueMarkers(PerformanceScore& score);

// The note's length with its tied continuation, in hundredths of a second at the tempo.
int32_t NoteHundredths(const PerformanceScore& score, int32_t note, int32_t tempo);

} // namespace vzp
