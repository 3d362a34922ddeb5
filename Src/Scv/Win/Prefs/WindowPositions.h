#pragma once
// Window rectangles kept in settings ("%d %d %d %d": left, top, right, bottom) and the helpers of the open and
// save dialogs that keep the music folder and the last folder used.

#include "Platform/Mfc/AfxWin.h"
#include "Scv/Win/Prefs/Settings.h"

void SaveWindowPosition(HWND window, SettingID id);
// The stored rectangle put on the desktop: left and top are required (false without them); a missing or 0 right
// or bottom keeps the current width or height. A rectangle off the desktop is moved onto it; unless oversize is
// allowed, what still lies beyond the desktop is cut.
bool ReadWindowPosition(SettingID id, const RECT& current, const RECT& desktop, bool allowOversize, RECT& placed);
// A rectangle put on the desktop as ReadWindowPosition puts a stored one.
RECT PlaceOnDesktop(RECT rect, const RECT& desktop, bool allowOversize);
// Moves the window there without repainting; nothing when the setting holds no position.
void RestoreWindowPosition(HWND window, SettingID id, bool allowOversize);
// The profile's place of a modeless dialog: section "Dialog Location", "top,left" in screen coordinates.
void StoreDialogLocation(HWND dialog, const char16_t* key);
void RestoreDialogLocation(HWND dialog, const char16_t* key);

// The view mode of new document windows ("Settings"/"NewWinScroll"): 0 page, 1 scroll, 3 third view; any other
// stored value gives 0.
int GetDefaultViewMode();

// The current music folder, else the "LastMusicDir" setting; false (overrun reported) when it does not fit.
bool GetMusicFolder(WCHAR* buffer, DWORD size);
// The root folder occurs in the path, letter case ignored.
bool IsInsideRootFolder(const WCHAR* path);
// A path inside the root folder becomes the music folder and the path's file name; true when it changed.
bool RedirectRootFolderPath(WCHAR* path, DWORD size);
// Remembers the current music folder in "LastMusicDir" unless it lies in the root folder, where (without keep)
// the current music folder returns to the remembered one.
void RememberMusicFolder(bool keep);
