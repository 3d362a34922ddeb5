/*
 * Gives the hairpins, accents and swells of a phrase their start and end levels, then plays them
 * as shifts of note velocity or as ramps of a continuous controller. ResolveVelocitySpans and
 * PhraseCurve both run ResolveSpanLevels first; it walks the slot's markings, has ResolveSpanEnd
 * settle where a span stops and what follows, and takes a level from StepLevel where no mark
 * supplies one. The results stay in the shared marking records, where ApplySpanVelocity and
 * SpanCurve read them, so levels must be resolved before anything is played. The walks rely on
 * score.markings being grouped by ascending slot and ordered by start point within a slot.
 */
#include "Scv/PlugIns/VivenzaPlayback/engine/SpanLevels.h"

#include "Scv/PlugIns/VivenzaPlayback/engine/ChordShaping.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/ContinuousEvents.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Markings.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/MetricAccent.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteQueries.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/PhraseDynamics.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TempoMap.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/InstrumentTable.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace vzp {
namespace {

// Upper end of the 0 to 127 scale that marks, span levels and controller values share here.
constexpr int32_t kTopLevel = 127;
// The level in force until a mark sets one, and LevelCurve's answer when the level or the phrase's
// top is zero or negative.
constexpr int32_t kMiddleLevel = 64;
// In the controller approaches a level below this gives controller value 0, and the curve is
// measured from here: 127 - 10 is the 117 that LevelCurve divides by.
constexpr int32_t kSilentMark = 10;
constexpr float kPi = 3.1415927f;
// The exponent of each technique curve number; 16 is the straight curve.
constexpr double kCurveExponents[] = {1.97,  1.9,   1.68,  1.54,  1.44,  1.37,  1.31,  1.257, 1.21,  1.17,  1.136,
                                      1.103, 1.071, 1.044, 1.02,  1.0,   0.974, 0.953, 0.933, 0.913, 0.895, 0.879,
                                      0.862, 0.846, 0.831, 0.817, 0.802, 0.789, 0.775, 0.763, 0.751};
// Curve numbers count from 1, so number 16 reads index 15, the exponent 1.0. LevelCurve also falls
// back to it for a number outside 1 to 31.
constexpr int16_t kStraightCurve = 16;
// The value the volume and expression curve sinks towards as the level nears 0; at the phrase's
// top level the curve gives the base value instead.
constexpr int32_t kLowestLevelCurve = 20;
// Emphases are given in percent of this many levels.
constexpr int32_t kEmphasisScale = 60;
// A dynamic mark this close after a span's end is where the span goes.
constexpr int32_t kMarkReach = 1024;
// Up to this gap a following span counts as close. From this gap on, whatever comes next is too
// far away and the span is treated as having nothing after it.
constexpr int32_t kCloseGap = 2048;
// Up to this gap a span may be stretched to meet what follows. A gap between this and kCloseGap
// leaves the end as written, yet the span still counts as followed.
constexpr int32_t kShortGap = 1536;
// A span that is cut or stretched to meet its follower stops this much before the follower's
// start, so the two do not share a point.
constexpr int32_t kBarMargin = 16;
// A note sounding at a span's end is let go a little earlier when it is longer than this.
constexpr int32_t kLongNote = 512;
// The shift is base - scale / duration. It is 0 at a duration of 512, 96 at 1024, and approaches
// 192 for very long notes, so it grows smoothly from the kLongNote limit.
constexpr int32_t kReleaseBase = 192, kReleaseScale = 98304;
// In volume and expression phrases a mark this far from a span's end level starts a new phrase.
constexpr int16_t kCutDifference = 20;
// The level a written crescendo reaches when it leads into an accent, whatever level it started
// from.
constexpr int16_t kAccentPeak = 109;
// A span's effect on key velocity reaches this far around the next span, and this far past the phrase when
// nothing ends it sooner.
constexpr int32_t kEffectMargin = 256, kUnsetEffectReach = 512;
// A diminuendo inside the span before it keeps its notes this much louder.
constexpr int16_t kInsideBonus = 15;
// An accent's start spreads over this share (percent) of the mood; a diminuendo the accent joins ends this much
// before its own end.
constexpr int32_t kAccentSpread = 95, kAccentJoinMargin = 128;
// A note moved this far (MDUR) before its place sounds from the note before it.
constexpr int32_t kSlidStart = 256;
// The base volume event is placed this much ahead of the phrase's opening controller event.
constexpr int32_t kVolumeLead = 16;
// A mark's event moves at most this far into the rest before it.
constexpr int32_t kLongestLead = 64;
// The opening level is placed where it is written, not anticipated.
constexpr uint32_t kNotAnticipated = 0x08;
// The level that attacks are brought to in the expression-only approach when attack velocities are
// evened out.
constexpr int16_t kExpressionOnlyBase = 40;
// With the automatic curve setting, a wide ramp is drawn straight up to this length; a longer one
// gets the cubic curve.
constexpr int32_t kRampLongest = 4095;
// A cell a span covers: no automatic swell starts there.
constexpr uint32_t kSpanCovered = 0x10000000;
// Sounds this long (MDUR), or a note the passes marked, swell when they last over a second.
constexpr int32_t kSwellLength = 1535;
// In tenths of a second. A sound that rounds to this or less gets no swell unless its first note
// is marked.
constexpr int32_t kSwellTenths = 10;
// A first note with this flag starts a sustained run whatever its duration, and also passes the
// tests of sounding time for swells and vibrato.
constexpr uint32_t kMarkedNote = 0x800;
// Playback option bit: a sound that starts in the phrase's first measure and ends exactly with the
// phrase gets one long diminuendo in place of a swell.
constexpr uint16_t kLongEndingDiminuendo = 1 << 3;
// The falling half of a swell stops this much before the sound ends.
constexpr int32_t kSwellTail = 16;
// Automatic vibrato: sounds longer than this (MDUR) that last over this many hundredths of a second; from this
// length on the vibrato comes in late, after a wait of up to the longest wait (hundredths).
constexpr int32_t kVibratoLength = 511;
// A sound of 44 hundredths or less gets no vibrato unless marked, 45 to 50 vibrates at once, and
// from 51 on the vibrato waits. The wait is counted from 50, so it is at least 1.
constexpr int32_t kVibratoHundredths = 44, kLateVibratoHundredths = 51, kVibratoWaitFrom = 50;
constexpr int32_t kLongestVibratoWait = 35;
// Modulation values for a sound that vibrates at once: it starts well up and rises to the peak,
// both varied by the random spread.
constexpr int32_t kShortVibratoStart = 45, kShortVibratoPeak = 100, kVibratoSpread = 15;
constexpr int32_t kLongVibratoPeak = 115, kLongVibratoSpread = 12;
// Share of the vibrating time, in percent, that the rise to the peak takes; the rest is the fall
// back to 0.
constexpr int32_t kVibratoRisePercent = 27, kVibratoRiseSpread = 8;
// The pressure value reached at the end of a vibrating sound, starting from 0 where the vibrato
// sets in.
constexpr int32_t kVibratoPressure = 50;
// Difference in controller value from which the automatic curve setting counts a ramp as wide.
constexpr int32_t kWideRamp = 39;
constexpr uint32_t kArcSpan = 0x40000;
// The phrase's technique curve: how quickly the controller level follows the mark level.
constexpr int16_t kCrescendoCurveAutomatic = 1, kCrescendoCurveCubic = 2, kCrescendoCurveQuadratic = 3,
                  kCrescendoCurveLinear = 4;

// A record can carry dynamic bits and still be a span, so the span bit is ruled out as well.
bool IsDynamicMark(const Marking& m) {
    return (m.flags & MarkingFlag::kDynamicMask) && !(m.flags & MarkingFlag::kSpan);
}

bool IsSpan(const Marking& m) {
    return (m.flags & MarkingFlag::kSpan) != 0;
}

// End measure 0 stands for no end, which relies on score measures not using the number 0.
bool HasEnd(const Marking& m) {
    return m.endMeasure != 0;
}

ScorePoint StartOf(const Marking& m) {
    return {m.measure, m.position};
}

// A record without an end is treated as a single point, so callers can compare and measure ends
// without testing for one first.
ScorePoint EndOf(const Marking& m) {
    return HasEnd(m) ? ScorePoint{m.endMeasure, m.endPosition} : StartOf(m);
}

void SetEnd(Marking& m, ScorePoint p) {
    m.endMeasure = p.measure;
    m.endPosition = p.position;
}

void SetEffectEnd(Marking& m, ScorePoint p) {
    m.effectEndMeasure = p.measure;
    m.effectEndPosition = p.position;
}

// Uses the same sentinel as HasEnd. ResolveSpanEnd resets the effect end to measure 0, and
// ResolveSpanLevels later fills in those still unset.
bool HasEffectEnd(const Marking& m) {
    return m.effectEndMeasure != 0;
}

// The approaches in which loudness comes from a controller curve over the whole phrase. They use
// LevelCurve's sine shape and receive opening events even when the phrase has no span.
bool ControllerMode(int16_t mode) {
    return mode == Approach::kModulation || mode == Approach::kExpressionOnly;
}

// Converts the preference from percent to levels, rounding down: 50 percent gives 30 levels and 33
// percent gives 19.
int32_t FirstEmphasis(const PerformanceScore& score) {
    return score.prefSet.block.autoExpressionEmphasis * kEmphasisScale / 100;
}

// The same conversion for written hairpin pairs; StepLevel also bases its inside, larger,
// phrase-end and plain diminuendo steps on it.
int32_t PairEmphasis(const PerformanceScore& score) {
    return score.prefSet.block.hairpinPairEmphasis * kEmphasisScale / 100;
}

int32_t Distance(const PerformanceScore& score, ScorePoint a, ScorePoint b) {
    return score.Distance(a.measure, a.position, b.measure, b.position);
}

// `amount` before the point; from a point that close to its bar line, `amount` before the previous measure's end.
ScorePoint Before(const PerformanceScore& score, ScorePoint p, int32_t amount) {
    // A position equal to the amount already goes back a measure. With amount 16, position 10 in
    // measure 5 becomes 4080 of measure 4 if that measure lasts 4096. In the region's first
    // measure the result stops at 0. No more than one measure is crossed, so the amount must be
    // shorter than the previous measure.
    if (p.position > amount || p.measure <= score.region.startMeasure)
        return {p.measure, std::max(p.position - amount, 0)};
    const auto previous = static_cast<int16_t>(p.measure - 1);
    return {previous, score.MeasureDuration(previous) - amount};
}

// `amount` after the point, moved on into the measures that follow.
ScorePoint After(const PerformanceScore& score, ScorePoint p, int32_t amount) {
    p.position += amount;
    // A measure of zero length ends the loop, which could otherwise run on without reducing the
    // position. In the region's last measure the excess is kept, so the returned position can lie
    // beyond that measure's end. With measures of 4096, position 4000 plus 200 becomes 104 in the
    // next one.
    while (p.measure < score.region.endMeasure && p.position >= score.MeasureDuration(p.measure) &&
           score.MeasureDuration(p.measure) > 0) {
        p.position -= score.MeasureDuration(p.measure);
        ++p.measure;
    }
    return p;
}

void AddSpan(PerformanceScore& score, int16_t slot, ScorePoint from, ScorePoint to, uint32_t flags) {
    Marking span;
    span.slot = slot;
    span.measure = from.measure;
    span.position = from.position;
    SetEnd(span, to);
    // The span bit is added here, so callers pass just the direction and the kind. The end must be
    // set before it is normalized, and normalized before the record goes into the list.
    span.flags = flags | MarkingFlag::kSpan;
    NormalizeMarkingEnd(score, span);
    InsertMarkingRecord(score, span);
}

// The long note sounding at the point is let go earlier, so that the level change that follows is heard clearly.
void ReleaseEarlier(PerformanceScore& score, int16_t slot, ScorePoint at) {
    // Zero or less means that nothing sounds at the point, and nothing is changed.
    const int32_t first = NearestSoundingNote(score, slot, at.measure, at.position, true);
    if (first <= 0)
        return;
    const PerfNote& note = score.GetNote(first);
    // Notes of 512 or shorter must stop here, because the formula below would turn negative and
    // lengthen them. A note in the middle of a legato keeps its full length so that the line is
    // not broken.
    if (note.duration <= kLongNote || (note.noteFlags & NoteFlag::kLegatoMiddle))
        return;
    const auto shift = static_cast<int16_t>(kReleaseBase - kReleaseScale / note.duration);
    // The entries from the first up to the next entry form one chord and are shortened together.
    // The shift adds to what is already there, so a second call on the same chord shortens it
    // further.
    for (int32_t k = first; k < NextEntry(score, first); ++k)
        score.NoteAt(k).stopShift = static_cast<int16_t>(score.NoteAt(k).stopShift - shift);
}

// The span's length in tenths of a second at the tempo of its start.
int32_t SpanTenths(const PerformanceScore& score, const Marking& span) {
    // A tempo of zero or less gives 0, which StepLevel takes as no length given. A span of 2 *
    // kTempoUnit at tempo 120 gives 1200 / 120 = 10 tenths.
    const int32_t tempo = TempoAt(score, span.measure, span.position, false);
    return tempo > 0 ? span.span * 600 / (tempo * kTempoUnit) : 0;
}

// The index of the nearest earlier span of the same slot, else the index itself.
int32_t PreviousSpan(const PerformanceScore& score, int32_t index) {
    const int16_t slot = score.markings[static_cast<size_t>(index)].slot;
    for (int32_t k = index - 1; k >= 0; --k) {
        const Marking& m = score.markings[static_cast<size_t>(k)];
        // Markings of one slot stand together, so the first record of another slot ends the
        // search. Callers recognise "none found" by getting their own index back.
        if (m.slot != slot)
            break;
        if (IsSpan(m))
            return k;
    }
    return index;
}

// The entry before note i's chord in its slot and layer (from the previous measure when the chord starts its
// layer) is a sounding note.
bool PrecededByNote(const PerformanceScore& score, int32_t i) {
    const PerfNote& note = score.GetNote(i);
    if (note.layer < 0 || note.layer >= kLayers)
        return false;
    const LayerRange& range = score.GetCell(note.slot, note.measure).layers[note.layer];
    int32_t before = i - 1;
    // The entry before the chord lies outside the layer's range when the chord opens its layer;
    // the last entry of the same layer one measure earlier is used then.
    if (before < range.firstNote || before <= 0) {
        if (note.measure <= score.region.startMeasure)
            return false;
        before = score.GetCell(note.slot, static_cast<int16_t>(note.measure - 1)).layers[note.layer].lastNote;
    }
    if (before <= 0 || before >= score.NoteCount())
        return false;
    const PerfNote& previous = score.GetNote(before);
    // The entry found through the neighbouring index is checked again for slot and layer. A rest
    // or a silent chord does not count as a note before.
    return previous.slot == note.slot && previous.layer == note.layer && IsNoteEntry(previous) &&
           score.ChordSounds(before);
}

// The sound of note i's chord runs on into the point rather than starting there: the note starts before it, is
// tied from the note before, or was moved well before it (a slide that starts on the note before).
bool HeldInto(const PerformanceScore& score, int32_t i, ScorePoint at) {
    const PerfNote& note = score.GetNote(i);
    return note.measure != at.measure || note.position != at.position || ChordTiedBack(score, i) ||
           note.startShift <= -kSlidStart;
}

// Without a dynamic mark in force there is no mark level to scale against, so the level is passed
// through unchanged.
int16_t ValueOf(const Marking* mark, int16_t level, int16_t top, int16_t base, const Marking& phrase) {
    return mark && (mark->flags & MarkingFlag::kDynamic) ? LevelCurve(level, top, base, phrase) : level;
}

// Every note of the slot inside the phrase, stretch by stretch from the mark on (a stretch runs to the next dynamic
// mark of the slot), with the level of the stretch's mark.
template <typename Visit> void WalkStretches(PerformanceScore& score, const Marking& ph, int32_t mark, Visit visit) {
    // Callers must pass a valid index of zero or more. Notes before the first mark, or outside the
    // phrase, are not visited. If p stands in measure 1, f opens measure 3 and the phrase covers
    // measures 2 to 4, the notes of measure 2 come with p's level and the later ones with f's.
    const auto& list = score.markings;
    const ScorePoint phStart = StartOf(ph), phEnd{ph.endMeasure, ph.endPosition};
    for (size_t k = static_cast<size_t>(mark); k < list.size();) {
        const Marking& from = list[k];
        if (from.slot != ph.slot || !PointBefore(StartOf(from), phEnd))
            return;
        size_t next = k + 1;
        // Spans and other records without the dynamic bit do not end a stretch.
        while (next < list.size() && list[next].slot == ph.slot && !(list[next].flags & MarkingFlag::kDynamic))
            ++next;
        const bool last = next >= list.size() || list[next].slot != ph.slot;
        // The last stretch is given an end in the measure after the region, so that no remaining
        // note of the phrase falls outside it.
        const ScorePoint to =
            last ? ScorePoint{static_cast<int16_t>(score.region.endMeasure + 1), 0} : StartOf(list[next]);
        // Only the phrase's own cells hold its notes.
        for (int16_t m = ph.measure; m <= ph.endMeasure && m <= score.region.endMeasure; ++m)
            for (const LayerRange& range : score.GetCell(ph.slot, m).layers) {
                if (range.firstNote <= 0 || range.lastNote < range.firstNote)
                    continue;
                for (int32_t i = range.firstNote; i <= range.lastNote; ++i) {
                    PerfNote& note = score.NoteAt(i);
                    const ScorePoint at{note.measure, note.position};
                    // Starts count as inside and ends as outside, for the stretch and the phrase
                    // alike. A note standing exactly on a mark therefore belongs to that mark, and
                    // no note is visited twice.
                    if (note.slot != ph.slot || !IsNoteEntry(note) || PointBefore(at, StartOf(from)) ||
                        !PointBefore(at, to) || PointBefore(at, phStart) || !PointBefore(at, phEnd))
                        continue;
                    visit(note, from.level);
                }
            }
        if (last)
            return;
        k = next;
    }
}

} // namespace

