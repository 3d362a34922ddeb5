#pragma once
// Simple Entry's mouse: the left mouse-down that enters, selects or erases (with a vertical drag that raises or
// lowers what the click selected), the right mouse-down and the context menu of the selection, and the measure a
// click leaves filled up with rests.

#include "Scv/Tools/ToolMessageRecords.h"

#include <cstdint>

// What the tool procedure hands to the mouse-down: the palette's entered duration (0 for a right-button click).
struct SimpleClickRecord {
    int32_t duration = 0;
    bool rightButton = false;
};

// The context menu of the selection: sub-menu 72 of the context-menu resource.
inline constexpr int kSimpleContextMenu = 72;
// Items from this id on choose a percussion note type (the low 16 bits plus 1).
inline constexpr int32_t kSimpleMenuFirstPercussionType = 0x10000, kSimpleMenuLastPercussionType = 0x1FFFE;

// A click of the left button (or, from SimpleRightMouseDown, of the right) in the score view; whether a
// staff-measure was hit.
bool SimpleMouseDown(const SimpleClickRecord& click, const TM_MOUSECLICK_DATA& mouse);
// Whether a selection exists afterwards (the view then asks for the context menu).
bool SimpleRightMouseDown(const TM_MOUSECLICK_DATA& mouse);
// Whether a command ran.
bool SimpleContextMenu(const TM_MOUSECLICK_DATA& mouse);
void RunSimpleContextCommand(int32_t menuId);
// The measure a click, the caret or a layer change leaves filled up with rests (when the option asks for it); the
// respacing result bits, 0 when nothing happened.
int16_t FillLeftMeasure(int16_t measure, int16_t staff, bool fullRefresh);
