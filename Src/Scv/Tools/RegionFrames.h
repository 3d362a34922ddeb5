#pragma once
// A measure selection shown on the drawn pages: one frame per staff-measure it covers (from the staff-measure
// reports of the current report table), shaded in the highlight colour while it is the selection, outlined while it
// is dragged, outlined solid as a drop target; and the conversions between device x and time positions inside a
// staff-measure. Every paint of the score view tints the selected bands of the page; drawing or erasing the highlight
// asks for a repaint of its rectangles.

#include "Mensor/File/Stores/SelectionRegion.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTracker.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

class GdiDC;

namespace RegionFrameType {
// The rectangle goes to the highlight list, filled afterwards.
inline constexpr int Highlight = 0;
// A dotted 1-pixel inverting outline, shifted by the drag offset.
inline constexpr int Moving = 1;
// A solid 3-pixel outline in the drawing colour, 1 pixel inside the frame.
inline constexpr int Target = 2;
// The rectangle, grown by 3 pixels at 100 %, goes to the erase list.
inline constexpr int EraseHighlight = 3;
// A target outline with both diagonals, for a special staff's staff-measure.
inline constexpr int SpecialTarget = 4;
} // namespace RegionFrameType

// Both on at start; each setter answers the previous value.
bool SetRegionHighlightEnabled(bool on);
bool IsRegionHighlightEnabled();
bool SetDragTargetInsertEnabled(bool on);
bool IsDragTargetInsertEnabled();

// The staff-measure's frame in device pixels of the drawn view: its extent on the page and its staff band widened by
// 12 MVPU above and below; for part of the measure the left edge at the start position's x (0 or less keeps the
// measure's left edge, kMeasureEndPosition puts it on the right edge) and the right edge at the end position's x
// (kMeasureEndPosition keeps the measure's right edge).
RECT GetStaffMeasureFrameRect(const IMTRACKER& frame, int32_t start = 0, int32_t end = kMeasureEndPosition);
// The device offset of a time position from the frame's left edge, at the frame's own scale.
int32_t StaffMeasurePositionToX(const IMTRACKER& frame, int32_t position);
// The time position under a device x of the view inside the frame: at least 0; at or beyond the measure's
// duration kMeasureEndPosition.
int32_t StaffMeasureXToPosition(const IMTRACKER& frame, int32_t x);

// The frame of part of a staff-measure added to the list: when merging per system grown by 10 pixels (at 100 %)
// vertically and joined with the last rectangle when the previous call was of the same system; for an erase grown
// by 3 pixels (at 100 %) on every side; unmerged plainly appended.
void AddHighlightRect(int32_t start, UpdateRectList& list, const IMTRACKER& frame, int type, bool mergePerSystem,
                      int32_t end);

// Where the frames go: the window's device context, the frames' device rectangles and the drag offset of a moving
// outline.
struct RegionFrameTarget {
    HDC dc = nullptr;
    UpdateRectList* frames = nullptr;
    int32_t dx = 0, dy = 0;
};
// The frames of the region's staff-measures of the current report table, of one type (RegionFrameType): outlines are
// drawn on the target's context (the score view's when none); highlight and erase rectangles are collected, and
// with finish the view repaints them (the highlight then shows under the notation). Extra rectangles are repainted
// with them. Nothing for a highlight while highlighting is off, or when no staff-measure of the region was drawn.
void DrawRegionFrames(const SCVREGION& region, int type, const RegionFrameTarget& target, bool withBeatStaff,
                      bool withSpecial, bool finish, UpdateRectList* extra);
// The rest of that call; by default no beat staff, no special staff, not finished, no extra rectangles.
struct RegionFrameOptions {
    bool withBeatStaff = false;
    bool withSpecial = false;
    bool finish = false;
    UpdateRectList* extra = nullptr;
};
inline void DrawRegionFrames(const SCVREGION& region, int type, const RegionFrameTarget& target,
                             const RegionFrameOptions& options = {}) {
    DrawRegionFrames(region, type, target, options.withBeatStaff, options.withSpecial, options.finish, options.extra);
}
// The same on the current region; nothing for an empty one.
void DrawCurrentRegionFrames(int type, const RegionFrameTarget& target);
void EraseCurrentRegionHighlight();
// One frame, shifted by (dx, dy), of a type other than the highlight drawn on the context (the score view's when
// none), its final rectangle added to the list when given.
void DrawStaffMeasureFrame(const IMTRACKER& frame, HDC dc, int32_t start, int32_t end, int type, int32_t dx, int32_t dy,
                           UpdateRectList* frames);
// A moving outline of every drawn staff-measure, whole measures.
void DrawAllStaffMeasureFrames(HDC dc);

// The device rectangle that holds the frames of the region's drawn staff-measures (each from the region's start
// position in its first measure to its end position in its last); false, the rectangle untouched, when none is drawn.
bool GetRegionFrameBounds(const SCVREGION& region, RECT& rect);
// The union of the list's rectangles, a zero rectangle for an empty list.
RECT UnionOfRects(const UpdateRectList& list);
// The intersection of two well-formed rectangles, counted inclusively; {0, 0, -1, -1} and false when they do not
// meet.
bool IntersectInclusiveRects(RECT& out, const RECT& a, const RECT& b);
// The offset of a point from the frame's left edge and its vertical centre.
void MeasureDragOffset(POINT point, const IMTRACKER& frame, int16_t& dx, int16_t& dy);

// The rectangles tinted in the highlight colour on the context, the notation staying dark over it.
void TintHighlightRects(GdiDC& dc, const UpdateRectList& rects);
// The device rectangles of a region's highlight, merged per system when it covers whole measures of full staves.
void AddRegionHighlightRects(const SCVREGION& region, UpdateRectList& bands);
// Paints the current region's highlight into the view's bitmap after a paint: each band of the drawn page tinted
// in the highlight colour, the notation staying dark over it.
void PaintRegionHighlight(GdiDC& memory);

// The staff-measure under the device point as a music point (its list, slot, measure and the position under x);
// false when none lies under it.
bool MusicPointAtPoint(POINT point, SCVMUSICPOINT& out, bool withBeatStaff);
// Whether the region holds the music point under the device point; false when no staff-measure lies under it.
bool PointInCurrentRegion(const SCVREGION& region, POINT point);
