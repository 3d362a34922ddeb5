/*
 * Drives the dialog that edits the linked parts as a working list, specs, kept row for row in step
 * with the list box; currentIndex names the selected entry in both. Selecting a row makes that
 * part the current one and rebuilds both staff trees from its entry. A staff edit changes the
 * trees first, and StorePartTree then writes the part tree back into the entry. OnOK hands the
 * list to ApplyPartSpecList, while voicing changes are saved at once, outside the list. Since
 * browsing switches the current part, OK and Cancel both go back to the part recorded in
 * initialPart.
 */
#include "Scv/Parts/ManagePartsDlg.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Dialogs/DlgListHelpers.h"
#include "Scv/Edits/PartLists.h"
#include "Scv/Parts/PartPreferenceDialogs.h"
#include "Scv/ScoreDialogs/TextBlockEditorDlg.h"
#include "Scv/Win/Mfc/DialogLayer.h"

namespace {

ScvUString PartSpecName(const SVPartSpec& spec) {
    return ScvUString(spec.partDef.GetPartName(true, false).c_str());
}

// Kept outside the dialog object, so the next dialog opens in the state the last one was left in.
bool expanded = false;
const GlobalReset expandedReset([] { expanded = false; }, ResetRound::Clear);

} // namespace

bool& ManagePartsExpanded() {
    return expanded;
}

// Delete, up and down also take BN_DOUBLECLICKED, because a quick second click arrives as that
// notice; without it, fast repeated clicks would lose steps. Shrink and expand share one handler,
// which flips the state.
BEGIN_MESSAGE_MAP(SVManagePartsDlg, SVScorvoDialog)
ON_BN_CLICKED(ManageParts::kAddStaff, &SVManagePartsDlg::OnAddStaff)
ON_BN_CLICKED(ManageParts::kRemoveStaff, &SVManagePartsDlg::OnRemoveStaff)
ON_BN_CLICKED(ManageParts::kStaffUp, &SVManagePartsDlg::OnStaffUp)
ON_BN_CLICKED(ManageParts::kStaffDown, &SVManagePartsDlg::OnStaffDown)
ON_BN_CLICKED(ManageParts::kNewPart, &SVManagePartsDlg::OnNewPart)
ON_BN_CLICKED(ManageParts::kDeletePart, &SVManagePartsDlg::OnDeletePart)
ON_CONTROL(BN_DOUBLECLICKED, ManageParts::kDeletePart, &SVManagePartsDlg::OnDeletePart)
ON_BN_CLICKED(ManageParts::kPartUp, &SVManagePartsDlg::OnPartUp)
ON_CONTROL(BN_DOUBLECLICKED, ManageParts::kPartUp, &SVManagePartsDlg::OnPartUp)
ON_BN_CLICKED(ManageParts::kPartDown, &SVManagePartsDlg::OnPartDown)
ON_CONTROL(BN_DOUBLECLICKED, ManageParts::kPartDown, &SVManagePartsDlg::OnPartDown)
ON_BN_CLICKED(ManageParts::kRebuild, &SVManagePartsDlg::OnRebuild)
ON_BN_CLICKED(ManageParts::kRenamePart, &SVManagePartsDlg::OnRenamePart)
ON_LBN_SELCHANGE(ManageParts::kPartList, &SVManagePartsDlg::OnPartSelection)
ON_NOTIFY(TVN_SELCHANGEDW, ManageParts::kPartTree, &SVManagePartsDlg::OnPartTreeChanged)
ON_NOTIFY(TVN_SELCHANGEDW, ManageParts::kScoreTree, &SVManagePartsDlg::OnScoreTreeChanged)
ON_BN_CLICKED(ManageParts::kPreferences, &SVManagePartsDlg::OnPreferences)
ON_BN_CLICKED(ManageParts::kVoicing, &SVManagePartsDlg::OnVoicing)
ON_BN_CLICKED(ManageParts::kVoicingOn, &SVManagePartsDlg::OnVoicingOn)
ON_BN_CLICKED(ExpandedDialog::kShrinkButton, &SVManagePartsDlg::OnToggleExpanded)
ON_BN_CLICKED(ExpandedDialog::kExpandButton, &SVManagePartsDlg::OnToggleExpanded)
END_MESSAGE_MAP()

