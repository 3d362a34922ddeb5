/*
 * Turns bends into pitch-bend events in the score and moves note starts and stops to fit them.
 * ArticulationBend, GlissandoBend and NoteCurve are separate entry points; they build events with
 * BendAt and pass them to InsertContinuousEvent or, for a slope, Ramp. A MIDI bend stays in force
 * until another replaces it, which is why falls and note curves close with an event at 0.
 * Positions count from the start of the note's measure.
 */
#include "Scv/PlugIns/VivenzaPlayback/engine/PitchBends.h"

#include "Scv/PlugIns/VivenzaPlayback/engine/ContinuousEvents.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Markings.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/MetricAccent.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteQueries.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TempoMap.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/InstrumentTable.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace vzp {
namespace {

constexpr int32_t kDeepestBend = 8191;
// The first measure's events start this far in.
constexpr int32_t kFirstEventLead = 10;
// A note on the second eighth of a beat is played late by the swing.
constexpr int32_t kOffBeatEighth = 512, kSwingDivisor = 1536, kSwingScale = 256;
// Fast tempos (eighths a minute) bend over more of the note.
constexpr int32_t kFastTempo = 360;
constexpr int32_t kLongScoop = 512, kFastScoop = 682, kSlowScoop = 341;
// A fall or doit ends this far before the note's end, and the note lets go as far earlier; the bend goes back to 0
// a little after.
constexpr int32_t kFallLead = 128, kBendResetLead = 64, kQuarterFallStart = 213, kLongFallStart = 554;
constexpr int kTimpaniLowKey = 35, kTimpaniDeepest = 8;
// The dynamic mark a fall or doit fades under.
constexpr uint32_t kFallFade = MarkingFlag::kDiminuendo | MarkingFlag::kAutomatic | MarkingFlag::kToPhraseEnd;
// Glissando curves of the preference set.
constexpr int16_t kQuadraticCurve = 3, kLinearCurve = 4;
constexpr int32_t kMiddleOverlap = 256, kTiedBendLead = 256, kTiedBendShortest = 511;
constexpr int32_t kBeforeGlissandoShort = 192, kEarlyInMeasure = 512;
// The solo strings' bends of one and two semitones.
constexpr int32_t kSoloSemitone = 6000, kSoloTone = 8091;
// Shakes: the note flags of a shaken note and of its tied continuations, the flag that takes them out of the
// neighbour searches; the chain's release and its humanised length.
constexpr uint32_t kShaken = 0x1000000, kShakeContinues = 0x2000000;
constexpr int32_t kTiedRelease = 64, kLongShake = 1536, kMostShortening = -768;
constexpr double kReleaseShare = 0.2;
constexpr int32_t kShakeDepthSemitones = 3;
constexpr int32_t kCurveStepsPerMinute = 2400, kShakeStepFactor = 8;

// Depth in tenths of a semitone, rounded towards zero: s = 682 and 21 tenths give 1432.
int32_t Scaled(int32_t s, int32_t tenths, bool capped) {
    const int32_t v = s * tenths / 10;
    return capped ? std::min(v, kDeepestBend) : v;
}

// chordIndex counts from 0: note 12 with index 1 in a chord of 3 gives 13. A chordSize of 0 counts
// as 1.
int32_t LastOfChord(const PerformanceScore& score, int32_t i) {
    const PerfNote& n = score.GetNote(i);
    return i - n.chordIndex + std::max<int16_t>(n.chordSize, 1) - 1;
}

// The note's point moved by the beat's timing.
int32_t OnCurve(const PerformanceScore& score, int16_t measure, int32_t position) {
    return position + AccentCurve(score, measure, position);
}

PerfEvent BendAt(const PerfNote& note, int32_t position, int32_t value) {
    PerfEvent e;
    e.kind = ContinuousKind::kPitchBend;
    e.slot = note.slot;
    e.measure = e.endMeasure = note.measure;
    e.position = position;
    e.value = value;
    return e;
}

void Ramp(PerformanceScore& score, const PerfNote& note, int32_t from, int32_t to, int32_t fromValue, int32_t toValue,
          uint32_t curve) {
    PerfEvent r = BendAt(note, from, fromValue);
    r.endPosition = to;
    r.endValue = toValue;
    r.flags = curve;
    ContinuousRamp(score, r);
}

// Every note of note i's chord.
template <typename Visit> void ForChord(PerformanceScore& score, int32_t i, Visit visit) {
    const PerfNote& n = score.GetNote(i);
    const int32_t first = i - n.chordIndex;
    for (int16_t k = 0; k < std::max<int16_t>(n.chordSize, 1); ++k)
        visit(score.NoteAt(first + k));
}

int32_t Tempo(const PerformanceScore& score, const PerfNote& n) {
    return std::max(TempoAtNote(score, n), 1);
}

} // namespace

