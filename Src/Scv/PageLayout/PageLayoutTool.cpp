/*
 * Runs the page layout tool: messages enter through PageLayoutToolMessage and go to handlers for
 * mouse, keys, menus and activation. The handlers keep two things in step, the selected handles in
 * the shared handle list and the system range in the page layout state, and the commands work from
 * these. Drags, nudges and resets change records inside an edit transaction, after which the views
 * and dialogs are refreshed. When a redraw ends, RebuildSystemHandles drops system handles that
 * are no longer drawn and selects again from the range, so the range is what carries a system
 * selection across redraws.
 */
#include "Scv/PageLayout/PageLayoutTool.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Graf/Drvr/Notation/PageDraw.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/Rounding.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Scv/Edits/UpdateLayoutCommand.h"
#include "Scv/MeasureEdits/FitMusic.h"
#include "Scv/PageLayout/PageLayoutDialogs.h"
#include "Scv/PageLayout/PageLayoutEdits.h"
#include "Scv/PageLayout/PageLayoutState.h"
#include "Scv/PageLayout/StaffSystemOperations.h"
#include "Scv/Tools/Draggers.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/MeasureInView.h"
#include "Scv/Tools/ResizeServices.h"
#include "Scv/Tools/RubberBands.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolKeys.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolProcedures.h"
#include "Scv/Tools/TrackMouse.h"
#include "Scv/Tools/ViewInput.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Prefs/ProgramOptions.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A temporary deactivation or activation.
constexpr ToolParam kTemporary = 1;
// The subunits of one MVPU in a nudge offset.
constexpr double kSubunitsPerMvpu = 64;

SelectionHandleList* Handles() {
    return GetHandleList();
}

POINT ViewOrigin() {
    return GetCurrentReportTable().DrawOrigin();
}

HWND MainWindow() {
    return PageLayoutOwnerWindow();
}

void Redraw(uint32_t hint) {
    if (ToolHost* host = GetToolHost())
        host->UpdateScoreViews(static_cast<LPARAM>(hint));
}

void ShiftRect(RECT& r, int32_t dx, int32_t dy) {
    r.left += dx, r.right += dx, r.top += dy, r.bottom += dy;
}

SELECTIONS* FirstSelected() {
    SelectionHandleList* list = Handles();
    return list ? list->NextSelectedHandle(nullptr) : nullptr;
}

// The handle carries its system's rectangle without the draw origin, so ViewOrigin must be added
// before it is compared with a window point or drawn.
RECT SystemRectOf(const SELECTIONS& h) {
    return RECT{h.values[kSystemRectLeft], h.values[kSystemRectTop], h.values[kSystemRectRight],
                h.values[kSystemRectBottom]};
}

// The first shown system (top-left handle in use) whose rectangle holds the window point.
SELECTIONS* SystemAtPoint(POINT point) {
    SelectionHandleList* list = Handles();
    if (!list)
        return nullptr;
    const POINT origin = ViewOrigin();
    for (SELECTIONS* h = list->NextVisibleHandle(nullptr); h; h = list->NextVisibleHandle(h)) {
        // Both corner handles stand for the same system, so testing one is enough. PtInRect counts
        // the left and top edges as inside, the right and bottom edges as outside.
        if (!LayoutHandle::IsSystemHandle(*h) || h->subKey != LayoutHandle::TopLeft)
            continue;
        RECT r = SystemRectOf(*h);
        ShiftRect(r, origin.x, origin.y);
        if (PtInRect(&r, point))
            return h;
    }
    return nullptr;
}

void DrawHandlesNow() {
    RepaintActiveScoreView();
}

// The system range widened by a system (with Shift), or made that system.
void ExtendRangeBySystem(int16_t system, bool shift, int16_t kind) {
    PageLayoutState& s = GetPageLayoutState();
    // Without a range there is nothing to widen, so shift then acts like a plain click. With range
    // 3 to 5, shift on system 8 gives 3 to 8 and selects the handles of 6 and 7 along with it. A
    // system already inside leaves the range as it is.
    if (!shift || (s.firstSystem == 0 && s.lastSystem == kThroughLastSystem) || s.firstSystem == 0) {
        SetSystemRange(system, system);
    } else if (system < s.firstSystem || system > s.lastSystem) {
        SetSystemRange(std::min(s.firstSystem, system), std::max(s.lastSystem, system));
        SelectSystemHandlesInRange(kind == LayoutHandle::TopLeft);
    }
    RefreshSystemMarginsDialog(0, false);
}

// A handle that is not selected becomes selected as a click selects it.
void SelectAsClicked(SELECTIONS& handle, bool shift) {
    SelectionHandleList* list = Handles();
    if (!list || handle.selected)
        return;
    const bool keep = shift && LayoutHandle::IsSystemHandle(handle);
    // Looked up before the handle is marked, since afterwards the handle itself could be the first
    // one. If the first selected handle is a page's, the selection is dropped even with shift, so
    // that systems are not added to it.
    SELECTIONS* first = FirstSelected();
    if (!keep || (first && LayoutHandle::IsPageHandle(*first)))
        list->DeselectAllHandles();
    handle.selected = true;
    if (LayoutHandle::IsSystemHandle(handle))
        ExtendRangeBySystem(handle.keyLow, shift, handle.subKey);
    else
        SetSystemRangeFromSelection();
}

