#include "Scv/PlugIns/VivenzaPlayback/engine/PedalPasses.h"

#include "Scv/PlugIns/VivenzaPlayback/engine/ContinuousEvents.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/MetricAccent.h"

#include <algorithm>
#include <map>

namespace vzp {
namespace {

// A pedal goes down a little after a bar line it is written on, so that the notes of the bar line are caught clean.
constexpr int32_t kDownAtBarLine = 128;
// A pedal is lifted this much before where its release is written.
constexpr int32_t kReleaseLead = 200;
// A pedal marked down again while it is down is changed: lifted this much before.
constexpr int32_t kChangeLead = 256;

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

void CountUp(PerformanceScore& score, int16_t measure, int16_t slot) {
    if (measure < score.region.startMeasure || measure > score.region.endMeasure)
        return;
    ++score.CellAt(slot, measure).counter;
}

} // namespace

void PedalMarkingsPass(PerformanceScore& score) {
    if (!(score.settings.interpretFlags & Interpret::kPedalMarkings))
        return;
    std::map<int16_t, bool> down;
    auto pressAt = [&](int16_t slot, int16_t measure, int32_t position) {
        if (down[slot])
            PedalEvent(score, slot, measure, std::max(position - kChangeLead, 0), kPedalUp);
        PedalEvent(score, slot, measure, position, kPedalDown);
        down[slot] = true;
    };
    for (size_t k = 1; k < score.spans.size(); ++k) {
        const ScoreItem item = score.spans[k];
        if (item.slot < score.region.startSlot || item.slot > score.region.endSlot)
            continue;
        const int32_t press = item.position > 0 ? item.position : kDownAtBarLine;
        switch (item.code) {
        case ItemCode::kPedalLine:
            pressAt(item.slot, item.measure, press);
            PedalEvent(score, item.slot, item.endMeasure, std::max(item.endPosition - kReleaseLead, 0), kPedalUp);
            down[item.slot] = false;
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
