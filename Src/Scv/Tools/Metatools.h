#pragma once
// Metatools: a letter, digit or the minus key that stands for an item the user chose once. This file holds the
// repeat metatools (an element per key, the minus key's 189 keeping the element placed last) and the key tests of
// the tool messages that define or use a metatool.

#include "Scv/Tools/ToolMessageRecords.h"

#include <cstdint>

// The metatool of the minus key: every tool keeps its last placed item there.
inline constexpr int16_t kLastItemMetatool = 189;

// The metatool key of a key press: 'A'-'Z', '0'-'9' (the keypad's digits as digits) and 189 for the minus key; 0
// for any other key. Without allowShift a press with Shift has none.
int16_t GetMetatoolKeyOfPress(const TM_KEYDOWN_DATA& record, bool allowShift);
// A key press that defines a metatool: Shift with a metatool key, neither Ctrl nor Alt.
bool IsMetatoolDefinitionPress(const TM_KEYDOWN_DATA& record);
// The metatool key a click record carries (the key held while clicking), 0 when none.
int16_t GetClickMetatoolKey(const TM_MOUSECLICK_DATA& record);

// A repeat metatool (Others MetaRepeat, cmper = the key): the element it holds, a text-repeat definition number or
// a special code of RepeatElement.
struct METAREPEAT {
    int16_t element = 0;

    bool Load(int16_t key);
    // Inside an edit of its own (its caption says whether the metatool is new).
    bool Save(int16_t key) const;
};
// The next repeat metatool after `after` (0: from the first) that holds the element, 0 when none; with skipLast the
// minus key's metatool is passed over.
int16_t FindRepeatMetatoolHolding(int16_t element, int16_t after, bool skipLast);
// Deletes the repeat metatool inside an edit of its own.
bool DeleteRepeatMetatool(int16_t key);