// Whole-number division: a range of 12 gives 682, a range of 2 gives 4095. A range of 0 or less
// gives 1 instead of dividing by zero.
int32_t SemitoneBend(const PerformanceScore& score) {
    const int16_t range = score.prefSet.block.pitchBendRange;
    return range > 0 ? kDeepestBend / range : 1;
}

// The switch compares the whole value, so two shape bits together match no case and nothing
// happens. Scoops, smear and dip finish inside the switch; fall, doit and rise share the code
// after it, because they also shorten the note, fade it and reset the bend. Only the scoops read
// `semitones`.
void ArticulationBend(PerformanceScore& score, int32_t n, uint32_t shape, int semitones) {
    if (n <= 0 || n >= score.NoteCount())
        return;
    PerfNote& note = score.NoteAt(n);
    const int32_t s = SemitoneBend(score);
    const int16_t swing = score.settings.swing;
    // Only a note on an off-beat eighth moves with the swing: a swing of 100 gives 100 * 256 /
    // 1536 = 16.
    const int32_t shift = swing > 0 && note.position % kOffBeatEighth == 0 && note.position % kQuarter != 0
                              ? swing * kSwingScale / kSwingDivisor
                              : 0;
    const int32_t tempo = Tempo(score, note);
    const int32_t pos = note.position, dur = note.duration;
    switch (shape) {
    case BendShape::kFromBelow:
    case BendShape::kFromAbove: {
        const int32_t amount = semitones != 0 ? semitones * s : Scaled(s, 21, true);
        const int32_t end = pos + (tempo >= kFastTempo ? (dur > kQuarter ? kLongScoop : kFastScoop) : kSlowScoop);
        Ramp(score, note, pos + shift, end, shape == BendShape::kFromBelow ? -amount : amount, 0, RampFlag::kQuadratic);
        return;
    }
    case BendShape::kSmear:
        Ramp(score, note, pos + shift, pos + dur / 2, 0, s / 2, RampFlag::kCubic | RampFlag::kReturnToZero);
        return;
    case BendShape::kDip:
        // Both ramps hold -s where they meet, so the pitch does not jump; the last third sounds at
        // the written pitch.
        Ramp(score, note, pos + shift, pos + dur / 3, 0, -s, RampFlag::kCubic);
        Ramp(score, note, pos + dur / 3, pos + 2 * dur / 3, -s, 0, RampFlag::kCubic);
        return;
    case BendShape::kFallOff:
    case BendShape::kDoit:
    case BendShape::kRiseAtEnd:
        break;
    default:
        return;
    }
    const bool timpani = (score.SlotInstrument(note.slot).familyWord & Family::kIndex) == Family::kTimpani;
    double amount = Scaled(s, 46, true);
    if (shape == BendShape::kFallOff)
        amount = timpani ? -(std::min(note.midiKey - kTimpaniLowKey, kTimpaniDeepest) * s * 11.5) / 12
                         : -Scaled(s, dur > kQuarter ? 65 : 46, true);
    else if (shape == BendShape::kDoit && !timpani)
        amount = Scaled(s, 115, false);
    const int32_t mood = score.settings.mood;
    const auto depth = static_cast<int32_t>(amount * (1 + mood * score.Random(-100) / 21000.0));
    const int32_t end = pos + dur - kFallLead;
    int32_t start = 0;
    // Short notes and timpani bend from one third in. A note shortened by its own data gets that
    // third added to its stop, leaving more sound to carry the bend.
    if (dur < kQuarter || timpani) {
        start = pos + dur / 3;
        if ((note.passFlags & PassFlag::kShortenedByOwnData) && note.lengthPercent > 0)
            note.stopShift = static_cast<int16_t>(note.stopShift + dur / 3);
    } else {
        // A longer note bends only near its end: with a duration of 2048 the bend runs from 1494
        // to 1920. A doit starts a third of that stretch later, at 1636.
        start = dur == kQuarter ? pos + kQuarterFallStart : pos + dur - kLongFallStart;
        if (shape == BendShape::kDoit)
            start += (end - start) / 3;
    }
    // The note lets go where the bend ends; otherwise it would hold the bent pitch for its last
    // 128.
    note.stopShift = static_cast<int16_t>(note.stopShift - kFallLead);
    start += shift;
    Ramp(score, note, start, end, 0, depth, RampFlag::kQuadratic);
    const ScorePoint from = NormalisedPoint(score, note.measure, start);
    const ScorePoint to = NormalisedPoint(score, note.measure, end);
    AddMarkingOnce(score, note.slot, from.measure, from.position, to.measure, to.position, kFallFade);
    const int32_t rest = RestAfter(score, n);
    // After a rest of 1024 the reset comes 682 past the note's end, so the dying sound is not
    // pulled back in pitch. Without a rest it comes 64 before the end, later than the bend's end
    // and ahead of the next note.
    const int32_t back = rest <= 0 ? pos + dur - kBendResetLead : pos + dur + 2 * rest / 3;
    const ScorePoint at = NormalisedPoint(score, note.measure, back);
    PerfEvent zero = BendAt(note, OnCurve(score, at.measure, at.position), 0);
    zero.measure = zero.endMeasure = at.measure;
    InsertContinuousEvent(score, zero, 0);
}

