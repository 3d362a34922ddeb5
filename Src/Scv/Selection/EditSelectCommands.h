#pragma once
// What the region tools share besides their commands (Scv/RegionCommands, reached through
// Scv/Selection/RegionCommandServices.h): the music point under the mouse, the layout update from the page shown,
// the full-measure question with its settings, the selection let go, and what the subsystems above them register
// for their commands.

#include "Mensor/File/Stores/SelectionRegion.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

// The staff-measure under a client point of the score view as a music point (its list, slot, measure and the
// position under x); false when no measure lies under it.
bool PointToMusicPoint(POINT* point, SCVMUSICPOINT* out);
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
// What the subsystems above the region tools register with them at start-up: the follower of the measures a region
// command deleted or cleared (the first, their count, whether they were deleted), which keeps the Simple Entry caret
// on a measure that exists; and the Edit Measure Attributes command of the Measure menu on the selected measures.
// Without them nothing follows and the command does nothing.
using MeasureEditFollower = void (*)(int16_t first, int16_t count, bool deleted);
void RegisterMeasureEditFollower(MeasureEditFollower follower);
using MeasureAttributesCommand = bool (*)();
void RegisterMeasureAttributesCommand(MeasureAttributesCommand command);
// What was registered; null for none.
MeasureEditFollower GetMeasureEditFollower();
MeasureAttributesCommand GetMeasureAttributesCommand();
struct MeasureEditFollowerRegistration {
    explicit MeasureEditFollowerRegistration(MeasureEditFollower follower) { RegisterMeasureEditFollower(follower); }
};
struct MeasureAttributesCommandRegistration {
    explicit MeasureAttributesCommandRegistration(MeasureAttributesCommand command) {
        RegisterMeasureAttributesCommand(command);
    }
};
