// Groups in the staff tool: a group made from the selected staves and named in the group dialog (its staves, its
// measures, its names, its bracket and barlines), groups deleted and their brackets removed, and their names and
// bracket ends dragged, nudged and reset.

#include "Scv/StaffTool/StaffToolUtil.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/SelectionRegion.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/NamePos.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffOperations.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DlgPopupControl.h"
#include "Scv/ScoreDialogs/Staves/StaffNameEntry.h"
#include "Scv/Tools/Draggers.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/TrackMouse.h"
#include "Scv/Views/StaffNameTexts.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

namespace {

namespace GroupDialog {
inline constexpr WORD kTemplate = 377;
inline constexpr int kTopStaff = 16, kBottomStaff = 18, kGroupPopup = 20, kGroupSpin = 21, kBarlinePopup = 25,
                     kAllMeasures = 36, kMeasureRange = 37, kFirstBracket = 38, kLastBracket = 43, kFromMeasure = 56,
                     kToMeasure = 58, kFullName = 60, kAbbrvName = 61, kShowName = 62;
inline constexpr UINT kBarlineList = 1093;
inline constexpr int kLastGroupNumber = 0x7fff;
} // namespace GroupDialog

// The bracket of each bracket radio, from the first.
constexpr int16_t kBracketOfRadio[] = {BracketKind::None,  BracketKind::Plain,       BracketKind::Beaked,
                                       BracketKind::Piano, BracketKind::CurveChorus, BracketKind::Desk};
// A new group's full name stands this far left of its bracket.
constexpr int16_t kNewGroupNameX = -48;
constexpr int kGroupNameLength = 256;
constexpr int kGroupBarlineThrough = 1;

int RadioOfBracket(int16_t bracket) {
    for (int i = 0; i < static_cast<int>(std::size(kBracketOfRadio)); ++i)
        if (kBracketOfRadio[i] == bracket)
            return GroupDialog::kFirstBracket + i;
    return GroupDialog::kFirstBracket;
}

std::u16string ItemText(HWND dialog, int id) {
    WCHAR text[kGroupNameLength + 1] = {};
    GetDlgItemTextW(dialog, id, text, kGroupNameLength + 1);
    return text;
}

// A group's name block after the dialog: a new block for a changed text, none for an empty text.
int16_t RenamedBlock(int16_t block, const std::u16string& was, const std::u16string& text, bool full) {
    if (text == was)
        return block;
    if (block != 0 && IsNameTextUsedOnce(block, full))
        DeleteStaffNameBlock(block);
    return text.empty() ? int16_t{0} : CreateGroupNameText(text.c_str(), full);
}

struct GroupDialogState {
    int16_t group = 0;
    GroupSpec spec;
    std::u16string fullWas, abbrvWas;
    DlgPopupControl groups, barlines;

