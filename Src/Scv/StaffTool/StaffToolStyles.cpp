// Staff styles from the staff tool: a style chosen by name and assigned to the staves and measures selected (the
// region, else the selected staves over the whole piece), and the styles of that range cleared, in the parts the
// part mode names.

#include "Scv/StaffTool/StaffToolUtil.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/SelectionRegion.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasPoint.h"
#include "Mensor/Graf/Drvr/Layout/Metatools/Metatools.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Scv/ScoreDialogs/Staves/StaffNameEntry.h"
#include "Scv/Views/ScvRegion.h"

#include <algorithm>
#include <vector>

namespace {

// The staves and the measure range of a region; false when it is empty.
bool RegionStyleTargets(const SCVREGION& region, std::vector<int16_t>& staves, MeasPointRange& range) {
    // Emptied before the test, so a false return never leaves staves of an earlier call behind;
    // the range is then left as it was.
    staves.clear();
    if (region.IsEmpty() || region.start.meas <= 0)
        return false;
    range = MeasPointRange::FromRegion(region);
    // A region that reaches the last measure clears the styles that run on past it too.
    const auto lastMeasure = static_cast<int16_t>(MSPEC::CountMeasures());
    // With 40 measures, a region ending at the end of measure 40, or in 41, gets the whole piece's
    // end, while one ending inside measure 40 keeps its own. ApplyStaffStyleToRegion gets its
    // range here too, so a style applied that far also takes the whole piece's end.
    if (range.end.meas > lastMeasure || (range.end.meas == lastMeasure && range.end.pos == kEndOfMeasure))
        range.end = MeasPointRange::WholePiece().end;
    // The slots are read in the list of the region's start corner, and both end slots are
    // included.
    const auto list = static_cast<uint16_t>(region.start.iuList);
    for (int slot = region.start.iuSlot; slot <= region.end.iuSlot; ++slot)
        if (const int16_t staff = SlotToInst(list, slot, -1); staff != 0)
            staves.push_back(staff);
    // True speaks for the range, not the staves: if no slot held a staff the vector is empty, and
    // StyleTargets then fails without turning to the selected staves.
    return true;
}

// The staves and range the style commands work on.
bool StyleTargets(std::vector<int16_t>& staves, MeasPointRange& range) {
    const SCVREGION& region = GetStoredCurrentRegion();
    staves.clear();
    // A usable region wins, and selected staves count only without one. The reference is to the
    // stored region, which is read here and not changed.
    if (!RegionStyleTargets(region, staves, range)) {
        range = MeasPointRange::WholePiece();
        // One staff can be selected through several handles, such as those of two systems, but is
        // listed once so that the commands treat it once.
        for (const SELECTIONS* h : SelectedStaffToolHandles(StaffHandleKind::Staff))
            if (std::find(staves.begin(), staves.end(), HandleStaff(*h)) == staves.end())
                staves.push_back(HandleStaff(*h));
    }
    return !staves.empty();
}

} // namespace

// The parts are collected first and the styles removed afterwards, so nothing is deleted while
// ForEachPart is still walking. A part mode that matches no part leaves the list empty and gives
// false.
bool ClearStaffStyleRangeInParts(int16_t staff, const MeasPointRange& range, int partMode) {
    const uint16_t current = GetCurrentPartId();
    std::vector<uint16_t> parts;
    ForEachPart([&](uint16_t part) {
        const bool score = part == SCORE_PART_ID;
        if (partMode == kStylePartModeAll || (partMode == kStylePartModeScore && score) ||
            (partMode == kStylePartModeParts && !score) || (partMode == kStylePartModeCurrent && part == current))
            parts.push_back(part);
        return true;
    });
    bool changed = false;
    // The call stands left of the || so that it runs for the remaining parts even after one has
    // changed.
    for (uint16_t part : parts)
        changed = RemoveStaffStyleRange(staff, range, part, 0, false) || changed;
    return changed;
}

// Works from the given region alone, with no fallback to selected staves. It starts no edit
// transaction and refreshes no view; both are left to the caller.
bool ClearStaffStylesInRegion(const SCVREGION& region, int partMode) {
    std::vector<int16_t> staves;
    MeasPointRange range;
    if (!RegionStyleTargets(region, staves, range))
        return false;
    bool changed = false;
    for (int16_t staff : staves)
        changed = ClearStaffStyleRangeInParts(staff, range, partMode) || changed;
    return changed;
}

bool ClearAllStaffStyles() {
    ScvRegion whole;
    whole.SetFullDocument(kScoreIUList, false);
    return ClearStaffStylesInRegion(whole.region, kStylePartModeAll);
}

