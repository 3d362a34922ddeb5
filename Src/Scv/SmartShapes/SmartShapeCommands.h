#pragma once
// The smart-shape tool's keys, tool-menu commands and context menu.

#include "Platform/Mfc/WinUser.h"

#include <cstdint>

class SmartShape;
class TM_KEYDOWN_DATA;
class TM_MENU_DATA;
class TM_MOUSECLICK_DATA;

bool SmartShapeKeyDown(const TM_KEYDOWN_DATA& key);
class SmartShapeEditContext;

// Moves the selected handle of the shape being edited (its main handle moves the piece) one nudge step of the
// arrow key, as one undo step; Shift lets a slur's shape handle move sideways, Alt mirrors a control point's move.
bool NudgeEditedShape(const TM_KEYDOWN_DATA& key);
// One nudge step of a handle (edit-handle number) of the shape being edited, saved and shown; whether it moved.
bool NudgeHandle(SmartShapeEditContext& context, int16_t number, const TM_KEYDOWN_DATA& key);
bool SmartShapeMenuCommand(const TM_MENU_DATA& menu);
// Direction codes: 1 automatic, 2 over or up, 3 under or down, 4 flip.
void SetEditedShapeDirection(int code);
bool SetShapeDirection(int code, int16_t shapeId);
// The end-height mode of the shape (0 or 1); false when it had it already.
bool SetEndHeightMode(int mode, SmartShape& shape);

// Carries out a command of the shape context menu on the shape being edited or the selected shapes.
bool DoShapeContextCommand(int32_t command);
// Removes the context menu's items the shape does not take (Reset unless offered, the directions but for entry
// slurs and bend hats, Horizontal but for measure-attached lines) and checks its direction and Horizontal.
void AdjustShapeContextMenu(HMENU menu, const SmartShape& shape, bool offerReset);
// Shows the shape context menu at a client point of the window and answers the command chosen. With the pointer
// flag the menu is the view's (the edited shape's handle under the point is the one acted on), without it an
// item's; the keyboard flag opens it at the first selected handle. Shown tells whether a menu opened at all.
int32_t ShowShapeContextMenu(HWND window, POINT point, bool pointer, bool keyboard, bool* shown = nullptr);
// The context menu of the shape handle under the mouse (or the first selected one for a menu asked for from the
// keyboard), and its command carried out; false when there is none.
bool SmartShapeContextMenu(const TM_MOUSECLICK_DATA& mouse);
