#pragma once
// The score's markings read into the model: measure expressions classified by their text (tempo words into the
// span list, dynamics into the marking list), hairpins and bend lines from the smart shapes.

#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/SpanList.h"

#include <string>

namespace vzp {

// The level of a dynamic text ("p", "mf", "fff"...); -1 for any other text.
int16_t DynamicLevelOfText(const std::string& text);
// The item of a tempo word (ritardando, accelerando, a tempo, with its poco or molto flag), a fermata, an accent, a
// pedal word (pedal down, release), a grand pause, a non-arpeggio, a snap pizzicato or a turn; code 0 for any other
// text.
ScoreItem ClassifyExpressionWord(const std::string& text);
// The pass flags a turn text gives the note it stands at: the turn, and the accidental of its note above when one
// stands before the turn sign.
uint32_t TurnPassFlags(const std::string& text);
// The same for the words of a text definition, classified at its first assignment of the run and kept for the
// others.
ScoreItem ClassifiedWords(PerformanceScore& score, int16_t definition, const std::string& text);
// A keyboard staff's dynamic placed this far below it (MVPU) stands for the staff below too.
inline constexpr int32_t kBelowKeyboardStaff = -96;
// The other staff of a keyboard that a dynamic on slot j stands for, by where it is placed (`height`: its offset
// and baseline, MVPU up): the staff below when it stands lower than `below` under an upper staff, the staff above
// when it stands above a lower one; 0 for none.
int16_t KeyboardPartner(const PerformanceScore& score, int16_t j, int32_t height, int32_t below = kBelowKeyboardStaff);
// The keyboard's other staff a hairpin drawn on slot j towards it plays on too (an organ's staves keep their own); 0
// for none.
int16_t HairpinPartner(const PerformanceScore& score, int16_t j, int16_t startOffset);
// Where a hairpin drawn at the position starts: a little after the attack of a note near it, else at a near note of
// the other staff, else where it is drawn.
int32_t HairpinStart(const PerformanceScore& score, int16_t slot, int16_t partner, int16_t measure, int32_t position);
// The span list (sorted by point) and the marking list filled from the score's expressions and hairpins.
bool RetrieveScoreItems(PerformanceScore& score);

} // namespace vzp
