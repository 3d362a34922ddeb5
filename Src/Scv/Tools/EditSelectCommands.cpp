// The Edit commands that the region tools share: the selected measures deleted or their music cleared, and
// multimeasure rests broken or made over the selected measures.

#include "Scv/Tools/EditSelectCommands.h"

#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MultimeasureRest.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageViewLists.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Graf/Drvr/Notation/MultimeasureRestCreation.h"
#include "Mensor/Graf/Drvr/Notation/SelectionHandles.h"
#include "Mensor/Util/Durations.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Scv/Edits/InsertDeleteMeasures.h"
#include "Scv/Edits/RegionEdits.h"
#include "Scv/Edits/ScvRegion.h"
#include "Scv/Tools/MeasureSelection.h"
#include "Scv/Tools/SimpleEntry.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolTable.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScoreViews.h"

#include <algorithm>

namespace {

constexpr int kDeleteMeasures = 35424;
constexpr int kBreakMultimeasureRests = 35425;
constexpr int kCreateMultimeasureRests = 35426;
constexpr int kSelectAllCommand = 10515, kSelectAllAlternative = 10519;

bool IsPageViewShown() {
    ToolHost* host = GetToolHost();
    return host && host->CurrentViewMode() == ViewMode::Page;
}

// The selected region when it can be edited; false for an empty or stale one.
bool UsableRegion(SCVREGION& region) {
    if (IsCurrentRegionEmpty())
        return false;
    region = GetCurrentRegion(false);
    return IsValidEditRegion(region);
}

// The region's slots over whole measures first..last.
void SelectMeasureSpan(const SCVREGION& region, int16_t first, int16_t last) {
    SetCurrentRegionSlots(region.start.iuList, region.start.iuSlot, first, 0, region.end.iuSlot, last, kEndOfMeasure);
}

// The layout brought up to date from the page shown, the score and the other parts marked for theirs.
void UpdateLayoutFromShownPage() {
    const ScoreView* view = GetCurrentViewState();
    UpdateLayoutFromPage(GetPageDrawOptions(), view ? view->currentPage : int16_t{1}, {kToLastPage, true, true, false});
    if (ToolHost* host = GetToolHost())
        host->UpdateScoreViews(ViewUpdateHint::Layout);
}

// The rests within the region go, its measures become the span they covered; one undo step.
bool BreakMultimeasureRestsInRegion() {
    SCVREGION region;
    if (StartEditTransaction(LibraryString::BreakMultimeasureRestCaption, false, 0, nullptr, nullptr) == 0)
        return false;
    int16_t first = -1, last = -1;
    if (!UsableRegion(region) || !DeleteMultimeasureRests(region.start.meas, region.end.meas, first, last)) {
        CancelEditTransaction();
        return true;
    }
    SelectMeasureSpan(region, first, last);
    UpdateLayoutFromShownPage();
    EndEditTransaction(true, true);
    return true;
}

// Rests made over the region's measures, its end taken to the end of every rest that starts within it.
bool CreateMultimeasureRestsInRegion() {
    SCVREGION region;
    if (!UsableRegion(region))
        return true;
    if (StartEditTransaction(LibraryString::CreateMultimeasureRestCaption, false, 0, nullptr, nullptr) == 0)
        return false;
    int16_t last = region.end.meas;
    for (int16_t m = static_cast<int16_t>(region.start.meas - 1); MultimeasureRest::Next(m) && m <= last;) {
        MultimeasureRest rest;
        if (rest.Load(m))
            last = std::max(last, static_cast<int16_t>(rest.stopBefore - 1));
    }
    SelectMeasureSpan(region, region.start.meas, last);
    if (!CreateMultimeasureRests(GetPageDrawOptions(), region.start.meas, last)) {
        CancelEditTransaction();
        return true;
    }
    UpdateLayoutFromShownPage();
    EndEditTransaction(true, true);
    return true;
}

// The views after the region's measures changed; the Simple Entry caret keeps to a measure that exists.
void FollowMeasureEdit(const SCVREGION& region, bool deleted) {
    GetSimpleEntryState().AdjustCaretForRemovedMeasures(
        region.start.meas, static_cast<int16_t>(region.end.meas - region.start.meas + 1), deleted);
    Notify<PlaybackServices>().MarkMusicChanged(false);
    UpdateScoreViews(ViewUpdateHint::Full);
}

} // namespace

bool DeleteRegionMeasures(const SCVREGION& region) {
    if (IsMensorRegionEmpty(region))
        return false;
    if (RunMassEdit(LibraryString::DeleteMeasuresCaption, [&] { return DeleteMeasures(region); }))
        FollowMeasureEdit(region, true);
    return true;
}

bool ClearRegionMusic(const SCVREGION& region) {
    if (IsMensorRegionEmpty(region))
        return false;
    if (RunMassEdit(LibraryString::ClearRegionMusicCaption, [&] { return ClearMeasures(region, true, false); }))
        FollowMeasureEdit(region, false);
    return true;
}

bool InsertMeasuresFromDialog() {
    // The count dialog of the region commands is not there yet: no count is given.
    return false;
}

bool InsertMeasuresAtRegion(const SCVMUSICPOINT*) {
    // The insert-count dialog of the region commands is not there yet: no count is given.
    return false;
}

void RenumberHandlesAfterDeletion(SelectionHandleList& list, int16_t first, int16_t count) {
    list.DeselectAllHandles();
    const int32_t last = first + count - 1;
    for (int i = 0; i < list.GetCount() && list[i].kind != 0;) {
        SELECTIONS& handle = list[i];
        const int32_t measure = handle.GetItemKey();
        if (!handle.visible || measure < first) {
            ++i;
        } else if (measure > last) {
            handle.SetItemKey(measure - count);
            ++i;
        } else {
            list.RemoveHandle(i);
        }
    }
}

bool EditSelectTool::IsToolCommandEnabled(int commandId) {
    SCVREGION region;
    switch (commandId) {
    case kDeleteMeasures:
        return UsableRegion(region) && ScvRegion(region).IsFullStaffWholeMeasures();
    case kBreakMultimeasureRests: {
        int16_t first = -1, last = -1;
        return IsPageViewShown() && UsableRegion(region) &&
               FindMultimeasureRests(region.start.meas, region.end.meas, first, last);
    }
    case kCreateMultimeasureRests:
        return IsPageViewShown() && UsableRegion(region);
    default:
        return ScorvoTool::IsToolCommandEnabled(commandId);
    }
}

bool EditSelectTool::IsEditCommandEnabled(int commandId) {
    return commandId == kSelectAllCommand || commandId == kSelectAllAlternative;
}

bool EditSelectTool::OnMenuCommand(TM_MENU_DATA* record) {
    switch (record ? record->commandId : 0) {
    case kDeleteMeasures: {
        const SCVREGION region = GetCurrentRegion(false);
        DeleteRegionMeasures(region);
        if (SelectionHandleList* handles = GetHandleList(); handles && !IsMensorRegionEmpty(region))
            RenumberHandlesAfterDeletion(*handles, region.start.meas,
                                         static_cast<int16_t>(region.end.meas - region.start.meas + 1));
        ClearCurrentRegion();
        return true;
    }
    case kBreakMultimeasureRests:
        return BreakMultimeasureRestsInRegion();
    case kCreateMultimeasureRests:
        return CreateMultimeasureRestsInRegion();
    default:
        return ScorvoTool::OnMenuCommand(record);
    }
}