// Both expression approaches use the same controller. A result of 0 means the approach has none,
// and SpanCurve then draws nothing.
int16_t ControllerKindOf(int16_t mode) {
    switch (mode) {
    case Approach::kVolume:
        return ContinuousKind::kVolume;
    case Approach::kModulation:
        return ContinuousKind::kModulation;
    case Approach::kExpression:
    case Approach::kExpressionOnly:
        return ContinuousKind::kExpression;
    default:
        return 0;
    }
}

// Maps a level to a controller or volume value by one of two curves. The controller approaches use
// a sine-shaped rise from 1 at level 10 to 127 at level 127, independent of top and base. The
// others follow the power 1.5, scaled so that the phrase's top level lands on the base value.
int16_t LevelCurve(int32_t x, int32_t top, int32_t base, const Marking& ph) {
    x = std::min(x, kTopLevel);
    top = std::min(top, kTopLevel);
    if (x <= 0 || top <= 0)
        return kMiddleLevel;
    double r;
    if (ControllerMode(ph.mode)) {
        if (x < kSilentMark)
            return 0;
        // In a phrase record endLevel holds the number of the technique curve, not a level.
        const int16_t d = ph.endLevel <= 0 || ph.endLevel > 31 ? kStraightCurve : ph.endLevel;
        // In single precision, as the curve's own pi.
        const float t = static_cast<float>(x - kSilentMark) / 117.0f;
        const auto e = static_cast<float>(kCurveExponents[d - 1]);
        // The lower limit of 1 keeps level 10 apart from the levels below it, which give 0. At
        // level 127, t is 1 and the sine is 1, so the result is 127.
        r = std::max(1.0f, (std::sin((std::pow(t, e) - 0.5f) * kPi) + 1) * kTopLevel / 2);
    } else {
        // With top 100 and base 100, level 25 gives (80 / 1000) * 125 + 20 = 30, and level 100
        // gives the base itself. A level above the top goes beyond the base.
        r = (base - kLowestLevelCurve) / std::pow(top, 1.5) * std::pow(x, 1.5) + kLowestLevelCurve;
    }
    return static_cast<int16_t>(r);
}

