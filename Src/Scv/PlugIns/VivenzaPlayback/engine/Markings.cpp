/*
 * Maintains score.markings, one list for all slots sorted by slot, measure and position, and
 * answers from it which level is in force at a point. Insertion keeps the order and renumbers the
 * index fields; the lookups rely on both, since they stop at the first marking past the point.
 * There are two separate scales: dynamic marks feed MarkingLevelAt, and through it the
 * key-velocity changes of hairpins, while volume markings feed DynamicLevelAt on top of a base
 * from the preference set. ResolveSpanVelocities adds its result to the notes, so it should run
 * once for each span, after the dynamic marks around it are in the list.
 */
#include "Scv/PlugIns/VivenzaPlayback/engine/Markings.h"

#include "Scv/PlugIns/VivenzaPlayback/engine/TechniqueQueries.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/DeviceDetection.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/InstrumentTable.h"

#include <algorithm>
#include <cmath>

namespace vzp {
namespace {

constexpr int16_t kLowestLevel = 1, kHighestLevel = 127;
// What a solo staff's level rises by (half of it for a section's staves), unless the solo-passage technique of
// the preference set gives a base volume of its own.
constexpr int32_t kSoloBoost = 15;
// Unpitched percussion of that sample library plays a little softer.
constexpr int32_t kLibraryPercussionCut = 5;
// How far after a hairpin's end a dynamic mark still counts as its goal.
constexpr int32_t kGoalReach = kQuarter;

bool Later(const Marking& a, const Marking& b) {
    if (a.slot != b.slot)
        return a.slot > b.slot;
    if (a.measure != b.measure)
        return a.measure > b.measure;
    return a.position > b.position;
}

bool AtOrBefore(int16_t m1, int32_t p1, int16_t m2, int32_t p2) {
    return m1 < m2 || (m1 == m2 && p1 <= p2);
}

} // namespace

bool OwnShape(const Marking& span) {
    return ((span.flags & MarkingFlag::kAutomatic) && !(span.flags & MarkingFlag::kPair)) ||
           (span.flags & MarkingFlag::kAccentFallback);
}

int32_t InsertMarkingRecord(PerformanceScore& score, Marking marking) {
    auto& list = score.markings;
    size_t at = 0;
    // Stops at the first marking that is strictly later, so a marking at an occupied point goes
    // behind those already there, and the lookups, which keep the last match, prefer the newer
    // one.
    while (at < list.size() && !Later(list[at], marking))
        ++at;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), marking);
    // Everything behind the insertion point has moved up by one. An index a caller kept from
    // before may now name the neighbouring marking and has to be fetched again.
    for (size_t i = at; i < list.size(); ++i)
        list[i].index = static_cast<int32_t>(i);
    return static_cast<int32_t>(at);
}

int32_t AddMarking(PerformanceScore& score, int16_t measure, int16_t slot, int32_t position, int16_t level,
                   uint32_t flags) {
    Marking marking;
    marking.slot = slot;
    marking.measure = measure;
    marking.position = position;
    marking.endMeasure = measure;
    marking.endPosition = position;
    marking.level = level;
    marking.flags = flags;
    return InsertMarkingRecord(score, marking);
}

int32_t AddMarkingOnce(PerformanceScore& score, int16_t slot, int16_t measure, int32_t position, int16_t endMeasure,
                       int32_t endPosition, uint32_t flags) {
    // Flags are not compared: a span with the same slot, start and end blocks the new one even if
    // it is of another kind.
    for (const Marking& m : score.markings)
        if (m.slot == slot && m.measure == measure && m.position == position && m.endMeasure == endMeasure &&
            m.endPosition == endPosition)
            return -1;
    Marking marking;
    marking.slot = slot;
    marking.measure = measure;
    marking.position = position;
    marking.endMeasure = endMeasure;
    marking.endPosition = endPosition;
    marking.flags = flags | MarkingFlag::kSpan;
    return InsertMarkingRecord(score, marking);
}

