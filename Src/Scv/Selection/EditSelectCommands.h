#pragma once
// The region commands of the edit-select tools that the keys and the Edit menu share: each is one undo step, after
// which the Simple Entry caret keeps to a measure that exists and the views are drawn again.

#include "Mensor/File/Stores/SelectionRegion.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

class SelectionHandleList;

// The staff-measure under a client point of the score view as a music point (its list, slot, measure and the
// position under x); false when no measure lies under it.
bool PointToMusicPoint(POINT* point, SCVMUSICPOINT* out);
// The current region holds something and the document has measures.
bool IsUsableRegion();
// The region's measures deleted; false only for an empty region.
bool DeleteRegionMeasures(const SCVREGION& region);
// The region's music made rests and the items attached to it cleared; false only for an empty region.
bool ClearRegionMusic(const SCVREGION& region);
// Asks for a count (dialog 210) and inserts that many measures in front of the point's measure; one undo step.
// False when the insertion failed or was stopped.
bool InsertMeasuresAtRegion(const SCVMUSICPOINT& point);
// Command 35422: asks for a count (dialog 5003) and adds that many measures after the last one; one undo step.
// Whether a count was given.
bool InsertMeasuresFromDialog();
// After measures first .. first + count - 1 were deleted: every handle is deselected, a handle on a later measure
// moves back by count, one on a deleted measure goes.
void RenumberHandlesAfterDeletion(SelectionHandleList& list, int16_t first, int16_t count);

// The layout brought up to date from the page shown, the score and the other parts marked for theirs, and the views
// drawn again.
void UpdateLayoutFromShownPage();

// The settings "FullMeasWarning" (ask before a whole-measure command runs on part of a measure) and
// "StyleConflictWarning"; both on until the user turns them off.
bool GetFullMeasWarning();
void SetFullMeasWarning(bool on);
bool GetStyleConflictWarning();
void SetStyleConflictWarning(bool on);
// True when the region (if given) covers whole measures or the warning is off; otherwise whether the user goes on
// in the question (whose box turns the warning off).
bool ConfirmFullMeasures(HWND window, const SCVREGION* region);

// The selection emptied, marked as made in the current part (Esc in a region tool).
bool ResetCurrentRegion();
// A region command of the Edit and Utilities menus run on the current region: the region pass with the command's
// filter, inside one undo step with its caption, after the built-in plug-in's command where the command has one.
// Whether the command is one of them.
bool RunRegionCommand(int command);
// The built-in plug-in kind that a command of the region tools needs (-1 for none).
int PluginKindOfRegionCommand(int command);

// What the subsystems above the region tools register with them at start-up: the follower of the measures a region
// command deleted or cleared (the first, their count, whether they were deleted), which keeps the Simple Entry caret
// on a measure that exists; and the Edit Measure Attributes command of the Measure menu on the selected measures.
// Without them nothing follows and the command does nothing.
using MeasureEditFollower = void (*)(int16_t first, int16_t count, bool deleted);
void RegisterMeasureEditFollower(MeasureEditFollower follower);
using MeasureAttributesCommand = bool (*)();
void RegisterMeasureAttributesCommand(MeasureAttributesCommand command);
struct MeasureEditFollowerRegistration {
    explicit MeasureEditFollowerRegistration(MeasureEditFollower follower) { RegisterMeasureEditFollower(follower); }
};
struct MeasureAttributesCommandRegistration {
    explicit MeasureAttributesCommandRegistration(MeasureAttributesCommand command) {
        RegisterMeasureAttributesCommand(command);
    }
};

// While the mode is 1 the staff-style assignments refuse new styles (a program option for the process).
int GetStaffStyleConflictMode();
void SetStaffStyleConflictMode(int mode);
