/*
 * Keeps the list of tempo events that gives the tempo at a point of the score, and adds the tempo
 * changes of fermatas, pauses, final bars and tempo words to it. FermataRamp, FinalBarRitardando
 * and ApplyTempoWords each describe a change as one PerfEvent request; TempoRamp turns it into
 * steps that reach the list through AddTempoChange and InsertTempoEvent. Lookups go through
 * FindTempoEvent, which starts from the index made by BuildTempoIndex. FermataRamp can flag a
 * tempo word in score.spans, so it has to run before ApplyTempoWords for the flag to count.
 * PauseStopShift only reads the list and moves a note's end.
 */
#include "Scv/PlugIns/VivenzaPlayback/engine/TempoMap.h"

#include "Scv/PlugIns/VivenzaPlayback/ScoreRecords.h"

#include <algorithm>
#include <cmath>

namespace vzp {
namespace {

constexpr int32_t kRampStep = 900;
constexpr int32_t kFewestRampSteps = 7;
// How far before its target a tempo word's ramp ends, so that the last step stays clear of the
// target's own event.
constexpr int32_t kTargetLead = 64;
// Set on a cell whose tempo word has been turned into a ramp; ApplyTempoWords reads it to skip
// words of other staves in the same measure.
constexpr uint32_t kWordCellFlag = 0x4000000;
constexpr int32_t kPerMille = 1000;
// The host's absolute tempo: units of 2^25 / 60000 a beat unit a minute.
constexpr double kHostTempoScale = 33554432.0;

// Strictly later: equal points are not after one another, which lets an event exactly at a point
// count for that point.
bool After(int16_t m1, int32_t p1, int16_t m2, int32_t p2) {
    return m1 > m2 || (m1 == m2 && p1 > p2);
}

// A measure outside the index gives 0, so a search still works from the head of the list before
// BuildTempoIndex has run.
int32_t IndexStart(const PerformanceScore& score, int16_t measure) {
    if (measure < 0 || static_cast<size_t>(measure) >= score.tempoIndex.size())
        return 0;
    return score.tempoIndex[static_cast<size_t>(measure)];
}

// Request flags of the holds and pauses, and the flag the held events carry.
constexpr int32_t kLongestFermataShare = 3;
// These steer the last step of TempoRamp, which tests them in the order fermata, final hold, short
// pause, long pause. They stay in the request and are not copied to the events written.
constexpr uint32_t kFermataHoldRequest = 0x2000, kFinalHold = 0x1000, kShortPause = 0x4000, kLongPause = 0x40;
constexpr uint32_t kHeldEvent = TempoFlag::kHeld;
constexpr int32_t kFinalHoldTenths = 9;
constexpr int32_t kTempoTenths = 600;
constexpr int32_t kLongPauseNote = 1536;
constexpr int32_t kShortPauseBeats = 2, kMidPauseBeats = 4, kLongPauseBeats = 9;

// The tempo of a pause's last step: the note keeps its time at the slowed tempo and the pause of k beats' worth.
int32_t PauseTempo(const PerformanceScore& score, const PerfEvent& r, int32_t beats) {
    const int32_t length = score.GetNote(r.ref).duration;
    // FermataRamp and PauseStopShift slow a pause by the same formula, so the three places have to
    // change together.
    const int32_t slowed = r.value * kPerMille / (2 * score.settings.rubato + 1050);
    if (slowed <= 0 || length <= 0)
        return 0;
    const double steps =
        std::trunc(static_cast<double>(length) / slowed) + static_cast<double>(beats) * kTempoUnit / kTempoTenths;
    return static_cast<int32_t>(std::trunc(length / steps));
}

// The tempo of a hold's last step: the held note lasts its time at the start tempo plus `tenths`.
int32_t HoldTempo(const PerfEvent& r, int32_t tenths) {
    // The request's slot field carries the length of the held note here, not a staff. If that
    // length takes 20 tenths at tempo 120 and 9 are added, x is 29 and the result is 120 * 20 / 29
    // = 82. Dividing by r.value relies on TempoRamp having turned away a value of 0.
    const int32_t r6 = r.slot * kTempoTenths;
    const auto x = static_cast<int16_t>(tenths + r6 / (r.value * kTempoUnit));
    return x == 0 ? r.value : r6 / (x * kTempoUnit);
}

} // namespace

// An event at exactly the same point is overwritten and its list index passed on, unless it
// outranks the new one. score.tempoIndex is not rebuilt here: an insertion only moves events to
// higher indices, so an old entry still starts a search early enough.
void InsertTempoEvent(PerformanceScore& score, PerfEvent event) {
    auto& list = score.tempoEvents;
    size_t at = 0;
    for (; at < list.size(); ++at) {
        PerfEvent& there = list[at];
        if (After(there.measure, there.position, event.measure, event.position))
            break;
        if (there.measure == event.measure && there.position == event.position) {
            // The outranking event moves back one unit yet stays behind the new one in the list,
            // so FindTempoEvent, which keeps the last match, still finds it at this point.
            if ((there.flags & TempoFlag::kOutranks) && !(event.flags & TempoFlag::kOutranks)) {
                --there.position;
                break;
            }
            event.index = static_cast<int32_t>(at);
            there = event;
            return;
        }
    }
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), event);
    for (size_t i = at; i < list.size(); ++i)
        list[i].index = static_cast<int32_t>(i);
}