    void FillStaves(HWND dialog) {
        for (int id : {GroupDialog::kTopStaff, GroupDialog::kBottomStaff})
            SendDlgItemMessageW(dialog, id, CB_RESETCONTENT, 0, 0);
        ScvUString name;
        for (int slot = 1; SlotToInst(kScoreIUList, slot, -1) != 0; ++slot) {
            GetSlotStaffName(kScoreIUList, slot, name, true, true);
            for (int id : {GroupDialog::kTopStaff, GroupDialog::kBottomStaff})
                AddComboEntry(dialog, id, name);
        }
    }
    void FillGroups() {
        groups.Clear();
        for (int16_t g = 0; GetNextGroupId(g, kScoreIUList);) {
            ScvUString name;
            GetGroupNameString(g, name, true, true);
            groups.AddItem(name, g);
        }
    }
    void Load(HWND dialog, int16_t number) {
        group = number;
        spec.Load(group, kScoreIUList);
        fullWas = spec.GetNameText(true);
        abbrvWas = spec.GetNameText(false);
        SetDlgItemTextW(dialog, GroupDialog::kFullName, fullWas.c_str());
        SetDlgItemTextW(dialog, GroupDialog::kAbbrvName, abbrvWas.c_str());
        CheckDlgButton(dialog, GroupDialog::kShowName, spec.IsNameShowing() ? BST_CHECKED : BST_UNCHECKED);
        const int last = MSPEC::CountMeasures();
        const bool whole = spec.startMeas <= 1 && (spec.endMeas == kGroupWholePieceEnd || spec.endMeas >= last);
        CheckRadioButton(dialog, GroupDialog::kAllMeasures, GroupDialog::kMeasureRange,
                         whole ? GroupDialog::kAllMeasures : GroupDialog::kMeasureRange);
        SetDlgItemInt(dialog, GroupDialog::kFromMeasure, static_cast<UINT>(whole ? 1 : spec.startMeas), FALSE);
        SetDlgItemInt(dialog, GroupDialog::kToMeasure,
                      static_cast<UINT>(whole ? last : std::min<int>(spec.endMeas, last)), FALSE);
        EnableRange(dialog);
        groups.SelectValue(group);
        SetDlgComboSelection(dialog, GroupDialog::kTopStaff, InstToSlot(kScoreIUList, spec.startInst, -1));
        SetDlgComboSelection(dialog, GroupDialog::kBottomStaff, InstToSlot(kScoreIUList, spec.endInst, -1));
        SendDlgItemMessageW(dialog, GroupDialog::kGroupSpin, UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(group), 0));
        barlines.SetSelection(spec.GetBarlineStyle() + 1);
        CheckRadioButton(dialog, GroupDialog::kFirstBracket, GroupDialog::kLastBracket,
                         RadioOfBracket(spec.bracket.id));
    }
    // The spin control's new position: the next existing group above the current one, or the previous one below
    // (up when the position is the same); without one the control goes back to the current group.
    void Step(HWND dialog, int position) {
        int16_t next = group;
        GroupSpec probe;
        const bool forward = position >= group;
        bool found = false;
        while (!found && (forward ? GetNextGroupId(next, kScoreIUList) : GetPreviousGroupId(next)))
            found = probe.Load(next, kScoreIUList);
        if (!found) {
            SendDlgItemMessageW(dialog, GroupDialog::kGroupSpin, UDM_SETPOS, 0,
                                MAKELPARAM(static_cast<WORD>(group), 0));
            return;
        }
        Save(dialog);
        Load(dialog, next);
    }
    void EnableRange(HWND dialog) const {
        const bool range = IsDlgButtonChecked(dialog, GroupDialog::kMeasureRange) == BST_CHECKED;
        SetDlgItemEnabled(dialog, GroupDialog::kFromMeasure, range);
        SetDlgItemEnabled(dialog, GroupDialog::kToMeasure, range);
    }
    void Save(HWND dialog) {
        const int last = MSPEC::CountMeasures();
        if (IsDlgButtonChecked(dialog, GroupDialog::kAllMeasures) == BST_CHECKED) {
            spec.SetWholePiece();
        } else {
            const int a = static_cast<int>(GetDlgItemInt(dialog, GroupDialog::kFromMeasure, nullptr, FALSE));
            const int b = static_cast<int>(GetDlgItemInt(dialog, GroupDialog::kToMeasure, nullptr, FALSE));
            spec.startMeas = static_cast<int16_t>(std::max(1, std::min(a, b)));
            const int end = std::max(a, b);
            spec.endMeas = static_cast<int16_t>(end == 0 || end >= last ? kGroupWholePieceEnd : end);
        }
        const int16_t top = SlotToInst(kScoreIUList, GetDlgComboSelection(dialog, GroupDialog::kTopStaff), -1);
        const int16_t bottom = SlotToInst(kScoreIUList, GetDlgComboSelection(dialog, GroupDialog::kBottomStaff), -1);
        if (top != 0 && bottom != 0) {
            const bool inOrder = InstToSlot(kScoreIUList, top, -1) <= InstToSlot(kScoreIUList, bottom, -1);
            spec.startInst = inOrder ? top : bottom;
            spec.endInst = inOrder ? bottom : top;
        }
        spec.SetBarlineStyle(std::max(0, barlines.GetSelection() - 1));
        const int radio = GetCheckedRadioButton(dialog, GroupDialog::kFirstBracket, GroupDialog::kLastBracket);
        if (radio >= GroupDialog::kFirstBracket)
            spec.bracket.id = kBracketOfRadio[radio - GroupDialog::kFirstBracket];
        spec.fullNameID = RenamedBlock(spec.fullNameID, fullWas, ItemText(dialog, GroupDialog::kFullName), true);
        spec.abrvNameID = RenamedBlock(spec.abrvNameID, abbrvWas, ItemText(dialog, GroupDialog::kAbbrvName), false);
        spec.SetNameShowing(IsDlgButtonChecked(dialog, GroupDialog::kShowName) == BST_CHECKED);
        spec.Save(group, kScoreIUList);
        fullWas = spec.GetNameText(true);
        abbrvWas = spec.GetNameText(false);
    }
};

int GroupDialogCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData) {
    auto* state = static_cast<GroupDialogState*>(userData);
    if (!state)
        return 0;
    if (message == WM_INITDIALOG) {
        state->FillStaves(dialog);
        state->groups.Bind(dialog, GroupDialog::kGroupPopup);
        state->FillGroups();
        state->barlines.Attach(dialog, GroupDialog::kBarlinePopup, GroupDialog::kBarlineList);
        SendDlgItemMessageW(dialog, GroupDialog::kGroupSpin, UDM_SETRANGE, 0,
                            static_cast<LPARAM>(MAKELONG(GroupDialog::kLastGroupNumber, 1)));
        state->Load(dialog, state->group);
        return 1;
    }
    if (message == WM_VSCROLL) {
        if (IsSpinThumbPosition(dialog, GroupDialog::kGroupSpin, wParam, lParam))
            state->Step(dialog, HIWORD(wParam));
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    const int id = LOWORD(wParam);
    switch (id) {
    case IDOK:
        state->Save(dialog);
        EndDialogWithResult(dialog, IDOK);
        return 1;
    case IDCANCEL:
        EndDialogWithResult(dialog, IDCANCEL);
        return 1;
    case GroupDialog::kGroupPopup:
        if (HIWORD(wParam) == CBN_SELCHANGE) {
            const auto chosen = static_cast<int16_t>(state->groups.GetSelectedValue());
            if (chosen != 0 && chosen != state->group) {
                state->Save(dialog);
                state->Load(dialog, chosen);
            }
        }
        return 1;
    case GroupDialog::kAllMeasures:
    case GroupDialog::kMeasureRange:
        state->EnableRange(dialog);
        return 1;
    default:
        return 0;
    }
}

int16_t FirstGroupOfSelection() {
    for (const SELECTIONS* h : SelectedStaffToolHandles(StaffHandleKind::Group))
        return h->keyLow;
    return 0;
}

std::set<int16_t> SelectedGroups() {
    std::set<int16_t> groups;
    for (const SELECTIONS* h : SelectedStaffToolHandles(StaffHandleKind::Group))
        groups.insert(h->keyLow);
    return groups;
}

bool IsSelectedPart(int16_t group, int16_t part) {
    for (const SELECTIONS* h : SelectedStaffToolHandles(StaffHandleKind::Group))
        if (h->keyLow == group && h->subKey == part)
            return true;
    return false;
}

// A name of the group takes a position of its own from the document's default the first time it moves.
void OwnNamePosition(GroupSpec& spec, bool abbreviated) {
    if (abbreviated ? spec.AbbrvNameUsesOwnPosition() : spec.FullNameUsesOwnPosition())
        return;
    const GroupNameDefault d = GetGroupNameDefault(abbreviated);
    if (abbreviated) {
        spec.SetAbbrvNameUsesOwnPosition(true);
        spec.abrvNameXadj = d.horizAdjust;
        spec.abrvNameYadj = d.vertAdjust;
        spec.SetAbbrvJustification(d.GetJustification());
        spec.SetAbbrvAlignment(d.GetAlignment());
        spec.SetAbbrvNameExpanded(d.IsExpanded());
    } else {
        spec.SetFullNameUsesOwnPosition(true);
        spec.fullNameXadj = d.horizAdjust;
        spec.fullNameYadj = d.vertAdjust;
        spec.SetFullJustification(d.GetJustification());
        spec.SetFullAlignment(d.GetAlignment());
        spec.SetFullNameExpanded(d.IsExpanded());
    }
}

const StaffHandleDrag kGroupDrag{StaffHandleKind::Group, StaffToolCaption::GroupDrag, MoveGroupHandles};

} // namespace

