#pragma once
// The articulations of an entry as the engine's facts: marking codes on the note and bits of its flag words,
// recognised by the music font that draws each symbol, so that a symbol means the same whichever known font draws
// it.

#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"

#include <string>

namespace vzp {

// The kinds of music font the recognition tells apart; every other font is kGeneric.
namespace FontKind {
inline constexpr int kGeneric = 0;
inline constexpr int kNimbrelExtra = 1;
inline constexpr int kNimbrel = 2;
inline constexpr int kBopface = 7;
inline constexpr int kBurinetText = 9;
inline constexpr int kBurinetFontSet = 10;
inline constexpr int kBurinetFontExtra = 11;
inline constexpr int kArticulationsFont = 12;
inline constexpr int kCadenzo = 13;
} // namespace FontKind

// Marking codes the ornament pass reads.
namespace MarkCode {
inline constexpr int16_t kBopfaceConsumed = -1;
inline constexpr int16_t kTremolo1 = 33, kTremolo2 = 64, kTremolo3 = 190;
inline constexpr int16_t kLowerMordent = 77, kUpperMordent = 109, kTurn = 84, kTrill = 217;
// A figure the staff's sampled technique plays: a drum roll, a half-tone or a whole-tone trill.
inline constexpr int16_t kSampledRoll = 3843, kSampledHalfToneTrill = 3844, kSampledWholeToneTrill = 3845;
} // namespace MarkCode

int FontKindOf(const std::string& fontName);
// The character and font kind of an articulation drawn as a known shape, by the shape's signature (exact); false
// for a shape not known.
bool ShapeArticulation(double signature, uint8_t& character, int& kind);

// The note facts of one settled definition (ArticulationFacts) placed with `offset`: the marking code for the note's
// slot (0 when the definition leaves the slot free), its flag bits set. `previousChordKey` is the key of the last note
// of the chord before (for the baroque '+'); `rollsAllowed` lets a definition roll the chord.
int16_t RecognizeArticulation(const ArticulationFacts& facts, int16_t offset, PerfNote& note, bool baroque,
                              int16_t previousChordKey, bool rollsAllowed);

// The run's cache of settled definitions: the index of the definition's facts, -1 when not yet settled; a settled
// definition appended.
int32_t FindCachedItem(const PerformanceScore& score, int16_t definition);
void AddCachedItem(PerformanceScore& score, const ArticulationFacts& facts);

// Fills the marking codes of `note` (the first note of its entry, not yet appended) from the entry's articulations
// in the score.
void RecognizeArticulations(PerformanceScore& score, PerfNote& note);

} // namespace vzp