// Moves a level up or down by an emphasis chosen from the span's flags. The first matching branch
// wins, so a paired crescendo comes before the inside, larger and phrase-end cases, and the plain
// diminuendo comes last. `count` is the span's length in tenths of a second, 0 for unknown; `i` is
// the span's index, needed for the phrase-end case alone.
int16_t StepLevel(PerformanceScore& score, int32_t v, uint32_t flags, int32_t count, int32_t i) {
    v = std::clamp(v, 0, kTopLevel);
    const int32_t e1 = FirstEmphasis(score), e2 = PairEmphasis(score);
    const int16_t mood = score.settings.mood;
    float e = 0;
    int32_t d = 0;
    // Adds a random amount whose limit is the mood's percentage of the step; at mood 0 the limit
    // is 0. It runs after the scaling, so the variation stays in proportion to the final step.
    auto shrink = [&] { e += static_cast<float>(score.Random(static_cast<int32_t>(-(mood * e) / 100))); };
    const bool crescendo = (flags & MarkingFlag::kCrescendo) != 0;
    // An automatic pair takes its size from the automatic expression preference and a written pair
    // from the hairpin pair preference.
    if ((flags & MarkingFlag::kPair) && crescendo) {
        e = static_cast<float>((flags & MarkingFlag::kAutomatic) ? e1 : e2);
        if (flags & MarkingFlag::kStepHalf)
            e /= 2;
        if (count != 0) {
            // Short swells rise less. Up to 2 tenths the step is halved; from 3 to 15 tenths it is
            // multiplied by (22 + 2 * count) / 54; from 16 on it is whole. A step of 27 over 10
            // tenths becomes 27 * 42 / 54 = 21.
            if (2 * count < 5) {
                e /= 2;
            } else if (2 * count < 32) {
                const float unit = e / 54;
                e = 2 * static_cast<float>(count) * unit + (e - 32 * unit);
            }
        }
        if (flags & MarkingFlag::kPoco)
            e = e * 2 / 3;
        if (flags & MarkingFlag::kMolto)
            e = e * 3 / 2;
        if ((flags & MarkingFlag::kStepSmaller) && (flags & MarkingFlag::kAutomatic))
            e /= 2;
        shrink();
    } else if (flags & MarkingFlag::kInsidePrevious) {
        // A span nested in another moves by half the pair emphasis, which leaves the outer span as
        // the main change.
        if (crescendo) {
            e = static_cast<float>(e2 / 2);
            shrink();
        } else {
            e = static_cast<float>(-e2 / 2);
        }
    } else if (flags & MarkingFlag::kStepLarger) {
        e = static_cast<float>(e2 + 8);
        shrink();
    } else if (flags & MarkingFlag::kToPhraseEnd) {
        const bool inRange = i >= 0 && static_cast<size_t>(i) < score.markings.size();
        const Marking* span = inRange ? &score.markings[static_cast<size_t>(i)] : nullptr;
        // In the controller approaches a fall to the phrase's end depends on the height it starts
        // from: above level 50 it takes 5/4 of the pair emphasis, at 50 or below a step as large
        // as the level itself.
        if (span && ControllerMode(span->mode)) {
            const Marking* before = nullptr;
            // For a phrase-end span prevMark holds the index of the span before it, not of a mark,
            // so `before` is the rising half of the pair.
            if ((flags & MarkingFlag::kPair) && span->prevMark >= 0 &&
                static_cast<size_t>(span->prevMark) < score.markings.size())
                before = &score.markings[static_cast<size_t>(span->prevMark)];
            // The rise of the swell is taken back on top of the usual fall. With a pair emphasis
            // of 30, a swell from 64 to 85 gives -37 - 21 = -58, and the final formula brings 85
            // down to 38.
            if (before)
                e = before->startLevel > 50 ? static_cast<float>(-(e2 * 5) / 4 - (v - before->startLevel))
                                            : static_cast<float>(-v);
            else
                e = v > 50 ? static_cast<float>(-(e2 * 5) / 4) : static_cast<float>(-v);
        } else {
            e = static_cast<float>(-(e2 * 5) / 4);
        }
    } else if (flags & MarkingFlag::kDiminuendo) {
        e = static_cast<float>(-e2);
        // The extra 10 is added after the molto or poco scaling, so it is the same for every plain
        // diminuendo.
        d = 10;
        if (flags & MarkingFlag::kMolto)
            e = e * 3 / 2;
        else if (flags & MarkingFlag::kPoco)
            e = e * 2 / 3;
    }
    const float root = std::sqrt(static_cast<float>(kTopLevel));
    // The step is scaled by the square root of the room left in its direction, so it shrinks near
    // the ends of the scale. From 64 a rise of 30 gives 64 + 30 * 7.94 / 11.27, about 85; a plain
    // fall of 30 plus 10 gives 64 - 40 * 8 / 11.27, about 36.
    float r = e >= 0 ? static_cast<float>(v) + e / root * std::sqrt(static_cast<float>(kTopLevel - v))
                     : static_cast<float>(v) -
                           (std::fabs(e) + static_cast<float>(d)) / root * std::sqrt(static_cast<float>(v));
    auto result = std::clamp(static_cast<int32_t>(std::floor(r + 0.5f)), 0, kTopLevel);
    // A crescendo whose flags match no branch has a step of 0; from 64 it still goes to 65, so the
    // span has a direction.
    if (result == v)
        result = crescendo && result < kTopLevel ? v + 1 : v - 1;
    return static_cast<int16_t>(std::clamp(result, 0, kTopLevel));
}