ScvDragHelper* NewGroupDragHelper(const RECT& start) {
    return NewStaffHandleDragHelper(start, kGroupDrag);
}

bool OpenGroupDialog(int16_t group) {
    GroupDialogState state;
    state.group = group;
    return RunModalDialog(GroupDialog::kTemplate, GroupDialogCallback, StaffToolOwner(), &state,
                          ResourceLibraryHandle) == IDOK;
}

bool AddGroupFromSelection() {
    std::vector<SELECTIONS*> staves = SelectedStaffToolHandles(StaffHandleKind::Staff);
    if (staves.empty()) {
        SelectionHandleList* list = GetHandleList();
        for (int i = 0; list && i < list->GetCount() && (*list)[i].kind != 0; ++i)
            if ((*list)[i].visible && IsStaffHandle((*list)[i]))
                staves.push_back(&(*list)[i]);
    }
    if (staves.empty())
        return false;
    int first = INT32_MAX, last = 0;
    for (const SELECTIONS* h : staves) {
        const int slot = ScoreSlotOfHandle(*h);
        if (slot == 0)
            continue;
        first = std::min(first, slot);
        last = std::max(last, slot);
    }
    if (last == 0)
        return false;
    GroupSpec spec;
    spec.SetPianoDefaults();
    spec.fullNameXadj = kNewGroupNameX;
    spec.SetBarlineStyle(kGroupBarlineThrough);
    spec.startInst = SlotToInst(kScoreIUList, first, -1);
    spec.endInst = SlotToInst(kScoreIUList, last, -1);
    const SCVREGION& region = GetStoredCurrentRegion();
    if (!region.IsEmpty() && region.start.meas > 0) {
        spec.startMeas = region.start.meas;
        spec.endMeas = region.end.meas >= MSPEC::CountMeasures() ? kGroupWholePieceEnd : region.end.meas;
    }
    const int16_t group = GetFreeGroupId();
    if (group == 0 || StartEditTransaction(StaffToolCaption::NewGroup) == 0)
        return false;
    if (!spec.Save(group, kScoreIUList) || !OpenGroupDialog(group)) {
        CancelEditTransaction();
        AfterStaffToolChange();
        return false;
    }
    EndEditTransaction(true, true);
    AfterStaffToolChange();
    return true;
}

bool EditGroupAtSelection() {
    int16_t group = FirstGroupOfSelection();
    if (group == 0) {
        SelectionHandleList* list = GetHandleList();
        for (int i = 0; list && i < list->GetCount() && (*list)[i].kind != 0 && group == 0; ++i)
            if ((*list)[i].visible && IsGroupHandle((*list)[i]))
                group = (*list)[i].keyLow;
    }
    if (group == 0 || StartEditTransaction(StaffToolCaption::GroupDialog) == 0)
        return false;
    if (!OpenGroupDialog(group)) {
        CancelEditTransaction();
        return false;
    }
    EndEditTransaction(true, true);
    AfterStaffToolChange();
    return true;
}