SVManagePartsDlg::SVManagePartsDlg(CWnd* parent) : SVScorvoDialog(ManageParts::kTemplate, parent, false) {}

SVManagePartsDlg::~SVManagePartsDlg() {
    // The tree items point into the lists: the trees go first.
    partTree_.reset();
    scoreTree_.reset();
    partTreeList_.reset();
    scoreTreeList_.reset();
    specs.SetSize(0, true);
}

BOOL SVManagePartsDlg::OnInitDialog() {
    SVScorvoDialog::OnInitDialog();
    partTree_ = std::make_unique<SVTreeControl>();
    scoreTree_ = std::make_unique<SVTreeControl>();
    partTreeList_ = std::make_unique<SVGroupStaffTreeList>();
    scoreTreeList_ = std::make_unique<SVGroupStaffTreeList>();
    partTree_->SubclassDlgItem(ManageParts::kPartTree, this);
    scoreTree_->SubclassDlgItem(ManageParts::kScoreTree, this);
    // Must be read before FillPartList, which goes through ShowCurrentPart to ActivateCurrentPart
    // and so changes the current part.
    initialPart = GetCurrentPartId();
    currentIndex = 0;
    // Needs both trees and both tree lists in place, as ShowCurrentPart uses them without a test.
    FillPartList();
    FocusItem(ManageParts::kScoreTree);
    FocusItem(ManageParts::kPartTree);
    ApplyExpandedState();
    return TRUE;
}

void SVManagePartsDlg::ApplyExpandedState() {
    // The id passed is kShrinkButton itself when small and the id one above it when expanded.
    ToggleDialogExpansion(m_hWnd, ExpandedDialog::kShrinkButton + (expanded ? 1 : 0), true);
    FocusItem(ManageParts::kPartTree);
    FocusItem(ManageParts::kPartList);
    UpdateButtons();
    UpdateVoicingCheck();
}

void SVManagePartsDlg::OnToggleExpanded() {
    expanded = !expanded;
    ApplyExpandedState();
}

// Reads the parts afresh into specs, so edits still waiting in the list are dropped.
void SVManagePartsDlg::FillPartList() {
    specs.SetSize(0, true);
    LoadPartSpecList(specs, false);
    ResetDlgListContent(m_hWnd, ManageParts::kPartList);
    for (int i = 0; i < specs.GetSize(); ++i)
        AddDlgListString(m_hWnd, ManageParts::kPartList, PartSpecName(specs[i]));
    // An index past the end moves to the last part: 4 with three parts becomes 2. With no parts it
    // becomes -1, which the other methods take as no part selected.
    if (currentIndex >= specs.GetSize())
        currentIndex = static_cast<int16_t>(specs.GetSize() - 1);
    ShowCurrentPart();
    SetDlgListSelection(m_hWnd, ManageParts::kPartList, currentIndex);
}

// Rebuilds both trees for currentIndex and makes its part current. An index out of range is
// allowed: the part tree stays empty and the score becomes current.
void SVManagePartsDlg::ShowCurrentPart() {
    FillAvailableStaves();
    ActivateCurrentPart();
    // The tree items point to nodes of partTreeList_, so they are removed before that list is
    // loaded anew or cleared.
    partTree_->DeleteAll();
    if (currentIndex >= 0 && currentIndex < specs.GetSize()) {
        partTreeList_->LoadFromPart(specs[currentIndex]);
        partTreeList_->FillTree(*partTree_);
    } else
        partTreeList_->root.Clear();
    FocusItem(ManageParts::kPartTree);
    FocusItem(ManageParts::kPartList);
    UpdateButtons();
    UpdateVoicingCheck();
}

