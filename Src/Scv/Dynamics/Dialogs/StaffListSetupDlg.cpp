/*
 * Edits the category staff lists, each with a name, a score selection and a part selection, in one
 * modal dialog. A SetupState on the caller's stack carries the current list number and the
 * row-to-staff table through the dialog procedure. LoadSetupList copies a stored list into the
 * controls and StoreSetupList writes the controls back, both for the list in `current`. So the
 * controls have to be stored before `current` changes and loaded again after it.
 */
#include "Scv/Dynamics/Dialogs/StaffListSetupDlg.h"

#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/ShowStaffList.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DlgPopupControl.h"
#include "Scv/Dynamics/Dialogs/StaffListRows.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <vector>

namespace {

namespace SetupItem = StaffListSetupItem;

constexpr int kSetupCategoryLists = 8;
// Counts the terminating null, so at most 129 characters of a typed name are read.
constexpr int kSetupNameLength = 130;

struct SetupState {
    HWND dialog = nullptr;
    DlgPopupControl lists;
    int current = 1;
    // True while LoadSetupList writes the name box, so that the change notice this causes is not
    // taken for typing.
    bool settingName = false;
    // The staff of each row: the top and bottom staff entries, then the score's staves.
    std::vector<int16_t> rows;
};

// Both list boxes get the same rows in the same order, so a row index in either box is also an
// index into `rows`; loading and storing depend on that.
void FillSetupRows(SetupState& s) {
    s.rows = {ShowStaffEntry::TopStaff, ShowStaffEntry::BottomStaff};
    for (const int16_t staff : ScoreStaffRows())
        s.rows.push_back(staff);
    for (int box : {SetupItem::ScoreStaves, SetupItem::PartStaves})
        FillStaffRowsBox(s.dialog, box, s.rows);
}

void LoadSetupList(SetupState& s) {
    ShowStaffList list(SL_TYPE_CATEGORY, s.current, true);
    // Setting the text sends EN_CHANGE at once, while the boxes still show the previous list's
    // staves. Without this flag those would be stored under the new list number.
    s.settingName = true;
    const ScvUString name(GetCategoryStaffListName(s.current));
    SetDlgItemTextW(s.dialog, SetupItem::Name, name.GetText() ? name.GetText() : u"");
    s.settingName = false;
    const StaffListScoreScope score;
    for (size_t row = 0; row < s.rows.size(); ++row) {
        const int16_t staff = s.rows[row];
        SendDlgItemMessageW(s.dialog, SetupItem::ScoreStaves, LB_SETSEL,
                            list.Contains(staff, list.GetTag(ShowStaffList::kScoreList)), static_cast<LPARAM>(row));
        SendDlgItemMessageW(s.dialog, SetupItem::PartStaves, LB_SETSEL,
                            list.Contains(staff, list.GetTag(ShowStaffList::kPartList)), static_cast<LPARAM>(row));
    }
}

void StoreSetupList(SetupState& s) {
    if (s.current <= 0)
        return;
    ShowStaffList list(SL_TYPE_CATEGORY, s.current, true);
    const ScvUString before(GetCategoryStaffListName(s.current));
    WCHAR text[kSetupNameLength] = {};
    GetDlgItemTextW(s.dialog, SetupItem::Name, text, kSetupNameLength);
    const ScvUString typed(text);
    // The name is written, and the popup's entry changed, only when the text differs from the
    // stored one.
    if (!(typed == before)) {
        list.SetName(ScvString(typed));
        s.lists.SetItemText(s.current, typed);
    }
    for (ShowStaffList::Which which : {ShowStaffList::kScoreList, ShowStaffList::kPartList}) {
        SCVLIST<int16_t>& staves = list.lists[which];
        // The selection is rebuilt from nothing, so staves deselected in the box drop out and the
        // rest are stored in row order.
        staves.SetSize(0, true);
        const int box = which == ShowStaffList::kScoreList ? SetupItem::ScoreStaves : SetupItem::PartStaves;
        // LB_GETSEL gives a positive value for a selected row, 0 for an unselected one and -1 on
        // error, so a failed query counts as not selected.
        for (size_t row = 0; row < s.rows.size(); ++row)
            if (SendDlgItemMessageW(s.dialog, box, LB_GETSEL, row, 0) > 0)
                staves.Append(s.rows[row]);
    }
    const StaffListScoreScope score;
    list.Save(s.current);
}

int SetupProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* s = static_cast<SetupState*>(userData);
    if (!s)
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        s->dialog = dialog;
        s->lists.Bind(dialog, SetupItem::ListPopup);
        for (int list = 1; list <= kSetupCategoryLists; ++list)
            s->lists.AddItem(ScvUString(GetCategoryStaffListName(list)), list);
        s->lists.SetSelection(s->current);
        // The rows must exist before LoadSetupList, which selects by row index.
        FillSetupRows(*s);
        LoadSetupList(*s);
        return 1;
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == IDOK) {
            StoreSetupList(*s);
            EndDialogBool(dialog, TRUE);
        } else if (id == IDCANCEL) {
            EndDialogBool(dialog, FALSE);
        } else if (id == SetupItem::ListPopup && code == CBN_SELCHANGE) {
            // Stores under the old number first; once `current` has moved on, the old list's edits
            // would land in the new one.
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

int RunStaffListSetupDialog(HWND parent, int initial) {
    SetupState state;
    // A number outside 1 to 8 opens the first list: 0 and 9 both become 1, while 8 stays.
    state.current = initial >= 1 && initial <= kSetupCategoryLists ? initial : 1;
    RunModalDialogBool(StaffListSetupItem::kTemplate, SetupProc, parent, &state, ResourceLibraryHandle);
    // The list shown last is returned after OK and Cancel alike, so the answer does not tell which
    // of them closed the dialog.
    return state.current;
}
