/*
 * Runs the mass edit commands on the current selection. RunMassEditCommand checks the command with
 * IsMassEditCommandEnabled, sends chord distribution to its own command and hands the others a
 * copy of the current region through RunOnRegion. There each case picks the edit and, except for
 * copying staff styles, wraps it in RunMassEdit under a caption. Whatever the outcome of an
 * enabled command, the views are refreshed at the end.
 */
#include "Scv/MassEditCommands.h"

#include "Mensor/File/CurrentDocument.h"
#include "Mensor/Graf/Drvr/Layout/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/MeasPoint.h"
#include "Mensor/Graf/Drvr/Layout/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/StaffStyle.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Scv/DistributeToStavesDialog.h"
#include "Scv/MassEditState.h"
#include "Scv/Rebarring.h"
#include "Scv/RegionEdits.h"
#include "Scv/RegionRetranscribe.h"
#include "Scv/RegionTieCuts.h"
#include "Scv/ScoreViews.h"
#include "Scv/ScvRegion.h"

using namespace MassEditCommand;

namespace {

bool RunOnRegion(UINT command, SCVREGION& region) {
    switch (command) {
    case kRebar:
        return RunMassEdit(LibraryString::RebarMusicCaption, [&] { RebarRegion(region, kRebarToRegionEnd, false); });
    case kRebeam:
        return RunMassEdit(LibraryString::RebeamMusicCaption, [&] {
            for (int layer = 0; layer < kLayerCount; ++layer)
                RebeamRegion(region, RebeamOptions{}, layer);
        });
    case kClearMusic:
        return RunMassEdit(LibraryString::ClearMusicCaption, [&] { BreakTiesAndClearRegion(region, false); });
    case kDeleteMusic:
        return RunMassEdit(LibraryString::DeleteMusicCaption, [&] { BreakTiesAndClearRegion(region, true); });
    case kUnmirror:
        return RunMassEdit(LibraryString::UnmirrorCaption, [&] { UnmirrorRegion(region); });
    case kClearStaffStyles:
        return RunMassEdit(LibraryString::ClearStaffStylesCaption, [&] {
            const MeasPointRange range = MeasPointRange::FromRegion(region);
            // Both slot bounds are included. A slot whose lookup gives zero or less has no staff
            // to clear and is passed over.
            for (int slot = region.start.iuSlot; slot <= region.end.iuSlot; ++slot)
                if (const int16_t staff = SlotToInst(static_cast<uint16_t>(region.start.iuList), slot, kIUPlainStaff);
                    staff > 0)
                    ClearStaffStylesInRange(staff, range, GetCurrentPartId(), 0, true);
        });
    case kCopyStaffStylesToParts:
        CopyRegionStaffStylesToOtherParts(region);
        return true;
    case kRetranscribe: {
        // The lambda returns nothing, so the result of the retranscription comes out through
        // finished. Success needs both: RunMassEdit has to report the edit done and
        // RetranscribeRegion has to return true, and progress is closed with the same answer.
        MassEditState progress;
        progress.Begin(&region, 0);
        bool finished = false;
        const bool done = RunMassEdit(LibraryString::RetranscribeMusicCaption,
                                      [&] { finished = RetranscribeRegion(region, &progress); });
        progress.End(done && finished);
        return done && finished;
    }
    default:
        return false;
    }
}

} // namespace

bool IsMassEditCommandEnabled(UINT command) {
    // Without a document, or with an empty selection, no command is enabled, so the edits start
    // from a selection that exists.
    if (command < kFirst || command > kLast || GetCurrentDocumentNumber() == 0 || IsCurrentRegionEmpty())
        return false;
    if (command == kDistributeChords)
        return GetCurrentPartId() == SCORE_PART_ID;
    return true;
}

bool RunMassEditCommand(UINT command, HWND owner) {
    if (!IsMassEditCommandEnabled(command))
        return false;
    bool done = false;
    if (command == kDistributeChords) {
        done = DistributeChordsCommand(owner);
    } else {
        SCVREGION region = GetCurrentRegion(false);
        // A region that fails the check ends as a plain false before any edit starts.
        done = IsValidEditRegion(region) && RunOnRegion(command, region);
    }
    UpdateScoreViews(ViewUpdateHint::Full);
    return done;
}
