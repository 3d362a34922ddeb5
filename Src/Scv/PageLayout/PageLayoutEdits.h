#pragma once
// What the page layout tool's handles edit: the margins of pages (a page handle, applied to the pages of the margin
// scope) and of staff systems (a system handle, applied to the system range), the distance of the selected systems
// from the ones above them, and the margins given back from the page format. Offsets are in page units (MVPU, y
// upward) at the page's resize percentage; with the redefine flag the page format takes the edited values too.

#include <cstdint>

struct SELECTIONS;

// Page handles are keyed by the page record's tag, system handles by the system record's; their kinds.
namespace LayoutHandle {
inline constexpr int16_t LeftMargin = 2, TopMargin = 1, RightMargin = 4, BottomMargin = 3;
inline constexpr int16_t TopLeft = 0, BottomRight = 1;
bool IsPageHandle(const SELECTIONS& handle);
bool IsSystemHandle(const SELECTIONS& handle);
} // namespace LayoutHandle

// A bottom margin of a system never comes closer than this to the top line of its last staff (a five-line staff
// is this deep); dialogs show the bottom as the distance below the staff's bottom line.
inline constexpr int16_t kStaffLinesDepth = 96;
inline constexpr int16_t kLowestSystemBottom = -kStaffLinesDepth;

// Page units of a page at its resize percentage converted to 100 %, half away from zero (unchanged for 0).
int32_t ToFullSize(int32_t value, int16_t percent);
// The resize percentage of the page (100 when it has no record).
int16_t PagePercent(int16_t page);

// The first selected handle of the current list moves its margin (page handle) or its system corner (system handle)
// by (dx, dy); false when nothing changed.
bool MoveSelectedMargins(int32_t dx, int32_t dy, bool redefine, int16_t percent);
// The same for a given handle.
bool MoveHandleMargins(const SELECTIONS& handle, int32_t dx, int32_t dy, bool redefine, int16_t percent);
// The first system of the range moves down by dy (its distance from the system above), every system of the range
// right by dx; with ctrl the systems below on the page stay where they are. False when the first system is missing.
bool MoveSelectedSystems(int32_t dx, int32_t dy, int16_t percent, bool ctrl);
// Every selected handle's margin given back from the page format of the current part; false when nothing changed.
bool ResetSelectedMargins();
