#include "Scv/PlugIns/VivenzaPlayback/engine/ContinuousEvents.h"

namespace vzp {
namespace {

constexpr int32_t kHighestValue = 127;
// The earliest position of a continuous event in its measure, unless it may start early.
constexpr int32_t kEarliestEventPosition = 10;
constexpr uint32_t kEarlyStartAllowed = 0x04;

bool After(const PerfEvent& a, int16_t measure, int32_t position) {
    return a.measure > measure || (a.measure == measure && a.position > position);
}

} // namespace

int32_t InsertContinuousEvent(PerformanceScore& score, PerfEvent e, int32_t start) {
    auto& events = score.continuousEvents;
    auto& order = score.continuousOrder;
    const auto count = static_cast<int32_t>(events.size());
    if (start < 0 || start > count)
        return 0;
    if ((e.kind == ContinuousKind::kVolume || e.kind == ContinuousKind::kModulation) && e.value > kHighestValue)
        e.value = kHighestValue;
    if (e.measure == score.region.startMeasure) {
        if (e.position < 0)
            e.position = 0;
        if (!(e.flags & kEarlyStartAllowed) && e.position < kEarliestEventPosition)
            e.position = kEarliestEventPosition;
    }
    int32_t at = start;
    for (; at < count; ++at) {
        PerfEvent& there = events[static_cast<size_t>(order[static_cast<size_t>(at)])];
        if (there.slot < e.slot)
            continue;
        if (there.slot > e.slot || After(there, e.measure, e.position))
            break;
        if (there.measure == e.measure && there.position == e.position && there.kind == e.kind &&
            e.kind != ContinuousKind::kTechnique) {
            e.index = there.index;
            there = e;
            return at;
        }
    }
    e.index = count;
    events.push_back(e);
    order.insert(order.begin() + at, count);
    return at;
}

const PerfEvent* ContinuousEventInOrder(const PerformanceScore& score, int32_t k) {
    if (k < 0 || k >= ContinuousEventCount(score))
        return nullptr;
    return &score.continuousEvents[static_cast<size_t>(score.continuousOrder[static_cast<size_t>(k)])];
}

int32_t ContinuousEventCount(const PerformanceScore& score) {
    return static_cast<int32_t>(score.continuousOrder.size());
}

int16_t LastContinuousValue(const PerformanceScore& score, int16_t slot, int16_t measure, int16_t position,
                            int16_t kind) {
    int16_t value = -1;
    for (int32_t k = 1; k < ContinuousEventCount(score); ++k) {
        const PerfEvent& e = *ContinuousEventInOrder(score, k);
        if (e.slot < slot)
            continue;
        if (e.slot > slot || After(e, measure, position))
            break;
        if (e.kind == kind)
            value = static_cast<int16_t>(e.value);
    }
    return value;
}

} // namespace vzp