void AddTempoChange(PerformanceScore& score, int16_t measure, int32_t position, int32_t tempo, uint32_t flags,
                    int16_t extra) {
    PerfEvent event;
    // The region's first slot is used whichever staff caused the change; the tempo lookups take no
    // staff.
    event.slot = score.region.startSlot;
    event.measure = measure;
    event.position = position;
    event.kind = kTempoKind;
    event.unit = kTempoUnit;
    event.value = static_cast<int16_t>(tempo);
    event.flags = flags | TempoFlag::kMade;
    event.extra = extra;
    InsertTempoEvent(score, event);
}

// Keeps the last event at or before the point. If none qualifies the answer is 0, the first event,
// even when that one lies later; -1 comes only from an empty list. With onlyOutranking, the other
// events are passed over before the break is tested, so they cannot end the scan.
int32_t FindTempoEvent(const PerformanceScore& score, int16_t measure, int32_t position, bool onlyOutranking) {
    const auto& list = score.tempoEvents;
    int32_t result = list.empty() ? -1 : 0;
    for (size_t i = static_cast<size_t>(IndexStart(score, measure)); i < list.size(); ++i) {
        const PerfEvent& e = list[i];
        if (onlyOutranking && !(e.flags & TempoFlag::kOutranks))
            continue;
        if (e.kind == kTempoKind && After(e.measure, e.position, measure, position))
            break;
        result = static_cast<int32_t>(i);
    }
    return result;
}

int32_t TempoAt(const PerformanceScore& score, int16_t measure, int32_t position, bool onlyOutranking) {
    const int32_t i = FindTempoEvent(score, measure, position, onlyOutranking);
    if (i < 0)
        return kDefaultTempo;
    const PerfEvent& e = score.tempoEvents[static_cast<size_t>(i)];
    // Converts from the event's own beat unit: a value of 120 at half of kTempoUnit reads as 60.
    const int32_t t = e.unit * e.value / kTempoUnit;
    return t == 0 ? kDefaultTempo : t;
}

int32_t TempoAtNote(const PerformanceScore& score, const PerfNote& note) {
    return TempoAt(score, note.measure, note.position, false);
}

// Entry m is the last event at or before the start of measure m, or 0 when there is none; entry 0
// is always 0. Searches run forward from an entry, so it may point too early but not too late.
void BuildTempoIndex(PerformanceScore& score) {
    score.tempoIndex.assign(static_cast<size_t>(std::max<int16_t>(score.lastMeasure, 0)) + 1, 0);
    for (int16_t m = 1; m <= score.lastMeasure; ++m) {
        int32_t last = 0;
        for (size_t i = 0; i < score.tempoEvents.size(); ++i) {
            const PerfEvent& e = score.tempoEvents[i];
            if (e.kind == kTempoKind && After(e.measure, e.position, m, 0))
                break;
            last = static_cast<int32_t>(i);
        }
        score.tempoIndex[static_cast<size_t>(m)] = last;
    }
}