void SVManagePartsDlg::UpdateVoicingCheck() {
    // Cleared first, so that no selection, a group with children or an item without a staff all
    // leave 0, the value on which OnVoicing and OnVoicingOn return at once.
    selectedStaff = 0;
    bool voicingOn = false;
    SVTreeControlItem selected;
    const bool leaf = partTree_ && partTree_->GetSelected(selected) && !partTree_->ItemHasChildren(selected);
    if (leaf) {
        bool ok = false;
        // An item without children still counts as a staff only if its node carries a staff number
        // above 0.
        if (const auto* node = static_cast<const SVGroupStaffTreeItem*>(partTree_->GetItemData(selected, ok));
            ok && node && node->staffNumber > 0) {
            selectedStaff = static_cast<uint16_t>(node->staffNumber);
            voicingOn = PartVoicing(node->staffNumber).IsVoicingDefined();
        }
    }
    voicingOn ? CheckItem(ManageParts::kVoicingOn) : UncheckItem(ManageParts::kVoicingOn);
    EnableItem(ManageParts::kVoicingOn, leaf && selectedStaff != 0);
    EnableItem(ManageParts::kVoicing, leaf && selectedStaff != 0);
}

void SVManagePartsDlg::OnPreferences() {
    RunNewPartPrefsDialog(nullptr);
}

void SVManagePartsDlg::OnVoicing() {
    if (selectedStaff == 0)
        return;
    RunPartVoicingDialog(this, selectedStaff);
    // Read back whatever the dialog returned. When a tick in the box opened the dialog and it was
    // cancelled, the box goes back to what is stored.
    PartVoicing(static_cast<int16_t>(selectedStaff)).IsVoicingDefined() ? CheckItem(ManageParts::kVoicingOn)
                                                                        : UncheckItem(ManageParts::kVoicingOn);
}

void SVManagePartsDlg::OnVoicingOn() {
    if (selectedStaff == 0)
        return;
    if (IsItemChecked(ManageParts::kVoicingOn)) {
        OnVoicing();
    } else {
        PartVoicing voicing(static_cast<int16_t>(selectedStaff));
        // Clears just the defined bit; the layers and the other flags in the record are saved as
        // they were.
        voicing.record.flags &= static_cast<uint16_t>(~VoicingRecord::kDefined);
        voicing.Save(static_cast<int16_t>(selectedStaff));
        RefreshVoicedPartFlag();
    }
    StorePartTree(true);
}

void SVManagePartsDlg::FillAvailableStaves() {
    scoreTree_->DeleteAll();
    // Stands in for the selected part when there is none, so LoadFromScore has a plan to work with
    // even for an empty list.
    static const SVPartSpec none;
    scoreTreeList_->LoadFromScore(currentIndex >= 0 && currentIndex < specs.GetSize() ? specs[currentIndex] : none);
    scoreTreeList_->FillTree(*scoreTree_);
    scoreTree_->SelectRoot();
}

void SVManagePartsDlg::ActivateCurrentPart() {
    if (currentIndex >= 0 && specs.GetSize() > 0 && currentIndex < specs.GetSize())
        SetCurrentPart(specs[currentIndex].partDef.partId, false);
    else
        SetCurrentPart(SCORE_PART_ID, false);
}

// Reads the part tree as it now stands into the selected entry; without a selected part nothing
// happens. The Modified flag is only added, so a later call with mark false, as after a move or a
// rename, keeps an earlier mark.
void SVManagePartsDlg::StorePartTree(bool mark) {
    if (currentIndex < 0 || currentIndex >= specs.GetSize())
        return;
    SVPartSpec& spec = specs[currentIndex];
    partTreeList_->StoreToPart(spec, *partTree_);
    if (mark)
        spec.partDef.record.flags |= PartFlag::Modified;
}

// Goes by the rows of the list box and the tree selections, not by specs. OnNewPart relies on
// this: it gets here through ApplyExpandedState when the new row exists but its entry does not
// yet.
void SVManagePartsDlg::UpdateButtons() {
    if (GetDlgListCount(m_hWnd, ManageParts::kPartList) > 0) {
        EnableItem(ManageParts::kDeletePart, true);
        EnableItem(ManageParts::kRenamePart, true);
        SVTreeControlItem selected;
        EnableItem(ManageParts::kAddStaff, scoreTree_->GetSelected(selected));
        const bool partSelection = partTree_->GetSelected(selected);
        EnableItem(ManageParts::kRemoveStaff, partSelection);
        EnableItem(ManageParts::kStaffUp, partSelection && !partTree_->IsSelectedFirst());
        EnableItem(ManageParts::kStaffDown, partSelection && !partTree_->IsSelectedLast());
        return;
    }
    // The button for a new part is not among these, so a first part can still be made when the
    // list is empty.
    for (int id : {ManageParts::kStaffDown, ManageParts::kStaffUp, ManageParts::kAddStaff, ManageParts::kRemoveStaff,
                   ManageParts::kDeletePart, ManageParts::kRenamePart})
        EnableItem(id, false);
}