// Style 0 asks the user to choose one. The targets are checked before that, so the dialog does not
// appear when there is nothing to apply a style to.
bool ApplyStaffStyleToRegion(bool currentPartOnly, int16_t style) {
    std::vector<int16_t> staves;
    MeasPointRange range;
    if (!StyleTargets(staves, range))
        return false;
    if (style == 0)
        style = ChooseStaffStyle(StaffToolOwner(), 0, true);
    // Still 0 here means no style was chosen. Testing it before the transaction starts keeps a
    // cancelled choice from opening a step.
    if (style == 0 || StartEditTransaction(LibraryString::ApplyStaffStyleCaption) == 0)
        return false;
    bool applied = false, firstConflict = true;
    for (int16_t staff : staves) {
        // The first refusal ends the loop but takes nothing back: if the second of three staves
        // fails, the first keeps the style, the third is not tried, and the step counts as a
        // change.
        if (!ApplyStaffStyle(style, staff, range, currentPartOnly ? kApplyInCurrentPart : kApplyInScoreAndParts,
                             firstConflict, false))
            break;
        applied = true;
    }
    // The style is remembered for the last item metatool only once a staff has taken it, and while
    // the transaction is still open.
    if (applied)
        METASTAFFSTYLE(style).Save(kLastItemMetatool);
    EndEditTransaction(applied, true);
    if (applied)
        AfterStaffToolChange();
    return applied;
}

bool ClearStaffStyles(int partMode) {
    std::vector<int16_t> staves;
    MeasPointRange range;
    const bool targets = StyleTargets(staves, range);
    // Either targets or a selected style assignment is enough to go on. Without targets the vector
    // is empty, so the loop below does nothing and only the selected assignments are deleted.
    if ((!targets && !AnyStaffStyleSelected()) || StartEditTransaction(StaffToolCaption::ClearStaffStyles) == 0)
        return false;
    bool changed = DeleteSelectedStyleAssignments(partMode);
    for (int16_t staff : staves)
        changed = ClearStaffStyleRangeInParts(staff, range, partMode) || changed;
    // A started transaction is ended on both outcomes; the flag tells it whether anything changed.
    EndEditTransaction(changed, true);
    if (changed)
        AfterStaffToolChange();
    return changed;
}

// Two sets of command ids lead to the same functions. The result is not always whether styles
// changed: the display toggles give true as well, and an unknown command gives false.
bool RunStyleMenuCommand(int32_t command) {
    switch (command) {
    case kCmdStaffStyleDelete: {
        // GetKeyState sets the high bit while a key is down. Ctrl and Shift held together limit
        // the deletion to the current part; either one alone still deletes in all parts.
        const bool bothKeys = (GetKeyState(VK_CONTROL) & 0x8000) && (GetKeyState(VK_SHIFT) & 0x8000);
        if (StartEditTransaction(StaffToolCaption::ClearStaffStyles) == 0)
            return false;
        const bool deleted = DeleteSelectedStyleAssignments(bothKeys ? kStylePartModeCurrent : kStylePartModeAll);
        EndEditTransaction(deleted, true);
        AfterStaffToolChange();
        return deleted;
    }
    case kCmdStaffStylesApplyStaffStyle:
        return ApplyStaffStyleToRegion(false, 0);
    case kCmdStaffStylesApplyStaffStyleToTheCurrentPart:
        return ApplyStaffStyleToRegion(true, 0);
    case kCmdStaffStylesClearStaffStyles:
        return ClearStaffStyles(kStylePartModeAll);
    case kCmdStaffStylesClearStaffStylesInTheScore:
        return ClearStaffStyles(kStylePartModeScore);
    case kCmdStaffStylesClearStaffStylesInTheParts:
        return ClearStaffStyles(kStylePartModeParts);
    case kCmdStaffStyleCopyToAllParts: {
        if (StartEditTransaction(StaffToolCaption::CopyStylesToParts) == 0)
            return false;
        const bool copied = CopySelectedStylesToAllParts();
        EndEditTransaction(copied, true);
        if (copied)
            AfterStaffToolChange();
        return copied;
    }
    case kCmdStaffStylesCopyStaffStylesToAllParts:
    case kCmdForwardRepeatOrBandTitle:
    case kCmdRepeatItemDelete:
        // The menu's copy command is passed on to the region copy below, so both ids share one
        // path. The other two ids are accepted and do nothing.
        if (command == kCmdStaffStylesCopyStaffStylesToAllParts)
            return RunStyleMenuCommand(kCmdStaffCopyStylesToParts);
        return true;
    case kCmdStaffClearStaffStyles:
        return ClearStaffStyles(kStylePartModeAll);
    case kCmdStaffClearStylesScore:
        return ClearStaffStyles(kStylePartModeScore);
    case kCmdStaffClearStylesParts:
        return ClearStaffStyles(kStylePartModeParts);
    case kCmdStaffApplyStaffStyle:
        return ApplyStaffStyleToRegion(false, 0);
    case kCmdStaffApplyStaffStyleToTheCurrentPart:
        return ApplyStaffStyleToRegion(true, 0);
    case kCmdStaffCopyStylesToParts: {
        const SCVREGION& region = GetStoredCurrentRegion();
        // Copying needs a stored region; selected staves do not stand in for it here.
        if (region.IsEmpty() || StartEditTransaction(StaffToolCaption::CopyStylesToParts) == 0)
            return false;
        CopyRegionStaffStylesToOtherParts(region);
        // The copy's outcome is not looked at, so the step is always closed as a change.
        EndEditTransaction(true, true);
        AfterStaffToolChange();
        return true;
    }
    case kCmdStaffShowStaffStyles:
    case kCmdStaffShowStaffStyleNames:
        ToggleStaffStylesShown(command == kCmdStaffShowStaffStyleNames);
        return true;
    default:
        return false;
    }
}
