#pragma once
// The measure-range fields that the Change Clef and time signature dialogs share: items switched on and off
// together, and measure numbers read with the field in error kept open.

#include "Platform/Mfc/WinUser.h"

#include <cstdint>
#include <initializer_list>

void EnableDlgItems(HWND dialog, std::initializer_list<int> items, bool on);
// The field in error: focused, its text selected, a beep; false, so that the dialog stays open.
bool MeasureFieldInError(HWND dialog, int item);
// A measure number of the document typed in the item; false (the field in error) when there is none. With
// zeroIsLast, 0 or a number past the end is the last measure.
bool ReadMeasureField(HWND dialog, int item, int16_t& measure, bool zeroIsLast = false);
