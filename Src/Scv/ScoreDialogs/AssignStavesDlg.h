#pragma once
// The staff lists that expressions are shown on (staff lists of kind 2): the list chosen in 57147, its name (57150)
// and its staves, ticked in a table of the score's staves (57151) whose first row ticks them all. Lists are made
// (57148) and deleted (57149) here. Every change of list, every keystroke in the name and OK store the list shown;
// the opener's edit takes them back on Cancel.

#include "Scv/Dialogs/DlgPopupControl.h"
#include "Scv/Dialogs/ScorvoDialog.h"
#include "Scv/ScoreDialogs/LinkedPartsTables.h"

#include "Mensor/Graf/Drvr/Layout/Staves/ShowStaffList.h"

#include <cstdint>
#include <vector>

namespace AssignStavesItem {
inline constexpr UINT kTemplate = 57146;
inline constexpr int ListPopup = 57147, NewList = 57148, DeleteList = 57149, Name = 57150, Table = 57151;
} // namespace AssignStavesItem

class AssignStavesDlg : public SVScorvoDialog {
public:
    explicit AssignStavesDlg(CWnd* parent);
    BOOL OnInitDialog() override;
    void OnOK() override;

    // The list shown when the dialog ended; 0 when there is none.
    int CurrentListNumber() const { return currentListNumber_; }

    DECLARE_MESSAGE_MAP()

private:
    // One item per list of kind 2, sorted by name; false when there is none.
    bool FillListPopup();
    void FillTable();
    void LoadList();
    void StoreList();
    void NewList();
    void OnNewList();
    void OnDeleteList();
    void OnListChanged();
    void OnNameChanged();
    void OnBeginLabelEdit(NMHDR* header, LRESULT* result);

    ShowStaffList list_;
    int currentListNumber_ = 1;
    DlgPopupControl listPopup_;
    StaffListPartsTable table_;
    // The staff of each table row after the all-staves row.
    std::vector<int16_t> staves_;
    bool settingName_ = false;
};

// The expression dialogs' editing of their staff lists: the dialog inside one edit, kept on OK (the list shown
// becomes the choice), rolled back otherwise. True on OK.
bool RunAssignStavesDialog(HWND owner, int16_t& choice);
