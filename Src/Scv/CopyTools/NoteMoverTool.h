#pragma once
// The note mover tool: a click on a note of the current layer puts a note handle on every note of that layer in its
// staff-measure and selects the clicked one (Shift or Ctrl adds or takes away notes, Select All takes them all); a
// click on another staff-measure then carries the selected notes there in the mode chosen from the tool's menu, and
// Delete removes them. Each of these is one undoable step.

#include "Scv/Tools/ToolMessages.h"

#include <cstdint>

class SelectionHandleList;

bool NoteMoverToolProc(int message, ToolParam param);
// The mode a click on a destination carries out (move, 3, until one is chosen).
int GetNoteMoverMode();
// The menu's state of a command of the tool's menu: whether it is enabled and, for a mode, checked.
bool GetNoteMoverMenuState(int commandId, bool& enabled, bool& checked);
// The note handles of the notes the tool shows (entry number in the key, note id in the aux data).
const SelectionHandleList& GetNoteMoverHandles();