bool DeleteSelectedGroups() {
    const std::set<int16_t> groups = SelectedGroups();
    for (int16_t group : groups)
        DeleteStaffGroup(group);
    return !groups.empty();
}

bool RemoveSelectedBrackets() {
    const std::set<int16_t> groups = SelectedGroups();
    for (int16_t group : groups) {
        if (DeleteGroupWithEmptyBracket(group)) {
            DeleteStaffGroup(group);
            continue;
        }
        GroupSpec spec;
        if (spec.Load(group, kScoreIUList)) {
            spec.bracket.id = BracketKind::None;
            spec.Save(group, kScoreIUList);
        }
    }
    return !groups.empty();
}

bool GroupHandleClick(const TM_MOUSECLICK_DATA& click, SELECTIONS& handle) {
    DeselectNonGroupHandles();
    SelectionHandleList* list = GetHandleList();
    if (click.doubleClick) {
        if (list)
            list->DeselectAllHandles();
        handle.selected = true;
        const int16_t group = handle.keyLow;
        if (StartEditTransaction(StaffToolCaption::GroupDialog) == 0)
            return false;
        if (OpenGroupDialog(group)) {
            EndEditTransaction(true, true);
            AfterStaffToolChange();
        } else {
            CancelEditTransaction();
        }
        return true;
    }
    if (list)
        list->SelectHandle(handle, click.shift);
    SelectMatchingGroupHandles();
    RepaintActiveScoreView();
    TrackStaffHandleDrag(click, handle, kGroupDrag);
    return true;
}

bool MoveGroupHandles(int32_t dx, int32_t dy) {
    std::set<std::pair<int16_t, int16_t>> done;
    bool moved = false;
    for (const SELECTIONS* h : SelectedStaffToolHandles(StaffHandleKind::Group)) {
        const int16_t group = h->keyLow, part = h->subKey;
        if (!done.insert({group, part}).second)
            continue;
        GroupSpec spec;
        if (!spec.Load(group, kScoreIUList))
            continue;
        if (part == GroupHandlePart::BracketTop) {
            // Both ends selected move the bracket across once, with the bottom end.
            if (!IsSelectedPart(group, GroupHandlePart::BracketBottom))
                spec.bracket.bracpos = static_cast<int16_t>(spec.bracket.bracpos + dx);
            spec.bracTop = static_cast<int16_t>(spec.bracTop + dy);
        } else if (part == GroupHandlePart::BracketBottom) {
            spec.bracket.bracpos = static_cast<int16_t>(spec.bracket.bracpos + dx);
            spec.bracBot = static_cast<int16_t>(spec.bracBot + dy);
        } else {
            const bool abbreviated = h->keys[1] != 0;
            OwnNamePosition(spec, abbreviated);
            int16_t& x = abbreviated ? spec.abrvNameXadj : spec.fullNameXadj;
            int16_t& y = abbreviated ? spec.abrvNameYadj : spec.fullNameYadj;
            x = static_cast<int16_t>(x + dx);
            y = static_cast<int16_t>(y + dy);
        }
        moved = spec.Save(group, kScoreIUList) || moved;
    }
    return moved;
}

bool ResetGroupPositions() {
    bool changed = false;
    for (int16_t group : SelectedGroups()) {
        GroupSpec spec;
        if (!spec.Load(group, kScoreIUList))
            continue;
        const GroupSpec before = spec;
        if (IsSelectedPart(group, GroupHandlePart::BracketTop) ||
            IsSelectedPart(group, GroupHandlePart::BracketBottom)) {
            spec.bracket.bracpos = kDefaultBracketPos;
            spec.bracTop = spec.bracBot = 0;
        }
        if (IsSelectedPart(group, GroupHandlePart::Name)) {
            spec.SetFullNameUsesOwnPosition(false);
            spec.SetAbbrvNameUsesOwnPosition(false);
        }
        if (!spec.Equals(before, true, true) || spec.flag != before.flag) {
            spec.Save(group, kScoreIUList);
            changed = true;
        }
    }
    return changed;
}