void SVManagePartsDlg::OnAddStaff() {
    if (currentIndex < 0 || currentIndex >= specs.GetSize())
        return;
    // Copies the score tree's selected item, so it has to run before DeleteSelected takes that
    // item away. The deletion keeps the same staff from being offered a second time.
    partTree_->CopySelectedToRoot(scoreTree_.get());
    partTreeList_->DetachSelectedGroup(*partTree_);
    scoreTree_->DeleteSelected(true);
    UpdateButtons();
    UpdateVoicingCheck();
    StorePartTree(true);
}

void SVManagePartsDlg::OnRemoveStaff() {
    partTree_->DeleteSelected(true);
    // The entry must be stored before FillAvailableStaves, which builds the score tree from it;
    // the other way round, the removed staff would not be offered again.
    StorePartTree(true);
    FillAvailableStaves();
    UpdateButtons();
}

void SVManagePartsDlg::MoveStaff(bool up) {
    partTree_->MoveSelected(up);
    // The moved item may have reached either end of the tree, where the up or down button has to
    // be greyed.
    UpdateButtons();
    StorePartTree(false);
}

void SVManagePartsDlg::OnStaffUp() {
    MoveStaff(true);
}

void SVManagePartsDlg::OnStaffDown() {
    MoveStaff(false);
}

void SVManagePartsDlg::OnNewPart() {
    if (specs.GetSize() >= ManageParts::kMostParts) {
        AlertBox(m_hWnd, MB_ICONINFORMATION, LibraryString::TooManyParts, ManageParts::kMostParts);
        return;
    }
    SVPartSpec spec;
    if (!spec.partDef.CreateNewPart())
        return;
    // The new part goes right after the selected one: with index 1 of three parts it lands at 2.
    // In an empty list the index is not raised, and the next line turns -1 into 0.
    if (specs.GetSize() > 0)
        ++currentIndex;
    currentIndex = static_cast<int16_t>(std::max<int>(0, currentIndex));
    InsertDlgListString(m_hWnd, ManageParts::kPartList, currentIndex, PartSpecName(spec));
    SetDlgListSelection(m_hWnd, ManageParts::kPartList, currentIndex);
    // A new part is filled from the staff trees.
    expanded = true;
    ApplyExpandedState();
    // Goes in at the index its row already has, so list box and specs match again before
    // ShowCurrentPart reads the entry.
    specs.InsertAt(currentIndex, 1, &spec);
    ShowCurrentPart();
    StorePartTree(true);
}

void SVManagePartsDlg::OnDeletePart() {
    if (currentIndex < 0 || currentIndex >= specs.GetSize())
        return;
    // Greyed while the part is taken out; UpdateButtons, reached through ShowCurrentPart, enables
    // it again if parts are left.
    EnableItem(ManageParts::kDeletePart, false);
    specs.RemoveAt(currentIndex);
    DeleteDlgListString(m_hWnd, ManageParts::kPartList, currentIndex);
    const int count = GetDlgListCount(m_hWnd, ManageParts::kPartList);
    // After deleting the last of three parts, index 2 becomes 1. After deleting the only part it
    // becomes -1, and ShowCurrentPart then empties the part tree and makes the score current.
    if (currentIndex >= count)
        currentIndex = static_cast<int16_t>(count - 1);
    SetDlgListSelection(m_hWnd, ManageParts::kPartList, currentIndex);
    ShowCurrentPart();
}