// Settles the span's end, its links and its length, and reports in `out` what follows it. The
// result is the index where the walk stopped, which may be a mark, a record of another slot or one
// past the phrase, or the span itself at the end of the list. Callers must check which. It may
// also change the flags of the following span.
int32_t ResolveSpanEnd(PerformanceScore& score, int32_t s, const Marking& ph, uint32_t& out) {
    auto& list = score.markings;
    out = 0;
    const ScorePoint phEnd{ph.endMeasure, ph.endPosition};
    Marking* span = &list[static_cast<size_t>(s)];
    const bool open = (span->flags & MarkingFlag::kOpen) != 0;
    // Clears the effect end of an earlier resolution; ResolveSpanLevels fills one in if it is
    // still unset.
    SetEffectEnd(*span, {0, 0});
    int32_t follower = -1, stop;
    size_t k = static_cast<size_t>(s) + 1;
    for (; k < list.size(); ++k) {
        Marking& m = list[k];
        span = &list[static_cast<size_t>(s)];
        if (m.slot != span->slot || !PointBefore(StartOf(m), phEnd)) {
            out |= SpanEnd::kNothingFollows;
            if (m.slot == span->slot) {
                // A mark just past the phrase can still be the goal of the span. Within 1024 of
                // the span's end, the end is moved onto the mark and the span counts as followed.
                if (IsDynamicMark(m) && Distance(score, EndOf(*span), StartOf(m)) <= kMarkReach) {
                    out &= ~SpanEnd::kNothingFollows;
                    SetEnd(*span, EndOf(m));
                    SetEffectEnd(*span, EndOf(m));
                }
                if (m.flags & MarkingFlag::kAccentFallback)
                    out &= ~SpanEnd::kNothingFollows;
            }
            break;
        }
        // The first dynamic mark ends the walk, even when it stands inside the span. An open span
        // without an end takes the mark as its end.
        if (IsDynamicMark(m)) {
            if (open && !HasEnd(*span)) {
                SetEnd(*span, EndOf(m));
                SetEffectEnd(*span, EndOf(m));
            }
            break;
        }
        // Later spans are passed over, but the walk goes on past the first one because a dynamic
        // mark further along may still supply the target level.
        if (!IsSpan(m) || follower >= 0)
            continue;
        // The first span after this one decides how the two meet.
        follower = static_cast<int32_t>(k);
        const bool spanRises = (span->flags & MarkingFlag::kCrescendo) != 0;
        const bool otherRises = (m.flags & MarkingFlag::kCrescendo) != 0;
        out |= otherRises ? SpanEnd::kCrescendoFollows : 0;
        out |= (m.flags & MarkingFlag::kDiminuendo) ? SpanEnd::kDiminuendoFollows : 0;
        if (open) {
            // An open span absorbs a follower in the same direction: it takes over the end, and
            // the follower loses its span bit, so later walks no longer treat it as a span.
            if (spanRises == otherRises) {
                SetEnd(*span, EndOf(m));
                SetEffectEnd(*span, EndOf(m));
                m.flags &= ~MarkingFlag::kSpan;
            } else {
                // Against the opposite direction the open span runs up to the follower's start. A
                // rise followed by a fall becomes a pair, which StepLevel and the diminuendo
                // branch treat as one swell.
                SetEnd(*span, StartOf(m));
                if (spanRises) {
                    span->flags |= MarkingFlag::kPair;
                    m.flags |= MarkingFlag::kPair;
                }
            }
        } else {
            // Overlapping spans are separated. If this one ends at 2048 and the follower runs from
            // 1536 to 4096 in the same measure, the end moves back to 1520. This comes before the
            // next test, which compares the ends as they now stand.
            if (!PointBefore(EndOf(*span), StartOf(m)) && PointBefore(EndOf(*span), EndOf(m)))
                SetEnd(*span, Before(score, StartOf(m), kBarMargin));
            // A follower that ends at or after this span's end carries the music on. One that ends
            // sooner lies within this span and is marked as nested, which gives it a smaller step.
            if ((m.flags & MarkingFlag::kOpen) || !PointBefore(EndOf(m), EndOf(*span)))
                out |= SpanEnd::kFollowerReaches;
            else
                m.flags |= MarkingFlag::kInsidePrevious;
            if (spanRises && !otherRises) {
                span->flags |= MarkingFlag::kPair;
                m.flags |= MarkingFlag::kPair;
            }
        }
        span->nextMark = follower;
        // Measured after the end may have been moved, so a separated overlap counts as close.
        if (Distance(score, EndOf(*span), StartOf(m)) <= kCloseGap)
            out |= SpanEnd::kFollowerClose;
    }
    if (k >= list.size())
        out |= SpanEnd::kNothingFollows;
    // Kept within the list so that the caller can index it directly. When the span is the last
    // record the result equals `s`, which the caller reads as no following mark.
    stop = static_cast<int32_t>(std::min(k, list.size() - 1));
    span = &list[static_cast<size_t>(s)];
    // A crescendo whose record directly follows an accent's in the same slot takes over the accent
    // flag, and its peak is then chosen by the accent rule.
    if ((span->flags & MarkingFlag::kCrescendo) && s > 0) {
        const Marking& before = list[static_cast<size_t>(s) - 1];
        if (before.slot == span->slot && (before.flags & MarkingFlag::kAccentFallback))
            span->flags |= MarkingFlag::kAccentFallback;
    }
    // What followed within the phrase: the first span after this one, else the dynamic mark the walk stopped at.
    int32_t next = follower;
    // With no following span, the mark the walk stopped at counts, but not when it belongs to
    // another slot or lies past the phrase.
    if (next < 0 && k < list.size() && list[k].slot == span->slot && PointBefore(StartOf(list[k]), phEnd))
        next = static_cast<int32_t>(k);
    // A span with no end inside the phrase is closed at the phrase's end. The flag set here makes
    // StepLevel use the larger phrase-end fall. A span that already ends earlier keeps its end.
    if (next < 0 || open) {
        if (!HasEnd(*span) || !PointBefore(EndOf(*span), phEnd)) {
            out |= SpanEnd::kNothingFollows;
            SetEnd(*span, phEnd);
            span->flags |= MarkingFlag::kToPhraseEnd;
        }
    } else {
        const ScorePoint following = StartOf(list[static_cast<size_t>(next)]);
        const int32_t gap = Distance(score, EndOf(*span), following);
        if (gap >= kCloseGap)
            out |= SpanEnd::kNothingFollows;
        // A span whose follower carries on beyond its end is not stretched; its end stays where
        // the comparison above left it.
        if (gap <= kShortGap && !(out & SpanEnd::kFollowerReaches)) {
            // The hairpin ends where the music breaks before what follows, else just before it.
            Marking between = *span;
            // Two copies mark out the gap from the span's end to the follower's start for the
            // search for a rest, so the records in the list are not changed by it.
            between.measure = EndOf(*span).measure;
            between.position = EndOf(*span).position;
            Marking until = list[static_cast<size_t>(next)];
            SetEnd(until, following);
            const int32_t rest = FirstRestInSpan(score, between, until);
            SetEnd(*span, rest > 0 ? ScorePoint{score.GetNote(rest).measure, score.GetNote(rest).position}
                                   : Before(score, following, kBarMargin));
        }
    }
    // The length is taken last, once the end is final. The slope, the length in tenths and the
    // length rules of the curve depend on it.
    span->span = Distance(score, StartOf(*span), EndOf(*span));
    span->velocityBonus = 0;
    return stop;
}

namespace {

// A sustained sound of layer 0: a long note, or a chain of tied chords.
struct SustainedRun {
    // Start of the first chord and end of the last one tied to it. The length is the sum of the
    // chords' durations, and the two flags come from the first note alone.
    ScorePoint start, end;
    int32_t length = 0;
    bool marked = false, ornamented = false;
};

// Which notes start or carry a run.
struct RunRules {
    // A run starts at a note longer than this (or a marked note, or a chord tied on).
    int32_t longerThan = 0;
    // No run starts in a measure a span covers, and a running chain ends there.
    bool spanCells = false;
    // Notes passed over without ending a run.
    bool (*passOver)(const PerfNote&) = nullptr;
};

// The mean of the tempos at the phrase's two ends, at least 1.
int32_t PhraseTempo(const PerformanceScore& score, const Marking& ph) {
    // The lower limit of 1 matters because callers divide by the result.
    return std::max<int32_t>(
        (TempoAt(score, ph.measure, ph.position, false) + TempoAt(score, ph.endMeasure, ph.endPosition, false)) / 2, 1);
}

// Calls onRun once for each run whose head lies inside the phrase, in score order. A run is
// reported when its last tie ends or when something cuts it off.
template <typename OnRun>
void WalkSustainedRuns(PerformanceScore& score, const Marking& ph, const RunRules& rules, OnRun onRun) {
    const ScorePoint phStart = StartOf(ph), phEnd{ph.endMeasure, ph.endPosition};
    SustainedRun run;
    bool running = false;
    // Does nothing when no run is open, so it can be called at every possible break without
    // reporting a run twice.
    auto finish = [&] {
        if (running)
            onRun(run);
        running = false;
    };
    for (int16_t m = ph.measure; m <= ph.endMeasure && m <= score.region.endMeasure; ++m) {
        const bool covered = rules.spanCells && (score.CellFlags(m, ph.slot) & kSpanCovered) != 0;
        // A covered measure ends a chain that is tied into it, and the test further down keeps a
        // new run from starting there.
        if (covered)
            finish();
        const LayerRange range = score.GetCell(ph.slot, m).layers[0];
        for (int32_t i = range.firstNote; i > 0 && i <= range.lastNote; i = NextEntry(score, i)) {
            const PerfNote& note = score.GetNote(i);
            const ScorePoint at{m, note.position};
            if (PointBefore(at, phStart) || !PointBefore(at, phEnd))
                continue;
            // Tested before the check for rests, so an entry passed over neither ends a run nor
            // adds to its length.
            if (rules.passOver(note))
                continue;
            // A rest or a chord that does not sound breaks the chain.
            if (!IsNoteEntry(note) || !score.ChordSounds(i)) {
                finish();
                continue;
            }
            const bool forward = ChordTiedForward(score, i);
            const ScorePoint end{m, note.position + note.duration};
            // A chord tied back extends the open run. If no run is open, for instance because the
            // tie began before the phrase, the chord goes on to be judged as a possible start.
            if (running && ChordTiedBack(score, i)) {
                run.length += note.duration;
                run.end = end;
                if (!forward)
                    finish();
                continue;
            }
            finish();
            // A short note may still start a run when it is tied on, since the chain can become
            // long enough. The callers judge the total sounding time.
            if (covered || !(note.duration > rules.longerThan || (note.noteFlags & kMarkedNote) || forward))
                continue;
            run = SustainedRun{at, end, note.duration, (note.noteFlags & kMarkedNote) != 0,
                               (note.noteFlags & NoteFlag::kOrnamented) != 0};
            running = true;
            if (!forward)
                finish();
        }
    }
    // Reports a chain that is still tied on when the phrase ends.
    finish();
}

bool GeneratedNote(const PerfNote& note) {
    return (note.noteFlags & NoteFlag::kGenerated) != 0;
}

// Harmonics and notes the user's own data shortens keep their vibrato as written.
bool NoVibratoNote(const PerfNote& note) {
    return GeneratedNote(note) || HasMarkCode(note, kHarmonicNoteCode) ||
           (note.passFlags & PassFlag::kShortenedByOwnData);
}

} // namespace

