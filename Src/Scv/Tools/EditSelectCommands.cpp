// The Edit commands that the region tools share: the selected measures deleted or their music cleared, and
// multimeasure rests broken or made over the selected measures.

#include "Scv/Tools/EditSelectCommands.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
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
#include "Platform/Win32/Cursors.h"
#include "Scv/Edits/InsertDeleteMeasures.h"
#include "Scv/Edits/Rebarring.h"
#include "Scv/Edits/RegionEdits.h"
#include "Scv/Edits/RegionUtilityCommands.h"
#include "Scv/Edits/ScvRegion.h"
#include "Scv/ScoreDialogs/MeasureCountDialog.h"
#include "Scv/Tools/MeasureSelection.h"
#include "Scv/Tools/SimpleEntry.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolTable.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScoreViews.h"

#include <algorithm>

namespace {

constexpr int kInsertMeasures = 35423;
constexpr int kFillWithRests = 12108;
constexpr int kDeleteMeasures = 35424;
constexpr int kBreakMultimeasureRests = 35425;
constexpr int kCreateMultimeasureRests = 35426;
// Both ids are enabled alike by IsEditCommandEnabled; OnMenuCommand has no case for them, so they
// go on to the region utilities and then the base tool.
constexpr int kSelectAllCommand = 10515, kSelectAllAlternative = 10519;
constexpr int kClearMusic = 35421;
// Accepted after the full-measure question without a handler of their own.
constexpr int kUnhandledRegionCommandA = 58515, kUnhandledRegionCommandB = 58516;
// The commands that work on whole measures and ask first when the selection is part of a measure.
constexpr int kWholeMeasureCommands[] = {12106, 12108, 12122, 16519, 16521, 16522, 16528,
                                         16539, 35420, 35466, 53180, 58515, 58516};

// Deleting (35424) and clearing (35421) are not in the list and so run without the question;
// deleting is instead enabled only for whole measures.
bool IsWholeMeasureCommand(int command) {
    return std::find(std::begin(kWholeMeasureCommands), std::end(kWholeMeasureCommands), command) !=
           std::end(kWholeMeasureCommands);
}

bool IsPageViewShown() {
    ToolHost* host = GetToolHost();
    return host && host->CurrentViewMode() == ViewMode::Page;
}

// The selected region when it can be edited; false for an empty or stale one.
bool UsableRegion(SCVREGION& region) {
    // An empty selection leaves the caller's region untouched, while a stale one is still copied
    // into it; the region is to be used only after true.
    if (IsCurrentRegionEmpty())
        return false;
    region = GetCurrentRegion(false);
    return IsValidEditRegion(region);
}

// The region's slots over whole measures first..last.
void SelectMeasureSpan(const SCVREGION& region, int16_t first, int16_t last) {
    // The staff list and slots stay as they were. Only the measures change, and the times widen to
    // run from the start of the first measure to the end of the last.
    SetCurrentRegionSlots(region.start.iuList, region.start.iuSlot, first, 0, region.end.iuSlot, last, kEndOfMeasure);
}

// The rests within the region go, its measures become the span they covered; one undo step.
bool BreakMultimeasureRestsInRegion() {
    SCVREGION region;
    if (StartEditTransaction(LibraryString::BreakMultimeasureRestCaption, false, 0, nullptr, nullptr) == 0)
        return false;
    int16_t first = -1, last = -1;
    // The transaction is already open here, so a missing region or a span without rests has to
    // cancel it. That still counts as handled (true); false means only that no transaction could
    // be started.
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
    // The search starts one measure early so that a rest beginning on the region's first measure
    // is found. The bound grows as it goes: for measures 5 to 8 with a rest at 7 that stops before
    // 12, last becomes 11, and a rest starting up to 11 would be taken in as well.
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
    // The count includes both ends: measures 4 to 6 give 3. The deleted flag tells the caret
    // whether those measures are gone or only emptied.
    GetSimpleEntryState().AdjustCaretForRemovedMeasures(
        region.start.meas, static_cast<int16_t>(region.end.meas - region.start.meas + 1), deleted);
    Notify<PlaybackServices>().MarkMusicChanged(false);
    UpdateScoreViews(ViewUpdateHint::Full);
}

} // namespace

