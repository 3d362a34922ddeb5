#pragma once
// The commands of the region tools that the keys, the Edit menu and the Measure menu share: each is one undo step,
// after which the Simple Entry caret keeps to a measure that exists and the views are drawn again. The region tools
// reach them through the services registered at start-up (Scv/Selection/RegionCommandServices.h).

#include "Mensor/File/Stores/SelectionRegion.h"

#include <cstdint>
#include <optional>

class SelectionHandleList;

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
// The music of the selected measures copied into the drag's clip and pasted at the drop point (inserted in front of
// the music there with alt) through the edit filter in use, as one undo step; the source is selected again, where
// the inserted music moved it. With ctrl held at the press and alt now, the drop point is selected and the repeated
// paste runs from there (Cancel selects the source again). Nothing for a region that cannot be edited.
void CopyRegionMusicToDrop(const SCVREGION& source, const SCVMUSICPOINT& drop, bool alt, bool ctrl);

// A region command of the Edit and Utilities menus run on the current region: the region pass with the command's
// filter, inside one undo step with its caption, after the built-in plug-in's command where the command has one.
// Whether the command is one of them.
bool RunRegionCommand(int command);
// The built-in plug-in kind that a command of the region tools needs (-1 for none).
int PluginKindOfRegionCommand(int command);

// The states of the commands that the region tools enable themselves, and of the Edit menu's commands over the
// selection; no value for another command.
std::optional<bool> RegionToolCommandEnabled(int command);
std::optional<bool> RegionEditCommandEnabled(int command);
// A command of the region tools' menus on the current region; false for a command that is not theirs.
bool RunRegionToolCommand(int command);

// While the mode is 1 the staff-style assignments refuse new styles (a program option for the process).
int GetStaffStyleConflictMode();
void SetStaffStyleConflictMode(int mode);
