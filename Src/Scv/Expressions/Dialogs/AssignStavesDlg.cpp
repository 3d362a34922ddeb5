/*
 * Runs a modal dialog that edits stored staff lists one at a time. The popup carries list numbers
 * as item values, the table carries the checks, and AssignState::current names the list that the
 * name and the checks on screen belong to. LoadList fills the controls from the store and
 * StoreList writes them back, so a switch to another list has to store first, then move current,
 * then load. The lists are saved while the dialog is still up, and the edit transaction around it
 * lets Cancel take them back.
 */
#include "Scv/Expressions/Dialogs/AssignStavesDlg.h"

#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/ShowStaffList.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DlgPopupControl.h"
#include "Scv/Expressions/Dialogs/StaffListRows.h"
#include "Scv/ScoreDialogs/LinkedPartsTables.h"
#include "Scv/ScoreDialogs/Selectors/ExpressionSelectItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <vector>

namespace {

namespace Item = AssignStavesItem;

constexpr int kNameLength = 130;
// Popup items are sorted by name from the first on.
constexpr int kFirstPopupItem = 1;
constexpr int kSortByName = 0;
// The table's rows: the all-staves row, then the score's staves; one check column.
constexpr int kAllStavesRow = 0, kFirstStaffRow = 1, kCheckColumn = 1;

struct AssignState {
    HWND dialog = nullptr;
    DlgPopupControl lists;
    StaffListPartsTable table{kAllStavesRow, kFirstStaffRow, false};
    int current = 1;
    bool settingName = false;
    // The every-staff row, then the score's staves.
    std::vector<int16_t> rows;
};

bool RowOn(AssignState& s, size_t row) {
    return s.table.IsCellChecked(static_cast<int>(row), kCheckColumn);
}

// Setting an edit control's text sends EN_CHANGE to AssignProc before the call returns. LoadList
// has the checks cleared at that point, so without the flag StoreList would save the list with no
// staves.
void SetName(AssignState& s, const ScvUString& name) {
    s.settingName = true;
    SetDlgItemTextW(s.dialog, Item::Name, name.GetText() ? name.GetText() : u"");
    s.settingName = false;
}

// The stored lists in number order, sorted by name; the item chosen; whether there was any.
bool FillListPopup(AssignState& s, int item) {
    s.lists.Bind(s.dialog, Item::ListPopup);
    s.lists.Clear();
    for (int number = 0; GetNextShowStaffListNumber(SL_TYPE_STAFFLIST, number);) {
        const ShowStaffList list(SL_TYPE_STAFFLIST, number, true);
        s.lists.AddItem(ScvUString(list.name), number);
    }
    // A current of 0 turns StoreList and DeleteList into no-ops while there is no list.
    if (s.lists.GetCount() == 0) {
        s.current = 0;
        return false;
    }
    s.lists.SortItems(kFirstPopupItem, kSortByName);
    // Chosen after the sort, since item is a position: 1 means the first by name, not the lowest
    // number.
    s.lists.SetSelection(item);
    s.current = static_cast<int>(s.lists.GetSelectedValue());
    return true;
}

void LoadList(AssignState& s) {
    const int number = s.lists.GetCount() > 0 ? static_cast<int>(s.lists.GetSelectedValue()) : 0;
    const bool any = number >= 1;
    for (int control : {Item::Staves, Item::Name, Item::ListPopup})
        EnableWindow(GetDlgItem(s.dialog, control), any);
    s.table.SetStaffRowChecks(kCheckColumn, false);
    s.table.SetCellChecked(kAllStavesRow, kCheckColumn, false);
    if (!any) {
        SetName(s, ScvUString());
        return;
    }
    ScvUString name;
    s.lists.GetItemText(s.lists.GetSelection(), name);
    SetName(s, name);
    const StaffListScoreScope score;
    const ShowStaffList list(SL_TYPE_STAFFLIST, number, true);
    const int16_t tag = list.GetTag(ShowStaffList::kScoreList);
    for (size_t row = kFirstStaffRow; row < s.rows.size(); ++row)
        s.table.SetCellChecked(static_cast<int>(row), kCheckColumn, list.Contains(s.rows[row], tag));
    s.table.UpdateAllStavesRow(kCheckColumn);
}

// Writes to current, not to the popup's selection: when the user goes from list 3 to list 5, the
// popup already stands at 5 while the name and checks are still those of 3.
void StoreList(AssignState& s) {
    if (s.current <= 0)
        return;
    ShowStaffList list(SL_TYPE_STAFFLIST, s.current, true);
    // Emptied first and rebuilt from the checked rows, so a staff whose check was cleared drops
    // out.
    list.lists[ShowStaffList::kScoreList].SetSize(0, true);
    list.lists[ShowStaffList::kPartList].SetSize(0, true);
    WCHAR text[kNameLength] = {};
    GetDlgItemTextW(s.dialog, Item::Name, text, kNameLength);
    const ScvUString typed(text);
    if (!(typed == ScvUString(list.name))) {
        list.SetName(ScvString(typed));
        // Found by number, as sorting moves items to other positions.
        s.lists.SetItemText(s.lists.FindValue(s.current), typed);
        s.lists.SortItems(kFirstPopupItem, kSortByName);
    }
    // Starts below the all-staves row, which is never stored itself; LoadList has it worked out
    // again after the staff rows are set.
    for (size_t row = kFirstStaffRow; row < s.rows.size(); ++row)
        if (RowOn(s, row))
            list.lists[ShowStaffList::kScoreList].Append(s.rows[row]);
    const StaffListScoreScope score;
    list.Save(s.current);
}

void NewList(AssignState& s) {
    StoreList(s);
    const int number = GetFreeShowStaffListNumber(SL_TYPE_STAFFLIST);
    if (number == 0)
        return;
    ShowStaffList list(SL_TYPE_STAFFLIST);
    const ScvUString name(ScvString::FromStringId(LibraryString::NewStaffListName));
    list.SetName(ScvString(name));
    {
        const StaffListScoreScope score;
        list.Save(number);
    }
    s.lists.AddItem(name, number);
    s.lists.SortItems(kFirstPopupItem, kSortByName);
    // Selected by value because the sort decides its position. LoadList does not set current, so
    // that is done here too.
    s.lists.SelectValue(number);
    s.current = number;
    LoadList(s);
    // The new list's name is up for editing.
    HWND edit = GetDlgItem(s.dialog, Item::Name);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SetFocus(edit);
}

void DeleteList(AssignState& s) {
    if (s.current <= 0)
        return;
    // The deleted list is not stored first, and FillListPopup moves current on before anything can
    // store it again.
    ShowStaffList::DeleteShowStaffList(SL_TYPE_STAFFLIST, s.current);
    FillListPopup(s, kFirstPopupItem);
    LoadList(s);
}

int AssignProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData) {
    auto* s = static_cast<AssignState*>(userData);
    if (!s)
        return 0;
    switch (message) {
    case WM_NOTIFY:
        return ToggleStaffTableCheck(s->table, dialog, Item::Staves, wParam, lParam) ? 1 : 0;
    case WM_INITDIALOG: {
        s->dialog = dialog;
        // Index 0 matches kAllStavesRow, so table row r and rows[r] mean the same staff
        // throughout.
        s->rows = {ShowStaffEntry::AllStaves};
        for (const int16_t staff : ScoreStaffRows())
            s->rows.push_back(staff);
        s->table.Fill(nullptr, dialog, Item::Staves);
        FillStaffRowsTable(s->table, s->table.NameColumn(), s->rows);
        if (!FillListPopup(*s, kFirstPopupItem)) {
            NewList(*s);
            // NewList has put the focus in the name field; returning 0 keeps Windows from moving
            // it to the default control.
            return 0;
        }
        LoadList(*s);
        return 1;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (EndDialogOnOkOrCancel(dialog, wParam, [&] { StoreList(*s); }))
            return 1;
        if (id == Item::ListPopup && code == CBN_SELCHANGE) {
            StoreList(*s);
            s->current = static_cast<int>(s->lists.GetSelectedValue());
            LoadList(*s);
        } else if (id == Item::Name && code == EN_CHANGE && !s->settingName) {
            StoreList(*s);
        } else if (id == Item::NewList) {
            NewList(*s);
        } else if (id == Item::DeleteList) {
            DeleteList(*s);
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

bool RunAssignStavesDialog(HWND parent, int& list) {
    AssignState state;
    const bool ok = RunModalDialogBool(Item::kTemplate, AssignProc, parent, &state, ResourceLibraryHandle);
    if (ok)
        list = state.current;
    return ok;
}

bool EditExpressionStaffLists(HWND parent, int16_t& choice) {
    // Opened before the dialog, because lists are saved at each switch, name change and New List,
    // not just on OK.
    StartEditTransaction(LibraryString::AssignStavesCaption);
    int list = 0;
    if (!RunAssignStavesDialog(parent, list)) {
        CancelEditTransaction();
        return false;
    }
    EndEditTransaction(true, true);
    choice = static_cast<int16_t>(list);
    return true;
}

namespace {
// The expression select dialog opens it from here.
const ExpressionStaffListsRegistration staffListsRegistration(&EditExpressionStaffLists);
} // namespace
