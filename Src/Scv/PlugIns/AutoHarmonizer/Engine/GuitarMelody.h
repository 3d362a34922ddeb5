#pragma once
// Guitar chord melody: whether a melody note starts a new chord, and if it does a fingering of the guitar voicing
// table slid along the neck until its melody string sounds the note, chosen at random weighted by costs and by the
// percentages of a guitarist style; otherwise the melody note alone on the string a guitarist would use.

#include "Scv/PlugIns/AutoHarmonizer/Engine/HarmonizeNote.h"

#include <cstdint>

namespace harm {

inline constexpr int kGuitarCandidates = 50;

struct GuitaristStyleRecord {
    int16_t changeLength, beat1Length, beat2Length, beat3Length, lastBeatLength, offBeatLength;
    uint8_t changeChance, beat1Chance, beat2Chance, beat3Chance, lastBeatChance, offBeatChance;
    uint8_t barreChance;
    int16_t openPosition;
    int16_t stretchAllowance;
    uint8_t popularityChances[4];
    int16_t openStrings;
    uint8_t clashChance;
    int16_t highestClashLevel;
    int16_t strumSpread, strumPercentage;
    int16_t timeSincePrevious, timeToNext;
    uint8_t stringCountChances[7];
    uint8_t styleAChance, styleBChance;
    uint8_t secondPassChance;
};

// The six length and chance fields of the decision (change, beat 1, beat 2, beat 3, last beat, off beat) as the
// engine's defaults give them; the chances are those of the plug-in's own guitarist.
inline constexpr int16_t Default_GuitarHarmonyTickThresholdForChords[6] = {50, 50, 150, 110, 150, 50};
inline constexpr uint8_t Default_GuitarHarmonyPercentsForTickChords[6] = {90, 90, 70, 70, 70, 0};
inline constexpr int kGuitarists = 1;
// The guitarist style records: the plug-in supplies one.
extern const GuitaristStyleRecord GUITARIST[kGuitarists];
// The record of a guitarist number; a number without a record reads the first.
const GuitaristStyleRecord& GuitaristStyle(int number);

int Spread(int value, int percent);
bool PercentChance(int percent);
int StringOf(int note, int position);
int TempoScale(int ticks);

bool StartNewGuitarChord(const GuitarNoteInputs& in);
void VoiceGuitarChordMelody(const GuitarNoteInputs& in);

} // namespace harm
