// The MIDI tool's state for the run, and the time spans of its window's graph.

#include "Scv/MidiTool/MidiToolState.h"

#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <utility>

namespace {

MidiToolState programMidiToolState;
const GlobalReset toolStateReset([] { programMidiToolState = MidiToolState{}; });

int MidiUsedSpans(const MidiTimeSpans& spans) {
    int n = 0;
    while (n < kMidiTimeSpanCount && !spans[n].IsEmpty())
        ++n;
    return n;
}

// The span at the index taken out; the later ones move up and the last slot empties.
void MidiRemoveSpan(MidiTimeSpans& spans, int index) {
    for (int i = index; i + 1 < kMidiTimeSpanCount; ++i)
        spans[i] = spans[i + 1];
    spans[kMidiTimeSpanCount - 1] = MIDITIMESPAN{};
}

} // namespace

MidiToolState& GetMidiToolState() {
    return programMidiToolState;
}

void ClearMidiTimeSpans(MidiTimeSpans& spans) {
    spans.fill(MIDITIMESPAN{});
}

bool HasMidiTimeSpan(const MidiTimeSpans& spans) {
    return !spans[0].IsEmpty();
}

int StartMidiTimeSpan(MidiTimeSpans& spans, int32_t x, bool shift) {
    if (!shift)
        ClearMidiTimeSpans(spans);
    const int used = MidiUsedSpans(spans);
    int index = 0;
    while (index < used && spans[index].right < x)
        ++index;
    if (index >= kMidiTimeSpanCount)
        return -1;
    if (index < used && x >= spans[index].left) {
        spans[index].right = x;
        return index;
    }
    // A new span of no width at the click: the last slot's span goes, the later ones move one slot on.
    for (int i = kMidiTimeSpanCount - 1; i > index; --i)
        spans[i] = spans[i - 1];
    spans[index] = MIDITIMESPAN{x, x};
    return index;
}

int DragMidiTimeSpan(MidiTimeSpans& spans, int index, bool& movingRight, int32_t x) {
    if (index < 0 || index >= kMidiTimeSpanCount)
        return -1;
    MIDITIMESPAN& s = spans[index];
    if (movingRight) {
        if (x < s.left) {
            s.right = s.left;
            s.left = x;
            movingRight = false;
        } else {
            s.right = x;
        }
    } else if (x > s.right) {
        s.left = s.right;
        s.right = x;
        movingRight = true;
    } else {
        s.left = x;
    }
    // A neighbour reached is swallowed: the dragged span takes its place in the order.
    while (movingRight && index + 1 < kMidiTimeSpanCount && !spans[index + 1].IsEmpty() &&
           spans[index].right >= spans[index + 1].left)
        MidiRemoveSpan(spans, index + 1);
    while (!movingRight && index > 0 && spans[index].left <= spans[index - 1].right) {
        MidiRemoveSpan(spans, index - 1);
        --index;
    }
    return index;
}