void SVManagePartsDlg::OnRenamePart() {
    if (currentIndex < 0 || currentIndex >= specs.GetSize())
        return;
    SVPartSpec& spec = specs[currentIndex];
    // A part named after its source staff or group starts from that name; the editor keeps the edited text in a
    // block of its own.
    int16_t textId = spec.partDef.GetPartNameID(true);
    // The name id is taken over only when the editor returns true; otherwise the entry and its row
    // keep the old name.
    if (RunTextBlockEditor(m_hWnd, textId, TextBlockEditor::kPartNameKind)) {
        spec.partDef.record.nameId = textId;
        // A list box cannot change the text of a row in place, so the row is deleted and inserted
        // again. That loses the selection, which is set again below.
        DeleteDlgListString(m_hWnd, ManageParts::kPartList, currentIndex);
        InsertDlgListString(m_hWnd, ManageParts::kPartList, currentIndex, PartSpecName(spec));
    }
    SetDlgListSelection(m_hWnd, ManageParts::kPartList, currentIndex);
    StorePartTree(false);
}

void SVManagePartsDlg::MovePart(int delta) {
    const int target = currentIndex + delta;
    if (currentIndex < 0 || target < 0 || target >= specs.GetSize())
        return;
    // A copy, because RemoveAt drops the entry before it is inserted at its new place.
    const SVPartSpec moved = specs[currentIndex];
    specs.RemoveAt(currentIndex);
    // The target needs no correction for the removed entry: moving A down in A B C leaves B C, and
    // inserting at 1 gives B A C. The trees are not refilled, as the same part stays selected.
    specs.InsertAt(target, 1, &moved);
    DeleteDlgListString(m_hWnd, ManageParts::kPartList, currentIndex);
    InsertDlgListString(m_hWnd, ManageParts::kPartList, static_cast<int16_t>(target), PartSpecName(moved));
    SetDlgListSelection(m_hWnd, ManageParts::kPartList, static_cast<int16_t>(target));
    currentIndex = static_cast<int16_t>(target);
}

void SVManagePartsDlg::OnPartUp() {
    MovePart(-1);
}

void SVManagePartsDlg::OnPartDown() {
    MovePart(1);
}

void SVManagePartsDlg::OnRebuild() {
    // The question is asked only if there are parts in the list, since reloading discards the
    // edits made to them.
    if (GetDlgListCount(m_hWnd, ManageParts::kPartList) > 0 &&
        AlertBox(m_hWnd, MB_YESNO | MB_ICONINFORMATION, LibraryString::RebuildPartsQuestion) == IDNO)
        return;
    currentIndex = 0;
    FillPartList();
    // Has to follow FillPartList, which replaces the entries and would lose the flags. They stay
    // in the list until OK applies it.
    for (int i = 0; i < specs.GetSize(); ++i)
        specs[i].partDef.record.flags |= PartFlag::NewPart;
}

void SVManagePartsDlg::OnPartSelection() {
    const uint16_t selection = GetDlgListSelection(m_hWnd, ManageParts::kPartList);
    // The list box reports no selection as -1, which reads as 65535 in 16 unsigned bits.
    if (selection == 65535)
        return;
    currentIndex = static_cast<int16_t>(selection);
    ShowCurrentPart();
}

// The notice also comes when code changes the selection, such as while the tree is being refilled,
// so this handler refreshes controls and stores nothing.
void SVManagePartsDlg::OnPartTreeChanged(NMHDR*, LRESULT* result) {
    UpdateButtons();
    UpdateVoicingCheck();
    *result = 0;
}

void SVManagePartsDlg::OnScoreTreeChanged(NMHDR*, LRESULT* result) {
    UpdateButtons();
    *result = 0;
}

void SVManagePartsDlg::OnOK() {
    // Keeps a second press from starting another round while the parts are being applied.
    EnableItem(IDOK, false);
    // Restored before the list is applied, so that ApplyPartSpecList does not start from whichever
    // part was last looked at.
    SetCurrentPart(initialPart, false);
    ApplyPartSpecList(specs, true, true);
    SVScorvoDialog::OnOK();
}

// Leaves specs unapplied; just the switch of the current part made by browsing has to be taken
// back.
void SVManagePartsDlg::OnCancel() {
    SetCurrentPart(initialPart, false);
    SVScorvoDialog::OnCancel();
}

bool RunManagePartsDialog(HWND owner) {
    // FromHandlePermanent gives null for a window that has no lasting MFC object, and the dialog
    // is then made with a null parent.
    SVManagePartsDlg dialog(CWnd::FromHandlePermanent(owner));
    return dialog.DoModal() == IDOK;
}
