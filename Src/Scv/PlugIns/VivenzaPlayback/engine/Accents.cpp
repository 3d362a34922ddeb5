/*
 * One pass over the score's notes turns accent flags into a higher velocity shift and, on the
 * controller path, a short swell marking as well. PlayAccents picks the path from the slot's
 * instrument family, the note's dynamic approach and its ornament flag. The first flagged note
 * found in a chord stands for the whole chord, since the walk then jumps to the next one. Lifts
 * are added to whatever shift the note already carries, so a second pass over the same score would
 * add them again.
 */
#include "Scv/PlugIns/VivenzaPlayback/engine/Accents.h"

#include "Scv/PlugIns/VivenzaPlayback/engine/Markings.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/MetricAccent.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteQueries.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteShaping.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/PhraseDynamics.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TempoMap.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/InstrumentTable.h"

#include <algorithm>

namespace vzp {
namespace {

constexpr uint32_t kSwellFlags = MarkingFlag::kDiminuendo | MarkingFlag::kAccentFallback;
// A swell lasts 0.7 second (3584 MDUR a minute of tempo over 600 tenths), or four fifths of a shorter note.
constexpr int32_t kSwellPerTempo = 3584, kAccentSwellTenths = 600, kLongNoteTenths = 6;
constexpr float kShortSwellShare = 0.8f;
constexpr int16_t kAccentLevel = 80, kSwungAccentLevel = 92, kStrongLevel = 109;
constexpr int16_t kSwungAccents = 256;
constexpr int16_t kControllerStrongLift = 14, kControllerAccentLift = 8;
constexpr int16_t kStrongBase = 63, kForteLift = 52, kForzatoLift = 65;
constexpr int32_t kMoodSpread = -40;

// The first note of the chord after note i's.
int32_t FollowingChord(const PerformanceScore& score, int32_t i) {
    // A chordSize of 0 counts as 1. Note 10 with chordSize 3 and chordIndex 1 gives 12. chordIndex
    // must stay below the size, or the caller's loop stops advancing.
    const PerfNote& n = score.GetNote(i);
    return i + std::max<int16_t>(n.chordSize, 1) - n.chordIndex;
}

int32_t StartShiftWithSwing(const PerformanceScore& score, const PerfNote& note) {
    return note.startShift + (OnOffbeatEighth(note) ? SwingShift(score) : 0);
}

void ControllerAccent(PerformanceScore& score, int32_t q, int16_t approach, bool sustaining) {
    PerfNote& note = score.NoteAt(q);
    // The floor of 1 keeps the division below from dividing by zero.
    const int32_t tempo = std::max<int32_t>(TempoAtNote(score, note), 1);
    const int32_t held = TieChainDuration(score, q);
    const auto tenths = static_cast<uint32_t>(held) * kAccentSwellTenths / (static_cast<uint32_t>(tempo) * kTempoUnit);
    // The division for tenths truncates, so a long note has at least 7 tenths and the 0.7 second
    // swell fits inside it. At tempo 120 the swell is 120 * 3584 / 600 = 716.
    const int32_t swell = tenths > kLongNoteTenths ? tempo * kSwellPerTempo / kAccentSwellTenths
                                                   : static_cast<int32_t>(static_cast<float>(held) * kShortSwellShare);
    const int32_t start =
        note.position + AccentCurve(score, note.measure, note.position) + StartShiftWithSwing(score, note);
    const bool strong = (note.noteFlags & AccentFlag::kStrong) != 0;
    if (const int32_t at =
            AddMarkingOnce(score, note.slot, note.measure, start, note.measure, note.position + swell, kSwellFlags);
        at >= 0) {
        // Strong is tested first, so swing changes only the level of the other accents. Forte and
        // forzato are not told apart on this path.
        score.markings[static_cast<size_t>(at)].level = strong                                 ? kStrongLevel
                                                        : score.settings.swing > kSwungAccents ? kSwungAccentLevel
                                                                                               : kAccentLevel;
    }
    PerfNote& accented = score.NoteAt(q);
    // Here the shift is the distance from the current level to the accent's: a strong accent at
    // level 70 adds 109 - 70 = 39. The two controller-led approaches get a small fixed lift
    // instead.
    if (approach != Approach::kModulation && approach != Approach::kExpressionOnly) {
        const bool attacks = (score.prefSet.block.playbackOptions & PlaybackOption::kOptimizeAttacks) && sustaining;
        const int16_t level = attacks ? static_cast<int16_t>(score.prefSet.block.baseValue)
                                      : MarkingLevelAt(score, accented.measure, accented.slot, accented.position);
        accented.velocityShift =
            static_cast<int16_t>(accented.velocityShift + (strong ? kStrongLevel : kAccentLevel) - level);
    } else {
        accented.velocityShift =
            static_cast<int16_t>(accented.velocityShift + (strong ? kControllerStrongLift : kControllerAccentLift));
    }
}

void PlainAccent(PerformanceScore& score, int32_t q) {
    const PerfNote& note = score.GetNote(q);
    const uint32_t f = note.noteFlags;
    int32_t lift = 0;
    if (f & AccentFlag::kStrong) {
        OrChordNoteFlags(score, q, AccentFlag::kStrong);
        const int16_t level = MarkingLevelAt(score, note.measure, note.slot, note.position);
        // The louder the passage, the smaller the lift: level 80 gives 63 - 40 = 23 before the
        // random part, whose argument is -20 at mood 50.
        lift = kStrongBase - level / 2 + score.Random(score.settings.mood * kMoodSpread / 100);
    } else {
        lift = (f & AccentFlag::kForte) ? kForteLift : kForzatoLift;
    }
    PerfNote& accented = score.NoteAt(q);
    accented.velocityShift = static_cast<int16_t>(accented.velocityShift + lift);
}

} // namespace

void PlayAccents(PerformanceScore& score) {
    for (int32_t q = 1; q < score.NoteCount();) {
        const PerfNote& note = score.GetNote(q);
        // Generated notes are passed over even when they carry an accent flag.
        if (!(note.noteFlags & AccentFlag::kAny) || (note.noteFlags & NoteFlag::kGenerated)) {
            ++q;
            continue;
        }
        const uint32_t family = score.SlotInstrument(note.slot).familyWord;
        const bool sustaining = (family & Family::kSustaining) != 0;
        const int16_t approach = NoteDynamicApproach(score, note);
        // An ornamented note takes the controller path whatever its instrument or approach.
        if ((sustaining && approach != Approach::kVelocityOnly) || (note.noteFlags & NoteFlag::kOrnamented))
            ControllerAccent(score, q, approach, sustaining);
        else
            PlainAccent(score, q);
        q = FollowingChord(score, q);
    }
}

} // namespace vzp
