#pragma once
// The score view's input turned into tool messages: each click, key and modifier key becomes a record sent to the
// current tool through the guarded send; what no tool handles (Space-click playback, the temporary hand grabber and
// zoom of the right and middle buttons, Home, End and a few Ctrl keys) is done here.

#include "Platform/Mfc/WinUser.h"
#include "Scv/Tools/ToolMessageRecords.h"

#include <cstdint>

// The kinds of QueryKeyState: held now (Shift, Ctrl, Space, Alt) or toggled on (Caps Lock, Insert, Num Lock).
enum class KeyStateKind : int { Shift = 1, Ctrl = 2, CapsLock = 3, Space = 4, Insert = 5, NumLock = 6, Alt = 7 };

bool QueryKeyState(KeyStateKind kind);
// The key record of a key of the window (a virtual key carries kVirtualKeyMark) with the modifiers held now.
TM_KEYDOWN_DATA MakeKeyRecord(HWND window, int32_t key);
bool IsKeyDown(int virtualKey);
// Whether the key that types the character is held; false when no key types it.
bool IsCharKeyDown(char16_t character);
// The key held while clicking: a digit (keypad digits as '0'-'9'), a letter, the minus key (0x100BD), else 0.
int32_t GetHeldKeyForClick();

// The score view's input messages; false when the message is not one of them or falls to the default window
// procedure, which the caller then runs.
bool DispatchViewInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

void OnViewMouseDown(HWND window, bool doubleClick, int x, int y, WPARAM buttons);
// True when the current tool took the right click itself (the default window procedure then sees it).
bool OnViewRightMouseDown(HWND window, bool doubleClick, int x, int y, WPARAM buttons);
void OnViewMiddleMouseDown(HWND window, bool doubleClick, int x, int y, WPARAM buttons);
void OnViewMouseMove(int x, int y);
void OnViewContextMenu(int screenX, int screenY, HWND window);

void BeginTemporaryTool(int toolId);
bool EndTemporaryTool();
// The temporary tool running (33060 or 33061; 0 when none) and the tool it replaced.
int GetTemporaryToolID();
int GetToolBeforeTemporary();

// The Space cursor: shown while Space is held over the score view unless a text-editing tool turned it off.
void UpdateSpaceScrollCursor(HWND view);
void EnableSpaceCursor(bool enable);
