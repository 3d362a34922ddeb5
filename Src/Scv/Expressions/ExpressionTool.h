#pragma once
// The expression tool (tool 33011, menu 26000): its procedure answers the tool messages with the expression
// handles, creation, moves and edits of this folder. It registers itself with the tool framework at start-up.

#include "Platform/Win32/WinTypes.h"
#include "Scv/Tools/ToolMessages.h"

#include <cstdint>

class TM_KEYDOWN_DATA;
struct SELECTIONS;
class TM_MOUSECLICK_DATA;

// The sub-menus of the context-menu resource for a text and a shape expression, and the tool's key table.
inline constexpr int kTextExpressionContextMenu = 33;
inline constexpr int kShapeExpressionContextMenu = 34;
inline constexpr int kExpressionToolKeys = 1844;

// The procedure of the expression tool.
bool ExpressionToolMessage(int message, ToolParam param);

void ActivateExpressionTool(int mode);
void DeactivateExpressionTool();
// A press: on a handle it selects and drags, elsewhere it creates (double-click) or selects by a band. True.
bool ExprToolMouseDown(const TM_MOUSECLICK_DATA& click);
// Shift with a metatool key, before the program's shortcuts: the key is given an expression.
bool ExprToolAppKeyDown(const TM_KEYDOWN_DATA& key);
bool ExprToolKeyDown(const TM_KEYDOWN_DATA& key);
// The key's action; doUpdate is cleared when the key was not consumed or changed nothing.
bool DoProcessNormalKey(const TM_KEYDOWN_DATA& key, bool& doUpdate);
// A command of the tool; false for any other.
bool ExprToolMenuCommand(int32_t command);
// The state of a command of the tool's menu; false for another command.
bool ExprToolMenuState(int commandId, bool& enabled, int& checked);
// The context menu of a press (right button or the menu key): on the handle under the point, or the first
// selected one; false when there was none or nothing was chosen.
bool ExprToolContextMenu(const TM_MOUSECLICK_DATA& click);
// The menu of the handle's expression at the client point of the window: the command chosen, 84 when none.
int32_t ShowExpressionContextMenu(const SELECTIONS& handle, HWND window, POINT point);
void DoExpressionContextCommand(const SELECTIONS& handle, int32_t command);