int32_t HostTempoToEngine(const PerformanceScore& score, const TempoRecord& record, int16_t measure) {
    // A relative value is in thousandths of the tempo already in force, so 1200 over a tempo of
    // 100 gives 120, and the events before it have to be in the list first. An absolute value of
    // 67109 comes to 120.0002 and is rounded to 120.
    if (record.form & TempoForm::kRelative)
        return static_cast<int32_t>(int64_t{TempoAt(score, measure, record.position, false)} * record.value /
                                    kPerMille);
    return static_cast<int32_t>(std::floor(static_cast<double>(record.value) * kPerMille * 60 / kHostTempoScale + 0.5));
}

// Judges by the first tempo event strictly after the ramp's start. One that lies exactly on the
// ramp's end still fits, and so does a ramp with no later event.
bool RampFitsBeforeNextTempo(const PerformanceScore& score, const PerfEvent& r) {
    const auto& list = score.tempoEvents;
    for (size_t i = static_cast<size_t>(IndexStart(score, r.measure)); i < list.size(); ++i) {
        const PerfEvent& e = list[i];
        if (e.kind != kTempoKind || !After(e.measure, e.position, r.measure, r.position))
            continue;
        if (e.measure < r.endMeasure)
            return false;
        return e.measure > r.endMeasure || e.position >= r.endPosition;
    }
    return true;
}

// Writes steps + 1 events that run from r.value to r.endValue, the last one adjusted for a hold or
// pause. A request with measure 0, or one that has no room, shrinks to a single event at its end
// point. A negative distance or a value of 0 writes nothing.
void TempoRamp(PerformanceScore& score, const PerfEvent& r) {
    int16_t measure = r.measure;
    int32_t position = r.position;
    const int32_t span = measure == 0 ? 0 : score.Distance(measure, position, r.endMeasure, r.endPosition);
    if (span < 0 || r.value == 0)
        return;
    // A span of 3000 gives 3 steps, raised to 7 of 428 units each; the 4 units lost in the
    // division leave the last step just short of the end.
    int32_t steps = static_cast<int16_t>(span / kRampStep);
    if (steps < kFewestRampSteps && span > 0)
        steps = kFewestRampSteps;
    const auto delta = static_cast<int16_t>(r.endValue - r.value);
    // The fraction is kept so that rounding does not add up: 120 to 100 over seven steps falls by
    // 2.857 a step, and step 3 is 111.
    float stepTempo = steps > 0 ? static_cast<float>(delta) / static_cast<float>(steps) : 0.0f;
    int32_t stepLength = steps > 0 ? span / steps : 0;
    // FermataRamp's request flags include 0x80. Without the preference only the slope is dropped;
    // the hold or pause remains.
    const bool fermataWithoutRitardando =
        (r.flags & 0x80) && !(score.prefSet.block.playbackOptions & PlaybackOption::kRitardandoBeforeFermata);
    // With steps at 0 the loop runs once and that pass is also the last, so a hold or pause still
    // takes effect at the end point. Without one, the event there has the start tempo r.value.
    if (measure == 0 || fermataWithoutRitardando || !RampFitsBeforeNextTempo(score, r)) {
        steps = 0;
        stepTempo = 0;
        stepLength = 0;
        measure = r.endMeasure;
        position = r.endPosition;
    }
    int32_t measureLength = score.MeasureDuration(measure);
    for (int32_t j = 0; j <= steps; ++j) {
        score.MarkMeasure(measure, CellFlag::kTempoRamp);
        const auto straight = static_cast<int32_t>(static_cast<float>(r.value) + static_cast<float>(j) * stepTempo);
        int32_t t = straight;
        uint32_t eventFlags = 0;
        if (j == steps) {
            // HoldTempo adds this to the note's time, with a quotient of 0 raised to 1. The third,
            // rounded up, is the lower limit put on its answer: 40 for a start tempo of 120.
            const int16_t least = score.prefSet.block.fermataMinDuration / 10;
            if (r.flags & kFermataHoldRequest) {
                // A fermata holds its note for its time plus the minimum, but never more than three times as long.
                t = std::max(HoldTempo(r, least == 0 ? 1 : least),
                             (r.value + kLongestFermataShare - 1) / kLongestFermataShare);
                eventFlags = kHeldEvent;
            } else if (r.flags & kFinalHold) {
                t = HoldTempo(r, kFinalHoldTenths);
                eventFlags = kHeldEvent;
            } else if (r.flags & kShortPause) {
                t = PauseTempo(score, r,
                               score.GetNote(r.ref).duration > kLongPauseNote ? kMidPauseBeats : kShortPauseBeats);
            } else if (r.flags & kLongPause) {
                t = PauseTempo(score, r, kLongPauseBeats);
                eventFlags = kHeldEvent;
            }
            // The slope's own tempo is the upper limit, so a short hold cannot make the last step
            // faster than the ramp had become.
            if (straight < t)
                t = straight;
        }
        AddTempoChange(score, measure, position, t, eventFlags, r.extra);
        position += stepLength;
        // A step beyond the barline, or less than 10 units before it, moves to the next measure:
        // with a length of 4096, position 4090 becomes 0 and 4200 becomes 104. Steps past the last
        // measure are dropped.
        if (position - measureLength > -10) {
            position = std::max(position - measureLength, 0);
            ++measure;
            if (measure > score.lastMeasure)
                break;
            measureLength = score.MeasureDuration(measure);
        }
    }
}

