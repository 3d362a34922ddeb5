#pragma once
// The staff lists expressions are assigned to (lists of kind 2): the list chosen in 57147, its name (57150) and the
// staves it shows the expression on (the check column of table 57151, whose first row stands for every staff). New
// List makes a list and puts its name up for editing, Delete List deletes the list shown without asking. Every change
// of list, of the name and OK store the list shown; the opener's undoable edit takes them back on Cancel.

#include "Platform/Win32/WinTypes.h"

namespace AssignStavesItem {
inline constexpr WORD kTemplate = 57146;
inline constexpr int ListPopup = 57147, NewList = 57148, DeleteList = 57149, Name = 57150, Staves = 57151;
} // namespace AssignStavesItem

// Runs the dialog; on OK the list shown when it ended (0 when none is left) comes back in list. Whether OK ended it.
bool RunAssignStavesDialog(HWND parent, int& list);
// The staff lists edited as one undoable step; on OK the list shown becomes the choice. Cancel takes every change
// back. Whether OK ended it.
bool EditExpressionStaffLists(HWND parent, int16_t& choice);