// Inserts automatic spans for the long sounds of the phrase that lie in measures without a span.
// The result is true if at least one rise and fall was made; a closing diminuendo alone does not
// count.
bool AutoSwell(PerformanceScore& score, Marking& ph) {
    const ScorePoint phEnd{ph.endMeasure, ph.endPosition};
    const int32_t tempo = PhraseTempo(score, ph);
    bool made = false;
    WalkSustainedRuns(score, ph, {kSwellLength, true, GeneratedNote}, [&](const SustainedRun& run) {
        // Rounded to the nearest tenth: a run of 4 * kTempoUnit at tempo 120 lasts 2400 / 120 = 20
        // tenths.
        const auto tenths = static_cast<int32_t>(std::floor(run.length * 600.0 / (tempo * kTempoUnit) + 0.5));
        if (tenths <= kSwellTenths && !run.marked)
            return;
        // Neither point being before the other means that the run ends exactly at the phrase's
        // end.
        const bool dying = !PointBefore(run.end, phEnd) && !PointBefore(phEnd, run.end) &&
                           run.start.measure == ph.measure &&
                           (score.prefSet.block.playbackOptions & kLongEndingDiminuendo);
        if (dying) {
            AddSpan(score, ph.slot, run.start, Before(score, run.end, 1),
                    MarkingFlag::kAutomatic | MarkingFlag::kDiminuendo);
        } else {
            // Distance from the run's start to the peak: about 62 percent with strong swing, the
            // middle for runs under three quarters, and about 38 percent for longer ones, so that
            // a long sound falls more slowly than it rises.
            int32_t q;
            if (score.settings.swing > 511)
                q = run.length * (62 + score.Random(-7)) / 100;
            else if (run.length < 3 * kQuarter)
                q = run.length / 2;
            else
                q = run.length * (38 + score.Random(-5)) / 100;
            // Both halves carry the pair and automatic bits from the start, so StepLevel sizes the
            // rise by the automatic preference and the fall can return to the level where the rise
            // began. An ornamented sound swells half as much.
            const uint32_t kind =
                MarkingFlag::kPair | MarkingFlag::kAutomatic | (run.ornamented ? MarkingFlag::kStepHalf : 0);
            const ScorePoint peak = After(score, run.start, q);
            AddSpan(score, ph.slot, run.start, peak, kind | MarkingFlag::kCrescendo);
            AddSpan(score, ph.slot, peak, After(score, run.start, run.length - kSwellTail),
                    kind | MarkingFlag::kDiminuendo);
            made = true;
        }
        // Tells PhraseCurve to balance key velocities against the curve if it does not even out
        // the attacks.
        ph.flags |= MarkingFlag::kPhraseMeetsSpan;
    });
    return made;
}

// Draws modulation and pressure for the long sounds of a solo string line. In the expression-only
// approach levels are played through expression, which leaves modulation free for the vibrato.
void AutoVibrato(PerformanceScore& score, const Marking& ph) {
    if (!(score.prefSet.block.playbackOptions & PlaybackOption::kAutomaticVibrato) ||
        !PlaysSoloStringLibrary(score.SlotInstrument(ph.slot)) || ph.mode != Approach::kExpressionOnly)
        return;
    const int32_t tempo = PhraseTempo(score, ph);
    WalkSustainedRuns(score, ph, {kVibratoLength, false, NoVibratoNote}, [&](const SustainedRun& run) {
        const auto hundredths = static_cast<int32_t>(std::floor(run.length * 6000.0 / (tempo * kTempoUnit) + 0.5));
        // A marked sound gets its vibrato however short it is.
        if (hundredths <= kVibratoHundredths && !run.marked)
            return;
        int32_t from, peak, delay = 0;
        uint32_t rise;
        if (hundredths < kLateVibratoHundredths) {
            // A short sound vibrates at once, from a warm start.
            from = kShortVibratoStart + score.Random(kVibratoSpread);
            peak = kShortVibratoPeak + score.Random(kVibratoSpread);
            rise = RampFlag::kQuadratic;
        } else {
            // A long one starts plain and lets the vibrato come in late and grow.
            from = score.Random(kVibratoSpread);
            peak = kLongVibratoPeak + score.Random(kLongVibratoSpread);
            // The wait grows with the length of the sound up to its limit: 70 hundredths wait 20,
            // and 85 or more wait 35.
            const int32_t wait = std::min(hundredths - kVibratoWaitFrom, kLongestVibratoWait);
            // Turns the wait from hundredths of a second back into score units, multiplying in 64
            // bits to avoid overflow. A wait of 35 at tempo 120 gives 35 * 120 / 6000 = 0.7 of
            // kTempoUnit.
            delay = static_cast<int32_t>(static_cast<int64_t>(wait) * kTempoUnit * tempo / 6000);
            rise = RampFlag::kCubic;
        }
        // Taken from the time left after the wait, so the peak falls inside the sound.
        const int32_t width = (run.length - delay) * (kVibratoRisePercent + score.Random(-kVibratoRiseSpread)) / 100;
        const ScorePoint onset = After(score, run.start, delay), top = After(score, run.start, delay + width);
        const ScorePoint end = After(score, run.start, run.length);
        PerfEvent e;
        e.kind = ContinuousKind::kModulation;
        e.slot = ph.slot;
        e.measure = run.start.measure;
        e.position = run.start.position;
        e.value = from;
        // Sets the starting value at the attack itself, so that the wait before a late vibrato
        // does not keep the modulation of the sound before.
        InsertContinuousEvent(score, e, 0);
        const auto ramp = [&](int16_t kind, ScorePoint a, int32_t va, ScorePoint b, int32_t vb, uint32_t curve) {
            PerfEvent r;
            r.kind = kind;
            r.slot = ph.slot;
            r.measure = a.measure;
            r.position = a.position;
            r.value = va;
            r.endMeasure = b.measure;
            r.endPosition = b.position;
            r.endValue = vb;
            r.flags = curve;
            NormalizeEventEnd(score, r);
            ContinuousRamp(score, r);
        };
        // Modulation rises to the peak and then falls to 0 at the end of the sound, while pressure
        // grows over the whole vibrating part. The second ramp starts at the point and value where
        // the first one ends.
        ramp(ContinuousKind::kModulation, onset, from, top, peak, rise);
        ramp(ContinuousKind::kModulation, top, peak, end, 0, RampFlag::kQuadratic);
        ramp(ContinuousKind::kPressure, onset, 0, end, kVibratoPressure, RampFlag::kCubic);
    });
}

