#pragma once
// The ossia tool: a click on a staff-measure (in scroll view) or a double click (in page view) creates an ossia of
// that measure through the ossia dialog and the position dialog; every ossia shows a handle, which the mouse drags,
// the arrow keys nudge by one pixel, Delete removes, Enter and a double click edit (Shift: its position) and whose
// context menu offers the same. Each change is one undo step, followed by the layout update and a redraw.

#include "Platform/Win32/WinTypes.h"
#include "Scv/Tools/ToolMessages.h"

#include <cstdint>

class Report_Object;
class UpdateRectList;
struct SELECTIONS;

// The record tags that key ossia handles: measure ossias (keys staff and assignment index, key 0 the measure) and
// page ossias (keys page and assignment index).
inline constexpr int16_t kMeasureOssiaHandleKind = 1052;
inline constexpr int16_t kPageOssiaHandleKind = 189;

bool IsOssiaHandle(const SELECTIONS& handle);
// The selected page ossias drawn again into the page's display list in place of their last drawing, their reports
// renewed and their places added to the rectangles when given; the caller's update shows them. How many were drawn.
int RerecordPageOssias(UpdateRectList* rects);
// The same for the selected measure ossias, each at its staff-measure's place and scale as the page drew it and kept
// inside its staff-measure's range of the list.
int RerecordMeasureOssias(UpdateRectList* rects);
// Whether the selection tool lent the tool for one item (its handles are hit but not drawn).
bool OssiaHandlesDelegated();
// The handle of a drawn ossia's report (a measure ossia's staff-measure report made current, the handles built
// again); false when the report is no ossia's or no handle shows it.
bool SelectOssiaReportHandle(const Report_Object& item, SELECTIONS& out);
// The handles of the shown ossias made again (in scroll view those of the staff-measure clicked last, in page view
// those of every drawn ossia); with draw the view shows them. Whether there is one.
bool BuildOssiaHandles(bool draw);
// The staff-measure whose ossias scroll view shows handles for.
void SetOssiaHandlesMeasure(int16_t staff, int16_t measure);
// The first selected ossia handle; the ossia handle under a client point (locked ones skipped); null when none.
SELECTIONS* FirstSelectedOssiaHandle();
SELECTIONS* OssiaHandleAt(POINT point);
// The selected ossias' assignments moved by device pixels (at least one MVPU each way that moves, y up the page),
// saved in place, the handles following; no undo step of its own. Whether one moved.
bool MoveSelectedOssias(int32_t dx, int32_t dy);
// An arrow key: the selected ossias moved by one pixel as one undo step.
bool NudgeOssias(int32_t key);
// The handle's assignment deleted as one undo step (the ossia's records stay).
bool DeleteOssia(const SELECTIONS& handle);
// The handle's ossia edited: its position (positionOnly) or its definition; one undo step when something changed.
bool EditOssiaOfHandle(const SELECTIONS& handle, bool positionOnly);
// A new ossia of the staff-measure under the client point, through the ossia dialog and the position dialog; placed
// where the point lies. One undo step. In scroll view it is attached to the measure; in page view the dialog offers
// the page too, remembering the choice for the next one.
bool CreateMeasureOssiaAtPoint(POINT point);
bool CreatePageViewOssiaAtPoint(POINT point);
// The command of the ossia context menu run on the handle.
bool DoOssiaContextCommand(const SELECTIONS& handle, int32_t command);

namespace OssiaCommand {
inline constexpr int kContextMenu = 46;
} // namespace OssiaCommand

// The ossia tool's messages.
bool OssiaToolProc(int message, ToolParam param);
