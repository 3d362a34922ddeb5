#include "Mensor/Play/RepeatPlayOrder.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Platform/Win32/GlobalResets.h"

#include <map>

namespace {

struct RepeatOrder {
    // Backward repeat measure -> the times it has jumped; forward repeat measures.
    std::map<int16_t, int16_t> jumps;
    std::map<int16_t, bool> forwards;
    // Measure -> the times it has been played.
    std::map<int16_t, int16_t> played;
    int16_t measureCount = 0;
};

RepeatOrder order;
const GlobalReset orderReset([] { order = RepeatOrder{}; });

int16_t ForwardTargetOf(int16_t measure) {
    for (int16_t m = measure; m >= 1; --m)
        if (order.forwards.count(m))
            return m;
    return 1;
}

} // namespace

void RebuildRepeatOrder(int16_t start) {
    order = RepeatOrder{};
    order.played[start] = 1;
    order.measureCount = static_cast<int16_t>(MSPEC::CountMeasures());
    for (int16_t m = 1; m <= order.measureCount; ++m) {
        const MSPEC spec(m);
        if (spec.meflag & MeasureFlag::SecondRepeatBar)
            order.forwards[m] = true;
        if (spec.meflag & MeasureFlag::BackwardRepeat)
            order.jumps[m] = 0;
    }
}

int16_t NextMeasure(int16_t m, bool* finished) {
    if (finished)
        *finished = false;
    int16_t next = static_cast<int16_t>(m + 1);
    if (auto repeat = order.jumps.find(m); repeat != order.jumps.end()) {
        if (repeat->second < 1) {
            ++repeat->second;
            next = ForwardTargetOf(m);
        } else {
            // Passed on: a later return to this section repeats it again.
            repeat->second = 0;
        }
    }
    if (next < 1 || next > order.measureCount)
        return 0;
    ++order.played[next];
    return next;
}

int16_t CurrentPassOf(int16_t measure) {
    const auto it = order.played.find(measure);
    return it == order.played.end() || it->second < 1 ? 1 : it->second;
}
