#pragma once
// The parts dialog: the linked parts of the current document in a list, the groups and staves of the selected part
// in one tree and the score's other staves in a second; staves move between the trees and within the part, parts
// are made, deleted and re-ordered. The edits stay in a list of part plans until OK applies them.

#include "Mensor/Graf/Drvr/Layout/Parts/PartSpec.h"
#include "Mensor/Util/ScvList.h"
#include "Scv/Dialogs/ScorvoDialog.h"
#include "Scv/Dialogs/TreeControl.h"
#include "Scv/Parts/TreeModels.h"

#include <cstdint>
#include <memory>

namespace ManageParts {
inline constexpr UINT kTemplate = 50122;
inline constexpr int kPartList = 50157, kPartTree = 50158, kScoreTree = 50156, kAddStaff = 50142, kRemoveStaff = 50151,
                     kStaffUp = 50152, kStaffDown = 50145, kNewPart = 50149, kDeletePart = 50144, kPartUp = 50154,
                     kPartDown = 50155, kRebuild = 50143, kRenamePart = 50147, kPreferences = 50150, kVoicing = 50148,
                     kVoicingOn = 50153;
// The most parts one list holds.
inline constexpr int kMostParts = 512;
} // namespace ManageParts

// Whether the parts dialog was last shown with its staff trees (small, with the parts alone, at program start).
bool& ManagePartsExpanded();

class SVManagePartsDlg : public SVScorvoDialog {
public:
    explicit SVManagePartsDlg(CWnd* parent);
    ~SVManagePartsDlg() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    void FillPartList();
    void ShowCurrentPart();
    void FillAvailableStaves();
    void ActivateCurrentPart();
    void StorePartTree(bool mark);
    void UpdateButtons();
    // The voicing check of the selected staff of the part tree (none selected: cleared and greyed).
    void UpdateVoicingCheck();
    void MovePart(int delta);
    void ApplyExpandedState();

    void OnAddStaff();
    void OnRemoveStaff();
    void OnStaffUp();
    void OnStaffDown();
    void OnNewPart();
    void OnDeletePart();
    void OnRenamePart();
    void OnPartUp();
    void OnPartDown();
    void OnRebuild();
    void OnPartSelection();
    void OnPartTreeChanged(NMHDR*, LRESULT* result);
    void OnScoreTreeChanged(NMHDR*, LRESULT* result);
    void OnToggleExpanded();
    void OnPreferences();
    void OnVoicing();
    void OnVoicingOn();

    SCVLIST<SVPartSpec> specs;
    int16_t currentIndex = 0;
    uint16_t initialPart = 0;
    // The staff of the part tree's selected staff item; 0 when none.
    uint16_t selectedStaff = 0;

    DECLARE_MESSAGE_MAP()

private:
    void MoveStaff(bool up);

    std::unique_ptr<SVTreeControl> partTree_, scoreTree_;
    std::unique_ptr<SVGroupStaffTreeList> partTreeList_, scoreTreeList_;
};

// Runs the parts dialog on the current document; true when its edits were applied.
bool RunManagePartsDialog(HWND owner);
