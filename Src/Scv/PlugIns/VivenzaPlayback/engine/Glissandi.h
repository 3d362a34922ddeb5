#pragma once
// Glissando lines played: a run of hidden notes (on white keys, black keys, the scale or every semitone) in place
// of the start note on keyboards, harps and mallets or where the bend range is too small, else a pitch bend from
// the start note to the end note.

#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"

#include <vector>

namespace vzp {

// How a glissando between two keys is played.
namespace GlissandoStyle {
inline constexpr uint16_t kDiatonic = 0x10;
inline constexpr uint16_t kBlackKeys = 0x20;
inline constexpr uint16_t kWhiteKeys = 0x40;
inline constexpr uint16_t kChromatic = 0x80;
// A harp's run on its strings as the notes before it set them.
inline constexpr uint16_t kHarpStrings = 0x100;
inline constexpr uint16_t kGenerate = 0x1000;
inline constexpr uint16_t kAtEnd = 0x4000;
} // namespace GlissandoStyle

struct GlissandoChoice {
    uint16_t style = 0;
    // Signed: the direction of the run. 0 for none.
    int32_t steps = 0;
    int32_t stepLength = 0;
    // Played as a pitch bend instead of notes.
    bool bend = false;
};

// The keys and the instrument's kind: a harp, a keyboard or mallet instrument (`mallets` for the mallets alone),
// other instruments (their end note on another staff: `otherStaff`); `span` MDUR from start to end note,
// `shortest` the shortest step.
struct GlissandoFacts {
    int u = 0, t = 0;
    bool harp = false, keyboard = false, mallets = false, otherStaff = false, endIsGrace = false;
    // Notes before the start altered some of the harp's strings.
    bool harpStrings = false;
    int32_t span = 0, shortest = 0;
    int16_t glissandoType = 1, bendRange = 12;
    bool delay = false, keepTiming = false;
};
GlissandoChoice ChooseGlissando(const GlissandoFacts& facts);

// The black keys from `from` towards `to`: five an octave, signed by the direction, at least one in size.
int32_t BlackKeyCount(int from, int to);
// The staff step and alteration (relative to the key) of the key `semitones` from a note of `key`, spelt from
// the key's scale with sharps; `tonicKey` is the key of the key's tonic (step 0) in the same octave block.
void SemitonesToStep(int key, int semitones, int tonicKey, int16_t& step, int16_t& alteration);

// The staff step and alteration of the black key `n` black keys away from note i (up for n > 0), spelt in the
// key of its measure; note i's own for n = 0 or past the keyboard's ends.
void StepToBlackKey(const PerformanceScore& score, int32_t i, int n, int16_t& step, int16_t& alteration);

// The timings of a run of `steps` notes over a note at `position` of `duration`, `span` to the end note.
struct RunStep {
    int32_t position = 0, duration = 0;
};
std::vector<RunStep> RunTimings(const GlissandoChoice& choice, int32_t position, int32_t duration, int32_t span,
                                int32_t room);

// The sustaining notes' pitch-bend range sent to every staff's output at the start.
void SendPitchBendRange(PerformanceScore& score);
// Plays every glissando line of the score.
void GlissandoPass(PerformanceScore& score);

} // namespace vzp
