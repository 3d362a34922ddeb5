/*
 * Walks the score's region for two independent passes. The first asks the tempo map what is in
 * force at a measure marked as a repeat start and writes that same tempo back there as an event.
 * The second searches for a dotted eighth followed by its sixteenth, looks in every slot of the
 * region for a triplet beginning with it, and flags the sixteenth; no duration or position changes
 * here.
 */
#include "Scv/PlugIns/VivenzaPlayback/engine/TimingPasses.h"

#include "Scv/PlugIns/VivenzaPlayback/engine/NoteQueries.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TempoMap.h"

namespace vzp {
namespace {

// A measure that begins with a forward repeat.
constexpr int16_t kRepeatStart = -1;
constexpr int32_t kTripletSixteenth = 256;
// A quarter of 1024 does not divide by three, so the middle note takes the spare unit: 341 + 342 +
// 341 = 1024.
constexpr int32_t kTripletShort = 341, kTripletLong = 342;
constexpr uint32_t kLaterWithTriplet = 0x200, kEarlierWithTriplet = 0x100;
constexpr uint16_t kTripletsEarly = 1 << 5;

bool IsTripletNote(const PerformanceScore& score, int32_t i, int32_t duration) {
    const PerfNote& note = score.GetNote(i);
    return IsNoteEntry(note) && note.duration == duration;
}

// An eighth-note triplet of the slot's cell that starts at the position.
bool TripletAt(const PerformanceScore& score, int16_t slot, int16_t measure, int32_t position) {
    for (const LayerRange& range : score.GetCell(slot, measure).layers) {
        if (range.firstNote <= 0 || range.lastNote < range.firstNote)
            continue;
        for (int32_t t = range.firstNote; t <= range.lastNote; t = NextEntry(score, t)) {
            if (score.GetNote(t).position != position || !IsTripletNote(score, t, kTripletShort))
                continue;
            // The third note is checked against the layer's end before either duration is read, so
            // a triplet cut off by the end does not count.
            const int32_t second = NextEntry(score, t), third = NextEntry(score, second);
            if (third <= range.lastNote && IsTripletNote(score, second, kTripletLong) &&
                IsTripletNote(score, third, kTripletShort))
                return true;
        }
    }
    return false;
}

} // namespace

void RepeatStartTempoPass(PerformanceScore& score) {
    for (int16_t m = score.region.startMeasure; m <= score.region.endMeasure; ++m)
        if (score.RepeatMark(m) == kRepeatStart)
            AddTempoChange(score, m, 0, TempoAt(score, m, 0, false), TempoFlag::kRestore, 0);
}

void TripletAlignmentPass(PerformanceScore& score) {
    // Stops one short of the last note because each step also reads note i + 1.
    for (int32_t i = 1; i + 1 < score.NoteCount(); ++i) {
        const PerfNote& x = score.GetNote(i);
        PerfNote& y = score.NoteAt(i + 1);
        if (x.duration != kDottedEighth || y.duration != kTripletSixteenth || x.measure != y.measure)
            continue;
        for (int16_t slot = score.region.startSlot; slot <= score.region.endSlot; ++slot) {
            if (!TripletAt(score, slot, x.measure, x.position))
                continue;
            y.noteFlags |= (score.settings.optionFlags & kTripletsEarly) ? kEarlierWithTriplet : kLaterWithTriplet;
            // One triplet is enough: the flag depends on the option alone, not on which slot
            // matched.
            break;
        }
    }
}

} // namespace vzp