// The handles' feedback while one is dragged: the dotted outline of the system, the guide lines of the selected
// handles and the handles.
class PageLayoutDrag : public ScvDragger {
public:
    // With body set the whole system is dragged and handle is null; otherwise one handle is
    // dragged. The handle is kept as an index and looked up at each move instead of being held as
    // a pointer. A page handle comes without a systemHandle and so has no outline.
    PageLayoutDrag(SELECTIONS* handle, SELECTIONS* systemHandle, bool body)
        : handleIndex(Handles() ? Handles()->HandleIndex(handle) : -1), body(body) {
        if (systemHandle) {
            outline = SystemRectOf(*systemHandle);
            hasOutline = true;
        }
    }

    bool OnBeginTrack() override {
        if (!ScvDragger::OnBeginTrack())
            return false;
        SetHandleGuideLinesShown(true);
        DrawFeedback();
        return true;
    }
    bool OnMove() override {
        // A step without a change in device units is ignored, so lastPointer keeps its initial
        // zero until the pointer has really moved. MouseDown relies on it only after a move.
        if (deviceDelta.x == 0 && deviceDelta.y == 0)
            return false;
        lastPointer = currentPoint;
        const int16_t percent = PagePercent(ShownPage());
        SelectionHandleList* list = Handles();
        SELECTIONS* handle = list && handleIndex >= 0 ? list->GetHandle(handleIndex) : nullptr;
        if (body) {
            ShiftRect(outline, deviceDelta.x, deviceDelta.y);
            // The records are edited at each step by that step's offset, so the drag depends on
            // the transaction MouseDown opens around it. Ctrl is asked anew each time and can be
            // pressed or released in the middle of a drag.
            changed |= MoveSelectedSystems(mvpuDelta.x, mvpuDelta.y, percent, QueryKeyState(KeyStateKind::Ctrl));
        } else if (handle) {
            changed |= MoveHandleMargins(*handle, mvpuDelta.x, mvpuDelta.y, GetPageEditsUpdatePageFormat(), percent);
            FollowHandle(*handle);
        }
        DrawFeedback();
        return true;
    }
    bool OnEndTrack() override {
        SetHandleGuideLinesShown(false);
        return ScvDragger::OnEndTrack();
    }

    POINT lastPointer{};
    bool changed = false;

private:
    void FollowHandle(SELECTIONS& handle) {
        int32_t dx = deviceDelta.x, dy = deviceDelta.y;
        // A page handle slides along one axis: a left or right margin ignores dy, a top or bottom
        // one dx. A system corner takes both offsets and pulls two edges of the outline with it.
        if (LayoutHandle::IsPageHandle(handle)) {
            if (handle.subKey == LayoutHandle::LeftMargin || handle.subKey == LayoutHandle::RightMargin)
                dy = 0;
            else
                dx = 0;
        } else if (handle.subKey == LayoutHandle::TopLeft) {
            outline.left += dx, outline.top += dy;
        } else {
            outline.right += dx, outline.bottom += dy;
        }
        handle.Offset(dx, dy);
    }
    void DrawFeedback() {
        GdiDC* work = WorkCopy();
        SelectionHandleList* list = Handles();
        if (!work || !list)
            return;
        const POINT origin = ViewOrigin();
        if (hasOutline) {
            // A copy is shifted, so that outline itself stays without the draw origin and the
            // origin is not added again at the next step.
            RECT shown = outline;
            ShiftRect(shown, origin.x, origin.y);
            InvertDottedFrame(*work, shown);
        }
        DrawHandleGuideLines(*work, *list, origin);
        list->DropHandleBackgrounds();
        DrawListHandles(*work, *list, origin);
        RedrawFeedback();
    }

    int handleIndex;
    bool body;
    bool hasOutline = false;
    RECT outline{};
};

void RefreshDialogsAfterDrag(const SELECTIONS* dragged) {
    if (dragged && LayoutHandle::IsSystemHandle(*dragged))
        RefreshSystemMarginsDialog(dragged->keyLow, false);
    else
        RefreshSystemMarginsDialog(GetPageLayoutState().firstSystem, false);
    RefreshPageMarginsDialog();
}

