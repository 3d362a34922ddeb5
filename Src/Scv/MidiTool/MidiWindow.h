#pragma once
// The MIDI window: a container above the score view of a document window (child 60) with the graph (pane 10), the
// vertical ruler (20) and the measure ruler (30), and a splitter bar (child 70) between it and the score view. The
// graph shows the MIDI tool's data view for the staff line the score view shows below it, measure above measure;
// clicks in the graph select notes or time spans, a drag in the ruler scrolls its scale, a drag of the splitter
// sets the share of the window's height.

#include "Platform/Mfc/WinUser.h"

#include <cstdint>

inline constexpr int kMidiContainerId = 60;
inline constexpr int kMidiSplitterId = 70;
namespace MidiPaneId {
inline constexpr int kGraph = 10;
inline constexpr int kVerticalRuler = 20;
inline constexpr int kMeasureRuler = 30;
// InvalidateMIDIPane: every pane, or the score views.
inline constexpr int kAll = 0;
inline constexpr int kScoreViews = -1;
} // namespace MidiPaneId

#pragma pack(push, 1)
struct MIDIWINDOWINFO {
    int32_t noteOrigin = 0;
    uint8_t markerShown = 0;
    int16_t splitPercent = 0;
    int32_t rulerTextHeight = 0;
    int32_t tempoOrigin = 0;
};
#pragma pack(pop)
static_assert(sizeof(MIDIWINDOWINFO) == 15);

// Both window classes, once.
bool RegisterMIDIWindowClasses();
// The container of the document window (its child 60), null when it has none.
HWND GetMIDIContainer(HWND frame);
MIDIWINDOWINFO* GetMIDIWindowInfo(HWND frame);
// The container with its panes and the splitter, split at 50 %; false (nothing made) when one cannot be made.
bool CreateMIDIWindow(HWND frame);
void DestroyMIDIWindow(HWND frame);
// The tempo scale moved so that the measure's first tempo change shows 240 pixels below the ruler's top.
void PlaceMIDITempoOrigin(HWND frame, int16_t measure);
// The y between top and bottom where the split lies: 0 without a container, else at least top + 5.
int32_t GetMIDISplitY(HWND frame, int32_t top, int32_t bottom);
// The container and the splitter placed in the top of the pane rectangle (frame client coordinates); the rectangle
// left for the score view (the whole pane without a container).
RECT LayoutMIDIWindow(HWND frame, const RECT& pane);
// A pane of the active document window's MIDI window repainted (MidiPaneId), at once or with the next paint.
void InvalidateMIDIPane(int id, bool now = true);
// The frame lays its children out again (the container and splitter come or go).
void RelayoutMIDIFrame(HWND frame);
// The graph's horizontal extent in score-view x; false without a window.
bool GetMIDIGraphViewSpan(int32_t& left, int32_t& right);
// The panes a change of the data view repaints.
void RepaintMIDIPanesForView(int32_t newView, int32_t oldView);
// The active document window's frame (the score view's parent), null without one.
HWND ActiveMIDIFrame();

// Tests of the active document window for the MIDI window (MidiTool.cpp).
bool IsMIDIWindowOpen();
bool IsMIDIWindowClosed();
