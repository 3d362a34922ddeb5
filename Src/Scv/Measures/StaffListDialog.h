#pragma once
// The staff-list dialog: creates, edits, renames and deletes the staff lists of the repeat dialogs, in an
// owner-drawn table of three columns (the staves by name, the score's marks, the parts' marks), and the routines
// that store a list from the table's rows and offer the lists in popups.

#include "Mensor/Util/ScvList.h"
#include "Mensor/Util/ScvString.h"
#include "Platform/Mfc/WinUser.h"

#include <cstdint>

class DlgPopupControl;

namespace StaffListDialog {
inline constexpr WORD kTemplate = 57338;
inline constexpr int kListPopup = 6, kListSpin = 7, kNameEdit = 9, kNewButton = 10, kDeleteButton = 11,
                     kNameColumn = 16, kScoreColumn = 17, kPartColumn = 18, kScrollBar = 19, kAllScore = 20,
                     kAllParts = 21, kClearScore = 22, kClearParts = 23;
} // namespace StaffListDialog

// The marks of a row: column 1 (the score) in bits 0-1, column 2 (the parts) in bits 2-3; X shows the staff, F
// puts it in the list's second state.
namespace StaffListMark {
inline constexpr uint16_t ScoreX = 1, ScoreF = 2, ScoreMask = 3;
inline constexpr uint16_t PartX = 4, PartF = 8, PartMask = 12;
inline constexpr uint16_t BothX = ScoreX | PartX;
} // namespace StaffListMark

// One row of the table: a staff (or -1 top staff, -2 bottom staff, -3 all staves, 0 the separator), its marks and
// its name in the local code page.
struct INST_SETTING {
    int16_t staff = 0;
    uint16_t marks = 0;
    char name[40] = {};
};

// The fixed rows come first: top staff, bottom staff, all staves, the separator.
inline constexpr int kFixedStaffListRows = 4;
inline constexpr int kAllStavesRow = 2;

// The four fixed rows and one row per staff of the score's staff order.
void BuildStaffListRows(SCVLIST<INST_SETTING>& rows);
// The marks of the rows from the stored list of the kind (every row with a staff).
void LoadStaffListIntoRows(SCVLIST<INST_SETTING>& rows, int kind, int number);
// A click in a column (0 names, 1 score, 2 parts) of a row: true when the marks changed.
bool ClickStaffListRow(SCVLIST<INST_SETTING>& rows, int row, int column);
// What a mark cell shows: "X", "F", "-" (ruled by the all-staves row) or nothing.
const char* StaffListMarkText(const SCVLIST<INST_SETTING>& rows, int row, int column);

// The four lists of the kind written from the rows, then the name (the default name when empty).
void SaveStaffList(const SCVLIST<INST_SETTING>& rows, int kind, int number, const ScvString& name);
void DeleteStaffListsOfKind(int kind);
// A new list of the kind marking every staff in both columns, saved with the default name; its number.
int CreateStaffList(int kind);
ScvString DefaultStaffListName(int number);
// The repeat staff lists by name (the list number as value), after the two fixed items when asked.
void FillStaffListPopup(DlgPopupControl& popup, bool withFixedItems);

// Runs the dialog showing the list; the number it ended on (OK) or the number given (Cancel, or a score without
// staves). Every change is one undo step that Cancel takes back.
int16_t RunStaffListDialog(HWND parent, int16_t number);
