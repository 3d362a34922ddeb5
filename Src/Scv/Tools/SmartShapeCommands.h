#pragma once
// The smart-shape tool's keys, tool-menu commands and context menu.

#include <cstdint>

class TM_KEYDOWN_DATA;
class TM_MENU_DATA;
class TM_MOUSECLICK_DATA;

bool SmartShapeKeyDown(const TM_KEYDOWN_DATA& key);
bool SmartShapeMenuCommand(const TM_MENU_DATA& menu);
// Direction codes: 1 automatic, 2 over or up, 3 under or down, 4 flip.
void SetEditedShapeDirection(int code);
bool SetShapeDirection(int code, int16_t shapeId);
