#pragma once
// The articulation tool (tool 33010): a click on a note adds an articulation (the one of the metatool key held, else
// the one chosen in the selection dialog); a band over music adds one to every note of it (or, with Delete held,
// removes the articulations there); every drawn articulation has a handle that is selected, dragged, nudged, reset,
// deleted and its values edited.

#include "Mensor/Graf/Drvr/Notation/SelectionHandles.h"
#include "Scv/Tools/ToolMessages.h"

#include <cstdint>

class TM_MOUSECLICK_DATA;

inline constexpr int16_t kArticulationHandleKind = 1009;

namespace ArticulationCaption {
inline constexpr int32_t Drag = 5291, Delete = 5292, Nudge = 5293, Add = 5294, Reset = 5295, Values = 55033;
} // namespace ArticulationCaption

namespace ArticulationCommand {
inline constexpr int32_t Delete = 15001, Select = 15002, Values = 54013;
inline constexpr int kContextMenu = 31;
} // namespace ArticulationCommand

// The handle keys: the entry number in keyHigh/keyLow (SELECTIONS::GetItemKey), the assignment's index in subKey,
// the staff and measure in keys[0] and keys[1].
void BuildArticulationHandles();
bool AddArticulationAtClick(int16_t metatoolKey, const TM_MOUSECLICK_DATA& click);
bool DeleteSelectedArticulations();
bool ResetSelectedArticulationPositions();
// The selected articulations moved by MVPU (x right, y up) as one undo step with the caption.
bool MoveSelectedArticulations(int32_t caption, int32_t dx, int32_t dy);
bool EditArticulationAssignmentValues(const SELECTIONS& handle);
bool ArticulationToolMessage(int message, ToolParam param);