bool MouseDown(const TM_MOUSECLICK_DATA& click) {
    SelectionHandleList* list = Handles();
    if (!list)
        return true;
    const POINT point{click.x, click.y};
    SELECTIONS* handle = list->FindHandleAtPoint(point, ViewOrigin(), true);
    SELECTIONS* system = nullptr;
    bool body = false;
    // A system among several selected stays with them for a drag; a click that does not move keeps it alone.
    SELECTIONS* hit = handle ? handle : SystemAtPoint(point);
    // Must be read before the selection changes below, because both SelectAsClicked and the body
    // branch set selected.
    const bool keptSystem = hit && hit->selected && LayoutHandle::IsSystemHandle(*hit) && !click.shift;
    if (handle) {
        SelectAsClicked(*handle, click.shift);
        if (LayoutHandle::IsSystemHandle(*handle))
            system = handle;
    } else if ((system = SystemAtPoint(point)) != nullptr) {
        body = true;
        if (!system->selected) {
            if (!click.shift)
                list->DeselectAllHandles();
            system->selected = true;
            ExtendRangeBySystem(system->keyLow, click.shift, system->subKey);
        }
    } else {
        // On empty ground a rubber band selects. The range is taken from what it caught, and then
        // the selection is filled from the range, so catching systems 2 and 5 selects 2 to 5.
        ScvDragRectHandles band(click.window, point);
        band.Track(point, TrackAxis::Free);
        list->SelectHandlesInRect(band.rect, ViewOrigin(), !click.shift, nullptr);
        SetSystemRangeFromSelection();
        if (SELECTIONS* first = FirstSelected())
            SelectSystemHandlesInRange(first->subKey == LayoutHandle::TopLeft);
        DrawHandlesNow();
        return true;
    }
    DrawHandlesNow();
    // Copied out before the drag, because the redraw below can lead to RebuildSystemHandles, which
    // removes handles. After the drag the code uses these copies and not the pointers.
    const int16_t dragged = handle ? handle->keyLow : system->keyLow;
    const bool pageHandle = handle && LayoutHandle::IsPageHandle(*handle);
    const int16_t kind = handle ? handle->subKey : LayoutHandle::TopLeft;
    // Opened before tracking, because OnMove saves records at each step; cancelling takes the
    // whole drag back at once.
    StartEditTransaction(LibraryString::PageLayoutDragCaption);
    SaveDocumentOptions();
    PageLayoutDrag drag(handle, system, body);
    const bool moved = drag.Track(point, TrackAxis::WithShift) && drag.changed;
    const int16_t startPage = GetPageAtPoint(point), endPage = GetPageAtPoint(drag.lastPointer);
    // A drag from page 2 that ends over page 3 is cancelled; one that ends where GetPageAtPoint
    // gives 0 is kept.
    if (!moved || (endPage != 0 && endPage != startPage)) {
        CancelEditTransaction();
    } else {
        // The layout starts at the dragged page, or at 1 if that is lower. With
        // recalcRetainFrozenMeasures set, start page 4 passes 4 and 5; otherwise the layout runs
        // to the last page.
        const bool nextOnly = GetLayoutRecalcOptions().recalcRetainFrozenMeasures;
        UpdateLayout(false, std::max<int16_t>(startPage, 1),
                     nextOnly ? static_cast<int16_t>(std::max<int16_t>(startPage, 1) + 1) : kToLastPage, false, true);
        EndEditTransaction(true, true);
    }
    // Set before the redraw, whose end can call RebuildSystemHandles: that function reads this
    // value to select the same corner again and then resets it.
    GetPageLayoutState().kindAfterDrag =
        pageHandle ? DragKind::PageHandle
                   : (kind == LayoutHandle::TopLeft ? DragKind::SystemTopLeft : DragKind::SystemBottomRight);
    // moved is still true for a drag cancelled over another page, so the view is drawn again there
    // too and shows the records as they are after the cancel.
    if (moved)
        Redraw(ViewUpdateHint::Layout);
    else if (keptSystem) {
        ExtendRangeBySystem(dragged, false, kind);
        SelectSystemHandlesInRange(kind == LayoutHandle::TopLeft);
    }
    DrawHandlesNow();
    // Carries just the kind and number that RefreshDialogsAfterDrag reads, as the real handle may
    // be gone by now.
    SELECTIONS dummy;
    dummy.kind = pageHandle ? OtherTag::PageSpec : OtherTag::StaffSystemSpec;
    dummy.keyLow = dragged;
    RefreshDialogsAfterDrag(&dummy);
    return true;
}

bool IsArrowKey(int32_t key) {
    // VK_LEFT, VK_UP, VK_RIGHT and VK_DOWN are consecutive codes, so one range test covers the
    // four.
    return key >= (kVirtualKeyMark | VK_LEFT) && key <= (kVirtualKeyMark | VK_DOWN);
}

bool KeyDown(const TM_KEYDOWN_DATA& key) {
    if (key.key == (kVirtualKeyMark | VK_BACK)) {
        {
            KeptEdit edit(LibraryString::ResetMarginsCaption);
            ResetSelectedMargins();
        }
        Redraw(kMarginsRedrawHint);
        RefreshPageLayoutDialogs();
        return false;
    }
    if (!IsArrowKey(key.key))
        return false;
    const NudgeOffset nudge = ComputeNudgeOffset(key.key);
    // Turns subunits into whole page units: 96 subunits are 1.5 and become 2, while 31 become 0.
    const int32_t dx = RoundHalfAway(nudge.subDX / kSubunitsPerMvpu),
                  dy = RoundHalfAway(nudge.subDY / kSubunitsPerMvpu);
    const int16_t percent = PagePercent(ShownPage());
    StartEditTransaction(LibraryString::NudgeCaption);
    SELECTIONS* handle = FirstSelected();
    if (handle) {
        // Ctrl moves the system range as a body drag does and holds the systems after it in place;
        // without it the first selected handle moves its own margin or corner.
        if (key.ctrl)
            MoveSelectedSystems(dx, dy, percent, true);
        else
            MoveSelectedMargins(dx, dy, GetPageEditsUpdatePageFormat(), percent);
        handle->Offset(nudge.deviceDX, nudge.deviceDY);
    }
    EndEditTransaction(true, true);
    if (handle)
        Redraw(kMarginsRedrawHint);
    DrawHandlesNow();
    RefreshPageLayoutDialogs();
    return true;
}

