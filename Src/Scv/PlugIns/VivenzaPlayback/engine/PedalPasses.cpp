/*
 * Turns written pedal marks, and the harmony where none are written, into sustain-pedal values
 * among the score's continuous events. PedalMarkingsPass walks the span list and counts its marks
 * in the cells they stand in. AutoPedalPass pedals the piano measures whose count is still zero,
 * so it has to run second. It asks PedalReach how long one press can last and starts the next
 * press where that one ended. Both passes shift their points by the accent curve.
 */
#include "Scv/PlugIns/VivenzaPlayback/engine/PedalPasses.h"

#include "Scv/PlugIns/VivenzaPlayback/engine/ContinuousEvents.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/MetricAccent.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteQueries.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/SpanList.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/InstrumentTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace vzp {
namespace {

// A pedal goes down a little after a bar line it is written on, so that the notes of the bar line are caught clean.
constexpr int32_t kDownAtBarLine = 128;
// A pedal is lifted this much before where its release is written.
constexpr int32_t kReleaseLead = 200;
// A pedal marked down again while it is down is changed: lifted this much before.
constexpr int32_t kChangeLead = 256;

// The accent curve is added here, so callers pass the plain position.
void PedalEvent(PerformanceScore& score, int16_t slot, int16_t measure, int32_t position, int16_t value) {
    PerfEvent e;
    e.kind = ContinuousKind::kSustainPedal;
    e.slot = slot;
    e.measure = measure;
    // The pedal follows the beat's timing.
    e.position = position + AccentCurve(score, measure, position);
    e.value = value;
    InsertContinuousEvent(score, e, 0);
}

// Counts a pedal mark (or a visit) of the cell; the count before it.
int16_t CountUp(PerformanceScore& score, int16_t measure, int16_t slot) {
    // Outside the region nothing is counted and the answer is 0, the same as for a cell without
    // marks.
    if (measure < score.region.startMeasure || measure > score.region.endMeasure)
        return 0;
    return score.CellAt(slot, measure).counter++;
}

// The automatic pedal goes down a little after the harmony starts and comes up a little before it changes.
constexpr int32_t kPedalLag = 150;
// At most this many presses in one measure.
constexpr int32_t kMostSegments = 21;
// Notes that start up to this many MDUR after a point are taken as starting on it.
constexpr int32_t kStartReach = 4;

// Semitone neighbours clash; more than one whole-tone pair blurs.
bool PedalBlurs(const std::array<bool, 12>& classes) {
    // C, E, G and B flat (0, 4, 7, 10) hold one pair, 10 with 0, and pass; C, D and E hold two,
    // 0-2 and 2-4, and blur.
    int wholeTones = 0;
    for (int c = 0; c < 12; ++c) {
        if (!classes[static_cast<size_t>(c)])
            continue;
        // The modulo lets B (11) clash with C (0).
        if (classes[static_cast<size_t>((c + 1) % 12)])
            return true;
        if (c + 2 < 12 ? classes[static_cast<size_t>(c + 2)] : c == 10 && classes[0])
            ++wholeTones;
    }
    return wholeTones > 1;
}

} // namespace

// Walks the measure in steps of the shortest duration met so far and adds the pitch classes
// starting at each step to one growing set. Take quarters C, E, D, F in a measure of 4096: D at
// 2048 makes the second whole-tone pair, so `end` is 2048; called again from there, D and F last
// to 4096. `end` is written only when the answer is true.
bool PedalReach(const PerformanceScore& score, int16_t m, int16_t s, int32_t position, int32_t& end) {
    int16_t top = s;
    while (top >= score.region.startSlot && !(score.SlotInstrument(top).staffFlags & StaffRole::kKeyboardFirst))
        --top;
    // With no first keyboard staff found in the region, the staff just above stands in, or the
    // slot itself when it is the region's first.
    if (top < score.region.startSlot)
        top = std::max<int16_t>(static_cast<int16_t>(s - 1), score.region.startSlot);
    const int32_t length = score.MeasureDuration(m);
    std::array<bool, 12> classes{};
    std::array<bool, kLayers> started{};
    int32_t t = position, q = length;
    bool stopped = false;
    while (!stopped) {
        for (int16_t slot = top; slot <= s && !stopped; ++slot) {
            for (int layer = 0; layer < kLayers && !stopped; ++layer) {
                const LayerRange& range = score.GetCell(slot, m).layers[layer];
                if (range.firstNote <= 0 || range.lastNote < range.firstNote)
                    continue;
                const PerfNote& first = score.GetNote(range.firstNote);
                if (!IsNoteEntry(first) && first.duration >= length)
                    continue;
                for (int32_t i = range.firstNote; i <= range.lastNote; ++i) {
                    const PerfNote& note = score.GetNote(i);
                    if (note.position > t + kStartReach)
                        break;
                    if (note.position < t || (note.noteFlags & NoteFlag::kGenerated))
                        continue;
                    const bool rest = !IsNoteEntry(note);
                    // Rests before a layer's first note are passed over; only a layer that has
                    // already played can end the hold with a rest.
                    if (rest && !started[static_cast<size_t>(layer)])
                        continue;
                    // At the starting point itself neither a rest nor a shortened note stops the
                    // pedal.
                    if ((rest || (note.passFlags & PassFlag::kShortenedByOwnData)) && t > position) {
                        stopped = true;
                        break;
                    }
                    started[static_cast<size_t>(layer)] = true;
                    // A step of zero would leave `t` standing still and the loop without an end.
                    if (note.duration > 0)
                        q = std::min(q, note.duration);
                    if (!rest)
                        classes[static_cast<size_t>(((note.midiKey % 12) + 12) % 12)] = true;
                }
            }
        }
        // `t` still stands where the clashing notes begin, so the hold ends there.
        if (stopped || PedalBlurs(classes))
            break;
        if (t + q >= length) {
            // The harmony holds to the end of the measure.
            t = length;
            break;
        }
        t += q;
    }
    if (t == position)
        return false;
    end = t;
    return true;
}