// Gives levels to the spans of the phrase and stores in the phrase the mark in force at its start
// (prevMark) and its first handled span (nextMark). It may insert automatic spans and may shorten
// the phrase. The result is the highest level met, or -1 when there is no opening mark or no span.
int16_t ResolveSpanLevels(PerformanceScore& score, Marking& ph) {
    auto& list = score.markings;
    const ScorePoint phStart = StartOf(ph), phEnd{ph.endMeasure, ph.endPosition};
    const bool sustaining = (score.SlotInstrument(ph.slot).familyWord & Family::kSustaining) != 0;
    // Swells are drawn where a curve can carry them: after a mark, or through the controller approaches.
    if ((score.settings.optionFlags & Option::kAutomaticExpression) && sustaining &&
        (MarkingLevelAt(score, ph.measure, ph.slot, ph.position) >= 0 || ControllerMode(ph.mode))) {
        for (const Marking& m : list) {
            if (m.slot != ph.slot || !(m.flags & MarkingFlag::kSpanFlags) || !HasEnd(m))
                continue;
            if (!PointBefore(StartOf(m), phEnd))
                break;
            // Whole measures are flagged, so a span touching part of a measure keeps automatic
            // swells out of all of it.
            for (int16_t c = m.measure; c <= m.endMeasure; ++c)
                score.MarkCell(c, ph.slot, kSpanCovered);
        }
        // A phrase that reaches no further than the next measure goes to AutoSwell without this
        // check; covered measures are still left out there.
        bool uncovered = ph.measure >= ph.endMeasure - 1;
        for (int16_t c = ph.measure; c <= ph.endMeasure && !uncovered; ++c)
            uncovered = !(score.CellFlags(c, ph.slot) & kSpanCovered);
        if (uncovered)
            AutoSwell(score, ph);
    }
    // `v` is the level in force and moves on with the marks and with some span ends. `top`
    // collects the highest level, and `lastMark` is the mark the phrase opens from, -1 for none.
    int32_t v = kMiddleLevel, top = -1, lastMark = -1, handled = 0;
    int16_t lastEndLevel = -1;
    std::vector<int32_t> handledSpans;
    for (size_t k = 0; k < list.size(); ++k) {
        if (list[k].slot < ph.slot)
            continue;
        if (list[k].slot > ph.slot || !PointBefore(StartOf(list[k]), phEnd))
            break;
        if (IsDynamicMark(list[k])) {
            const Marking& mark = list[k];
            // After at least one span, a mark more than 20 levels from the last arrival cuts the
            // phrase just before it. A hairpin ending at 80 followed by a mark of 50 does so; a
            // mark of 60 does not. The remaining markings are then left to a later phrase.
            if (handled > 0 && (ph.mode == Approach::kVolume || ph.mode == Approach::kExpression) &&
                PointBefore(phStart, StartOf(mark)) && std::abs(mark.level - lastEndLevel) > kCutDifference) {
                // A mark far from where the hairpin arrived begins a new phrase.
                SetEnd(ph, Before(score, StartOf(mark), 1));
                break;
            }
            v = mark.level;
            // Later marks in the phrase change `v` but not the opening mark, which has to stand at
            // or before the phrase's start.
            if (handled == 0 && !PointBefore(phStart, StartOf(mark)))
                lastMark = static_cast<int32_t>(k);
        } else if (IsSpan(list[k]) && !(list[k].flags & MarkingFlag::kCurveMade) &&
                   !PointBefore(EndOf(list[k]), phStart)) {
            // The starting level, the mark and the approach must be stored before ResolveSpanEnd
            // and StepLevel run, since StepLevel reads them through the span's index.
            list[k].startLevel = static_cast<int16_t>(v);
            list[k].prevMark = lastMark;
            list[k].mode = ph.mode;
            uint32_t out = 0;
            const auto index = static_cast<int32_t>(k);
            const int32_t follow = ResolveSpanEnd(score, index, ph, out);
            const Marking& next = list[static_cast<size_t>(follow)];
            // `h` is the level to arrive at: that of the dynamic mark the walk stopped at, else
            // the level already in force.
            const int32_t h = follow != index && IsDynamicMark(next) && next.slot == ph.slot ? next.level : v;
            Marking& span = list[k];
            const Marking* following = span.nextMark >= 0 && static_cast<size_t>(span.nextMark) < list.size()
                                           ? &list[static_cast<size_t>(span.nextMark)]
                                           : nullptr;
            // Up to the next marking when it comes close, else to the span's own end.
            const ScorePoint nextOrEnd =
                following && (out & SpanEnd::kFollowerClose) ? StartOf(*following) : EndOf(span);
            if (span.flags & MarkingFlag::kCrescendo) {
                if (span.flags & MarkingFlag::kInsidePrevious) {
                    // A nested rise leaves `v` alone, so the next span starts from the level
                    // outside it, and its effect stops at its own end.
                    span.endLevel = StepLevel(score, v, MarkingFlag::kCrescendo | MarkingFlag::kInsidePrevious);
                    SetEffectEnd(span, EndOf(span));
                } else if (out & SpanEnd::kCrescendoFollows) {
                    span.endLevel = StepLevel(score, v, span.flags | MarkingFlag::kStepLarger, 0, index);
                    // The level in force moves up to this span's end for an automatic follower
                    // alone.
                    if (following && (following->flags & MarkingFlag::kAutomatic))
                        v = span.endLevel;
                    if (following)
                        SetEffectEnd(span, (out & SpanEnd::kFollowerClose)
                                               ? Before(score, StartOf(*following), kEffectMargin)
                                               : After(score, EndOf(span), kEffectMargin));
                } else if (out & SpanEnd::kDiminuendoFollows) {
                    const bool nextAccent = span.nextMark >= 0 && (list[static_cast<size_t>(span.nextMark)].flags &
                                                                   MarkingFlag::kAccentFallback);
                    uint32_t flags = span.flags;
                    // An automatic swell on a staff without the solo role rises by half, which
                    // keeps accompanying staves below the soloist.
                    if ((flags & MarkingFlag::kAutomatic) &&
                        !(score.SlotInstrument(ph.slot).staffFlags & StaffRole::kSolo))
                        flags |= MarkingFlag::kStepSmaller;
                    span.endLevel = !(flags & MarkingFlag::kAutomatic) && nextAccent
                                        ? kAccentPeak
                                        : StepLevel(score, v, flags, SpanTenths(score, span), index);
                    // The diminuendo that follows reads `v` as its start, so it begins at the peak
                    // just reached.
                    v = span.endLevel;
                    if (following)
                        SetEffectEnd(span, StartOf(*following));
                } else if (span.flags & MarkingFlag::kAccentFallback) {
                    span.endLevel = static_cast<int16_t>(kAccentPeak + score.Random(-5));
                } else {
                    // Without a following mark this equals the starting level; the check below
                    // then replaces it with a real rise.
                    span.endLevel = static_cast<int16_t>(h);
                }
                // Covers a crescendo that would not rise, such as one from 90 to a mark of 50. It
                // gets a step upward of its own, and the long note at its end is shortened so that
                // the drop to the mark stands out.
                if (span.startLevel >= span.endLevel) {
                    span.endLevel = StepLevel(score, v, MarkingFlag::kCrescendo | MarkingFlag::kStepLarger);
                    ReleaseEarlier(score, ph.slot, EndOf(span));
                }
            } else {
                const int32_t p = PreviousSpan(score, index);
                Marking* previous = p != index ? &list[static_cast<size_t>(p)] : nullptr;
                const bool pairMember = previous && (span.flags & MarkingFlag::kPair);
                if (span.flags & MarkingFlag::kInsidePrevious) {
                    span.endLevel = StepLevel(score, v, span.flags, 0, index);
                    SetEffectEnd(span, EndOf(span));
                    span.velocityBonus = kInsideBonus;
                } else if (span.flags & MarkingFlag::kAccentFallback) {
                    // An accent starts above the level in force and falls back to it.
                    span.startLevel = static_cast<int16_t>(std::min<int32_t>(
                        v / 4 + span.level + score.Random(-(score.settings.mood * kAccentSpread) / 100), kTopLevel));
                    // Equal level and start level are what PlayPhraseSpans later recognises an
                    // already lifted accent by.
                    span.level = span.startLevel;
                    span.endLevel = static_cast<int16_t>(v);
                    Marking* after = span.nextMark >= 0 && static_cast<size_t>(span.nextMark) < list.size()
                                         ? &list[static_cast<size_t>(span.nextMark)]
                                         : nullptr;
                    if ((out & SpanEnd::kFollowerClose) && after && (after->flags & MarkingFlag::kDiminuendo) &&
                        HasEnd(*after) && !(after->flags & MarkingFlag::kAccentFallback)) {
                        // A written diminuendo right after the accent: the accent's fall runs through it.
                        SetEnd(span, Before(score, EndOf(*after), kAccentJoinMargin));
                        span.span = Distance(score, StartOf(span), EndOf(span));
                        after->flags &= ~MarkingFlag::kSpan;
                        span.endLevel = static_cast<int16_t>(h);
                    }
                    SetEffectEnd(span, EndOf(span));
                } else if (span.flags & MarkingFlag::kToPhraseEnd) {
                    // Here prevMark is changed to the span before, or to the span itself if there
                    // is none, because StepLevel measures the phrase-end fall against the start of
                    // that span.
                    span.prevMark = p;
                    span.endLevel = StepLevel(score, v, span.flags, 0, index);
                    SetEffectEnd(span, phEnd);
                } else {
                    // A pair after which the phrase has nothing more to aim at returns to the
                    // level its crescendo started from.
                    if (pairMember && (out & (SpanEnd::kNothingFollows | SpanEnd::kFollowerReaches)) ==
                                          (SpanEnd::kNothingFollows | SpanEnd::kFollowerReaches)) {
                        span.endLevel = previous->startLevel;
                        v = span.endLevel;
                        SetEffectEnd(span, nextOrEnd);
                    } else if ((out & (SpanEnd::kCrescendoFollows | SpanEnd::kDiminuendoFollows)) ==
                               (SpanEnd::kCrescendoFollows | SpanEnd::kDiminuendoFollows)) {
                        span.endLevel = StepLevel(score, v, MarkingFlag::kDiminuendo);
                        v = span.endLevel;
                        SetEffectEnd(span, nextOrEnd);
                    } else {
                        span.endLevel = static_cast<int16_t>(h);
                        // The fall of a pair does not stop above the point where its rise began,
                        // even if the following mark is louder.
                        if (pairMember)
                            span.endLevel = std::min(span.endLevel, previous->startLevel);
                        // What follows starts where the diminuendo arrived.
                        v = span.endLevel;
                        if (follow != index && list[static_cast<size_t>(follow)].slot == ph.slot)
                            SetEffectEnd(span, StartOf(list[static_cast<size_t>(follow)]));
                    }
                    // A swell that opens a phrase, or follows silence, starts its rise from further down; the
                    // crescendo is lowered once, by the walk that set its levels. A sound held on through the
                    // crescendo's start (tied, or slid into the note there) keeps its level: a dip would be heard.
                    const int32_t sounding =
                        previous ? NearestSoundingNote(score, ph.slot, previous->measure, previous->position, true) : 0;
                    const bool held = sounding > 0 && HeldInto(score, sounding, StartOf(*previous));
                    // The lowering needs a crescendo whose levels were set by this same walk; one
                    // resolved earlier has had its start lowered already and would sink twice.
                    if (pairMember && !held &&
                        std::find(handledSpans.begin(), handledSpans.end(), p) != handledSpans.end()) {
                        const int32_t e1 = FirstEmphasis(score);
                        int32_t start = previous->startLevel;
                        // With an automatic emphasis of 30, a swell from 64 after silence starts
                        // at 58. If it also opens the phrase exactly, 10 more are taken off and it
                        // starts at 48.
                        if (sounding <= 0 || !PrecededByNote(score, sounding))
                            start -= e1 / 5;
                        if (!PointBefore(StartOf(*previous), phStart) && !PointBefore(phStart, StartOf(*previous)))
                            start -= e1 / 3;
                        // A start below 1 would be skipped by PhraseCurve, which draws spans with
                        // positive levels, so the mark's level or 1 takes its place.
                        if (start < 1) {
                            const bool marked =
                                previous->prevMark >= 0 && static_cast<size_t>(previous->prevMark) < list.size();
                            start = marked ? list[static_cast<size_t>(previous->prevMark)].level : 1;
                        }
                        previous->startLevel = static_cast<int16_t>(start);
                        // The difference and slope were worked out when the crescendo was handled
                        // and must follow its new start.
                        previous->levelDiff = static_cast<int16_t>(previous->endLevel - previous->startLevel);
                        previous->slope = previous->span != 0 ? static_cast<float>(previous->levelDiff) /
                                                                    static_cast<float>(previous->span)
                                                              : 1;
                    }
                }
                // Covers a diminuendo that would not fall: it gets a step downward of its own
                // instead of the following mark's level.
                if (span.endLevel >= span.startLevel) {
                    const bool level = span.endLevel == span.startLevel;
                    span.endLevel = StepLevel(score, v, MarkingFlag::kDiminuendo);
                    if (level) {
                        // A diminuendo from a mark's own level falls from above it to the mark, from the note
                        // sounding where it starts.
                        if (previous && (previous->flags & MarkingFlag::kDynamicMask)) {
                            // Both levels are raised by the size of the fall. A fall from 64 to 36
                            // is 28 levels, so the span runs from 92 down to 64.
                            const int16_t rise = static_cast<int16_t>(span.startLevel - span.endLevel);
                            span.startLevel = static_cast<int16_t>(span.startLevel + rise);
                            span.endLevel = static_cast<int16_t>(span.endLevel + rise);
                        }
                        if (const int32_t at = NearestSoundingNote(score, ph.slot, span.measure, span.position, false);
                            at > 0) {
                            span.position = score.GetNote(at).position;
                            // The start has moved, so the length must be measured again before the
                            // slope is worked out from it.
                            span.span = Distance(score, StartOf(span), EndOf(span));
                        }
                    }
                    v = span.endLevel;
                    ReleaseEarlier(score, ph.slot, EndOf(span));
                }
            }
            // No branch limited this span, so notes up to 512 past the phrase keep its change.
            if (!HasEffectEnd(span))
                SetEffectEnd(span, After(score, phEnd, kUnsetEffectReach));
            span.levelDiff = static_cast<int16_t>(span.endLevel - span.startLevel);
            // A span of zero length gets slope 1, which avoids dividing by zero.
            span.slope = span.span != 0 ? static_cast<float>(span.levelDiff) / static_cast<float>(span.span) : 1;
            lastEndLevel = span.endLevel;
            handledSpans.push_back(index);
            // The first span handled is remembered, so PhraseCurve can tell whether the phrase
            // opens with it.
            if (handled++ == 0)
                ph.nextMark = index;
        }
        if (!(list[k].flags & MarkingFlag::kVolume))
            top = std::max<int32_t>(top, list[k].level);
    }
    ph.prevMark = lastMark;
    // PhraseCurve takes -1 as a sign that volume and expression phrases need no curve.
    return static_cast<int16_t>(lastMark < 0 || handled == 0 ? -1 : top);
}

