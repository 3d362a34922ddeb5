#pragma once
// The pitch-bend shapes the ornament and glissando passes ask for: bends a note's articulation calls for (scoops,
// falls, doits, dips, smears), a bend from one note to the next (through a middle note), and a pitch curve along
// a note (a guitar's shake) or a wind's shake over its tied notes.

#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"

#include <cstdint>

namespace vzp {

// The bend an articulation or a bend line asks of a note, as the note's pass flags carry it: from below or above
// into the note, a smear up and back, a dip, a fall at the end, a doit (a rise up to 11.5 semitones), a rise.
namespace BendShape {
inline constexpr uint32_t kFromBelow = 0x8000;
inline constexpr uint32_t kFromAbove = 0x1000000;
inline constexpr uint32_t kSmear = 0x40000;
inline constexpr uint32_t kDip = 0x2000000;
inline constexpr uint32_t kFallOff = 0x10000000;
inline constexpr uint32_t kDoit = 0x20000000;
inline constexpr uint32_t kRiseAtEnd = 0x40000000;
// A bend line from the note into the next note, and the note it ends at.
inline constexpr uint32_t kIntoNext = 0x10000;
inline constexpr uint32_t kBendEnd = 0x20000;
} // namespace BendShape

// Note flag of the notes a bend plays between.
inline constexpr uint32_t kBentNote = 0x10000000;

// The pitch bend of one semitone at the preference set's bend range.
int32_t SemitoneBend(const PerformanceScore& score);

// The bend `shape` (one BendShape bit) on note n; `semitones` 0 takes the shape's own depth.
void ArticulationBend(PerformanceScore& score, int32_t n, uint32_t shape, int semitones);

// Whether a bend from note a to note b fits: the interval within the range (`range` 0: the preference set's), the
// notes on one slot, and b in a's measure unless a is held over from a tie.
bool GlissandoBendFits(const PerformanceScore& score, int32_t a, int32_t b, int16_t range);
// A pitch bend from note a to note b (through `middle` when it is a note; -1 plays the solo strings' fixed
// depths). 2 when b now starts with a, bent down to a's pitch (the caller silences a), else 0; 0 and nothing done
// when the bend does not fit.
int16_t GlissandoBend(PerformanceScore& score, int32_t a, int32_t b, int32_t middle, int16_t range);

namespace CurveType {
inline constexpr int kAlongNote = 1;
inline constexpr int kShake = 2;
} // namespace CurveType
// A pitch curve along note n (kAlongNote) or a shake up a minor third over the shaken notes tied from n (kShake);
// the order position of the closing event back at 0, 0 when the note is too short for a curve.
int32_t NoteCurve(PerformanceScore& score, int32_t n, int type);

} // namespace vzp
