#pragma once
// The MIDI tool's state, one for the program: the data view and continuous-data kind it shows, the MIDI window's
// time spans and what the window showed last. The tool (MidiTool.cpp) and its window (MidiWindow.cpp) share it.

#include "Mensor/Util/CommandIds.h"
#include "Scv/Edits/MidiToolFunctions.h"

#include <array>
#include <cstdint>

// A selected horizontal span of the MIDI window's graph in score-view x; {0, 0} is an empty slot.
struct MIDITIMESPAN {
    int32_t left = 0, right = 0;
    bool IsEmpty() const { return left == 0 && right == 0; }
};
inline constexpr int kMidiTimeSpanCount = 16;
using MidiTimeSpans = std::array<MIDITIMESPAN, kMidiTimeSpanCount>;

inline constexpr int16_t kMidiTempoLineStaff = 0x7FFF;

struct MidiToolState {
    int32_t view = kCmdMIDIToolKeyVelocities;
    int16_t status = MidiContinuousKind::kController;
    int16_t controller = 64;
    bool showSelectedOnly = false;
    // Sorted from left to right, without overlaps, the used slots first.
    MidiTimeSpans spans{};
    int16_t lastStaff = 0, lastMeasure = 0;
    int16_t lastSystem = 0;
    // The tool current before the MIDI window's toggle opened it; 0 when the window was not opened by the toggle.
    int32_t previousTool = 0;
};

MidiToolState& GetMidiToolState();

inline bool IsMidiNoteView(int32_t view) {
    return view == kCmdMIDIToolNoteDurations || view == kCmdMIDIToolKeyVelocities;
}

// Time spans, as a click and a drag of the graph change them (x in score-view client pixels).
// A click without Shift takes every span away; then the click starts a span of no width (outside every span) or cuts
// the span it lies in back to end there. The index of the span whose right edge the drag moves, -1 when none.
int StartMidiTimeSpan(MidiTimeSpans& spans, int32_t x, bool shift);
// The dragged edge moved to x: crossing the other edge swaps the edges, reaching a neighbour swallows it. The
// index of the span dragged after the move; movingRight tells which of its edges moves.
int DragMidiTimeSpan(MidiTimeSpans& spans, int index, bool& movingRight, int32_t x);
void ClearMidiTimeSpans(MidiTimeSpans& spans);
bool HasMidiTimeSpan(const MidiTimeSpans& spans);
