/*
 * Finds cadences by comparing the lowest key sounding at the end of one measure with the lowest
 * key opening the next, and slows the tempo between them. CadencePass walks the region backwards,
 * so that when it reaches a cadence it already knows whether another follows directly. Each hit
 * goes to CadenceRitardando, which writes a ramp and a restoring tempo change into the score.
 */
#include "Scv/PlugIns/VivenzaPlayback/engine/Cadences.h"

#include "Scv/PlugIns/VivenzaPlayback/engine/NoteQueries.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TempoMap.h"

#include <algorithm>

namespace vzp {
namespace {

// One above the highest MIDI key, so any real key replaces it in std::min and a result of 128
// means no bass was found.
constexpr int16_t kNoBass = 128;
constexpr int32_t kMostSlotsApart = 3;
constexpr int32_t kRampLead = 256;
constexpr uint32_t kRampFlags = 0x110;

// The lowest key among the first notes of every layer of every slot in the measure.
int16_t BassAtStart(const PerformanceScore& score, int16_t measure) {
    // A layer that opens with a rest adds nothing, even if notes follow later in the measure.
    int16_t bass = kNoBass;
    for (int16_t slot = score.region.startSlot; slot <= score.region.endSlot; ++slot)
        for (const LayerRange& range : score.GetCell(slot, measure).layers) {
            const PerfNote& note = score.GetNote(range.firstNote);
            if (range.firstNote > 0 && IsNoteEntry(note) && note.midiKey > 0)
                bass = std::min(bass, note.midiKey);
        }
    return bass;
}

// The lowest key sounding at the measure's end (notes the run made and rests left out).
int16_t BassAtEnd(const PerformanceScore& score, int16_t measure) {
    int16_t bass = kNoBass;
    const int32_t end = score.MeasureDuration(measure);
    for (int16_t slot = score.region.startSlot; slot <= score.region.endSlot; ++slot)
        for (const LayerRange& range : score.GetCell(slot, measure).layers) {
            if (range.firstNote <= 0 || range.lastNote < range.firstNote)
                continue;
            for (int32_t i = range.firstNote; i <= range.lastNote; ++i) {
                const PerfNote& note = score.GetNote(i);
                if (IsNoteEntry(note) && !(note.noteFlags & NoteFlag::kGenerated) && note.midiKey > 0 &&
                    note.position + note.duration >= end)
                    bass = std::min(bass, note.midiKey);
            }
        }
    return bass;
}

} // namespace

void CadenceRitardando(PerformanceScore& score, int16_t m, int16_t kind) {
    const auto before = static_cast<int16_t>(m - 1);
    const int32_t d = score.MeasureDuration(before);
    // Both tempos are read before the ramp is added, so the tempo restored at the cadence is not
    // the slowed one.
    const int32_t t0 = TempoAt(score, before, 0, false), t1 = TempoAt(score, m, 0, false);
    const int32_t r = score.settings.rubato;
    PerfEvent ramp;
    ramp.kind = 1;
    ramp.measure = before;
    ramp.position = d / 2;
    ramp.value = t0;
    ramp.unit = kTempoUnit;
    ramp.endMeasure = before;
    ramp.endPosition = d - kRampLead;
    ramp.endUnit = kTempoUnit;
    // With a tempo of 120 and a rubato of 20, an authentic cadence slows to 120000 / 1140 = 105,
    // the other kinds to 36000 / 320 = 112. A rubato of 0 leaves the tempo unchanged.
    ramp.endValue = kind == CadenceKind::kAuthentic ? t0 * 1000 / (7 * r + 1000) : t0 * 300 / (r + 300);
    ramp.flags = kRampFlags;
    TempoRamp(score, ramp);
    // After a plain authentic cadence the tempo returns kRampLead into the measure, otherwise at
    // its start.
    AddTempoChange(score, m, kind == CadenceKind::kAuthentic ? kRampLead : 0, t1, TempoFlag::kRestore, 0);
}

int32_t CadencePass(PerformanceScore& score) {
    const RunRegion& region = score.region;
    // A lone staff has no bass under its tune: its leaps are no cadences.
    if (region.endSlot - region.startSlot >= kMostSlotsApart || region.endSlot == region.startSlot)
        return 0;
    int32_t count = 0;
    int16_t previousCadence = 0;
    // The last two measures are left out, and starting one after the first keeps the measure
    // before inside the region.
    for (auto m = static_cast<int16_t>(region.endMeasure - 2); m >= region.startMeasure + 1; --m) {
        if (score.CellFlags(static_cast<int16_t>(m - 1), region.startSlot) & CellFlag::kTempoRamp)
            continue;
        const int16_t bass = BassAtStart(score, m);
        if (bass >= kNoBass)
            continue;
        const int16_t prev = BassAtEnd(score, static_cast<int16_t>(m - 1));
        if (prev >= kNoBass)
            continue;
        // The bass rises 5 semitones or falls 7 or 19: from 43, 55 or 67 to 48. The plagal test
        // below takes 41 or 53 to 48; no pair of keys meets both tests, so a measure is counted
        // once at most.
        if (bass == prev + 5 || prev == bass + 7 || prev == bass + 19) {
            CadenceRitardando(
                score, m, previousCadence == m + 1 ? CadenceKind::kAuthenticBeforeAnother : CadenceKind::kAuthentic);
            ++count;
            previousCadence = m;
        }
        if (bass == prev + 7 || prev == bass + 5) {
            CadenceRitardando(score, m, CadenceKind::kPlagal);
            ++count;
            previousCadence = m;
        }
    }
    return count;
}

} // namespace vzp
