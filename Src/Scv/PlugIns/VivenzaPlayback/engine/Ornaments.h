#pragma once
// Ornaments and tremolos played as the notes a player plays: the plan of each marked note (which figure, how fast,
// how many notes) and its realisation as hidden entries of the score's frames, after the ornamented entry, which
// sound in its place.

#include "Scv/PlugIns/VivenzaPlayback/engine/GeneratedEntries.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"

#include <string>
#include <vector>

namespace vzp {

namespace OrnamentKind {
inline constexpr uint16_t kPattern = 0x0001;
inline constexpr uint16_t kTremolo = 0x0002;
inline constexpr uint16_t kTwoNoteTremolo = 0x0004;
inline constexpr uint16_t kTrill = 0x0200;
inline constexpr uint16_t kUnmeasured = 0x0400;
inline constexpr uint16_t kGenerate = 0x1000;
inline constexpr uint16_t kTurn = 0x2000;
inline constexpr uint16_t kAtEnd = 0x4000;
// The two notes of a two-note chord alternate (a mallet player's tremolo).
inline constexpr uint16_t kChordTremolo = 0x8000;
} // namespace OrnamentKind

// The figure of one note. `pattern` holds one letter a note: 'M' two steps below, 'N' the lower neighbour, 'O' the
// note, 'P' the upper neighbour, 'Q' a minor third above.
struct OrnamentPlan {
    uint16_t kind = 0;
    std::string pattern;
    int32_t noteLength = 0;
    int32_t count = 0;
    int32_t firstLength = 0;
    bool accelerate = true;
    bool lowerMark = false;
    // The percussion grace notes folded into the figure (a flam, drag or ruff): they play its first notes.
    int32_t graceCount = 0;
    // A string tremolo a little slower and shorter, for the staff's triggered tremolo technique.
    bool triggeredStrings = false;
};

// Notes a minute of trills, of the slower ornaments and of tremolos, from the preference set's speeds.
struct OrnamentRates {
    int32_t trill = 0, slow = 0, tremolo = 0;
};
OrnamentRates RatesOf(const PreferenceBlock& prefs);
int32_t TrillRateForNote(const PerfNote& note, const UniversalInstrumentProperty& instrument,
                         const OrnamentRates& rates, uint16_t playbackOptions);

// The plan for note i (the first note of its entry) at the tempo `tempo` (eighths a minute); a plan without
// kGenerate leaves the note as it is.
OrnamentPlan PlanOrnament(PerformanceScore& score, int32_t i, int32_t tempo, const OrnamentRates& rates);

// Grace notes of the same key (one to three) before a percussion note at i, a flam, drag or ruff: the plan that plays
// them and the note as strokes of the note after them (note `main`); no plan when they are not such grace notes.
OrnamentPlan PlanPercussionGraces(PerformanceScore& score, int32_t i, int32_t tempo, const OrnamentRates& rates,
                                  int32_t& main);

// One generated note: its start in the measure, its length and its letter (tremolos: 'O').
struct OrnamentNote {
    int32_t position = 0;
    int32_t duration = 0;
    char letter = 'O';
};
// The notes of the plan on `note`. `nextIsNote` and `nextStepsUp` tell of the next entry of the voice (whether it
// is a note, its staff step above this one); `endingGraces` counts the grace notes that end the trill;
// `solo`/`section` choose the acceleration.
std::vector<OrnamentNote> LayOutOrnament(const OrnamentPlan& plan, const PerfNote& note, bool nextIsNote,
                                         int nextStepsUp, int endingGraces, uint32_t staffFlags);

// The alterations (relative to the key) of the upper and lower neighbour of a note of `mainKey` whose neighbours in
// the key sound `upperKey` and `lowerKey`: from the ornament's accidental mark (`mark`: 1 sharp, -1 flat, 0 natural,
// 2, -2 double; kNoMark without), from the alterations of nearby notes on those steps (kNoMark when none), and
// never a step wider than a whole tone. `keyUpper`/`keyLower` are the key signature's alterations of those steps.
inline constexpr int kNoMark = 0xFF;
// The alterations an accidental mark gives, in semitones.
namespace Alteration {
inline constexpr int kDoubleFlat = -2, kFlat = -1, kNatural = 0, kSharp = 1, kDoubleSharp = 2;
} // namespace Alteration
struct Neighbours {
    int upper = 0, lower = 0;
};
Neighbours ResolveNeighbours(const OrnamentPlan& plan, int mainKey, int mainAlteration, int upperKey, int lowerKey,
                             int keyUpper, int keyLower, int mark, int nearUpper, int nearLower);

// The alteration the key signature gives a staff step.
int KeySigAlteration(int step, int16_t keySignature);
// The alteration that takes the step back to its white key against the key signature (0 with `skip`).
int NegatedKeySigAlteration(int step, int16_t keySignature, bool skip);

// A sample library plays rolls and trills by its controllers: a percussion roll by controllers 22 and 23 (by the
// drum: timpani, bass drum, cymbal and tom keys; other keys send none), a trill or a two-note tremolo by controller
// 21, a string tremolo by controller 23; each set just before the figure played on `note` and let go just before
// its end.
void AddLibraryControllers(PerformanceScore& score, const PerfNote& note, const OrnamentPlan& plan,
                           const UniversalInstrumentProperty& instrument);

// A percussionist's roll (the strokes of a tremolo on a drum or a mallet instrument) at the dynamic `level`: its
// velocities swell and ebb in short waves (wider the louder the roll; never below the level when very soft), each
// stroke a little late at random, except the stroke `accented` (the roll's attack; -1 for none), which keeps its
// own. `library`: the sample library's own rolls, `family` the instrument's.
void HumanizeRoll(PerformanceScore& score, int16_t level, bool library, uint32_t family, int32_t accented,
                  std::vector<GeneratedEntry>& entries);

// The staff's sampled roll or trill plays the figure planned for note i (the first note of its entry; `upperKey`
// the trill's upper note): the note keeps sounding, its marking code tells the technique pass. True when it does.
bool PlaySampledFigure(PerformanceScore& score, int32_t i, const OrnamentPlan& plan, int upperKey);

// Plays every ornament and tremolo of the model's notes.
void OrnamentsPass(PerformanceScore& score);

} // namespace vzp
