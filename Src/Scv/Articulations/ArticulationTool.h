#pragma once
// The articulation tool (tool 33010): a click on a note adds an articulation (the one of the metatool key held, else
// the one chosen in the selection dialog); a band over music adds one to every note of it (or, with Delete held,
// removes the articulations there); every drawn articulation has a handle that is selected, dragged, nudged, reset,
// deleted and its values edited.

#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Scv/Tools/ToolMessages.h"

#include <cstdint>
#include <vector>

struct ArticDef;
struct Articulation_Object;
class UpdateRectList;
class TM_MOUSECLICK_DATA;

inline constexpr int16_t kArticulationHandleKind = 1009;

namespace ArticulationCaption {
inline constexpr int32_t Drag = 5291, Delete = 5292, Nudge = 5293, Add = 5294, Reset = 5295, Values = 55033;
} // namespace ArticulationCaption

namespace ArticulationCommand {
inline constexpr int kContextMenu = 31;
} // namespace ArticulationCommand

// The handles of an articulation: its own, and after it the end of its copy when its definition copies it.
namespace ArticulationHandlePart {
inline constexpr int16_t Own = 0, VerticalEnd = 1, HorizontalEnd = 2;
} // namespace ArticulationHandlePart

// The handle keys: the entry number in keyHigh/keyLow (SELECTIONS::GetItemKey), the assignment's index in subKey,
// the staff and measure in keys[0] and keys[1], the part in keys[kArticulationPartKey].
inline constexpr int kArticulationPartKey = 2;
void BuildArticulationHandles();
// The handles of one drawn articulation placed on it (made when it has none): its own, answered, and the end of
// its copy; null without a handle list or for a copy whose assignment is gone.
SELECTIONS* CreateArticulationHandles(const Articulation_Object& report);
// One handle, or every selected one and the end of each selected articulation's copy, placed again on the drawn
// articulation (after a move, before the whole list is built again). False when it is no longer drawn.
bool RefreshArticulationHandle(SELECTIONS& handle);
void RefreshSelectedArticulationHandles();
// The device rectangles of the selected articulations as drawn, added to the list; their report ids answered.
std::vector<int32_t> CollectSelectedArticulationRects(UpdateRectList& rects);
// The device rectangles of the entries of the selected articulations, added to the list.
void AddEntryRectsOfSelection(UpdateRectList& rects);
bool AddArticulationAtClick(int16_t metatoolKey, const TM_MOUSECLICK_DATA& click);
bool DeleteSelectedArticulations();
bool ResetSelectedArticulationPositions();
// The selected articulations moved by device pixels as one undo step with the caption: an articulation's own
// handle moves it (and the end of its vertical copy), a copy's end handle changes the copy's length and slant; with
// snap each handle lands on the grid or a guide (the end of a drag).
bool MoveSelectedArticulations(int32_t caption, int32_t dx, int32_t dy, bool snap = false);
// +1 or -1: how an upward move changes the vertical offset of an articulation whose definition places it
// automatically, so that the symbol follows the move; stemCode as ArticulationStemCode.
int ArticulationMoveSign(const ArticDef& def, bool stemUp, int stemCode);
bool EditArticulationAssignmentValues(const SELECTIONS& handle);
bool ArticulationToolMessage(int message, ToolParam param);

// The articulation tool's messages.
bool ArticulationToolProc(int message, ToolParam param);