int16_t MarkingLevelAt(const PerformanceScore& score, int16_t measure, int16_t slot, int32_t position, int32_t* out) {
    int16_t level = -1;
    if (out)
        *out = 0;
    for (const Marking& m : score.markings) {
        // Markings of earlier slots are passed over and so are those that are not dynamic marks;
        // the sorted order then lets the loop end at the first one beyond the point.
        if (!(m.flags & MarkingFlag::kDynamicMask) || m.slot < slot)
            continue;
        if (m.slot > slot || !AtOrBefore(m.measure, m.position, measure, position))
            break;
        level = m.level;
        if (out)
            *out = m.index;
    }
    return level;
}

void NormalizeMarkingEnd(const PerformanceScore& score, Marking& marking) {
    // With measures of 4096, an end at 9000 in measure 3 becomes 808 in measure 5. An end exactly
    // on the barline stays in its measure, and the loop stops at the region's last measure or at
    // one without a duration, where it could not advance.
    while (marking.endMeasure < score.region.endMeasure && score.MeasureDuration(marking.endMeasure) > 0 &&
           marking.endPosition > score.MeasureDuration(marking.endMeasure)) {
        marking.endPosition -= score.MeasureDuration(marking.endMeasure);
        ++marking.endMeasure;
    }
}

void ResolveSpanVelocities(PerformanceScore& score, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= score.markings.size())
        return;
    // This is a copy: the end worked out below for an open hairpin is used for this calculation
    // only and is not written back to the list.
    Marking span = score.markings[static_cast<size_t>(index)];
    const int16_t slot = span.slot;
    if (!(span.flags & MarkingFlag::kSpan))
        return;
    // An open hairpin (a "cresc." text) runs to the slot's next dynamic mark, else to the region's end.
    if ((span.flags & MarkingFlag::kOpen) && span.endMeasure == 0) {
        span.endMeasure = score.region.endMeasure;
        span.endPosition = score.MeasureDuration(span.endMeasure);
        for (const Marking& m : score.markings)
            if (m.slot == slot && (m.flags & MarkingFlag::kDynamicMask) &&
                !AtOrBefore(m.measure, m.position, span.measure, span.position)) {
                span.endMeasure = m.measure;
                span.endPosition = m.position;
                break;
            }
    }
    const bool rising = (span.flags & MarkingFlag::kCrescendo) != 0;
    int32_t startMark = 0;
    int16_t start = MarkingLevelAt(score, span.measure, slot, span.position, &startMark);
    if (start < 0)
        start = kUnmarkedLevel;
    // The goal: a dynamic mark at the hairpin's end (or just after it), else a step up or down.
    int16_t goal = static_cast<int16_t>(start + (rising ? kHairpinStep : -kHairpinStep));
    bool goalMarked = false;
    for (const Marking& m : score.markings) {
        if (m.slot != slot || !(m.flags & MarkingFlag::kDynamicMask) ||
            AtOrBefore(m.measure, m.position, span.measure, span.position))
            continue;
        if (score.Distance(span.endMeasure, span.endPosition, m.measure, m.position) <= kGoalReach) {
            goal = m.level;
            goalMarked = true;
        }
        // Only the first dynamic mark after the hairpin's start is considered. If it lies too far
        // behind the end, later ones are further still.
        break;
    }
    goal = std::clamp(goal, kLowestLevel, kHighestLevel);
    const int32_t length = score.Distance(span.measure, span.position, span.endMeasure, span.endPosition);
    // Guards the division by the length below; a span without extent changes nothing.
    if (length <= 0)
        return;
    // Notes count from 1.
    for (int32_t i = 1; i < score.NoteCount(); ++i) {
        PerfNote& note = score.NoteAt(i);
        if (note.slot != slot || !(note.noteFlags & NoteFlag::kSounds) ||
            !AtOrBefore(span.measure, span.position, note.measure, note.position))
            continue;
        // Where a later dynamic mark is in force, it sets the level.
        int32_t mark = 0;
        MarkingLevelAt(score, note.measure, slot, note.position, &mark);
        // A different mark index means another dynamic mark has come between the hairpin's start
        // and this note. This also leaves out a note standing on the goal mark itself, which
        // already has its level from there.
        if (mark != startMark)
            continue;
        const int32_t into = score.Distance(span.measure, span.position, note.measure, note.position);
        int32_t shift;
        if (into <= length) {
            // Linear over the span and cut toward zero: from 80 to 100 over 4096, a note 1024 in
            // gets 20 * 1024 / 4096 = 5, and one exactly at the end gets the full 20.
            shift = static_cast<int32_t>(
                std::trunc(static_cast<float>(goal - start) * static_cast<float>(into) / static_cast<float>(length)));
        } else {
            // Past its end the hairpin's level holds until the next dynamic mark takes over; a note's own shape
            // (a bend's fade, an accent falling back) ends with it.
            if (goalMarked || OwnShape(span))
                continue;
            shift = goal - start;
        }
        // Added to what is there, so the shifts of overlapping spans and of other rules sum up.
        note.velocityShift = static_cast<int16_t>(note.velocityShift + shift);
    }
}

