#pragma once
// The slur contour of the document options: for a short, medium, long and extra-long slur its reference span, the
// inset of the curve's control points (in 1/2048 of the span) and its height. The dialog shows the chosen kind's
// curve enlarged with a handle that drags inset and height, and a sample passage with the slur over it; OK keeps
// the table as one undoable edit, Cancel puts it back as it was.

#include "Mensor/File/Options/SmartShapeConnections.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

namespace SlurContourDialog {
inline constexpr WORD kTemplate = 283;
inline constexpr UINT kKindList = 1058;
inline constexpr UINT kUnitList = 1004;
namespace Item {
inline constexpr int Height = 4, Inset = 5, Kind = 6, Span = 7, Unit = 8, Editor = 9, Sample = 10, Reset = 3;
} // namespace Item
} // namespace SlurContourDialog

// A percentage of the span as the table stores an inset (1/2048 of the span), rounded half away from zero, and back.
int16_t SlurInsetFromPercent(double percent);
double SlurInsetPercent(int16_t inset);

// The editor's picture of a kind: its zoom and the slur's ends and handle in MVPU from the window's top left (y up,
// so the values below the top are negative), for a client of width by height MVPU at 100 %.
struct SlurEditorLayout {
    float zoom = 100;
    int32_t left = 0, right = 0, y = 0;
    int32_t handleX = 0, handleY = 0;
};
SlurEditorLayout LayOutSlurEditor(const SlurContourRow& row, const SlurContourRow& defaults, int32_t width,
                                  int32_t height);
// The inset and height a handle dragged to (x, y) gives.
void DragSlurHandle(const SlurEditorLayout& layout, int32_t x, int32_t y, SlurContourRow& row);

// The dialog over the document's table; true on OK.
bool RunSlurContourDialog(HWND parent);