bool DeleteRegionMeasures(const SCVREGION& region) {
    if (IsMensorRegionEmpty(region))
        return false;
    // The caret, playback and views follow only when RunMassEdit reports success; the method's own
    // answer does not tell whether the edit was made.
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

bool InsertMeasuresAtRegion(const SCVMUSICPOINT& point) {
    // A count of 0 ends the command as handled, with nothing inserted; false comes only from an
    // edit that did not succeed.
    const int16_t count = RunInsertCountDialog();
    if (count == 0)
        return true;
    // Measures count from 1, so a point at measure 0 inserts before the first one.
    const int16_t before = std::max<int16_t>(point.meas, 1);
    if (!RunMassEdit(LibraryString::InsertMeasuresCaption, [&] { return InsertMeasures(count, before, true); }))
        return false;
    Notify<PlaybackServices>().MarkMusicChanged(false);
    UpdateScoreViews(ViewUpdateHint::Full);
    return true;
}

bool InsertMeasuresFromDialog() {
    const int16_t count = RunMeasureCountDialog(nullptr);
    if (count == 0)
        return false;
    // Set up only after the dialog has closed, so the wait cursor covers the insertion and not the
    // time spent choosing a count.
    const WaitCursorScope wait;
    // The whole insertion, not the measure records alone: the new measures get the staves' own keys and times, the
    // beat staff and the layout of every part.
    const auto after = static_cast<int16_t>(MSPEC::CountMeasures() + 1);
    // String 5127 is the caption of measures added at the end, which Simple Entry's caret shares.
    if (RunMassEdit(LibraryString::SimpleEntryCaption, [&] { return InsertMeasures(count, after, true); }))
        Notify<PlaybackServices>().MarkMusicChanged(false);
    return true;
}

// With first 5 and count 3, measures 5 to 7 are gone: a handle on 4 stays, one on 6 is removed and
// one on 9 moves to 6. The index stands still after a removal because the next handle takes the
// freed place. An entry of kind 0 ends the list early, and handles that are not visible keep their
// measure.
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
    case kInsertMeasures:
    case kFillWithRests:
        return UsableRegion(region);
    case kDeleteMeasures:
        // A region that covers only some staves or part of a measure can be cleared but not
        // deleted, since deleting takes the measures out of the whole score.
        return UsableRegion(region) && ScvRegion(region).IsFullStaffWholeMeasures();
    case kBreakMultimeasureRests: {
        // The search fills in the span it finds, but only its answer is used here; the command
        // searches again when it runs.
        int16_t first = -1, last = -1;
        return IsPageViewShown() && UsableRegion(region) &&
               FindMultimeasureRests(region.start.meas, region.end.meas, first, last);
    }
    case kCreateMultimeasureRests:
        return IsPageViewShown() && UsableRegion(region);
    case kClearMusic:
        return UsableRegion(region);
    default:
        // An optional that holds false is still an answer and ends the search; only an empty one
        // passes the id on to the base tool.
        if (const std::optional<bool> enabled = IsRegionUtilityCommandEnabled(commandId))
            return *enabled;
        return ScorvoTool::IsToolCommandEnabled(commandId);
    }
}

bool EditSelectTool::IsEditCommandEnabled(int commandId) {
    if (const std::optional<bool> enabled = IsRegionUtilityCommandEnabled(commandId))
        return *enabled;
    return commandId == kSelectAllCommand || commandId == kSelectAllAlternative;
}

bool EditSelectTool::OnMenuCommand(TM_MENU_DATA* record) {
    // A null record becomes command 0, which matches no case and asks no question, and reaches the
    // base tool by the default branch.
    const int command = record ? record->commandId : 0;
    if (IsWholeMeasureCommand(command)) {
        ToolHost* host = GetToolHost();
        const SCVREGION region = GetCurrentRegion(false);
        // Declining the question returns true: the command counts as handled, so nothing else acts
        // on it.
        if (!ConfirmFullMeasures(host ? host->MainWindow() : nullptr, &region))
            return true;
    }
    switch (command) {
    case kUnhandledRegionCommandA:
    case kUnhandledRegionCommandB:
        return false;
    case kClearMusic:
        ClearRegionMusic(GetCurrentRegion(false));
        return true;
    case kDeleteMeasures: {
        // Copied before the edit, because the handles are renumbered by the old measure span and
        // the selection is cleared at the end.
        const SCVREGION region = GetCurrentRegion(false);
        DeleteRegionMeasures(region);
        if (SelectionHandleList* handles = GetHandleList(); handles && !IsMensorRegionEmpty(region))
            RenumberHandlesAfterDeletion(*handles, region.start.meas,
                                         static_cast<int16_t>(region.end.meas - region.start.meas + 1));
        ClearCurrentRegion();
        return true;
    }
    case kInsertMeasures:
        return InsertMeasuresAtRegion(GetCurrentRegion(false).start);
    case kFillWithRests:
        // The views are redrawn only when the fill reports a change; the command counts as handled
        // either way.
        if (FillMeasuresWithRests(GetCurrentRegion(false), false))
            UpdateScoreViews(ViewUpdateHint::Full);
        return true;
    case kBreakMultimeasureRests:
        return BreakMultimeasureRestsInRegion();
    case kCreateMultimeasureRests:
        return CreateMultimeasureRestsInRegion();
    default:
        // The region utilities get the command first, and the base tool sees only what they do not
        // take.
        if (record && RunRegionUtilityCommand(record->commandId))
            return true;
        return ScorvoTool::OnMenuCommand(record);
    }
}

void UpdateLayoutFromShownPage() {
    // Without a current view the layout is updated from page 1. Both multimeasure rest commands
    // call this before they end their transaction, so the layout is renewed while the undo step is
    // still open.
    const ScoreView* view = GetCurrentViewState();
    UpdateLayoutFromPage(GetPageDrawOptions(), view ? view->currentPage : int16_t{1}, {kToLastPage, true, true, false});
    if (ToolHost* host = GetToolHost())
        host->UpdateScoreViews(ViewUpdateHint::Layout);
}
