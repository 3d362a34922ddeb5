#pragma once
// A dialog's pop-up of staves: the staves of a staff list by their names, each entry keeping its slot in the list.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

// Fills the pop-up with the staves of the list (filter -1: every staff; 0 ordinary staves; 1 special staves) and
// chooses the entry of the slot.
void FillStaffCombo(HWND dialog, int combo, uint16_t list, int32_t filter, int16_t selectedSlot);
// The staff of the chosen entry's slot; 0 when none is chosen.
int16_t GetComboStaff(HWND dialog, int combo, uint16_t list);