int32_t SoloBoost(const PerformanceScore& score, int16_t slot) {
    // A negative rule index means that no solo-passage technique applies to the slot. Otherwise
    // its first action is looked at before the second, and a technique with neither a base volume
    // falls back to the usual boost.
    const int16_t solo = SelectTechniqueRule(score, TechniqueCodeOf::kSoloPassage, slot, 0);
    if (solo < 0)
        return kSoloBoost;
    const TechniqueRecord r = ReadTechnique(score.prefSet.techniques[static_cast<size_t>(solo)]);
    if (r.action1.kind == ActionKind::kBaseVolume)
        return r.action1.value1 - kBaseVolumeZero;
    if (r.action2.kind == ActionKind::kBaseVolume)
        return r.action2.value1 - kBaseVolumeZero;
    return kSoloBoost;
}

int16_t DynamicLevelAt(const PerformanceScore& score, int16_t slot, int16_t measure, int32_t position, int32_t* out) {
    // The preference is a percentage of 127: a setting of 80 gives 101, which a solo staff raises
    // to 116 and a section staff to 108 with the usual boost. Solo is tested first and wins when
    // both roles are set.
    int32_t base = score.prefSet.block.baseInstrumentVolume * kHighestLevel / 100;
    const UniversalInstrumentProperty& instrument = score.SlotInstrument(slot);
    const uint32_t roles = instrument.staffFlags;
    if (roles & StaffRole::kSolo)
        base += SoloBoost(score, slot);
    else if (roles & StaffRole::kSection)
        base += SoloBoost(score, slot) / 2;
    else if ((instrument.familyWord & Family::kUnpitchedPercussion) && UsesBellacoreLibrary(instrument))
        base -= kLibraryPercussionCut;
    int32_t level = base, used = 0;
    for (const Marking& m : score.markings) {
        if (m.slot < slot || !(m.flags & MarkingFlag::kVolume))
            continue;
        if (m.slot > slot || !AtOrBefore(m.measure, m.position, measure, position))
            break;
        // A relative level counts from the base, not from the marking before it: two markings of
        // +10 in a row give base + 10, not base + 20.
        level = (m.flags & MarkingFlag::kRelative) ? base + m.level : m.level;
        used = m.index;
    }
    if (out)
        *out = used;
    return static_cast<int16_t>(level);
}

int16_t StartLevel(const PerformanceScore& score, int16_t slot) {
    // A volume marking at the very start of the region is included, since the lookup takes
    // markings at the point itself.
    return DynamicLevelAt(score, slot, score.region.startMeasure, 0);
}

} // namespace vzp
