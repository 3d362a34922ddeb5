/*
 * Brings the layout up to date, either as a full command with selection and tool handling, as a
 * plain edit, or as a bare update inside whatever the caller has open. The command undoes its
 * preparations in reverse: region saved and cleared, tool deactivated, update, tool activated,
 * region restored.
 */
#include "Scv/Edits/UpdateLayoutCommand.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageViewLists.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/Cursors.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"

#include <cstdint>

namespace {

// The tool steps aside for the update and comes back: a temporary switch.
constexpr intptr_t kTemporarySwitch = 1;

// The tool hides the selection while it changes, and shows it again.
template <class Change> void ChangeSelection(Change change) {
    SendToScoreViewTool(ScoreViewMessage::HideSelection, 0);
    change();
    SendToScoreViewTool(ScoreViewMessage::ShowSelection, 0);
}

} // namespace

void RunUpdateLayoutCommand(bool unfreeze, bool redraw) {
    const WaitCursorScope wait;
    SaveCurrentRegion();
    ChangeSelection([] { ClearCurrentRegion(); });
    const ScoreView* view = GetCurrentViewState();
    const bool pageView = view && view->viewMode == ViewMode::Page;
    int16_t page = 1;
    if (pageView) {
        page = view->currentPage;
        SendToScoreViewTool(ScoreViewMessage::Deactivate, kTemporarySwitch);
    }
    {
        // Declared before the transaction, so it outlasts EndEditTransaction, and confined to this
        // block, so it has ended before the views are redrawn.
        const UnfreezeScope options(unfreeze);
        StartEditTransaction(LibraryString::UpdateLayoutCommandCaption);
        UpdateLayoutFromPage(GetPageDrawOptions(), page, {kToLastPage, true, true, false});
        EndEditTransaction(false, true);
    }
    if (pageView) {
        if (redraw)
            UpdateScoreViews(ViewUpdateHint::Layout);
        // Read before the tool is activated and set again after it, so the same part stays current
        // whatever the activation does.
        const uint16_t part = GetCurrentPartId();
        SendToScoreViewTool(ScoreViewMessage::Activate, kTemporarySwitch);
        SetCurrentPart(part, false);
    }
    ChangeSelection([] { RestoreCurrentRegion(); });
}

void RelayoutDocument(bool clearThird, bool redraw) {
    const UnfreezeScope unfreeze(clearThird);
    ToolHost* host = GetToolHost();
    // Without a tool host page view is assumed, so the update starts from kCurrentPageBit instead
    // of page 1.
    const bool pageView = !host || host->CurrentViewMode() == 0;
    StartEditTransaction(LibraryString::UpdateLayoutCommandCaption);
    UpdateLayout(false, pageView ? kCurrentPageBit : int16_t{1}, kToLastPage, false, true);
    EndEditTransaction(false, true);
    if (pageView && redraw)
        UpdateScoreViews(ViewUpdateHint::Layout);
}

void RelayoutWholeDocument() {
    UpdateLayout(false, 1, kToLastPage, false, true);
}
