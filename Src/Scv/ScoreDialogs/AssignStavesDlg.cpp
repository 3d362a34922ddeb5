/*
 * Edits the document's saved staff lists in a modal dialog: a popup picks a list, a field names it
 * and a table of staves with a check column holds its members. The controls are the working copy:
 * LoadList fills them from the list selected in the popup, and StoreList reads them back into
 * list_ and saves it under currentListNumber_. A list being left has to be stored before that
 * number or the ticks change, or its ticks land in another list. Saves happen while the dialog is
 * open, so RunAssignStavesDialog wraps the session in an edit transaction.
 */
#include "Scv/ScoreDialogs/AssignStavesDlg.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Views/StaffNameTexts.h"
#include "Scv/Win/Mfc/DialogItems.h"

#include <algorithm>
#include <string>

namespace {

using namespace AssignStavesItem;

// Table row r, from kFirstStaffRow on, stands for staves_[r - 1]: the staff at index 2 is on row
// 3.
constexpr int kAllStavesRow = 0, kFirstStaffRow = 1, kCheckColumn = 1, kNameColumn = 2;
constexpr int kMostNameCharacters = 129;

// The lists name staves of the score's order: they are read and written with the score current.
class ScoreCurrent {
public:
    // The part that was current comes back when the scope ends, so keep the scope around just the
    // calls that need the score.
    ScoreCurrent() : saved_(GetCurrentPartId()) { SetCurrentPart(SCORE_PART_ID, false); }
    ~ScoreCurrent() { SetCurrentPart(saved_, false); }
    ScoreCurrent(const ScoreCurrent&) = delete;
    ScoreCurrent& operator=(const ScoreCurrent&) = delete;

private:
    uint16_t saved_;
};

// The lists of kind 2 by number: every saved list has its name record.
std::vector<int> ExistingLists() {
    SCVLIST<short> numbers;
    ListOtherCmpers(OtherTag::StaffListName, 1, kShowStaffListLast, numbers);
    std::vector<int> out;
    for (int i = 0; i < numbers.GetSize(); ++i)
        out.push_back(numbers[i]);
    return out;
}

std::u16string ListName(const ShowStaffList& list) {
    const ScvUString name(list.name);
    return name.GetText() ? std::u16string(name.GetText()) : std::u16string();
}

std::u16string FieldText(HWND dialog, int id) {
    WCHAR text[kMostNameCharacters + 1] = {};
    // The size passed includes the terminating null; longer text is cut to 129 characters.
    GetDlgItemTextW(dialog, id, text, kMostNameCharacters + 1);
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(AssignStavesDlg, SVScorvoDialog)
ON_BN_CLICKED(AssignStavesItem::NewList, &AssignStavesDlg::OnNewList)
ON_BN_CLICKED(AssignStavesItem::DeleteList, &AssignStavesDlg::OnDeleteList)
ON_CBN_SELCHANGE(AssignStavesItem::ListPopup, &AssignStavesDlg::OnListChanged)
ON_EN_CHANGE(AssignStavesItem::Name, &AssignStavesDlg::OnNameChanged)
ON_NOTIFY(LVN_BEGINLABELEDITW, AssignStavesItem::Table, &AssignStavesDlg::OnBeginLabelEdit)
END_MESSAGE_MAP()

AssignStavesDlg::AssignStavesDlg(CWnd* parent)
    : SVScorvoDialog(kTemplate, parent, false), list_(SL_TYPE_STAFFLIST), table_(kAllStavesRow, kFirstStaffRow, false) {
}

BOOL AssignStavesDlg::OnInitDialog() {
    SVScorvoDialog::OnInitDialog();
    // The rows must exist before LoadList can tick them. With no saved list, NewList makes a first
    // one, so the dialog opens with something to edit.
    FillTable();
    if (!FillListPopup())
        NewList();
    LoadList();
    return TRUE;
}

void AssignStavesDlg::FillTable() {
    table_.Fill(this, m_hWnd, Table);
    table_.DeleteAllRows();
    staves_.clear();
    {
        const ScoreCurrent score;
        const int last = CountInstruments(kScoreIUList, -1);
        // Slots that give no positive staff number are skipped, so an index in staves_ can be
        // lower than the slot's offset from the first.
        for (int slot = GetFirstStaffSlot(kScoreIUList); slot <= last; ++slot)
            if (const int16_t staff = SlotToInst(kScoreIUList, slot, kIUPlainStaff); staff > 0)
                staves_.push_back(staff);
    }
    auto addRow = [this](int row, const ScvUString& name) {
        table_.SetCellScvUString(DlgTableCell{static_cast<int16_t>(row), 0}, ScvUString(u" "), true, false, 0);
        table_.SetCellScvUString(DlgTableCell{static_cast<int16_t>(row), kNameColumn}, name, false, false, 0);
        table_.SetCellChecked(row, kCheckColumn, false);
    };
    addRow(kAllStavesRow, ScvUString::FromStringId(LibraryString::AllStavesRow));
    for (size_t i = 0; i < staves_.size(); ++i) {
        ScvUString name;
        GetStaffNameAt(staves_[i], 1, name, StaffNameFallback::Plain, true, true);
        addRow(kFirstStaffRow + static_cast<int>(i), name);
    }
}

bool AssignStavesDlg::FillListPopup() {
    listPopup_.Bind(m_hWnd, ListPopup);
    listPopup_.Clear();
    for (const int number : ExistingLists()) {
        const ShowStaffList list(SL_TYPE_STAFFLIST, number, true);
        // The list number travels with the item as its value, so sorting by name doesn't lose
        // which list a name belongs to.
        listPopup_.AddItem(ScvUString(ListName(list).c_str()), number);
    }
    if (listPopup_.GetCount() == 0) {
        // Zero marks that no list is being edited and turns StoreList into a no-op.
        currentListNumber_ = 0;
        return false;
    }
    listPopup_.SortItems(1, 0);
    listPopup_.SetSelection(1);
    currentListNumber_ = static_cast<int>(listPopup_.GetSelectedValue());
    return true;
}

void AssignStavesDlg::LoadList() {
    // Popup positions count from 1; 0 is none.
    const int number = listPopup_.GetSelection() > 0 ? static_cast<int>(listPopup_.GetSelectedValue()) : 0;
    const bool any = number >= 1;
    for (const int id : {DeleteList, Name, ListPopup})
        EnableItem(id, any);
    // Setting the text of an edit control sends EN_CHANGE at once. Without this flag OnNameChanged
    // would run StoreList while the table still shows the previous list's ticks, and save them
    // into the list just loaded.
    settingName_ = true;
    if (!any) {
        SetDlgItemTextW(m_hWnd, Name, u"");
        settingName_ = false;
        return;
    }
    list_ = ShowStaffList(SL_TYPE_STAFFLIST, number, true);
    ScvUString shown;
    listPopup_.GetItemText(listPopup_.GetSelection(), shown);
    SetDlgItemTextW(m_hWnd, Name, shown.GetText() ? shown.GetText() : u"");
    settingName_ = false;
    for (int row = 0; row < table_.RowCount(); ++row)
        table_.SetCellChecked(row, kCheckColumn, false);
    {
        const ScoreCurrent score;
        const SCVLIST<int16_t>* staves = list_.ListOfTag(list_.GetTag(ShowStaffList::kScoreList));
        for (int i = 0; staves && i < staves->GetSize(); ++i) {
            const auto found = std::find(staves_.begin(), staves_.end(), (*staves)[i]);
            // Staves of the list that have no row in the table are passed over.
            if ((*staves)[i] > 0 && found != staves_.end())
                table_.SetCellChecked(kFirstStaffRow + static_cast<int>(found - staves_.begin()), kCheckColumn, true);
        }
    }
    table_.UpdateAllStavesRow(kCheckColumn);
}

// Rebuilds the list from the controls rather than patching it: both staff lists are emptied, then
// the score's is refilled from the ticked rows in table order. The part list is saved empty.
void AssignStavesDlg::StoreList() {
    if (currentListNumber_ <= 0)
        return;
    SCVLIST<int16_t>* score = list_.ListOfTag(list_.GetTag(ShowStaffList::kScoreList));
    SCVLIST<int16_t>* parts = list_.ListOfTag(list_.GetTag(ShowStaffList::kPartList));
    if (score)
        score->SetSize(0, true);
    if (parts)
        parts->SetSize(0, true);
    const std::u16string name = FieldText(m_hWnd, Name);
    // A rename also changes the popup's text and so its sort order; the item is then selected
    // again by number, because its position may have moved.
    if (name != ListName(list_)) {
        list_.SetName(ScvString(WideToAnsi(name).c_str()));
        const int position = listPopup_.FindValue(currentListNumber_);
        if (position > 0) {
            listPopup_.SetItemText(position, ScvUString(name.c_str()));
            listPopup_.SortItems(1, 0);
            listPopup_.SelectValue(currentListNumber_);
        }
    }
    // Starts below the all-staves row, which has no entry in staves_.
    for (int row = kFirstStaffRow; score && row < table_.RowCount(); ++row)
        if (table_.IsCellChecked(row, kCheckColumn))
            score->Append(staves_[static_cast<size_t>(row - kFirstStaffRow)]);
    const ScoreCurrent current;
    list_.Save(currentListNumber_);
}

void AssignStavesDlg::NewList() {
    // Saves the edits of the list being left while list_, the ticks and the number still belong to
    // it.
    StoreList();
    list_.Clear();
    for (int row = 0; row < table_.RowCount(); ++row)
        table_.SetCellChecked(row, kCheckColumn, false);
    const ScvUString name = ScvUString::FromStringId(LibraryString::NewStaffListName);
    const int number = GetFreeShowStaffListNumber(SL_TYPE_STAFFLIST);
    if (number <= 0)
        return;
    list_.SetName(ScvString(WideToAnsi(name.GetText() ? name.GetText() : u"").c_str()));
    currentListNumber_ = number;
    settingName_ = true;
    // The field must hold the new name before the StoreList below, which takes the name from it
    // and would otherwise rename the new list to the old text.
    SetDlgItemTextW(m_hWnd, Name, name.GetText() ? name.GetText() : u"");
    settingName_ = false;
    listPopup_.AddItem(name, number);
    listPopup_.SortItems(1, 0);
    listPopup_.SelectValue(number);
    // Saved before LoadList, which builds list_ afresh from the number selected in the popup.
    StoreList();
    LoadList();
    // Selects the whole default name, so that typing replaces it.
    SendDlgItemMessageW(m_hWnd, Name, EM_SETSEL, 0, -1);
    ::SetFocus(::GetDlgItem(m_hWnd, Name));
}

void AssignStavesDlg::OnNewList() {
    NewList();
}

// Doesn't store first, as the edits go with the list. FillListPopup then moves currentListNumber_
// to the first remaining list, or to 0, so a later StoreList can't write the deleted number again.
void AssignStavesDlg::OnDeleteList() {
    if (currentListNumber_ > 0)
        ShowStaffList::DeleteShowStaffList(SL_TYPE_STAFFLIST, currentListNumber_);
    FillListPopup();
    LoadList();
}

void AssignStavesDlg::OnListChanged() {
    // The popup already shows the new choice, but the ticks and currentListNumber_ are still those
    // of the old list, so it is stored before the number changes.
    StoreList();
    currentListNumber_ = static_cast<int>(listPopup_.GetSelectedValue());
    LoadList();
}

// Saves on each edit the user makes to the name, which keeps the popup's text in step with the
// field.
void AssignStavesDlg::OnNameChanged() {
    if (!settingName_)
        StoreList();
}

// A nonzero result cancels the label edit, so a click that toggles a check doesn't open a text
// editor in the cell.
void AssignStavesDlg::OnBeginLabelEdit(NMHDR* header, LRESULT* result) {
    const auto* info = reinterpret_cast<const NMLVDISPINFOW*>(header);
    *result = table_.ToggleCheck(info->item.iItem, info->item.iSubItem) ? 1 : 0;
}

void AssignStavesDlg::OnOK() {
    // Comes before the base class ends the dialog, since the name and ticks are read from its
    // controls.
    StoreList();
    SVScorvoDialog::OnOK();
}

bool RunAssignStavesDialog(HWND owner, int16_t& choice) {
    AssignStavesDlg dialog(CWnd::FromHandlePermanent(owner));
    // Opened before the dialog runs, because creating, deleting and switching lists change the
    // document at once; Cancel takes all of that back and leaves choice as it was.
    StartEditTransaction(LibraryString::ExpressionStaffListsCaption, false, 0, nullptr, nullptr);
    if (dialog.DoModal() != IDOK) {
        CancelEditTransaction();
        return false;
    }
    EndEditTransaction(false, true);
    choice = static_cast<int16_t>(dialog.CurrentListNumber());
    return true;
}
