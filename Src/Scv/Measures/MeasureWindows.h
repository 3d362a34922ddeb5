#pragma once
// Two small editor windows on one measure: the split-point window (a strip of square handles, one per place where
// the measure may be split across systems: added by double-click, dragged, removed with Delete, stored when the
// user clicks outside the strip) and the beat-chart window (a pair of handles per beat of the measure's beat chart,
// the bottom one dragged to move the beat). The measure tool opens them for the first selected measure and closes
// them when it changes the measures.

#include "Platform/Mfc/WinUser.h"

#include <cstdint>
#include <vector>

// At most this many split points are kept.
inline constexpr int kMaxSplitPoints = 24;

// A measure's split points in order (Others SplitPoints, six to an incident, ended by 0), at most 24.
std::vector<int16_t> LoadSplitPoints(int16_t measure);
// Stores the first 24 points (a measure without points keeps a single 0).
void SaveSplitPoints(int16_t measure, const std::vector<int16_t>& points);
// A point on a strip of the width, for positions of the scale (the measure's duration), and back.
int32_t SplitPointToStripX(int32_t position, int32_t stripWidth, int32_t scale);
int16_t StripXToSplitPoint(int32_t x, int32_t stripWidth, int32_t scale);
// Where a grabbed point may be dragged: between its neighbours' handles, one pixel away.
struct SplitDragLimits {
    int32_t left = 0, right = 0;
};
SplitDragLimits SplitPointLimits(const std::vector<int32_t>& xs, size_t index, int32_t stripWidth, int32_t handleWidth);
// Where a double-click at x adds a point: the index before the first point right of x; -1 at or beyond the ends.
int SplitInsertIndex(const std::vector<int32_t>& xs, int32_t x, int32_t stripWidth);

// "ScvSplt" and "ScvBeat" (program strings 2005 and 2004); the application registers them at start-up.
bool RegisterMeasureWindowClasses(HINSTANCE instance);

// The split-point window over the measure's frame in the score view; false when the measure is not shown.
bool OpenSplitWindow(HWND scoreView, int16_t measure);
bool IsSplitWindowOpen();
int16_t GetSplitWindowMeasure();
// Whether a window was open; its points are not stored.
bool CloseSplitWindow();

// The beat-chart window under the measure's frame; false when the measure is not shown.
bool OpenBeatWindow(HWND scoreView, int16_t measure);
bool IsBeatWindowOpen();
int16_t GetBeatWindowMeasure();
bool CloseBeatWindow();
