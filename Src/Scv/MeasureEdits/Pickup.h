#pragma once
// Setting the pickup of measure 1: the frames of measure 1 are refitted, the first measure-number region moved and
// measure 1 respaced in the score and every linked part. The pickup dialog and the duration dialog.

#include "Platform/Win32/WinTypes.h"
#include "Scv/ScoreDialogs/DurationButtons.h"

#include <cstdint>

// Stores the value clamped to 0..0x7FFF, refits measure 1, lets the first measure-number region start after a
// pickup, saves the document options and respaces measure 1 when the value changed.
void SetPickupValue(int32_t value);
// Without a pickup, the frames of measure 1 lose their start incidents; with one, they are trimmed to it.
void RefitPickupFrames(bool noPickup);

// The pickup dialog; when a new pickup is chosen it is set as one undoable edit and the views are redrawn. Whether
// the document has a pickup afterwards.
bool RunPickupDialog(HWND parent);
// The duration dialog with the button of the duration checked: the chosen duration, 0 on Cancel.
int32_t RunDurationDialog(HWND parent, int32_t duration);