// The first measure of the first selected system and the measure before the end of the last one (both 0 without
// a range).
void RangeMeasures(int16_t& first, int16_t& last) {
    first = last = 0;
    const PageLayoutState& s = GetPageLayoutState();
    if (s.firstSystem == 0)
        return;
    StaffSystemSpec start(s.firstSystem);
    int16_t lastSystem = s.lastSystem;
    // An open end is replaced by the last system that exists, found by counting up from the first;
    // the bound on n keeps ++n from overflowing int16_t.
    if (lastSystem == kThroughLastSystem) {
        lastSystem = s.firstSystem;
        for (int16_t n = s.firstSystem; StaffSystemSpec::Exists(n) && n < kThroughLastSystem; ++n)
            lastSystem = n;
    }
    StaffSystemSpec end(lastSystem);
    first = start.mestart;
    // mend lies one past the system's last measure: a single system with mestart 5 and mend 9
    // gives 5 to 8.
    last = static_cast<int16_t>(end.mend - 1);
}

int16_t LastExistingSystem(int16_t from) {
    int16_t last = from;
    for (int16_t n = from; StaffSystemSpec::Exists(n) && n < kThroughLastSystem; ++n)
        last = n;
    return last;
}

// What the page break commands can do for the first selected system. The score's first measure begins page 1
// whatever its flag says: a break put there would change nothing.
enum class PageBreakChoice { None, Insert, Remove };

PageBreakChoice SelectedSystemPageBreak() {
    SELECTIONS* first = FirstSelected();
    StaffSystemSpec system;
    MSPEC measure;
    // The loads build on each other from left to right: the measure number comes from the system
    // just loaded, and a failure on the way means that neither command applies.
    if (!first || !LayoutHandle::IsSystemHandle(*first) || !system.Load(first->keyLow) || !measure.Load(system.mestart))
        return PageBreakChoice::None;
    if (measure.newflag & MeasureNewFlag::NewPage)
        return PageBreakChoice::Remove;
    return system.mestart > 1 ? PageBreakChoice::Insert : PageBreakChoice::None;
}

// Serves insert and remove alike: the measure's flag decides which way it goes, not the command
// that called it. It works on the first system of the range and does nothing without one.
void TogglePageBreak() {
    const PageLayoutState& s = GetPageLayoutState();
    StaffSystemSpec system;
    MSPEC measure;
    if (s.firstSystem == 0 || !system.Load(s.firstSystem) || !measure.Load(system.mestart))
        return;
    const bool starts = (measure.newflag & MeasureNewFlag::NewPage) != 0;
    if (!starts && system.mestart <= 1)
        return;
    {
        KeptEdit edit(starts ? LibraryString::RemovePageBreakCaption : LibraryString::InsertPageBreakCaption);
        measure.newflag = starts ? static_cast<uint16_t>(measure.newflag & ~MeasureNewFlag::NewPage)
                                 : static_cast<uint16_t>(measure.newflag | MeasureNewFlag::NewPage);
        measure.Save(system.mestart);
        UpdateLayout(false, 1, kToLastPage, false, true);
    }
    // The new layout can number the systems differently, so the view is sent to the measure.
    // system still holds the values loaded before the edit.
    LocateMeasureReport(1, system.mestart, 1, {.specialFilter = 0});
}

// The scope sits in the document options, so they are saved while the edit object is still alive,
// to make the change part of that edit.
void SetScope(int scope) {
    KeptEdit edit(LibraryString::MarginScopeCaption);
    SetMarginScope(scope);
    SaveDocumentOptions();
}

void SpaceSystemsFromDialog() {
    SpaceSystemsChoice& choice = GetSpaceSystemsChoice();
    if (!RunSpaceSystemsDialog(MainWindow(), choice))
        return;
    {
        KeptEdit edit(LibraryString::SpaceSystemsCaption);
        RelayoutWholeDocument();
        if (choice.fixed)
            SpaceSystemsFixedCount(choice.firstPage, choice.lastPage, choice.perPage, true);
        else
            SpaceSystemsEvenly(choice.firstPage, choice.lastPage, choice.percent, choice.reset, false, false, true);
    }
    Redraw(ViewUpdateHint::Layout);
}

void InsertSystemsFromDialog() {
    InsertSystemsChoice& choice = GetInsertSystemsChoice();
    SELECTIONS* first = FirstSelected();
    // Proposes the first selected system as the place to insert, or system 1 when a page handle or
    // nothing is selected.
    choice.before = first && LayoutHandle::IsSystemHandle(*first) ? first->keyLow : int16_t{1};
    if (RunInsertSystemsDialog(MainWindow(), choice))
        InsertSystems(choice.before, choice.count, choice.measuresPerSystem, choice.spaceEvenly);
}

