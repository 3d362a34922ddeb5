#pragma once
// The resize tool: a click on a staff changes that staff's size in a range of staff systems, a click between two
// staves of a system the system's size and staff height, a click elsewhere on a page the page's reduction; the
// right-click menu offers the same three where they apply. Each change comes from its dialog, is one undo step and
// is followed by the layout update. The page and system dialogs can make the choice the document's default as well.

#include "Platform/Win32/WinTypes.h"
#include "Scv/Tools/ToolMessages.h"

#include <cstdint>

namespace ResizeCommand {
// The tool's context menu (a sub-menu of the context-menu resource) and its three commands.
inline constexpr int kMenu = 71;
} // namespace ResizeCommand

// Whether the page and system dialogs start with the document's defaults changed too (a program option).
bool GetResizeUpdatesDefaults();
void SetResizeUpdatesDefaults(bool on);

// The staff-measure report under a client point of the score window: on a staff (within 12 MVPU above its top line
// or below its bottom line), or in the gap between it and the next staff of its system; -1 when neither.
int32_t FindResizeTarget(int32_t x, int32_t y, bool& onStaff);
// Each runs its dialog and answers whether something changed.
bool ResizeStaff(int32_t reportIndex);
bool ResizeSystem(int16_t first, int16_t last);
bool ResizePage(int16_t page);

bool ResizeToolProc(int message, ToolParam param);
