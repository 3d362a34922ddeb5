#pragma once
// The expression tool (tool 33011, menu 26000): its procedure answers the tool messages with the expression
// handles, creation, moves and edits of this folder. It registers itself with the tool framework at start-up.

#include "Scv/Tools/ToolMessages.h"

#include <cstdint>

class TM_KEYDOWN_DATA;
class TM_MOUSECLICK_DATA;

// The tool's commands.
namespace ExprToolCommand {
inline constexpr int32_t SelectAll = 10515;
inline constexpr int32_t CopyToStaffAbove = 26009, CopyToStaffBelow = 26010, CopyToStavesAbove = 26011,
                         CopyToStavesBelow = 26012;
inline constexpr int32_t PartSpecific = 53123, ToggleHidden = 53124, PartSpecificToo = 53145;
inline constexpr int32_t CurrentLayerOption = 53190, RehearsalMarkValue = 53191;
} // namespace ExprToolCommand

// The procedure of the expression tool.
bool ExpressionToolMessage(int message, ToolParam param);

void ActivateExpressionTool(int mode);
void DeactivateExpressionTool();
// A press: on a handle it selects and drags, elsewhere it creates (double-click) or selects by a band. True.
bool ExprToolMouseDown(const TM_MOUSECLICK_DATA& click);
bool ExprToolKeyDown(const TM_KEYDOWN_DATA& key);
// The key's action; doUpdate is cleared when the key was not consumed or changed nothing.
bool DoProcessNormalKey(const TM_KEYDOWN_DATA& key, bool& doUpdate);
// A command of the tool; false for any other.
bool ExprToolMenuCommand(int32_t command);
// The state of a command of the tool's menu; false for another command.
bool ExprToolMenuState(int commandId, bool& enabled, int& checked);
