/*
 * Builds the staff rows that staff-list dialogs show and handles clicks on their check cells.
 * ScoreStaffRows gathers the staves, a caller may put position entries in front of them, and
 * FillStaffRowsTable turns the combined entries into named rows. Work that depends on the score's
 * staff order runs inside a StaffListScoreScope, which switches the current part and puts the
 * former one back when it ends.
 */
#include "Scv/Expressions/Dialogs/StaffListRows.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/ShowStaffList.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/ScoreDialogs/LinkedPartsTables.h"
#include "Scv/Views/StaffNameTexts.h"
#include "Scv/Win/Mfc/DialogLayer.h"

namespace {

constexpr int kScoreStaffList = 0;

UINT PositionEntryName(int16_t entry) {
    switch (entry) {
    case ShowStaffEntry::TopStaff:
        return LibraryString::StaffListTopStaff;
    case ShowStaffEntry::BottomStaff:
        return LibraryString::StaffListBottomStaff;
    case ShowStaffEntry::AllStaves:
        return LibraryString::StaffListAllStaves;
    default:
        return 0;
    }
}

} // namespace

// The former part is saved before the switch, so scopes may nest: an inner one restores the score
// and the outermost restores the part that was current at first.
StaffListScoreScope::StaffListScoreScope() : saved_(GetCurrentPartId()) {
    SetCurrentPart(SCORE_PART_ID, false);
}

StaffListScoreScope::~StaffListScoreScope() {
    SetCurrentPart(saved_, false);
}

std::vector<int16_t> ScoreStaffRows() {
    std::vector<int16_t> staves;
    const StaffListScoreScope score;
    const int last = CountInstruments(kScoreStaffList, -1);
    // The last slot is included. Slots that give no positive staff number are skipped, so a row's
    // index need not match its slot.
    for (int slot = GetFirstStaffSlot(kScoreStaffList); slot <= last; ++slot) {
        const int16_t staff = SlotToInst(kScoreStaffList, slot, kIUPlainStaff);
        if (staff > 0)
            staves.push_back(staff);
    }
    return staves;
}

ScvUString StaffRowName(int16_t entry) {
    ScvUString name;
    // A zero id means the entry is not a position entry, and it is then looked up as a staff.
    if (const UINT id = PositionEntryName(entry))
        name = ScvUString(ScvString::FromStringId(id));
    else
        GetStaffNameAt(entry, 1, name, StaffNameFallback::Plain, true, true);
    return name;
}

void FillStaffRowsTable(StaffListPartsTable& table, int nameColumn, const std::vector<int16_t>& rows) {
    table.DeleteAllRows();
    const StaffListScoreScope score;
    for (const int16_t entry : rows) {
        const auto row = static_cast<int16_t>(table.RowCount());
        table.AppendRows(1);
        table.SetCellText({row, static_cast<int16_t>(nameColumn)}, StaffRowName(entry));
        // The check columns lie between column 0 and the name column: with the name in column 3,
        // columns 1 and 2 are cleared.
        for (int column = 1; column < nameColumn; ++column)
            table.SetCellChecked(row, column, false);
    }
}

bool ToggleStaffTableCheck(StaffListPartsTable& table, HWND dialog, int tableId, WPARAM wParam, LPARAM lParam) {
    const auto* info = reinterpret_cast<const NMLVDISPINFOW*>(lParam);
    // The code is tested before the item is read, because only this notification is known to carry
    // that structure. ToggleCheck comes last since it changes the table.
    if (!info || info->hdr.code != LVN_BEGINLABELEDITW || static_cast<int>(wParam) != tableId ||
        !table.ToggleCheck(info->item.iItem, info->item.iSubItem))
        return false;
    // A dialog procedure hands a notification's result back through this slot, and the caller must
    // also return nonzero for it to count. The 1 tells the list view not to open its label editor.
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 1);
    return true;
}