void FermataRamp(PerformanceScore& score, int16_t m, int32_t a, int32_t hold, int32_t after, int32_t note, int16_t kind,
                 ScorePoint earliest) {
    constexpr uint32_t kFermataRequest = 0x190;
    const int32_t measureLength = score.MeasureDuration(m);
    // Read before TempoRamp adds its events; afterwards the lookup could return the slowed tempo
    // instead of the one to go back to.
    const int32_t afterTempo =
        after < measureLength ? TempoAt(score, m, after, false) : TempoAt(score, static_cast<int16_t>(m + 1), 0, false);
    PerfEvent r;
    r.kind = kTempoKind;
    r.flags = kFermataRequest;
    r.unit = r.endUnit = kTempoUnit;
    // A fermata at or past the middle of its measure, or a pause at or past two thirds, slows from
    // that measure's start; an earlier one begins in the measure before. With measures of 4096, a
    // fermata at 2048 starts at 0 of its own measure and one at 1024 starts at 2049 of the
    // previous. Measure 1 has no earlier one to use.
    const bool here = m == 1 || (kind == FermataKind::kFermata && a >= measureLength / 2) ||
                      (kind != FermataKind::kFermata && a >= measureLength * 2 / 3);
    if (here) {
        r.measure = m;
        r.position = 0;
    } else {
        const int32_t before = score.MeasureDuration(static_cast<int16_t>(m - 1));
        r.measure = static_cast<int16_t>(m - 1);
        r.position = kind == FermataKind::kFermata ? before / 2 + 1 : before * 2 / 3;
    }
    // Keeps the ramp from reaching back past the point the caller allows.
    if (PointBefore({r.measure, r.position}, earliest)) {
        r.measure = earliest.measure;
        r.position = earliest.position;
    }
    // The base tempo is looked up among the outranking events, with the list's first event as
    // fallback, so that other changes nearby do not slow the fermata twice.
    const int32_t s = TempoAt(score, m, a, true);
    r.value = s;
    r.endMeasure = m;
    r.endPosition = a;
    r.slot = static_cast<int16_t>(hold);
    if (kind == FermataKind::kFermata) {
        r.flags |= kFermataHoldRequest;
        // Rubato 0 slows 120 to 96, rubato 100 slows it to 40.
        r.endValue = s * 400 / (score.settings.rubato * 7 + 500);
        // A tempo word that leads up to the fermata ends just before it; the fermata then holds on its own.
        ScoreItem* candidate = nullptr;
        // Keeps the last accelerando or ritardando before the fermata; an a-tempo further on in
        // the list clears it. A word whose end is set more than half a measure before the fermata
        // is not considered.
        for (size_t i = 1; i < score.spans.size(); ++i) {
            ScoreItem& item = score.spans[i];
            if (item.code == ItemCode::kATempo) {
                candidate = nullptr;
            } else if ((item.code == ItemCode::kAccelerando || item.code == ItemCode::kRitardando) &&
                       PointBefore({item.measure, item.position}, {m, a})) {
                const bool endsFarBefore =
                    item.endMeasure != 0 && score.Distance(item.endMeasure, item.endPosition, m, a) >
                                                score.MeasureDuration(item.endMeasure) / 2;
                if (!endsFarBefore)
                    candidate = &item;
            }
        }
        constexpr int16_t kNearWord = 10;
        constexpr int32_t kWordLead = 256;
        if (candidate && m - candidate->measure < kNearWord) {
            // Measure 0 makes TempoRamp write only the event at the fermata, as the word's own
            // ramp already shapes the tempo up to there.
            r.measure = 0;
            // With less than 256 units before the fermata, the word's end falls in the previous
            // measure, at 3840 if that is 4096 long.
            if (a < kWordLead) {
                candidate->endMeasure = static_cast<int16_t>(m - 1);
                candidate->endPosition = score.MeasureDuration(static_cast<int16_t>(m - 1)) - kWordLead;
            } else {
                candidate->endMeasure = m;
                candidate->endPosition = a - kWordLead;
            }
            // ApplyTempoWords writes no restore event for a word with this flag; the one at the
            // end of this function brings the tempo back.
            candidate->itemFlags |= ItemFlag::kEndFixed;
        }
    } else {
        r.flags |= kind == FermataKind::kShortPause ? kShortPause : kLongPause;
        r.ref = note;
        // Milder than a fermata: 120 becomes 114 at rubato 0 and 96 at rubato 100.
        r.endValue = s * kPerMille / (2 * score.settings.rubato + 1050);
    }
    TempoRamp(score, r);
    if (after < measureLength)
        AddTempoChange(score, m, after, afterTempo, TempoFlag::kRestore, 0);
    else
        AddTempoChange(score, static_cast<int16_t>(m + 1), 0, afterTempo, TempoFlag::kRestore, 0);
}