void SystemSpaceFromDialog() {
    PageLayoutState& s = GetPageLayoutState();
    // Local copies, so that a cancelled dialog leaves the stored range as it was.
    int16_t first = s.firstSystem, last = s.lastSystem;
    StartEditTransaction(LibraryString::SystemSpaceCaption);
    const bool ok = RunSystemSpaceDialog(MainWindow(), first, last);
    if (ok) {
        SetSystemRange(first, last);
        UpdateLayout(false, 1, kToLastPage, false, true);
        SelectSystemHandlesInRange(true);
    }
    EndEditTransaction(ok, true);
    if (ok)
        Redraw(ViewUpdateHint::Layout);
}

void RedefinePagesCommand(int choice) {
    {
        KeptEdit edit(LibraryString::RedefinePagesCaption);
        // The command id itself is handed on as the choice between all, even and odd pages.
        RedefinePages(choice, 1, 0, false);
        UpdateLayout(false, 1, kToLastPage, false, true);
    }
    Redraw(ViewUpdateHint::Layout);
}

// Returns whether the command belongs to this tool, not whether it changed something: a cancelled
// dialog still gives true. Several kCmdPage and kCmdSystem ids share a case with their
// kCmdPageLayout counterpart, so both run the same code.
bool RunCommand(int command) {
    PageLayoutState& s = GetPageLayoutState();
    switch (command) {
    case kCmdEditUndo:
    case kCmdEditRedo:
        if (command == kCmdEditUndo ? UndoToStep(0) : RedoToStep(0))
            Redraw(ViewUpdateHint::Full);
        return true;
    case kCmdEditSelectAll:
        SetSystemRange(1, kThroughLastSystem);
        RebuildSystemHandles(true);
        RefreshSystemMarginsDialog(1, false);
        return true;
    case kCmdPageApplyToCurrentPage:
    case kCmdPageLayoutApplyPageMarginsToCurrentPage:
        SetScope(MarginScope::CurrentPage);
        return true;
    case kCmdPageApplyToAllPages:
    case kCmdPageLayoutApplyPageMarginsToAllPages:
        SetScope(MarginScope::AllPages);
        return true;
    case kCmdPageApplyToLeftOrRightPages:
    case kCmdPageLayoutApplyPageMarginsToLeftOrRightPages:
        SetScope(MarginScope::LeftRightPages);
        return true;
    case kCmdPageApplyToPageRange:
    case kCmdPageLayoutApplyPageMarginsToPageRange:
        SetScope(MarginScope::PageRange);
        return true;
    case kCmdPageEditPageMargins:
    case kCmdPageLayoutEditPageMargins:
        ShowPageMarginsDialog();
        return true;
    case kCmdSystemSelectSystems:
    case kCmdPageLayoutSelectSystems: {
        int16_t first = s.firstSystem, last = s.lastSystem;
        if (RunSystemRangeDialog(MainWindow(), first, last)) {
            SetSystemRange(first, last);
            SelectSystemHandlesInRange(true);
        }
        return true;
    }
    case kCmdSystemEditSystemMargins:
    case kCmdPageLayoutEditSystemMargins:
        ShowSystemMarginsDialog();
        return true;
    case kCmdPageLayoutFitMusic: {
        int16_t first = 0, last = 0;
        RangeMeasures(first, last);
        FitMusic(first, last, MainWindow());
        return true;
    }
    case kCmdPageLayoutKeepMarginsInsideThePage:
        StartEditTransaction(LibraryString::MarginScopeCaption);
        SetKeepsMarginsInPage(!KeepsMarginsInPage());
        SaveDocumentOptions();
        EndEditTransaction(true, true);
        return true;
    case kCmdPageLayoutEditsRedefineThePageFormat:
        // In a part the getter answers false whatever the switch holds, so a toggle there would
        // turn the switch on instead of flipping it.
        if (GetCurrentPartId() == 0)
            SetPageEditsUpdatePageFormat(GetPageEditsUpdatePageFormat() ? 0 : 1);
        return true;
    case kCmdPageLayoutRedefinePagesFromThePageFormatAllPages:
    case kCmdPageLayoutRedefinePagesFromThePageFormatEvenPages:
    case kCmdPageLayoutRedefinePagesFromThePageFormatOddPages:
        RedefinePagesCommand(command);
        return true;
    case kCmdPageLayoutPageSize:
        if (RunPageSizeDialog(MainWindow()))
            Redraw(ViewUpdateHint::Layout);
        return true;
    case kCmdPageLayoutSpaceSystemsEvenly:
        SpaceSystemsFromDialog();
        return true;
    case kCmdPageLayoutInsertPageBreak:
    case kCmdPageLayoutRemovePageBreak:
    case kCmdSystemInsertOrRemovePageBreak:
    case kCmdTimeSignature98OrPageBreakOff:
        TogglePageBreak();
        return true;
    case kCmdPageLayoutInsertSystems:
        InsertSystemsFromDialog();
        return true;
    case kCmdPageLayoutDeleteSystems:
        if (s.firstSystem != 0) {
            // DeleteSystems gets a real system number in place of the open end. After a deletion
            // the range is cleared, as its numbers would now name other systems or none.
            const int16_t last = s.lastSystem == kThroughLastSystem ? LastExistingSystem(s.firstSystem) : s.lastSystem;
            if (DeleteSystems(s.firstSystem, last, true, true))
                SetSystemRange(0, kThroughLastSystem);
        }
        return true;
    case kCmdPageLayoutResizePage:
        if (Subsystem<ResizeServices>().ResizePage(ShownPage()))
            Redraw(ViewUpdateHint::Layout);
        return true;
    case kCmdPageLayoutResizeSystems: {
        const int16_t first = s.firstSystem != 0 ? s.firstSystem : int16_t{1};
        // Without a range system 1 is resized, and an open-ended range resizes just its first
        // system: 3 to open gives 3 to 3, while 3 to 5 stays 3 to 5.
        const int16_t last = s.lastSystem == kThroughLastSystem || s.firstSystem == 0 ? first : s.lastSystem;
        if (Subsystem<ResizeServices>().ResizeSystem(first, last))
            Redraw(ViewUpdateHint::Layout);
        return true;
    }
    case kCmdPageLayoutSpaceAroundSystems:
    case kCmdSystemSpaceAroundSystems:
        SystemSpaceFromDialog();
        return true;
    default:
        return false;
    }
}

