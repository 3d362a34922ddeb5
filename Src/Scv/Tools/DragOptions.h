#pragma once
// The drag and nudge options: the distance of one arrow-key nudge of a selected handle, and whether a constrained
// drag keeps to one axis unless Shift is held (the reverse of the usual sense), which dialog 350 edits; and whether
// a drag of beat-attached items may move them to another measure.

#include "Platform/Mfc/WinUser.h"

#include <cstdint>

namespace DragOptionsItem {
inline constexpr WORD kTemplate = 350;
inline constexpr int NudgeDistance = 6;
inline constexpr int ConstrainWithoutShift = 8;
} // namespace DragOptionsItem

// One nudge in 1/64 MVPU: 64 (one MVPU) until the settings give another value; a negative one nudges the other way.
int32_t GetNudgeDistance();
void SetNudgeDistance(int32_t hiRes);
// Whether a dragged expression, or a chord attached to a beat, may change its beat, measure and staff: the program
// option, and never in a part. The expression tool asks it by its own name.
bool ScoreOnlyDragOption();
bool IsExpressionReattachEnabled();
void SetExpressionReattachOption(bool on);

// The dialog's load and store steps on a dialog window of template 350.
void LoadDragOptionsDialog(HWND dialog);
void StoreDragOptionsDialog(HWND dialog);
// Runs dialog 350; true when it ended with OK (the options then hold what it showed).
bool RunDragOptionsDialog(HWND parent);