// Starts from the region's second slot, since the lower staff is heard together with the one above
// it. Each measure begins afresh at 0, so no press is carried over a bar line.
void AutoPedalPass(PerformanceScore& score) {
    const RunRegion& region = score.region;
    for (auto slot = static_cast<int16_t>(region.startSlot + 1); slot <= region.endSlot; ++slot) {
        const UniversalInstrumentProperty& instrument = score.SlotInstrument(slot);
        if (!instrument.IsPiano() || !(instrument.staffFlags & StaffRole::kKeyboardLast))
            continue;
        for (int16_t m = region.startMeasure; m <= region.endMeasure; ++m) {
            // The visit is counted too, so a second run over the same cells adds no second set of
            // events.
            if (CountUp(score, m, slot) > 0)
                continue;
            const int32_t length = score.MeasureDuration(m);
            int32_t start = 0, e = 0;
            // Each true answer puts `e` beyond `start`, so the loop moves on; a false one ends the
            // pedalling of this measure.
            for (int32_t k = 1; PedalReach(score, m, slot, start, e); ++k) {
                // With a flat curve and a hold from 0 to 2048, the pedal goes down at 150 and up
                // at 1898; the next press comes at 2198, so the new harmony starts with the pedal
                // up.
                const int32_t down = start + AccentCurve(score, m, start) + kPedalLag;
                int32_t up = e + AccentCurve(score, m, e - kPedalLag) - kPedalLag;
                if (up < down)
                    up = down + kPedalLag;
                if (up >= length)
                    up = length - kPedalLag;
                // The curve is already in both points.
                PerfEvent event;
                event.kind = ContinuousKind::kSustainPedal;
                event.slot = slot;
                event.measure = m;
                event.position = down;
                event.value = kPedalDown;
                InsertContinuousEvent(score, event, 0);
                event.position = up;
                event.value = kPedalUp;
                InsertContinuousEvent(score, event, 0);
                if (k >= kMostSegments || e > length || SamePoint(e, length, length))
                    break;
                start = e;
            }
        }
    }
}

void PedalMarkingsPass(PerformanceScore& score) {
    if (!(score.settings.interpretFlags & Interpret::kPedalMarkings))
        return;
    // Whether the pedal is down, by slot, following the order of the span list; a slot not met
    // before reads as up.
    std::map<int16_t, bool> down;
    auto pressAt = [&](int16_t slot, int16_t measure, int32_t position) {
        // With the pedal down, a mark at position 0 gives a lift at 0 (128 - 256, held at 0) and a
        // new press at 128.
        if (down[slot])
            PedalEvent(score, slot, measure, std::max(position - kChangeLead, 0), kPedalUp);
        PedalEvent(score, slot, measure, position, kPedalDown);
        down[slot] = true;
    };
    for (int32_t k = 1; k < score.SpanCount(); ++k) {
        ScoreItem item;
        score.CopySpanItem(item, k);
        if (item.slot < score.region.startSlot || item.slot > score.region.endSlot)
            continue;
        const int32_t press = item.position > 0 ? item.position : kDownAtBarLine;
        switch (item.code) {
        case ItemCode::kPedalLine:
            pressAt(item.slot, item.measure, press);
            PedalEvent(score, item.slot, item.endMeasure, std::max(item.endPosition - kReleaseLead, 0), kPedalUp);
            down[item.slot] = false;
            // Measures between the line's ends are counted as well, so AutoPedalPass leaves them
            // alone.
            for (int16_t m = item.measure; m <= item.endMeasure; ++m)
                CountUp(score, m, item.slot);
            break;
        case ItemCode::kPedalWord:
            pressAt(item.slot, item.measure, press);
            CountUp(score, item.measure, item.slot);
            break;
        case ItemCode::kPedalRelease:
            PedalEvent(score, item.slot, item.measure, std::max(item.position - kReleaseLead, 0), kPedalUp);
            down[item.slot] = false;
            CountUp(score, item.measure, item.slot);
            break;
        default:
            break;
        }
    }
}

} // namespace vzp
