#include "Scv/PlugIns/VivenzaPlayback/engine/TempoMap.h"

#include <algorithm>
#include <cmath>

namespace vzp {
namespace {

constexpr int16_t kTempoKind = 1;
constexpr int32_t kRampStep = 900;
constexpr int32_t kFewestSteps = 7;
constexpr int32_t kTargetLead = 64;
constexpr uint32_t kWordCellFlag = 0x4000000;
constexpr int32_t kPerMille = 1000;
// The host's absolute tempo: units of 2^25 / 60000 a beat unit a minute.
constexpr double kHostTempoScale = 33554432.0;

bool After(int16_t m1, int32_t p1, int16_t m2, int32_t p2) {
    return m1 > m2 || (m1 == m2 && p1 > p2);
}

int32_t IndexStart(const PerformanceScore& score, int16_t measure) {
    if (measure < 0 || static_cast<size_t>(measure) >= score.tempoIndex.size())
        return 0;
    return score.tempoIndex[static_cast<size_t>(measure)];
}

} // namespace

void InsertTempoEvent(PerformanceScore& score, PerfEvent event) {
    auto& list = score.tempoEvents;
    size_t at = 0;
    for (; at < list.size(); ++at) {
        PerfEvent& there = list[at];
        if (After(there.measure, there.position, event.measure, event.position))
            break;
        if (there.measure == event.measure && there.position == event.position) {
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
    const int32_t t = e.unit * e.value / kTempoUnit;
    return t == 0 ? kDefaultTempo : t;
}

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
    if (record.form & TempoForm::kRelative)
        return static_cast<int32_t>(int64_t{TempoAt(score, measure, record.position, false)} * record.value /
                                    kPerMille);
    return static_cast<int32_t>(std::floor(static_cast<double>(record.value) * kPerMille * 60 / kHostTempoScale + 0.5));
}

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

void TempoRamp(PerformanceScore& score, const PerfEvent& r) {
    int16_t measure = r.measure;
    int32_t position = r.position;
    const int32_t span = measure == 0 ? 0 : score.Distance(measure, position, r.endMeasure, r.endPosition);
    if (span < 0 || r.value == 0)
        return;
    int32_t steps = static_cast<int16_t>(span / kRampStep);
    if (steps < kFewestSteps && span > 0)
        steps = kFewestSteps;
    const auto delta = static_cast<int16_t>(r.endValue - r.value);
    float stepTempo = steps > 0 ? static_cast<float>(delta) / static_cast<float>(steps) : 0.0f;
    int32_t stepLength = steps > 0 ? span / steps : 0;
    const bool fermataWithoutRitardando =
        (r.flags & 0x80) && !(score.prefSet.block.playbackOptions & PlaybackOption::kRitardandoBeforeFermata);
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
        const auto t = static_cast<int32_t>(static_cast<float>(r.value) + static_cast<float>(j) * stepTempo);
        AddTempoChange(score, measure, position, t, 0, r.extra);
        position += stepLength;
        if (position - measureLength > -10) {
            position = std::max(position - measureLength, 0);
            ++measure;
            if (measure > score.lastMeasure)
                break;
            measureLength = score.MeasureDuration(measure);
        }
    }
}

void ApplyTempoWords(PerformanceScore& score) {
    PerfEvent r;
    r.kind = kTempoKind;
    r.flags = TempoFlag::kRule | TempoFlag::kMade;
    r.unit = r.endUnit = kTempoUnit;
    const auto& items = score.spans;
    for (size_t i = 1; i < items.size(); ++i) {
        ScoreItem item = items[i];
        if (item.code != ItemCode::kAccelerando && item.code != ItemCode::kRitardando)
            continue;
        bool taken = false;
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
            if (targetPosition < kTargetLead) {
                endMeasure = static_cast<int16_t>(targetMeasure - 1);
                endPosition = score.MeasureDuration(endMeasure) - kTargetLead;
            }
        } else {
            const int16_t silent = score.NextSilentMeasure(item.measure);
            endMeasure = score.region.endMeasure < silent ? score.region.endMeasure : static_cast<int16_t>(silent - 1);
            endPosition = score.MeasureDuration(endMeasure) - kTargetLead;
            targetMeasure = endMeasure;
            targetPosition = score.MeasureDuration(endMeasure);
        }
        const int32_t s = TempoAt(score, item.measure, item.position, false);
        const int32_t tt = TempoAt(score, targetMeasure, targetPosition, true);
        const int32_t mult = item.itemFlags & ItemFlag::kPoco ? 8 : item.itemFlags & ItemFlag::kMolto ? 14 : 10;
        const int32_t lo = 130 * mult / 10, hi = 200 * mult / 10;
        int32_t endTempo;
        if (item.code == ItemCode::kRitardando) {
            int32_t ratio;
            if (wordTarget && s >= tt && tt != 0)
                ratio = s * 100 / tt;
            else
                ratio = std::clamp(((s - 90) * 7 / 17 + 130) * mult / 10, lo, hi);
            if (ratio < 133)
                ratio = 150;
            if (!(score.prefSet.block.playbackOptions & PlaybackOption::kExactTiming))
                ratio += score.Random(-(score.settings.mood * ratio) / 200);
            endTempo = s * 100 / ratio;
        } else if (aTempoTarget && s < tt) {
            endTempo = tt;
        } else {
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
        if (!wordTarget && targetMeasure != 0 && !(item.itemFlags & ItemFlag::kEndFixed))
            AddTempoChange(score, targetMeasure, targetPosition, tt, TempoFlag::kRestore, 0);
    }
}

} // namespace vzp
