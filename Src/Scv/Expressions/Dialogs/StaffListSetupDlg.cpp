/*
 * Edits the eight category staff lists in one dialog: each list's name and two columns of checks,
 * one for the score and one for the parts. SetupState ties it together, with the current list
 * number and a vector of entries that runs parallel to the table's rows. LoadSetupList fills the
 * controls from the current list and StoreSetupList writes them back, so a store has to come
 * before the current number changes. Storing happens on a list change, on each edit of the name
 * and when the dialog is accepted.
 */
#include "Scv/Expressions/Dialogs/StaffListSetupDlg.h"

#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/ShowStaffList.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DlgPopupControl.h"
#include "Scv/Expressions/Dialogs/StaffListRows.h"
#include "Scv/ScoreDialogs/LinkedPartsTables.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <vector>

namespace {

namespace SetupItem = StaffListSetupItem;

constexpr int kSetupCategoryLists = 8;
constexpr int kSetupNameLength = 130;

// The table's rows: the top and bottom staff entries, the all-staves row, then the score's staves.
constexpr int kAllStavesRow = 2, kFirstStaffRow = 3;
// The check column of each list.
constexpr int kScoreColumn = 1, kPartsColumn = 2;

// An index into rows is also a table row, so both must be filled together and in the same order.
struct SetupState {
    HWND dialog = nullptr;
    DlgPopupControl lists;
    StaffListPartsTable table{kAllStavesRow, kFirstStaffRow, true};
    int current = 1;
    bool settingName = false;
    // The entry of each row.
    std::vector<int16_t> rows;
};

int ColumnOf(ShowStaffList::Which which) {
    return which == ShowStaffList::kScoreList ? kScoreColumn : kPartsColumn;
}

void FillSetupRows(SetupState& s) {
    // The order has to match kAllStavesRow and kFirstStaffRow. With score staves 1 and 2 the rows
    // are top, bottom, all, 1, 2, so row 3 is staff 1.
    s.rows = {ShowStaffEntry::TopStaff, ShowStaffEntry::BottomStaff, ShowStaffEntry::AllStaves};
    for (const int16_t staff : ScoreStaffRows())
        s.rows.push_back(staff);
    s.table.Fill(nullptr, s.dialog, SetupItem::Table);
    FillStaffRowsTable(s.table, s.table.NameColumn(), s.rows);
}

void LoadSetupList(SetupState& s) {
    ShowStaffList list(SL_TYPE_CATEGORY, s.current, true);
    // Setting the text sends EN_CHANGE at once. Without this flag the handler would store the new
    // list while the table still shows the former list's checks.
    s.settingName = true;
    const ScvUString name(GetCategoryStaffListName(s.current));
    SetDlgItemTextW(s.dialog, SetupItem::Name, name.GetText() ? name.GetText() : u"");
    s.settingName = false;
    const StaffListScoreScope score;
    for (ShowStaffList::Which which : {ShowStaffList::kScoreList, ShowStaffList::kPartList}) {
        // The all-staves row is first cleared, then worked out by UpdateAllStavesRow, which
        // therefore has to wait until the column's other rows are set.
        for (size_t row = 0; row < s.rows.size(); ++row)
            s.table.SetCellChecked(static_cast<int>(row), ColumnOf(which),
                                   row != kAllStavesRow && list.Contains(s.rows[row], list.GetTag(which)));
        s.table.UpdateAllStavesRow(ColumnOf(which));
    }
}

void StoreSetupList(SetupState& s) {
    // List numbers start at 1, so a selection that names no list stores nothing.
    if (s.current <= 0)
        return;
    ShowStaffList list(SL_TYPE_CATEGORY, s.current, true);
    const ScvUString before(GetCategoryStaffListName(s.current));
    WCHAR text[kSetupNameLength] = {};
    GetDlgItemTextW(s.dialog, SetupItem::Name, text, kSetupNameLength);
    const ScvUString typed(text);
    // The popup shows the names too, so a changed name is also put into its item; an unchanged one
    // leaves both alone.
    if (!(typed == before)) {
        list.SetName(ScvString(typed));
        s.lists.SetItemText(s.current, typed);
    }
    for (ShowStaffList::Which which : {ShowStaffList::kScoreList, ShowStaffList::kPartList}) {
        SCVLIST<int16_t>& staves = list.lists[which];
        // Both lists are emptied and rebuilt from the checks in row order. Rows 0 and 4 checked
        // store the top-staff entry, then the staff of row 4. The all-staves row only reflects the
        // others and is never stored as an entry.
        staves.SetSize(0, true);
        for (size_t row = 0; row < s.rows.size(); ++row)
            if (row != kAllStavesRow && s.table.IsCellChecked(static_cast<int>(row), ColumnOf(which)))
                staves.Append(s.rows[row]);
    }
    const StaffListScoreScope score;
    list.Save(s.current);
}

int SetupProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData) {
    auto* s = static_cast<SetupState*>(userData);
    if (!s)
        return 0;
    switch (message) {
    case WM_NOTIFY:
        return ToggleStaffTableCheck(s->table, dialog, SetupItem::Table, wParam, lParam) ? 1 : 0;
    case WM_INITDIALOG:
        s->dialog = dialog;
        s->lists.Bind(dialog, SetupItem::ListPopup);
        // Each item's number is its list number, which is why the popup's selection can be used
        // directly as the current list.
        for (int list = 1; list <= kSetupCategoryLists; ++list)
            s->lists.AddItem(ScvUString(GetCategoryStaffListName(list)), list);
        s->lists.SetSelection(s->current);
        // The rows must exist before loading, since LoadSetupList sets checks by walking them.
        FillSetupRows(*s);
        LoadSetupList(*s);
        return 1;
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (EndDialogOnOkOrCancel(dialog, wParam, [&] { StoreSetupList(*s); }))
            return 1;
        if (id == SetupItem::ListPopup && code == CBN_SELCHANGE) {
            // The controls still belong to the list being left, so they are stored under its
            // number before the selection is read.
            StoreSetupList(*s);
            s->current = s->lists.GetSelection();
            LoadSetupList(*s);
        } else if (id == SetupItem::Name && code == EN_CHANGE && !s->settingName) {
            StoreSetupList(*s);
        } else {
            return 0;
        }
        return 1;
    }
    default:
        return 0;
    }
}

} // namespace

// A starting list outside 1 to 8 falls back to 1, so 9 opens list 1. The return value is the list
// last selected, however the dialog was closed.
int RunStaffListSetupDialog(HWND parent, int initial) {
    SetupState state;
    state.current = initial >= 1 && initial <= kSetupCategoryLists ? initial : 1;
    RunModalDialogBool(StaffListSetupItem::kTemplate, SetupProc, parent, &state, ResourceLibraryHandle);
    return state.current;
}
