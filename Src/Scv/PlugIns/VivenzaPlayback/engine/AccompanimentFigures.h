#pragma once
// Accompaniment figures: runs of equal note values in a layer that leap about over a measure or more (broken
// chords) or repeat one key; their notes are marked as accompaniment, which the note shaping plays softer.

#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"

#include <cstdint>

namespace vzp {

struct FigureRun {
    int32_t startNote = 0, endNote = 0;
    int32_t entries = 0, rests = 0;
    int16_t noteValue = 0;
    int16_t leaps = 0, steps = 0, repeats = 0;
    float leapRatio = 0, repeatRatio = 0;
};

// Whether the run is an accompaniment figure (its measure: the one of its last note); sets the two ratios.
bool IsAccompanimentFigure(FigureRun& run, int32_t measureDuration);
void AccompanimentFigurePass(PerformanceScore& score);

inline constexpr uint32_t kAccompanimentNote = 0x20;

} // namespace vzp