void UpdateMenus(HWND mainWindow) {
    HMENU menu = mainWindow ? GetMenu(mainWindow) : nullptr;
    if (!menu)
        return;
    auto enable = [menu](int id, bool on) {
        EnableMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    };
    auto check = [menu](int id, bool on) {
        CheckMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
    };
    for (int id :
         {kCmdEditSelectAll, kCmdPageLayoutFitMusic, kCmdPageLayoutKeepMarginsInsideThePage,
          kCmdPageLayoutApplyPageMarginsToCurrentPage, kCmdPageLayoutApplyPageMarginsToAllPages,
          kCmdPageLayoutApplyPageMarginsToLeftOrRightPages, kCmdPageLayoutApplyPageMarginsToPageRange,
          kCmdPageLayoutSelectSystems, kCmdPageLayoutPageSize, kCmdPageLayoutEditSystemMargins,
          kCmdPageLayoutEditPageMargins, kCmdPageLayoutSpaceSystemsEvenly, kCmdPageLayoutInsertSystems,
          kCmdPageLayoutResizePage, kCmdPageLayoutResizeSystems, kCmdPageLayoutSpaceAroundSystems,
          kCmdPageLayoutRedefinePagesFromThePageFormatAllPages, kCmdPageLayoutRedefinePagesFromThePageFormatEvenPages,
          kCmdPageLayoutRedefinePagesFromThePageFormatOddPages})
        enable(id, true);
    SELECTIONS* first = FirstSelected();
    enable(kCmdPageLayoutDeleteSystems, first && LayoutHandle::IsSystemHandle(*first));
    // At most one of the two page break items is enabled, and neither when the first selected
    // handle is a page's.
    const PageBreakChoice pageBreak = SelectedSystemPageBreak();
    enable(kCmdPageLayoutInsertPageBreak, pageBreak == PageBreakChoice::Insert);
    enable(kCmdPageLayoutRemovePageBreak, pageBreak == PageBreakChoice::Remove);
    check(kCmdPageLayoutKeepMarginsInsideThePage, KeepsMarginsInPage());
    const int scope = GetMarginScope();
    check(kCmdPageLayoutApplyPageMarginsToCurrentPage, scope == MarginScope::CurrentPage);
    check(kCmdPageLayoutApplyPageMarginsToAllPages, scope == MarginScope::AllPages);
    check(kCmdPageLayoutApplyPageMarginsToLeftOrRightPages, scope == MarginScope::LeftRightPages);
    check(kCmdPageLayoutApplyPageMarginsToPageRange, scope == MarginScope::PageRange);
    const bool score = GetCurrentPartId() == 0;
    enable(kCmdPageLayoutEditsRedefineThePageFormat, score);
    check(kCmdPageLayoutEditsRedefineThePageFormat, GetPageEditsUpdatePageFormat());
}

