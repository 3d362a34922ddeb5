#pragma once
// Metatools: a letter, digit or the minus key that stands for an item the user chose once. The records are those of
// the engine; this file holds the key tests of the tool messages that define or use a metatool.

#include "Mensor/Graf/Drvr/Layout/Metatools/Metatools.h"
#include "Scv/Tools/ToolMessageRecords.h"

#include <cstdint>

// The metatool key of a key press: 'A'-'Z', '0'-'9' (the keypad's digits as digits) and 189 for the minus key; 0
// for any other key. Without allowShift a press with Shift has none.
int16_t GetMetatoolKeyOfPress(const TM_KEYDOWN_DATA& record, bool allowShift);
// A key press that defines a metatool: Shift with a metatool key, neither Ctrl nor Alt.
bool IsMetatoolDefinitionPress(const TM_KEYDOWN_DATA& record);
// The metatool key a click record carries (the key held while clicking), 0 when none.
int16_t GetClickMetatoolKey(const TM_MOUSECLICK_DATA& record);
