#pragma once
// The page layout tool (Tools > Page Layout Tool): the margins of pages and of staff systems and the distance
// between systems edited on the page view by their handles (dragged, nudged with the arrow keys, given back from the
// page format with Backspace), and the commands of its menu: margins dialogs, page size, systems spread, inserted and
// deleted, page breaks, Fit Music and resizing. Its messages reach PageLayoutToolMessage, which the tool framework
// is given at start-up.

#include "Scv/Tools/ToolMessages.h"

#include <cstdint>

namespace PageLayoutCommand {
inline constexpr int Undo = 10501, Redo = 10502, SelectAll = 10515;
inline constexpr int ScopeCurrentPage = 15075, ScopeAllPages = 15076, ScopeLeftRight = 15077, ScopePageRange = 15078;
inline constexpr int PageMarginsFromMenu = 15079, SystemRangeFromMenu = 15080, SystemMarginsFromMenu = 15125;
inline constexpr int RedefineAllPages = 19013, RedefineEvenPages = 19014, RedefineOddPages = 19015;
inline constexpr int FitMusic = 19017, KeepMarginsInPage = 19018;
inline constexpr int ScopeCurrent = 19019, ScopeAll = 19020, ScopeLeftRightPages = 19021, ScopeRange = 19026;
inline constexpr int SystemRange = 19025, PageSize = 19027, SystemMargins = 19028, PageMargins = 19029;
inline constexpr int RedefineOption = 19030, SpaceSystems = 19032, InsertPageBreak = 19033, InsertSystems = 19034;
inline constexpr int RemovePageBreak = 19035, DeleteSystems = 19036, ResizePage = 19037, ResizeSystems = 19038;
inline constexpr int SystemSpace = 19040, SystemSpaceFromMenu = 35286;
inline constexpr int PageBreakFromMenu = 35348, PageBreakOffFromMenu = 35349;
} // namespace PageLayoutCommand

// The tool's keys (accelerator table of the resource library).
inline constexpr int kPageLayoutToolKeys = 19039;

// The context menus (sub-menus of the context-menu resource) of a page handle and of a system handle.
inline constexpr int kPageHandleMenu = 62;
inline constexpr int kSystemHandleMenu = 63;

bool PageLayoutToolMessage(int message, ToolParam param);

// The handles' operations the tool's dialogs use too.
// System handles outside the systems drawn last are dropped; the range's handles selected again.
void RebuildSystemHandles(bool redraw);
// The visible system handles of the range's systems and of one corner (top-left, or bottom-right) selected.
void SelectSystemHandlesInRange(bool topLeft);
// The system range taken from the selected handles.
void SetSystemRangeFromSelection();