bool ContextMenu(const TM_MOUSECLICK_DATA& click) {
    POINT point{click.x, click.y};
    SELECTIONS* handle = nullptr;
    // A menu asked for from the keyboard opens at the first selected handle, brought into window
    // coordinates by the draw origin, instead of at the pointer.
    if (click.keyboardMenu) {
        handle = FirstSelected();
        if (handle) {
            const POINT origin = ViewOrigin();
            point = POINT{handle->x + origin.x, handle->y + origin.y};
        }
    } else if (SelectionHandleList* list = Handles()) {
        handle = list->FindHandleAtPoint(point, ViewOrigin(), true);
        if (!handle)
            handle = SystemAtPoint(point);
    }
    if (!handle)
        return false;
    // Selected before the menu opens, because the commands work from the selection and the range.
    // A handle that is already selected leaves a larger selection as it is.
    if (!handle->selected) {
        SelectAsClicked(*handle, click.shift);
        DrawHandlesNow();
    }
    const bool page = LayoutHandle::IsPageHandle(*handle);
    if (!page && !LayoutHandle::IsSystemHandle(*handle))
        return true;
    const int32_t command = TrackContextSubmenu(
        click.window, point, page ? kPageHandleMenu : kSystemHandleMenu, kNoMenuCommand, [page](HMENU popup) {
            // The scope is added to the first command id, so the four kCmdPageApplyTo ids must be
            // consecutive and in the order of MarginScope: scope 2 has to land on the item for
            // left or right pages.
            if (page)
                CheckMenuItem(popup, static_cast<UINT>(kCmdPageApplyToCurrentPage + GetMarginScope()),
                              MF_BYCOMMAND | MF_CHECKED);
        });
    if (command != kNoMenuCommand)
        RunCommand(command);
    return true;
}

void Activate(ToolParam mode) {
    PageLayoutState& s = GetPageLayoutState();
    // Coming back from a temporary deactivation skips the setup, so the range, the dialogs and the
    // tool's active state stay as they were left.
    if (s.temporarilyDeactivated) {
        s.temporarilyDeactivated = false;
    } else if (mode != kTemporary) {
        SetSystemRange(0, kThroughLastSystem);
        // Set before the view is drawn, since the page drawing records its pages while the tool is
        // active and OnEndRedraw rebuilds the handles only then.
        SetPageLayoutToolActive(true);
        ToolHost* host = GetToolHost();
        // Page view is reached by a command sent to the main window, and SendMessageW returns
        // after it has been handled. If page view is already current, a plain redraw does instead.
        if (host && host->CurrentViewMode() != ViewMode::Page && host->MainWindow())
            SendMessageW(host->MainWindow(), WM_COMMAND, kCmdViewPageView, 0);
        else
            Redraw(ViewUpdateHint::Layout);
        ReopenPageLayoutDialogs();
    }
    if (SelectionHandleList* list = Handles())
        list->DeselectAllHandles();
    // Selects again from the range: after a full activation the range is empty, after a temporary
    // one its systems come back.
    RebuildSystemHandles(true);
    if (HWND main = MainWindow())
        SetFocus(main);
}

void Deactivate(ToolParam mode) {
    if (mode == kTemporary) {
        GetPageLayoutState().temporarilyDeactivated = true;
        return;
    }
    ClosePageLayoutDialogs();
    // Switched off before the redraw, so that OnEndRedraw does not rebuild handles for a tool that
    // has been left.
    SetPageLayoutToolActive(false);
    ClearCurrentHandles(true);
    Redraw(ViewUpdateHint::Layout);
}

bool RightMouseDown(const TM_MOUSECLICK_DATA& click) {
    SelectionHandleList* list = Handles();
    const POINT point{click.x, click.y};
    return list && (list->FindHandleAtPoint(point, ViewOrigin(), true) || SystemAtPoint(point));
}

// The parameter must have been made from a TM_DATA pointer, as it is cast back to that type.
// dynamic_cast then gives null for a record of another type and for a null parameter, which the
// callers test.
template <typename Record> const Record* RecordOf(ToolParam param) {
    return dynamic_cast<const Record*>(reinterpret_cast<TM_DATA*>(param));
}

const GlobalReset pageLayoutProcRegistered(
    [] { RegisterToolProcedure(kCmdPageLayoutTool, kCmdPageLayoutTool, &PageLayoutToolMessage); }, ResetRound::StartUp);

} // namespace

void SelectSystemHandlesInRange(bool topLeft) {
    SelectionHandleList* list = Handles();
    if (!list)
        return;
    bool systemSelected = false;
    for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h; h = list->NextSelectedHandle(h))
        systemSelected |= LayoutHandle::IsSystemHandle(*h);
    // If no system handle was selected, selected page handles survive; otherwise the whole
    // selection is cleared and built anew from the range. With an empty range it then stays
    // cleared.
    if (!systemSelected) {
        for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h; h = list->NextSelectedHandle(h))
            if (!LayoutHandle::IsPageHandle(*h))
                h->selected = false;
    } else {
        list->DeselectAllHandles();
    }
    const PageLayoutState& s = GetPageLayoutState();
    if (s.firstSystem != 0) {
        const int16_t kind = topLeft ? LayoutHandle::TopLeft : LayoutHandle::BottomRight;
        // Sets the state of each visible system handle, so the other corner and systems outside
        // the range are turned off too. Range 2 to 4 with topLeft selects the top-left handles of
        // 2, 3 and 4.
        for (SELECTIONS* h = list->NextVisibleHandle(nullptr); h; h = list->NextVisibleHandle(h)) {
            if (LayoutHandle::IsSystemHandle(*h))
                h->selected = h->subKey == kind && h->keyLow >= s.firstSystem && h->keyLow <= s.lastSystem;
            else if (LayoutHandle::IsPageHandle(*h) && systemSelected)
                h->selected = false;
        }
    }
    DrawHandlesNow();
}