// Returns the end tempo of the slope. The last event written can be slower, since a final hold may
// lower it.
int32_t FinalBarRitardando(PerformanceScore& score, int16_t m, int16_t level, int32_t endPos, int32_t holdLen,
                           int16_t extra) {
    constexpr int16_t kQuietest = 36, kLoudest = 101;
    const int32_t measureLength = score.MeasureDuration(m);
    const int32_t t = TempoAt(score, m, 0, false);
    // 0 means that no tempo follows in the region, and then no restore event is written. It is
    // read before the ramp changes the list.
    const int32_t afterTempo = m < score.region.endMeasure ? TempoAt(score, static_cast<int16_t>(m + 1), 0, false) : 0;
    PerfEvent r;
    r.kind = kTempoKind;
    r.flags = TempoFlag::kRule | TempoFlag::kMade;
    if (endPos >= measureLength / 2 || endPos == 0 || holdLen >= measureLength / 2) {
        r.slot = static_cast<int16_t>(holdLen);
        r.flags |= kFinalHold;
    }
    // An ending in the first half of the measure starts to slow one measure earlier. For m = 1
    // that gives measure 0, which TempoRamp answers with a single event at the end.
    r.measure = endPos >= measureLength / 2 ? m : static_cast<int16_t>(m - 1);
    r.position = 0;
    r.endMeasure = m;
    r.endPosition = endPos;
    r.unit = r.endUnit = kTempoUnit;
    r.value = t;
    r.extra = extra;
    const int32_t clamped = std::clamp<int32_t>(level, kQuietest, kLoudest);
    // Louder endings slow less. At rubato 100, level 36 gives g = 99 and takes 120 to 40, while
    // level 101 gives g = 24 and takes it to 71.
    const int32_t g = (140 - clamped * 15 / 13) * score.settings.rubato / 100;
    r.endValue = t * 400 / (g * 7 + 500);
    TempoRamp(score, r);
    if (afterTempo != 0)
        AddTempoChange(score, static_cast<int16_t>(m + 1), 0, afterTempo, TempoFlag::kRestore, 0);
    return r.endValue;
}