bool GlissandoBendFits(const PerformanceScore& score, int32_t a, int32_t b, int16_t range) {
    const PerfNote& from = score.GetNote(LastOfChord(score, a));
    const PerfNote& to = score.GetNote(LastOfChord(score, b));
    const int d = to.midiKey - from.midiKey;
    const int r = range != 0 ? range : score.prefSet.block.pitchBendRange;
    if (a <= 0 || b <= 0 || r < std::abs(d) || from.slot != to.slot)
        return false;
    // The end note would start before its own measure.
    return (from.noteFlags & NoteFlag::kTiedBack) || to.measure == from.measure;
}

// Takes one of three routes: two ramps through a middle note, one ramp along a held-over start
// note, or, for a newly struck start note, the end note started early and bent down. Only the last
// returns 2, since only there the end note takes over the start note's time.
int16_t GlissandoBend(PerformanceScore& score, int32_t a, int32_t b, int32_t middle, int16_t range) {
    if (!GlissandoBendFits(score, a, b, range))
        return 0;
    a = LastOfChord(score, a);
    b = LastOfChord(score, b);
    PerfNote& from = score.NoteAt(a);
    const PerfNote& to = score.GetNote(b);
    const int d = to.midiKey - from.midiKey;
    const int r = range != 0 ? range : score.prefSet.block.pitchBendRange;
    const PreferenceBlock& prefs = score.prefSet.block;
    const int32_t s = SemitoneBend(score);
    uint32_t curve = RampFlag::kCubic;
    if (prefs.glissandoCurve == kQuadraticCurve)
        curve = RampFlag::kQuadratic;
    else if (prefs.glissandoCurve == kLinearCurve)
        curve = 0;
    // The delay depends on the interval: for a duration of 1024 it is 256 at one semitone, 341 at
    // two and 602 otherwise.
    int32_t start = from.position;
    if (prefs.playbackOptions & PlaybackOption::kDelayGlissando)
        start += std::abs(d) == 1   ? from.duration / 4
                 : std::abs(d) == 2 ? from.duration / 3
                                    : static_cast<int32_t>(from.duration / 1.7);
    if (from.measure == score.region.startMeasure && start < kFirstEventLead)
        start = kFirstEventLead;
    int16_t result = 0;
    if (middle > 0) {
        const PerfNote& mid = score.GetNote(LastOfChord(score, middle));
        // The start note carries the whole bend, so it has to sound through the other two: with
        // both 1024 long, its stop moves 1792 later.
        from.stopShift = static_cast<int16_t>(from.stopShift + mid.duration + to.duration - kMiddleOverlap);
        const int32_t midAt = from.position + score.Distance(from.measure, from.position, mid.measure, mid.position);
        const int32_t endAt = from.position + score.Distance(from.measure, from.position, to.measure, to.position);
        // Both ramps measure from the start note's key and share the middle value: keys 60, 62, 64
        // with s = 682 give 0, 1364, 2728.
        Ramp(score, from, start, midAt, 0, (mid.midiKey - from.midiKey) * s, curve);
        Ramp(score, from, midAt, endAt, (mid.midiKey - from.midiKey) * s, d * s, curve);
        ForChord(score, middle, [](PerfNote& n) { n.noteFlags |= kBentNote; });
    } else {
        const int32_t g = score.Distance(from.measure, from.position, to.measure, to.position);
        int32_t target = d * (kDeepestBend / r);
        // Fixed depths exist for one and two semitones only; any other interval gets 0 and stays
        // at its pitch.
        if (middle < 0)
            target = d == 1 ? kSoloSemitone : d == -1 ? -kSoloSemitone : d == 2 ? kSoloTone : d == -2 ? -kSoloTone : 0;
        int32_t end = from.position + g;
        if (from.noteFlags & NoteFlag::kTiedBack) {
            // A held-over note of 511 or less gets no ramp, though its chord is still marked as
            // bent below. A longer one stops 256 early, and the bend ends there too.
            if (from.duration > kTiedBendShortest) {
                from.stopShift = static_cast<int16_t>(from.stopShift - kTiedBendLead);
                end -= kTiedBendLead;
                Ramp(score, from, start, end, 0, target, curve | RampFlag::kReturnToZero);
            }
        } else {
            result = 2;
            // The end note starts with the start note, bent down to its pitch, and bends up to its own.
            InsertContinuousEvent(score, BendAt(from, OnCurve(score, from.measure, from.position), -target), 0);
            Ramp(score, from, std::max(start, from.position + 1), end, -target, 0, curve);
            PerfNote& bent = score.NoteAt(b);
            // g is the written distance between the notes, so the end note now starts where the
            // start note does.
            bent.startShift = static_cast<int16_t>(bent.startShift - g);
            // The note before lets go a little early, so that the bend does not reach it.
            const int32_t first = a - from.chordIndex;
            if (first > 1) {
                const PerfNote& last = score.GetNote(first - 1);
                // first - 1 is the last note of the chord before; taking off its chordIndex gives
                // that chord's first note.
                const int32_t before = first - 1 - last.chordIndex;
                const PerfNote& p = score.GetNote(before);
                if (p.slot == from.slot && p.layer == from.layer && IsNoteEntry(p))
                    ForChord(score, before, [](PerfNote& n) {
                        // Within the first 512 of its measure a note gives up half its duration,
                        // later on a fixed 192.
                        n.stopShift = static_cast<int16_t>(
                            n.stopShift - (n.position < kEarlyInMeasure ? n.duration / 2 : kBeforeGlissandoShort));
                    });
            }
        }
    }
    ForChord(score, a, [](PerfNote& n) { n.noteFlags |= kBentNote; });
    return result;
}

