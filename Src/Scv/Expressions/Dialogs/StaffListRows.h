#pragma once
// The rows of the staff-list dialogs: entries that name staves by position, then the score's staves in their order,
// each shown by name in a list box whose selected rows are the list's entries.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <vector>

// The score is current while staff lists are read and written: their entries are staves of the score's order.
class StaffListScoreScope {
public:
    StaffListScoreScope();
    ~StaffListScoreScope();
    StaffListScoreScope(const StaffListScoreScope&) = delete;
    StaffListScoreScope& operator=(const StaffListScoreScope&) = delete;

private:
    uint16_t saved_;
};

// The score's plain staves in their order.
std::vector<int16_t> ScoreStaffRows();
class StaffListPartsTable;
class ScvUString;

// The text of a row: a position entry (top, bottom or all staves) by its name, a staff by its full name.
ScvUString StaffRowName(int16_t entry);
// The table holds one row per entry, named in the name column, its checks off.
void FillStaffRowsTable(StaffListPartsTable& table, int nameColumn, const std::vector<int16_t>& rows);
// A click on a check cell of the table asks to edit it (a begin-label-edit notification to the dialog): the check
// flips and the edit is refused. False for any other notification.
bool ToggleStaffTableCheck(StaffListPartsTable& table, HWND dialog, int tableId, WPARAM wParam, LPARAM lParam);