// Adds the span's change to the velocity shift of the notes it reaches, in all layers. The span is
// passed by value, so the recalculated difference and slope do not touch the marking list.
void ApplySpanVelocity(PerformanceScore& score, Marking x) {
    x.levelDiff = static_cast<int16_t>(x.endLevel - x.startLevel);
    x.slope = x.span != 0 ? static_cast<float>(x.levelDiff) / static_cast<float>(x.span) : 1;
    // A level of 0 means that none is known. Using the start level makes the offset between the
    // two zero.
    if (x.level == 0)
        x.level = x.startLevel;
    const ScorePoint start = StartOf(x), end = EndOf(x);
    // Without an effect end of its own a span acts up to its end, the note there included; so does a note's own
    // shape (a bend's fade, an accent falling back), which leaves the notes after it as they are.
    const ScorePoint justAfter = After(score, end, 1);
    ScorePoint effect = HasEffectEnd(x) ? ScorePoint{x.effectEndMeasure, x.effectEndPosition} : justAfter;
    if (OwnShape(x) && PointBefore(justAfter, effect))
        effect = justAfter;
    // A later dynamic mark sets the notes' level from where it stands: the span's change is not added again.
    for (const Marking& m : score.markings)
        if (m.slot == x.slot && IsDynamicMark(m) && PointBefore(start, StartOf(m)) && PointBefore(StartOf(m), effect)) {
            effect = StartOf(m);
            break;
        }
    const int16_t lastMeasure = std::min(effect.measure, score.region.endMeasure);
    for (int layer = 0; layer < kLayers; ++layer) {
        int32_t first = 0;
        // Finds the first measure from the span's start in which the layer has notes. From there
        // the walk goes by note index and depends on a layer's notes following each other from
        // measure to measure.
        for (int16_t c = x.measure; c <= lastMeasure && first <= 0; ++c)
            first = score.GetCell(x.slot, c).layers[layer].firstNote;
        for (int32_t i = first; i > 0 && i < score.NoteCount(); ++i) {
            PerfNote& note = score.NoteAt(i);
            const ScorePoint at{note.measure, note.position};
            if (note.slot != x.slot || note.layer != layer || !PointBefore(at, effect))
                break;
            if (PointBefore(at, start) || !IsNoteEntry(note))
                continue;
            int32_t shift;
            // After the span has ended, up to the end of its effect, notes keep the full change.
            if (PointBefore(end, at)) {
                shift = x.levelDiff + x.velocityBonus;
            } else {
                const auto elapsed = static_cast<float>(score.Distance(x.measure, x.position, at.measure, at.position));
                // Inside the span the change grows with time, plus the offset from the mark's
                // level. From 64 to 94 over 1024, a note at 512 gets 15; if the mark's level is 60
                // it gets 4 more, 19 in all.
                shift = static_cast<int32_t>(std::trunc(elapsed * x.slope + static_cast<float>(x.velocityBonus) +
                                                        static_cast<float>(x.startLevel - x.level)));
                note.noteFlags |= NoteFlag::kUnderSpan;
            }
            // Adds to the shift already there, so the effects of several spans on one note
            // accumulate.
            note.velocityShift = static_cast<int16_t>(note.velocityShift + shift);
        }
    }
}

// With `play` false the phrase's spans are just noted as met, so a later call does not play them
// either.
void PlayPhraseSpans(PerformanceScore& score, const Marking& ph, bool play) {
    auto& list = score.markings;
    const ScorePoint phStart = StartOf(ph), phEnd{ph.endMeasure, ph.endPosition};
    int16_t level = 0;
    for (size_t k = 0; k < list.size(); ++k) {
        if (list[k].slot < ph.slot)
            continue;
        if (list[k].slot > ph.slot || !PointBefore(StartOf(list[k]), phEnd))
            break;
        // Followed from the slot's first marking, also before the phrase, so that the first span
        // inside it knows the mark in force.
        if (list[k].flags & MarkingFlag::kDynamic)
            level = list[k].level;
        // Each span is played once, by the phrase it starts in; a span merged into another is no span any more.
        if (!IsSpan(list[k]) || list[k].metByPhrase || PointBefore(StartOf(list[k]), phStart))
            continue;
        list[k].metByPhrase = true;
        if (!play)
            continue;
        Marking x = list[k];
        // An accent has lifted its note already: its fall starts from there.
        if (!(x.flags & MarkingFlag::kAccentFallback) || x.startLevel <= 0 || x.level != x.startLevel)
            x.level = level;
        ApplySpanVelocity(score, x);
    }
}

// The route for phrases played through key velocity alone. The levels must be resolved first,
// since the playing step reads them from the marking list.
void ResolveVelocitySpans(PerformanceScore& score, Marking& ph) {
    ResolveSpanLevels(score, ph);
    PlayPhraseSpans(score, ph, true);
}

// Draws one span as a controller ramp. The caller must have filled curveFrom and curveTo with
// controller values, which are not the span's raw levels.
void SpanCurve(PerformanceScore& score, const Marking& x) {
    uint32_t curve;
    switch (score.prefSet.block.crescendoCurve) {
    case kCrescendoCurveAutomatic:
        // A change from 40 to 90 within 4095 is drawn straight; a smaller or longer one uses the
        // cubic curve. The arc flag overrides either choice.
        curve = std::abs(x.curveTo - x.curveFrom) >= kWideRamp && x.span <= kRampLongest ? 0 : RampFlag::kCubic;
        if (x.flags & kArcSpan)
            curve = RampFlag::kArc;
        break;
    case kCrescendoCurveCubic:
        curve = RampFlag::kCubic;
        break;
    case kCrescendoCurveQuadratic:
        curve = RampFlag::kQuadratic;
        break;
    case kCrescendoCurveLinear:
        curve = 0;
        break;
    default:
        curve = RampFlag::kCubic;
    }
    PerfEvent r;
    r.kind = ControllerKindOf(x.mode);
    if (r.kind == 0)
        return;
    r.slot = x.slot;
    r.measure = x.measure;
    r.position = x.position;
    r.value = x.curveFrom;
    r.endMeasure = x.endMeasure;
    r.endPosition = x.endPosition;
    r.endValue = x.curveTo;
    r.flags = curve;
    if ((x.flags & MarkingFlag::kAccentFallback) && (x.flags & MarkingFlag::kDiminuendo)) {
        // An accent that starts loud holds its level a third of the way before falling back.
        InsertContinuousEvent(score, r, 0);
        r.position += x.span / 3;
        while (r.position >= score.MeasureDuration(r.measure) && r.measure < score.region.endMeasure) {
            r.position -= score.MeasureDuration(r.measure);
            ++r.measure;
        }
    }
    ContinuousRamp(score, r);
}