void PauseStopShift(PerformanceScore& score, int32_t n, uint32_t mode) {
    PerfNote& note = score.NoteAt(n);
    const int32_t length = note.duration;
    int32_t shift = 0;
    if (mode & PauseMode::kEarlyRelease) {
        // Half a second before the end, at the tempo of the last event before the note's end.
        constexpr int32_t kEndLead = 256, kHalfSecond = -2560;
        const auto& events = score.tempoEvents;
        if (events.empty())
            return;
        // Starts from the event in force at the note and walks on to the first one not before the
        // lead point, 256 units ahead of the note's end; the event before that one sets the tempo.
        size_t k = static_cast<size_t>(std::max(FindTempoEvent(score, note.measure, note.position, false), 0));
        while (k < events.size() &&
               (events[k].measure < note.measure ||
                (events[k].measure == note.measure && events[k].position < note.position + length - kEndLead)))
            ++k;
        const PerfEvent& e = events[k == 0 ? 0 : k - 1];
        // The shift grows with the tempo, so the time cut off stays the same: 120 gives -512.
        shift = (e.unit * e.value / kTempoUnit) * kHalfSecond / kTempoTenths;
    } else {
        // The same choice of beats by note length as in TempoRamp, so the gap cut here matches the
        // slowed last step there.
        const int32_t beats = !(mode & PauseMode::kShort) ? kLongPauseBeats
                              : length <= kLongPauseNote  ? kShortPauseBeats
                                                          : kMidPauseBeats;
        const int32_t tempo = TempoAtNote(score, note);
        const int32_t percent = note.lengthPercent == 0 ? 100 : note.lengthPercent;
        const int32_t slowed = tempo * kPerMille / (2 * score.settings.rubato + 1050);
        if (slowed <= 0 || length <= 0)
            return;
        const double beatTime = static_cast<double>(beats) * kTempoUnit / kTempoTenths;
        const double t = std::trunc(length / (std::trunc(static_cast<double>(length) / slowed) + beatTime));
        // First gives back what lengthPercent would cut, then takes off the pause at the slowed
        // tempo t. A note of 1000 at 90 percent gets 100 back before the pause is subtracted.
        shift = static_cast<int32_t>(std::trunc((length - percent * length / 100) - t * beatTime));
    }
    // Adds to a shift already there, so a second call for the same note moves its end again.
    note.stopShift = static_cast<int16_t>(note.stopShift + shift);
}

