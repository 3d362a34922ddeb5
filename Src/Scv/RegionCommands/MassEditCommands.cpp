/*
 * Checks whether a Mass Edit command can run, runs it on the selected region and then refreshes
 * the score views. RunMassEditCommand sends the chord distribution to its own dialog command and
 * hands the others to RunOnRegion with a copy of the current region. Most of those wrap their work
 * in RunMassEdit under a caption of their own. The result tells the caller whether the edit ran to
 * its end.
 */
#include "Scv/RegionCommands/MassEditCommands.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasPoint.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Scv/Edits/MassEditState.h"
#include "Scv/Edits/RegionEdits.h"
#include "Scv/Edits/RegionPass.h"
#include "Scv/Edits/RegionRetranscribe.h"
#include "Scv/Edits/RegionTieCuts.h"
#include "Scv/MeasureEdits/Rebarring.h"
#include "Scv/RegionCommands/DistributeToStavesDialog.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"

namespace {

bool RunOnRegion(UINT command, SCVREGION& region) {
    switch (command) {
    case kCmdMassEditRebarMusic:
        return RunMassEdit(LibraryString::RebarMusicCaption, [&] {
            RebarSwitches switches;
            switches.fillEmptyInRegion = true;
            switches.keepClefs = true;
            switches.keepBeatObjects = true;
            if (!RebarRegion(region, kRebarToRegionEnd, switches))
                return false;
            // Measures may have been inserted for the music that spilled over: the systems take them in.
            UpdateLayout(true, 1, kToLastPage, true, true);
            return true;
        });
    case kCmdMassEditRebeamMusic:
        return RunMassEdit(LibraryString::RebeamMusicCaption, [&] { return RebeamRegion(region, nullptr); });
    case kCmdMassEditClearMusic:
        // Clear and delete share one function and differ only in its last argument, false here and
        // true for delete.
        return RunMassEdit(LibraryString::ClearMusicCaption, [&] { BreakTiesAndClearRegion(region, false); });
    case kCmdMassEditDeleteMusic:
        return RunMassEdit(LibraryString::DeleteMusicCaption, [&] { BreakTiesAndClearRegion(region, true); });
    case kCmdMassEditUnmirrorMeasures:
        return RunMassEdit(LibraryString::UnmirrorCaption, [&] { UnmirrorRegion(region); });
    case kCmdMassEditClearStaffStyles:
        return RunMassEdit(LibraryString::ClearStaffStylesCaption, [&] {
            const MeasPointRange range = MeasPointRange::FromRegion(region);
            // Both end slots belong to the region: slots 2 to 4 give three passes. A slot is a
            // place in the region's staff list, so SlotToInst turns it into a staff number first,
            // and slots that give no positive number are passed over.
            for (int slot = region.start.iuSlot; slot <= region.end.iuSlot; ++slot)
                if (const int16_t staff = SlotToInst(static_cast<uint16_t>(region.start.iuList), slot, kIUPlainStaff);
                    staff > 0)
                    RemoveStaffStyleRange(staff, range, GetCurrentPartId(), 0, true);
        });
    case kCmdMassEditCopyStaffStylesToParts:
        CopyRegionStaffStylesToOtherParts(region);
        return true;
    case kCmdMassEditRetranscribeMusic: {
        MassEditState progress;
        progress.Begin(&region, 0);
        // The lambda returns nothing, so the outcome of RetranscribeRegion is carried out through
        // this variable. It starts as false, which also covers a lambda that never runs.
        bool finished = false;
        const bool done = RunMassEdit(LibraryString::RetranscribeMusicCaption,
                                      [&] { finished = RetranscribeRegion(region, &progress); });
        // Begin and End form a pair around the edit; End is reached after a failed or stopped run
        // too and is told which it was.
        progress.End(done && finished);
        return done && finished;
    }
    default:
        return false;
    }
}

} // namespace

bool IsMassEditCommandEnabled(UINT command) {
    // The range test relies on the command ids from the distribution to the retranscription lying
    // together. An id in between that has no case in RunOnRegion is still refused there, by its
    // default.
    if (command < kCmdMassEditDistributeChordNotes || command > kCmdMassEditRetranscribeMusic ||
        GetCurrentDocumentNumber() == 0 || IsCurrentRegionEmpty())
        return false;
    if (command == kCmdMassEditDistributeChordNotes)
        return GetCurrentPartId() == SCORE_PART_ID;
    return true;
}

bool RunMassEditCommand(UINT command, HWND owner) {
    if (!IsMassEditCommandEnabled(command))
        return false;
    bool done = false;
    if (command == kCmdMassEditDistributeChordNotes) {
        // No region is passed on this path and IsValidEditRegion is not asked here; the owner
        // window is needed for the dialog.
        done = DistributeChordsCommand(owner);
    } else {
        SCVREGION region = GetCurrentRegion(false);
        done = IsValidEditRegion(region) && RunOnRegion(command, region);
    }
    // Reached whether or not the command finished, so a stopped edit or a cancelled distribution
    // dialog refreshes the views as well.
    UpdateScoreViews(ViewUpdateHint::Full);
    return done;
}