void ShapeVelocityToLevels(PerformanceScore& score, const Marking& ph, int16_t top, int32_t k) {
    if (k < 0 || top <= 0)
        return;
    // The weight grows with the top level: at top 88 it is 25 + 65 * 5 / 13 = 50. Levels of 24 or
    // less share the smallest weight.
    const double w = 25 + (std::max<int32_t>(top, 24) - 23) * 5.0 / 13;
    WalkStretches(score, ph, k, [&](PerfNote& note, int16_t lv) {
        // Quieter stretches are struck harder, since the curve already lowers them. With top 88
        // and weight 50, a stretch at level 44 has ratio 0.25 and gains 37; a stretch at the top
        // level gains nothing.
        const double ratio = static_cast<double>(lv) * lv / (static_cast<double>(top) * top);
        note.velocityShift =
            static_cast<int16_t>(note.velocityShift + static_cast<int32_t>(std::trunc((1 - ratio) * w)));
    });
}

// Takes the mark's level out of the attack and puts one common base in its place, leaving the
// loudness to the controller. Does nothing and returns false without an opening mark or outside
// the controller approaches.
bool NormalizeAttackVelocity(PerformanceScore& score, const Marking& ph, int32_t k) {
    if (k < 0 || !ControllerMode(ph.mode))
        return false;
    const int32_t base = ph.mode == Approach::kModulation ? score.prefSet.block.baseValue : kExpressionOnlyBase;
    WalkStretches(score, ph, k, [&](PerfNote& note, int16_t lv) {
        // In the expression-only approach a mark level of 90 shifts its notes by 40 - 90 = -50,
        // and a level of 30 by +10.
        note.velocityShift = static_cast<int16_t>(note.velocityShift + base - lv);
    });
    return true;
}

// Turns a phrase into controller events: spans become ramps, later marks become single events, and
// the opening values are placed just before the phrase. The result is the number of ramps drawn.
// ResolveSpanLevels has to run before the values are worked out, because it sets the top level,
// the opening mark and the span levels.
int32_t PhraseCurve(PerformanceScore& score, Marking& ph) {
    int32_t baseMark = 0;
    const int16_t base = DynamicLevelAt(score, ph.slot, ph.measure, ph.position, &baseMark);
    const int16_t first = MarkingLevelAt(score, ph.measure, ph.slot, ph.position);
    int16_t top = ResolveSpanLevels(score, ph);
    AutoVibrato(score, ph);
    // Without a resolved span a volume or expression phrase needs no curve. A controller phrase
    // still needs its opening events and goes on with the level at its start.
    if (top < 0) {
        if (!ControllerMode(ph.mode))
            return 0;
        top = first;
    }
    top = std::max(top, first);
    const PreferenceBlock& prefs = score.prefSet.block;
    if (ControllerMode(ph.mode) && (prefs.playbackOptions & PlaybackOption::kOptimizeAttacks))
        NormalizeAttackVelocity(score, ph, ph.prevMark);
    else if (ph.flags & MarkingFlag::kPhraseMeetsSpan)
        ShapeVelocityToLevels(score, ph, top, ph.prevMark);

    auto& list = score.markings;
    // Taken after ResolveSpanLevels, which may have inserted markings into the list.
    const Marking* prev = ph.prevMark >= 0 ? &list[static_cast<size_t>(ph.prevMark)] : nullptr;
    // Without a mark before the phrase it starts from the staff's base volume.
    int16_t startValue = prev ? ValueOf(prev, prev->level, top, base, ph) : base;
    const int16_t kind = ControllerKindOf(ph.mode);
    const ScorePoint phStart = StartOf(ph), phEnd{ph.endMeasure, ph.endPosition};
    int32_t made = 0, lastEventMark = ph.prevMark;
    for (size_t k = static_cast<size_t>(std::max(ph.prevMark, 0)); k < list.size(); ++k) {
        if (list[k].slot < ph.slot)
            continue;
        if (list[k].slot > ph.slot || !PointBefore(StartOf(list[k]), phEnd))
            break;
        // A span already drawn for an earlier phrase is skipped, as is a record that ends before
        // this phrase starts.
        if ((list[k].flags & MarkingFlag::kCurveMade) || PointBefore(EndOf(list[k]), phStart))
            continue;
        const auto index = static_cast<int32_t>(k);
        // The opening mark is left out because the opening events below stand for it.
        if (IsDynamicMark(list[k]) && index > ph.prevMark) {
            PerfEvent e;
            e.kind = kind;
            e.slot = ph.slot;
            ScorePoint at = StartOf(list[k]);
            // A mark after a rest is placed into the rest; one on a note follows the beat's timing.
            const int32_t rest = RestBeforePosition(score, ph.slot, at.measure, at.position);
            // The event moves back by half the rest, up to 64: a rest of 100 gives 50 and a rest
            // of 400 gives 64. The new value is then in place before the note is struck.
            if (rest > 0 && rest != kNoLayerRange)
                at = Before(score, at, std::min(rest / 2, kLongestLead));
            else
                at.position += AccentCurve(score, at.measure, at.position);
            e.measure = at.measure;
            e.position = std::max(at.position, 0);
            e.value = ValueOf(prev, list[k].level, top, base, ph);
            InsertContinuousEvent(score, e, 0);
            // Remembered by index, so the next hairpin can tell whether it directly follows a
            // mark.
            lastEventMark = index;
        } else if (IsSpan(list[k]) && list[k].startLevel > 0 && list[k].endLevel > 0) {
            Marking x = list[k];
            x.curveFrom = ValueOf(prev, x.startLevel, top, base, ph);
            x.curveTo = ValueOf(prev, x.endLevel, top, base, ph);
            // An accent within 32 of the phrase's start supplies the opening value, so the sound
            // begins at the accent's height.
            if ((x.flags & MarkingFlag::kAccentFallback) && (x.flags & MarkingFlag::kDiminuendo) &&
                std::abs(Distance(score, phStart, StartOf(x))) <= 32)
                startValue = x.curveFrom;
            if (lastEventMark >= 0 && index == lastEventMark + 1) {
                // A hairpin just after a mark starts growing from the mark when it is long against the gap.
                Marking& inList = list[k];
                const Marking& mark = list[static_cast<size_t>(lastEventMark)];
                const int32_t gap = Distance(score, StartOf(mark), StartOf(inList));
                if (gap > 0 && inList.span > 3 * gap) {
                    inList.measure = mark.measure;
                    inList.position = mark.position;
                    inList.span += gap;
                }
            }
            SpanCurve(score, x);
            // Keeps a later phrase from drawing or resolving the span again.
            list[k].flags |= MarkingFlag::kCurveMade;
            ++made;
            // When the first handled span starts exactly with the phrase, the opening event takes
            // its starting value, so there is no jump between the two.
            if (index == ph.nextMark && !PointBefore(phStart, StartOf(x)) && !PointBefore(StartOf(x), phStart))
                startValue = x.curveFrom;
        }
    }
    // The opening events just before the phrase.
    const ScorePoint open = Before(score, phStart, ph.leadIn);
    PerfEvent e;
    e.slot = ph.slot;
    e.measure = open.measure;
    e.position = open.position;
    e.value = startValue;
    if (ph.mode == Approach::kVolume) {
        e.kind = ContinuousKind::kVolume;
        e.flags = kNotAnticipated;
        InsertContinuousEvent(score, e, 0);
    } else {
        e.kind = kind;
        InsertContinuousEvent(score, e, 0);
        // In the other approaches the volume is a fixed base under the moving controller. It is
        // sent slightly earlier so that it already holds when the opening controller value
        // arrives.
        const ScorePoint lead = Before(score, open, kVolumeLead);
        e.kind = ContinuousKind::kVolume;
        e.measure = lead.measure;
        e.position = lead.position;
        e.value = base;
        InsertContinuousEvent(score, e, 0);
    }
    // Applies when the mark that gave the base level stands after the opening point: the opening
    // value of a volume phrase, or the base in expression, is set again at the mark itself.
    if (!ControllerMode(ph.mode) && baseMark > 0 && static_cast<size_t>(baseMark) < list.size() &&
        PointBefore(open, StartOf(list[static_cast<size_t>(baseMark)]))) {
        const Marking& mark = list[static_cast<size_t>(baseMark)];
        e.kind = ph.mode == Approach::kVolume ? ContinuousKind::kVolume : ContinuousKind::kExpression;
        e.measure = mark.measure;
        e.position = mark.position;
        e.value = ph.mode == Approach::kVolume ? startValue : base;
        e.flags = 0;
        InsertContinuousEvent(score, e, 0);
    }
    return made;
}

} // namespace vzp
