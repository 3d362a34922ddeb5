// Staff styles from the staff tool: a style chosen by name and assigned to the staves and measures selected (the
// region, else the selected staves over the whole piece), and the styles of that range cleared, in the parts the
// part mode names.

#include "Scv/Tools/Staff/StaffToolUtil.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/SelectionRegion.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasPoint.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Scv/ScoreDialogs/StaffNameEntry.h"

#include <algorithm>
#include <vector>

namespace {

// Part modes: the score, the linked parts, both, the current part or score only.
constexpr int kPartModeScore = 1, kPartModeParts = 2, kPartModeAll = 3, kPartModeCurrent = 4;

// The staves and range the style commands work on.
bool StyleTargets(std::vector<int16_t>& staves, MeasPointRange& range) {
    // A region that is not empty and starts at a real measure wins over selected staff handles.
    // The result is false when no staff is found, and callers then stop before opening a
    // transaction.
    const SCVREGION& region = GetStoredCurrentRegion();
    staves.clear();
    if (!region.IsEmpty() && region.start.meas > 0) {
        range = MeasPointRange::FromRegion(region);
        const auto list = static_cast<uint16_t>(region.start.iuList);
        // The end slot is included, and slots without a staff are left out.
        for (int slot = region.start.iuSlot; slot <= region.end.iuSlot; ++slot)
            if (const int16_t staff = SlotToInst(list, slot, -1); staff != 0)
                staves.push_back(staff);
    } else {
        range = MeasPointRange::WholePiece();
        // One staff can be selected in several systems, so repeated staff numbers are dropped.
        for (const SELECTIONS* h : SelectedStaffToolHandles(StaffHandleKind::Staff))
            if (std::find(staves.begin(), staves.end(), HandleStaff(*h)) == staves.end())
                staves.push_back(HandleStaff(*h));
    }
    return !staves.empty();
}

} // namespace

// A style of 0 asks the user to choose one. The targets are checked first, so no dialog appears
// when there is nothing to apply a style to.
bool ApplyStaffStyleToRegion(bool currentPartOnly, int16_t style) {
    std::vector<int16_t> staves;
    MeasPointRange range;
    if (!StyleTargets(staves, range))
        return false;
    if (style == 0)
        style = ChooseStaffStyle(StaffToolOwner(), 0, true);
    // A style still 0 here means none was chosen. It is tested before StartEditTransaction so that
    // no transaction is left open.
    if (style == 0 || StartEditTransaction(LibraryString::ApplyStaffStyleCaption, false, 0, nullptr, nullptr) == 0)
        return false;
    bool applied = false, firstConflict = true;
    for (int16_t staff : staves) {
        // The first refusal ends the loop, but the staves already done keep their style. If the
        // second of three staves fails, the first stays changed, the third is not tried, and the
        // function returns true.
        if (!ApplyStaffStyle(style, staff, range, currentPartOnly ? kApplyInCurrentPart : kApplyInScoreAndParts,
                             firstConflict, false))
            break;
        applied = true;
    }
    EndEditTransaction(applied, true);
    if (applied)
        AfterStaffToolChange();
    return applied;
}

bool ClearStaffStyles(int partMode) {
    std::vector<int16_t> staves;
    MeasPointRange range;
    // The targets are tested first, so the transaction starts only when there are staves to work
    // on.
    if (!StyleTargets(staves, range) ||
        StartEditTransaction(StaffToolCaption::ClearStaffStyles, false, 0, nullptr, nullptr) == 0)
        return false;
    const uint16_t current = GetCurrentPartId();
    bool changed = false;
    for (int16_t staff : staves) {
        if (partMode == kPartModeCurrent || partMode == kPartModeAll ||
            (partMode == kPartModeScore && current == SCORE_PART_ID) ||
            (partMode == kPartModeParts && current != SCORE_PART_ID))
            changed = ClearStaffStylesInRange(staff, range, current, 0, false) || changed;
    }
    EndEditTransaction(changed, true);
    if (changed)
        AfterStaffToolChange();
    return changed;
}

// Returns false for a command it does not know, and also when a known one changed nothing.
bool RunStyleMenuCommand(int32_t command) {
    switch (command) {
    case StaffToolCommand::ClearStyles:
        return ClearStaffStyles(kPartModeAll);
    case StaffToolCommand::ClearStylesScore:
        return ClearStaffStyles(kPartModeScore);
    case StaffToolCommand::ClearStylesParts:
        return ClearStaffStyles(kPartModeParts);
    case StaffToolCommand::ApplyStyle:
        // The 0 makes ApplyStaffStyleToRegion ask for the style.
        return ApplyStaffStyleToRegion(false, 0);
    case StaffToolCommand::ApplyStylePart:
        return ApplyStaffStyleToRegion(true, 0);
    case StaffToolCommand::CopyStylesToParts: {
        const SCVREGION& region = GetStoredCurrentRegion();
        // Copying needs a region; selected staff handles are not enough here, unlike for the other
        // style commands.
        if (region.IsEmpty())
            return false;
        CopyRegionStaffStylesToOtherParts(region);
        // Runs whatever the copy did, as its outcome is not examined, and the command then reports
        // true.
        AfterStaffToolChange();
        return true;
    }
    default:
        return false;
    }
}
