#pragma once
// Automatic saving: a one-second timer of the main window that, once the interval of the save options has passed,
// saves every changed open document as a copy in the auto-save folder. A copy never becomes the document's file:
// the document keeps its own path and title, and only notes that it was saved automatically since its last change.

#include "Mensor/Util/MensorFile.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

inline constexpr UINT_PTR kAutoSaveTimerId = 100;
inline constexpr UINT kAutoSaveTimerPeriod = 1000;

// Starts (or restarts) the timer on the main window; the next pass is due one interval from now. When the timer
// cannot be started, auto-save is switched off and the failure reported.
void StartAutoSaveTimer();
void StopAutoSaveTimer();
// Restarts the timer while auto-save is on, stops it otherwise (the interval raised to its shortest first).
void FollowAutoSaveOption();

// The timer's tick: a pass runs when it is due, no pass is running, no edit is open and the score is not playing.
// The number of documents saved (0 when no pass ran).
int AutoSaveTick(bool playing);

// The auto-save copy of a document: its file name (or "untl" and the untitled number) in the auto-save folder,
// unless it lies there already, with the auto-save extension. False when the path does not fit.
bool MakeAutoSavePath(const WCHAR* path, int16_t untitledNumber, const WCHAR* folder, const WCHAR* extension,
                      WCHAR* out, int size);

// Test hook: the next tick finds the pass due.
void MakeAutoSaveDue();