// For each accelerando or ritardando, finds the point where it ends, works out its end tempo, and
// has TempoRamp write the change, followed by a restore event where nothing else sets the tempo.
void ApplyTempoWords(PerformanceScore& score) {
    PerfEvent r;
    r.kind = kTempoKind;
    r.flags = TempoFlag::kRule | TempoFlag::kMade;
    r.unit = r.endUnit = kTempoUnit;
    const auto& items = score.spans;
    for (size_t i = 1; i < items.size(); ++i) {
        // A copy, so a molto taken over from a later word below does not reach score.spans.
        ScoreItem item = items[i];
        if (item.code != ItemCode::kAccelerando && item.code != ItemCode::kRitardando)
            continue;
        bool taken = false;
        // The same word often stands on several staves; once one staff's word in this measure has
        // been used, those on the others are passed over.
        for (int16_t slot = score.region.startSlot; slot <= score.region.endSlot; ++slot)
            if (slot != item.slot && (score.CellFlags(item.measure, slot) & kWordCellFlag))
                taken = true;
        if (taken)
            continue;
        // The word, a-tempo or tempo change that ends this one.
        bool haveTarget = false, aTempoTarget = false, wordTarget = false;
        int16_t targetMeasure = 0;
        int32_t targetPosition = 0;
        for (size_t j = 1; j < items.size() && !haveTarget; ++j) {
            const ScoreItem& other = items[j];
            if (j == i || other.slot != item.slot || After(item.measure, item.position, other.measure, other.position))
                continue;
            if (other.code != ItemCode::kATempo && other.code != ItemCode::kAccelerando &&
                other.code != ItemCode::kRitardando)
                continue;
            // An accelerando that meets a molto ritardando becomes molto itself, loses any poco,
            // and looks further for its end.
            if (item.code == ItemCode::kAccelerando && other.code == ItemCode::kRitardando &&
                (other.itemFlags & ItemFlag::kMolto)) {
                item.itemFlags = (item.itemFlags | ItemFlag::kMolto) & ~ItemFlag::kPoco;
                continue;
            }
            haveTarget = true;
            targetMeasure = other.measure;
            targetPosition = other.position;
            aTempoTarget = other.code == ItemCode::kATempo;
            wordTarget = !aTempoTarget;
        }
        // A marked tempo event that comes before a distant target ends the word sooner. Setting
        // both target kinds lets an accelerando aim for its tempo and suppresses the restore
        // event, as the tempo is set there already.
        if (!haveTarget || targetMeasure > item.measure + 1) {
            for (const PerfEvent& e : score.tempoEvents) {
                if (After(item.measure, item.position, e.measure, e.position) ||
                    !(e.flags & (TempoFlag::kOutranks | TempoFlag::kHeld | TempoFlag::kRestore)))
                    continue;
                if (haveTarget && e.measure >= targetMeasure)
                    break;
                haveTarget = aTempoTarget = wordTarget = true;
                targetMeasure = e.measure;
                targetPosition = e.position;
                break;
            }
        }
        // With no target and more than five measures left, the word lasts to the third measure on:
        // a word in measure 10 ends at the start of 13.
        if (!haveTarget && score.region.endMeasure > item.measure + 5) {
            haveTarget = true;
            targetMeasure = static_cast<int16_t>(item.measure + 3);
            targetPosition = 0;
        }
        int16_t endMeasure;
        int32_t endPosition;
        if (haveTarget) {
            endMeasure = targetMeasure;
            endPosition = targetPosition - kTargetLead;
            // A target closer than 64 units to its barline puts the ramp's end in the previous
            // measure.
            if (targetPosition < kTargetLead) {
                endMeasure = static_cast<int16_t>(targetMeasure - 1);
                endPosition = score.MeasureDuration(endMeasure) - kTargetLead;
            }
        } else {
            // Near the end of the region the word runs to the region's last measure or to the one
            // before the next silence, whichever comes first.
            const int16_t silent = score.NextSilentMeasure(item.measure);
            endMeasure = score.region.endMeasure < silent ? score.region.endMeasure : static_cast<int16_t>(silent - 1);
            endPosition = score.MeasureDuration(endMeasure) - kTargetLead;
            targetMeasure = endMeasure;
            targetPosition = score.MeasureDuration(endMeasure);
        }
        const int32_t s = TempoAt(score, item.measure, item.position, false);
        const int32_t tt = TempoAt(score, targetMeasure, targetPosition, true);
        const int32_t mult = item.itemFlags & ItemFlag::kPoco ? 8 : item.itemFlags & ItemFlag::kMolto ? 14 : 10;
        // The limits are percentages: 130 to 200 as a rule, 104 to 160 for poco and 182 to 280 for
        // molto.
        const int32_t lo = 130 * mult / 10, hi = 200 * mult / 10;
        int32_t endTempo;
        if (item.code == ItemCode::kRitardando) {
            int32_t ratio;
            // A ritardando that runs into another word slows to the tempo found there. Otherwise
            // faster music slows more: a plain word at 120 gives 12 + 130 = 142 and ends at 84.
            if (wordTarget && s >= tt && tt != 0)
                ratio = s * 100 / tt;
            else
                ratio = std::clamp(((s - 90) * 7 / 17 + 130) * mult / 10, lo, hi);
            // Applies to both ways of getting the ratio: from 120 to a target of 100 the ratio is
            // 120, becomes 150, and the ramp ends at 80.
            if (ratio < 133)
                ratio = 150;
            if (!(score.prefSet.block.playbackOptions & PlaybackOption::kExactTiming))
                ratio += score.Random(-(score.settings.mood * ratio) / 200);
            endTempo = s * 100 / ratio;
        } else if (aTempoTarget && s < tt) {
            endTempo = tt;
        } else {
            // Slower music speeds up more: a plain accelerando goes from 90 to 153, by 170
            // percent, but from 120 to 189, by 158 percent.
            endTempo = s * std::clamp(((90 - s) * 7 / 17 + 170) * mult / 10, lo, hi) / 100;
        }
        score.MarkCell(item.measure, item.slot, kWordCellFlag);
        r.measure = item.measure;
        r.position = item.position;
        r.endMeasure = endMeasure;
        r.endPosition = endPosition;
        r.value = s;
        r.endValue = endTempo;
        r.extra = item.definitionExtra;
        TempoRamp(score, r);
        // Brings back the target's tempo after an a-tempo or a word that simply runs out. Where
        // another word or a tempo event takes over, a restore event would compete with it.
        if (!wordTarget && targetMeasure != 0 && !(item.itemFlags & ItemFlag::kEndFixed))
            AddTempoChange(score, targetMeasure, targetPosition, tt, TempoFlag::kRestore, 0);
    }
}

} // namespace vzp