// Samples the curve at even steps and writes a bend event for each, except where a shake's pitch
// stands still. A shake first adds up its tied chain, then splits that length into an even number
// of halves, low and high in turn.
int32_t NoteCurve(PerformanceScore& score, int32_t n, int type) {
    if (n <= 0 || n >= score.NoteCount())
        return 0;
    const PerfNote note = score.GetNote(n);
    const int32_t tempo = Tempo(score, note);
    // The number of points follows the first note's duration. A shake spreads its points over the
    // whole chain, so a longer chain has wider steps.
    int32_t steps = note.duration * kCurveStepsPerMinute / (tempo * kTempoUnit);
    int32_t span = note.duration, half = 1, rise = 1, count = 0;
    const int32_t mood = score.settings.mood;
    if (type == CurveType::kShake) {
        steps *= kShakeStepFactor;
        int32_t length = 0, last = n;
        // The first note needs only kShaken, later ones kShakeContinues as well; another slot or a
        // missing flag ends the chain.
        for (int32_t i = n; i > 0 && i < score.NoteCount();) {
            PerfNote& link = score.NoteAt(i);
            if (!IsNoteEntry(link) || link.slot != note.slot || !(link.noteFlags & kShaken) ||
                (i != n && !(link.noteFlags & kShakeContinues)))
                break;
            ForChord(score, i, [](PerfNote& c) { c.noteFlags |= NoteFlag::kGenerated; });
            length += link.duration;
            last = i;
            i = NextEntry(score, i);
        }
        const PerfNote& end = score.GetNote(last);
        length -= (end.noteFlags & NoteFlag::kTiedForward) ? kTiedRelease
                                                           : static_cast<int32_t>(kReleaseShare * end.duration);
        if (length >= kLongShake)
            length += std::max(kMostShortening, static_cast<int32_t>(-(score.Random(50) * 1024.0 * mood) / 2000));
        // Rounded down at each division: a preference of 1000 gives 600, then 480. The floor of 1
        // keeps the next division valid.
        const int32_t trillSpeed = std::max(score.prefSet.block.trillMinSpeed * 60 / 100 * 8 / 10, 1);
        half = static_cast<int16_t>(tempo * kTempoUnit / trillSpeed);
        const auto jitter = static_cast<int32_t>(-(score.Random(100) * 32.0 * mood) / 2000);
        if (std::abs(jitter) <= 64)
            half += jitter;
        half = std::max(half, 1);
        count = length / half;
        // An even count ends the shake after a full cycle, back on the low pitch: a length of 1000
        // in halves of 300 gives 3, raised to 4 halves of 250.
        if (count % 2 != 0) {
            ++count;
            half = length / count;
        }
        // With half = 250, rise is 71: the cycle is low up to 179, rises until 250, stays high up
        // to 429 and falls until 500.
        rise = std::max(half * 2 / 7, 1);
        span = length;
    }
    // Too short for a curve.
    if (steps <= 0 || span <= 0 || half <= 0)
        return 0;
    const float stepLength = static_cast<float>(span) / static_cast<float>(steps);
    const int32_t s = SemitoneBend(score);
    // `v` is the last value written; starting at -1 it equals neither 0 nor `amp`, so the first
    // point is not skipped. `amp` is drawn at the first rise and then kept for the whole shake.
    double amp = 0, v = -1;
    int32_t order = 0, lastPosition = note.position;
    for (int32_t k = 0; k < steps; ++k) {
        const float x = static_cast<float>(k) * stepLength;
        const auto offset = static_cast<int32_t>(x);
        double value = 0;
        if (type == CurveType::kAlongNote) {
            // The offset in 2048ths of the note gives the curve one shape at any duration. At 0
            // the value stays 0, because the formula divides by u.
            const int32_t u = offset * 2048 / std::max(note.duration, 1);
            if (u != 0) {
                const float q = static_cast<float>(u) / 128.0f;
                value = (1 - std::cos(q * q)) * (60000.0f / static_cast<float>(u)) - std::sqrt(static_cast<float>(u));
            }
        } else {
            const int32_t w = offset % (2 * half);
            // One event at 0 serves the whole low part, since a bend holds. With more than six
            // halves the first three stay low.
            if (w < half - rise || (offset < 3 * half && count > 6)) {
                if (v == 0)
                    continue;
                value = 0;
            } else if (w < half) {
                if (amp == 0)
                    amp = (1 - score.Random(50) * mood / 15000.0) * kShakeDepthSemitones * s;
                // Half a sine wave from 0 up to amp, so the pitch starts and arrives smoothly; the
                // fall below mirrors it.
                value =
                    (std::sin((static_cast<double>(w + rise - half) / rise - 0.5) * std::numbers::pi) + 1) * amp / 2;
            } else if (w < 2 * half - rise) {
                if (v == amp)
                    continue;
                value = amp;
            } else {
                value = (std::sin((static_cast<double>(w + rise - 2 * half) / rise + 0.5) * std::numbers::pi) + 1) *
                        amp / 2;
            }
        }
        v = value;
        const ScorePoint at = NormalisedPoint(score, note.measure, note.position + offset);
        PerfEvent e = BendAt(note, at.position, static_cast<int32_t>(value));
        e.measure = e.endMeasure = at.measure;
        order = InsertContinuousEvent(score, e, order);
        lastPosition = note.position + offset;
    }
    // One unit after the last event written, so the return to 0 follows it and later notes are not
    // left bent.
    const ScorePoint at = NormalisedPoint(score, note.measure, lastPosition + 1);
    PerfEvent zero = BendAt(note, at.position, 0);
    zero.measure = zero.endMeasure = at.measure;
    return InsertContinuousEvent(score, zero, order);
}

} // namespace vzp
