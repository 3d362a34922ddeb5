/*
 * Turns ramp requests into single events and keeps them, with those inserted directly, in playing
 * order. ContinuousRamp works out times and values, passes each time through NormalisedPoint and
 * hands the result to InsertContinuousEvent, which does the writing. That function appends to
 * continuousEvents and puts the new index into continuousOrder, so stored indices stay valid while
 * the order shifts. Lookups go through the order array, and LastContinuousValue relies on its
 * sorting to stop early.
 */
#include "Scv/PlugIns/VivenzaPlayback/engine/ContinuousEvents.h"

#include "Scv/PlugIns/VivenzaPlayback/engine/MetricAccent.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TempoMap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vzp {
namespace {

constexpr int32_t kHighestValue = 127;
// The earliest position of a continuous event in its measure, unless it may start early.
constexpr int32_t kEarliestEventPosition = 10;
constexpr uint32_t kEarlyStartAllowed = 0x04;
// A ramp makes about twenty events a second (a pitch bend more for a wide one), never fewer than eight.
constexpr double kStepsPerSecond = 20;
constexpr int32_t kFewestSteps = 8;
// A bend across 3000 values gets 40 steps a second; the rate rises above kStepsPerSecond once the
// change exceeds 1500.
constexpr double kBendStepsPerValue = 40.0 / 3000.0;

// An equal point does not count as after, so a search that stops here has passed the events
// standing on the point itself.
bool After(const PerfEvent& a, int16_t measure, int32_t position) {
    return a.measure > measure || (a.measure == measure && a.position > position);
}

} // namespace

// The search only runs forward, so `start` must not lie beyond the event's proper place, or the
// order loses its sorting. Passing 0 searches the whole list.
int32_t InsertContinuousEvent(PerformanceScore& score, PerfEvent e, int32_t start) {
    auto& events = score.continuousEvents;
    auto& order = score.continuousOrder;
    const auto count = static_cast<int32_t>(events.size());
    if (start < 0 || start > count)
        return 0;
    if ((e.kind == ContinuousKind::kVolume || e.kind == ContinuousKind::kModulation) && e.value > kHighestValue)
        e.value = kHighestValue;
    // Only the region's first measure has limits: a negative position becomes 0, and without the
    // early-start flag a position of 4 becomes 10.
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
        // The replacing event takes over the old one's index, so the order array needs no change.
        // Technique events are exempt and pile up on one point in the order they were inserted.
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
    // Points into the event vector, so the pointer must not be kept across an insertion, which may
    // move the storage.
    return &score.continuousEvents[static_cast<size_t>(score.continuousOrder[static_cast<size_t>(k)])];
}

int32_t ContinuousEventCount(const PerformanceScore& score) {
    return static_cast<int32_t>(score.continuousOrder.size());
}

void NormalizeEventEnd(const PerformanceScore& score, PerfEvent& event) {
    const ScorePoint end = NormalisedPoint(score, event.endMeasure, event.endPosition);
    event.endMeasure = end.measure;
    event.endPosition = end.position;
}

// With measures 4096 long, position -96 in measure 5 becomes 4000 in measure 4, and position 4096
// becomes 0 in the next measure. A measure without a length stops either loop, and the region's
// first measure stops the backward one, so a position can stay negative there.
ScorePoint NormalisedPoint(const PerformanceScore& score, int16_t measure, int32_t position) {
    // A point moved before its measure's start (by the beat's timing) lies at the end of the measure before.
    while (position < 0 && measure > score.region.startMeasure && score.MeasureDuration(measure - 1) > 0) {
        --measure;
        position += score.MeasureDuration(measure);
    }
    while (score.MeasureDuration(measure) > 0 && position >= score.MeasureDuration(measure)) {
        position -= score.MeasureDuration(measure);
        ++measure;
    }
    return {measure, position};
}

void ContinuousRamp(PerformanceScore& score, const PerfEvent& r) {
    if (r.value == r.endValue)
        return;
    // Both ends follow the beat's timing.
    const int16_t m1 = r.measure, m2 = r.endMeasure;
    const int32_t p1 = r.position + AccentCurve(score, m1, r.position);
    const int32_t p2 = r.endPosition + AccentCurve(score, m2, r.endPosition);
    double d = score.Distance(m1, p1, m2, p2);
    const int32_t tempo = (TempoAt(score, m1, p1, false) + TempoAt(score, m2, p2, false)) / 2;
    if (d <= 0 || tempo <= 0)
        return;
    const bool back = (r.flags & RampFlag::kReturnToZero) != 0;
    double perSecond = kStepsPerSecond;
    if (r.kind == ContinuousKind::kPitchBend)
        perSecond = std::max(std::abs(r.endValue - r.value) * kBendStepsPerValue, kStepsPerSecond);
    int32_t steps = static_cast<int32_t>(std::trunc(perSecond * d * 60) / (static_cast<double>(tempo) * kTempoUnit));
    steps = std::max(steps + (back ? 1 : 0), kFewestSteps);
    const double from = r.value, delta = r.endValue - r.value;
    // The arc rises within the first two thirds of the span and holds its end value after that;
    // the step count still comes from the full length.
    if (r.flags & RampFlag::kArc)
        d = 2 * d / 3;
    // Halfway through d, a ramp from 0 to 100 gives 25 on the quadratic curve, 50 on the cubic and
    // the straight line, and about 86 on the arc. Each curve yields the end value at t = d.
    auto at = [&](double t) {
        if (r.flags & RampFlag::kQuadratic)
            return from + delta / (d * d) * t * t;
        if (r.flags & RampFlag::kCubic)
            return from + 3 * delta / (d * d) * t * t - 2 * delta / (d * d * d) * t * t * t;
        if (r.flags & RampFlag::kArc)
            return from + std::sqrt(std::max(t * (2 * d - t), 0.0)) * delta / d;
        return from + delta / d * t;
    };
    // Without a return, a length of 1000 in 8 steps gives 125 a step, and the ninth pass lands on
    // 1000. With one, 7 intervals of 143 are used, the eighth pass lands on 1000 and the ninth
    // sends 0 at 1144.
    const auto stepLength = static_cast<int32_t>(static_cast<float>(std::floor(d / (steps - (back ? 1 : 0)) + 0.5)));
    // The last valued step lands on the end itself, so that the ramp reaches its end value where it is written.
    const int32_t finalStep = back ? steps : steps + 1;
    PerfEvent e = r;
    int32_t last = -1, order = 0;
    for (int32_t i = 1; i <= steps + 1; ++i) {
        double t = static_cast<double>(i - 1) * stepLength;
        if (i == finalStep)
            t = d;
        else if (i < finalStep)
            t = std::min(t, d);
        const double v = i > finalStep ? 0 : i == finalStep ? r.endValue : at(t);
        e.value = static_cast<int16_t>(static_cast<int32_t>(std::trunc(v)));
        // Slow ramps often truncate to the same value on neighbouring steps; only a change is
        // worth an event.
        if (e.value == last)
            continue;
        last = e.value;
        const ScorePoint at = NormalisedPoint(score, m1, p1 + static_cast<int32_t>(t));
        e.measure = at.measure;
        e.position = at.position;
        // The returned place is the start of the next search, which works because the ramp's times
        // move forward.
        order = InsertContinuousEvent(score, e, order);
    }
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
