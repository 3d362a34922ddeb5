#pragma once
// The score's markings read into the model: measure expressions classified by their text (tempo words into the
// span list, dynamics into the marking list) and hairpins from the smart shapes.

#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/SpanList.h"

#include <string>

namespace vzp {

// The level of a dynamic text ("p", "mf", "fff"...); -1 for any other text.
int16_t DynamicLevelOfText(const std::string& text);
// The item of a tempo word (ritardando, accelerando, a tempo, with its poco or molto flag) or a pedal word (pedal
// down, release); code 0 for any other text.
ScoreItem ClassifyExpressionWord(const std::string& text);
// The span list (sorted by point) and the marking list filled from the score's expressions and hairpins.
bool RetrieveScoreItems(PerformanceScore& score);

} // namespace vzp