void SetSystemRangeFromSelection() {
    SelectionHandleList* list = Handles();
    SELECTIONS* first = FirstSelected();
    if (!list || !first) {
        SetSystemRange(0, kThroughLastSystem);
    } else if (LayoutHandle::IsPageHandle(*first)) {
        // A page handle is kept alone: the selection is cleared, and first, cleared along with it,
        // is marked again.
        list->DeselectAllHandles();
        first->selected = true;
        SetSystemRange(0, kThroughLastSystem);
    } else {
        // The first selected handle sets the corner, and handles of the other corner or of pages
        // are dropped. Systems 4, 2 and 7 give the range 2 to 7, though 3, 5 and 6 are not
        // selected here.
        int16_t low = first->keyLow, high = first->keyLow;
        for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h; h = list->NextSelectedHandle(h)) {
            if (LayoutHandle::IsSystemHandle(*h) && h->subKey == first->subKey) {
                low = std::min(low, h->keyLow);
                high = std::max(high, h->keyLow);
            } else {
                h->selected = false;
            }
        }
        SetSystemRange(low, high);
    }
    RefreshSystemMarginsDialog(0, false);
}

void RebuildSystemHandles(bool redraw) {
    SelectionHandleList* list = Handles();
    if (!list)
        return;
    const DrawnSystems drawn = GetDrawnSystems();
    const bool known = drawn.first != 0 && drawn.last != 0;
    bool bottomRightSelected = false;
    // Runs backwards, so that RemoveHandle(i) does not shift entries still to be visited.
    for (int i = list->GetCount() - 1; i >= 0; --i) {
        SELECTIONS& h = (*list)[i];
        if (h.kind == 0 || !LayoutHandle::IsSystemHandle(h))
            continue;
        // Noted before the removal, so that a selected bottom-right handle no longer drawn still
        // decides the corner. When no drawn systems are known, the system handles all go.
        if (h.selected && h.subKey == LayoutHandle::BottomRight)
            bottomRightSelected = true;
        if (!known || h.keyLow < drawn.first || h.keyLow > drawn.last)
            list->RemoveHandle(i);
    }
    PageLayoutState& s = GetPageLayoutState();
    // The corner follows the selection unless a system drag has just ended. Then kindAfterDrag
    // decides, once: it is put back to PageHandle, which leaves the choice to the selection, at
    // the end.
    bool topLeft = !bottomRightSelected;
    if (s.kindAfterDrag == DragKind::SystemTopLeft)
        topLeft = true;
    else if (s.kindAfterDrag == DragKind::SystemBottomRight)
        topLeft = false;
    if (redraw)
        DrawHandlesNow();
    SelectSystemHandlesInRange(topLeft);
    s.kindAfterDrag = DragKind::PageHandle;
}

// What param holds depends on the message: a window, a mode, a zoom, an MSG or a pointer to a
// TM_DATA record. A record of the wrong type gives false, except for OnMouseDown, which then
// answers true.
bool PageLayoutToolMessage(int message, ToolParam param) {
    switch (message) {
    case ToolMessage::UpdateMenus:
        UpdateMenus(reinterpret_cast<HWND>(param));
        return true;
    case ToolMessage::Deactivate:
        Deactivate(param);
        return true;
    case ToolMessage::Activate:
        Activate(param);
        return true;
    case ToolMessage::OnKeyDown: {
        const auto* key = RecordOf<TM_KEYDOWN_DATA>(param);
        return key && KeyDown(*key);
    }
    case ToolMessage::OnMenuCommand: {
        const auto* menu = RecordOf<TM_MENU_DATA>(param);
        return menu && RunCommand(menu->commandId);
    }
    case ToolMessage::OnMouseDown: {
        const auto* click = RecordOf<TM_MOUSECLICK_DATA>(param);
        return !click || MouseDown(*click);
    }
    case ToolMessage::OnContextMenu: {
        const auto* click = RecordOf<TM_MOUSECLICK_DATA>(param);
        return click && ContextMenu(*click);
    }
    case ToolMessage::OnUndoCommandDone:
    case ToolMessage::OnMeasurementUnitChanged:
        RefreshPageLayoutDialogs();
        return true;
    case ToolMessage::OnEndRedraw:
        // A redraw can also end after Deactivate has switched the tool off, and the handles must
        // not be rebuilt then.
        if (IsPageLayoutToolActive())
            RebuildSystemHandles(false);
        return true;
    case ToolMessage::OnZoomChanged: {
        ToolHost* host = GetToolHost();
        SelectionHandleList* list = Handles();
        // The handles are cleared when the zoom passed in is below the host's current one, for
        // example 100 against 150; otherwise they stay.
        if (list && host && static_cast<int16_t>(param) < host->CurrentZoom())
            list->ClearHandles();
        return true;
    }
    case ToolMessage::OnRightMouseDown: {
        const auto* click = RecordOf<TM_MOUSECLICK_DATA>(param);
        return click && RightMouseDown(*click);
    }
    case ToolMessage::PreTranslateMessage:
        return TranslateToolKeys(kPageLayoutToolKeys, reinterpret_cast<MSG*>(param));
    default:
        return false;
    }
}
