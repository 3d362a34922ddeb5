#pragma once
// The page layout tool (Tools > Page Layout Tool): the margins of pages and of staff systems and the distance
// between systems edited on the page view by their handles (dragged, nudged with the arrow keys, given back from the
// page format with Backspace), and the commands of its menu: margins dialogs, page size, systems spread, inserted and
// deleted, page breaks, Fit Music and resizing. Its messages reach PageLayoutToolMessage, which the tool framework
// is given at start-up.

#include "Scv/Tools/ToolMessages.h"

#include <cstdint>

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
