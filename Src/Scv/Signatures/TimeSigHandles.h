#pragma once
// The time signature tool's handles: one at the top-left corner of each measure the view shows, standing for the time
// signature of the measure on every staff (hit but not drawn), and a square one on each staff-measure whose staff
// keeps a time signature of its own there. A double-click on one opens the time signature dialog on what it marks.

#include "Mensor/File/Stores/RecordTags.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

struct SELECTIONS;

namespace TimeSigHandleKind {
// The measure's time signature, keyed by the measure.
inline constexpr int16_t Measure = OtherTag::MeasureSpec;
// A staff's own time signature, keyed by staff and measure.
inline constexpr int16_t Staff = DetailTag::IndependentTimeSig;
} // namespace TimeSigHandleKind

// The handles of the current window built again from the staff-measures it shows (those whose top lies below the
// view's top); staff handles are hit but not drawn when asked (a delegation by the selection tool). Whether the
// handles differ from those before; with redraw the view is painted again when they do.
bool BuildTimeSigHandles(bool hideStaffHandles, bool redraw);
void ClearTimeSigHandles(bool redraw);
// The handle that stands for the time signature of the staff-measure: the one in the list, else one made for it
// (a staff handle where the staff keeps its own time signature there, else a measure handle).
SELECTIONS TimeSigHandleFor(int16_t staff, int16_t measure);
// The handle of the staff-measure under the client point, else the one made for that staff-measure; false when
// neither lies under it.
bool TimeSigHandleAt(POINT point, SELECTIONS& out);
// The dialog change of the time signature the handle marks (the metatool of the key when one exists): the measures
// from the handle's (or the selected measures) on every staff, or on the handle staff alone; one undo step. False when
// cancelled or refused.
bool EditTimeSigOfHandle(const SELECTIONS& handle, int metatoolKey);
