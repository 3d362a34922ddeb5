#pragma once
// Drawing selection handles (squares, diamonds, icons, filled squares, optionally from the two handle images of
// the program's folder) into a bitmap of the score view, with the pixels under each handle saved so that taking it
// off restores them exactly; the handle size from the settings; and the arrow-key nudges of handles and items.

#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <string>

class GdiDC;

// The icons an icon handle shows: a mirror, a frame whose music starts later.
inline constexpr int32_t kMirrorIcon = 26, kOffsetIcon = 27;

// Saves the pixels under the handle's rectangle (nothing for style 1, with a background already saved, or off the
// bitmap). The whole rectangle is kept, so that taking the handle off leaves none of its outline.
void SaveHandleBackground(GdiDC& dc, SELECTIONS& handle, const RECT& rect);
// Puts the saved pixels back; false for style 1 or without a background.
bool RestoreHandleBackground(GdiDC& dc, const SELECTIONS& handle);
// Takes a drawn handle off (its background restored) and drops the background.
void EraseHandle(GdiDC& dc, SELECTIONS& handle);
// Draws the handle at the view origin, saving the pixels under it first.
void DrawHandle(GdiDC& dc, SELECTIONS& handle, POINT viewOrigin);
// Every visible handle of the list drawn again: erased where drawn, background dropped, drawn anew.
void DrawListHandles(GdiDC& dc, SelectionHandleList& list, POINT viewOrigin);
// The handles from first to last (either order), only the selected ones when asked, taken off.
void EraseHandles(GdiDC& dc, SelectionHandleList& list, int first, int last, bool onlySelected);
// The current list's handles drawn into the bitmap (nothing without a list), over their guide lines while those are
// shown.
void DrawHandles(GdiDC& dc, POINT viewOrigin);
// The current list emptied; the view drawn again when asked and a handle was there.
void ClearCurrentHandles(bool redraw);
// While a drag of handles runs: dotted lines across the bitmap through the centre of every visible handle that is
// selected or carries the guide-lines flag, so that the dragged items can be lined up with the music.
void SetHandleGuideLinesShown(bool shown);
bool HandleGuideLinesShown();
void DrawHandleGuideLines(GdiDC& dc, SelectionHandleList& list, POINT viewOrigin);

// The image-handle option (on at start): squares and diamonds drawn from the images, selection 40 % opaque.
bool GetImageHandleOption();
void SetImageHandleOption(bool on);
double GetHandleSelectionOpacity();
// Loads "handle_primary.png" and "handle_secondary.png" from the program's folder; whether both are loaded.
bool LoadHandleImages();
bool HandleImagesLoaded();
void FreeHandleImages();
std::string HandleImagePath(const char* fileName);

// The size from "HandleSizeX" and "HandleSizeY" of section "Settings": a missing or 0 value is the screen's pixels
// per inch divided by 10, at least 4, written back.
void InitHandleSize();
// A new size, each changed value written to the settings.
void SetHandleSizeSetting(int32_t width, int32_t height);

// Nudges: an arrow key's move by the nudge distance of the drag options, in 1/64 MVPU with y down the screen (0, 0
// for any other key); the device pixels of its nudge (ComputeNudgeOffset); the smallest device step that moves at
// least one MVPU.
void KeyToNudgeDelta(int32_t key, int32_t& dx, int32_t& dy);
int32_t NudgeDX(int32_t key);
int32_t NudgeDY(int32_t key);
bool IsNudgeKey(int32_t key);
int32_t MinDeviceStepX(int32_t deviceDX, int32_t* mvpu);
int32_t MinDeviceStepY(int32_t deviceDY, int32_t* mvpu);
