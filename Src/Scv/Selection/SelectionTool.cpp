#include "Scv/Selection/SelectionTool.h"

#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTReport.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/DrawnItemReports.h"
#include "Mensor/Graf/Drvr/Reports/HitList.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/CommandIds.h"
#include "Platform/Win32/Cursors.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Selection/BeatAttachment.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/MeasureToolModes.h"
#include "Scv/Tools/RegionFrames.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolTable.h"
#include "Scv/Tools/ViewInput.h"
#include "Scv/Tools/ViewReportDisplay.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScvRegion.h"

#include <typeinfo>

namespace {

struct SelectionState {
    HitList hits;
    int32_t current = -1;
    int delegate = 0;
    // The page the report table showed when the hit list was built.
    int16_t hitListPage = 0;
    // Where the right button last went down; a context menu asked for elsewhere shows nothing.
    POINT lastRightDown{INT32_MIN, INT32_MIN};
};

SelectionState& State() {
    static SelectionState state;
    return state;
}

const GlobalReset selectionReset([] {
    State().hits.SetSize(0);
    State().current = -1;
    State().delegate = 0;
    State().hitListPage = 0;
    State().lastRightDown = POINT{INT32_MIN, INT32_MIN};
});

bool HasCurrentItem() {
    return State().current >= 0 && State().current < State().hits.GetSize();
}

HitList_Item& CurrentItem() {
    return State().hits[State().current];
}

// The owner activated in delegation mode for one item operation, and deactivated again.
class Delegation {
public:
    explicit Delegation(int owner) : owner(owner), tool(GetToolTable().GetTool(owner)) {
        if (owner != kCmdSelectionTool && owner != 0)
            tool.ActivateTool(ToolMode::Delegation);
        State().delegate = owner;
    }
    ~Delegation() { End(); }
    // The owner is deactivated and stops being the delegate (once).
    void End() {
        if (ended)
            return;
        ended = true;
        if (owner != kCmdSelectionTool && owner != 0)
            tool.DeactivateTool(ToolMode::Delegation);
        State().delegate = 0;
    }
    Delegation(const Delegation&) = delete;
    Delegation& operator=(const Delegation&) = delete;
    // The owner's operation when it can receive messages, else false.
    template <typename... Parameters, typename... Arguments>
    bool Send(bool (ScorvoTool::*operation)(Parameters...), Arguments&&... arguments) {
        return owner != 0 && tool.CanReceiveMessages(false, false) &&
               (tool.*operation)(std::forward<Arguments>(arguments)...);
    }

    const int owner;
    ScorvoTool& tool;

private:
    bool ended = false;
};

bool IsStaffMeasureItem(const HitList_Item& item) {
    return dynamic_cast<const IMTRACKER*>(item.report.get()) != nullptr;
}

// The staff-measure report of a special staff under the point, within its frame's height.
bool IsOnSpecialStaffMeasure(POINT point, IMTRACKER& frame) {
    if (FindIMTReportAtPoint(point, nullptr, &frame, {.withSpecial = true}) < 0 || frame.specialStaff != 1)
        return false;
    const RECT r = ReportRectToWindow(frame.frameRect);
    return point.y >= r.top && point.y <= r.bottom;
}

bool IsSpecialStaffMeasureItem(const HitList_Item& item) {
    const auto* frame = dynamic_cast<const IMTRACKER*>(item.report.get());
    return frame && frame->specialStaff == 1;
}

// Device pixels from the start as MVPU and 1/64 MVPU, y upward.
void PageOffsets(POINT start, POINT current, int32_t& pageDX, int32_t& pageDY, int32_t& subDX, int32_t& subDY) {
    const GState& g = GetGState();
    pageDX = g.DeviceToMVPUX(current.x - start.x);
    pageDY = g.DeviceToMVPUY(start.y - current.y);
    subDX = g.DeviceToHiResX(current.x - start.x);
    subDY = g.DeviceToHiResY(start.y - current.y);
}

// While an item's owner handles it for the selection tool, the selection tool's input goes to the owner.
ScorvoTool* ForwardingDelegate() {
    const int delegate = State().delegate;
    return delegate != 0 && delegate != kCmdSelectionTool ? &GetToolTable().GetTool(delegate) : nullptr;
}

bool IsArrowKey(int32_t key) {
    return key >= (kVirtualKeyMark | VK_LEFT) && key <= (kVirtualKeyMark | VK_DOWN);
}

bool HasMeasureSelection() {
    return !IsCurrentRegionEmpty() && IsCurrentRegionValid();
}

// Whether a click goes to the items under the point rather than to the measure selection: always without one;
// with one, a plain click outside it, else only where no staff-measure lies.
bool ClickSelectsItems(const TM_MOUSECLICK_DATA& record, bool inRegion) {
    if (!HasMeasureSelection() || (!inRegion && !record.shift && !record.ctrl))
        return true;
    return FindReportAtPoint(POINT{record.x, record.y}, nullptr, 0, {.withBeatStaff = true, .withSpecial = true}) < 0;
}

} // namespace

HitList& GetSelectionHitList() {
    return State().hits;
}

int32_t GetCurrentHitIndex() {
    return State().current;
}

int GetItemDelegate() {
    return State().delegate;
}

int GetItemOwnerToolID(const HitList_Item& item) {
    if (!item.report)
        return 0;
    const IMTREPORT* frame = GetIMTReportAt(item.reportIndex);
    if (frame && (frame->flags & IMTFlag::HolderFlag) && !IsStaffMeasureItem(item))
        return kCmdMirrorTool;
    return item.report->GetToolID();
}

bool BuildHitListAtPoint(int32_t x, int32_t y) {
    State().hitListPage = GetCurrentReportTable().page;
    ReportTableZoom zoom;
    return CollectHitsAtWindowPoint(POINT{x, y}, kSelectionHitKinds, HitOption::Selection, State().hits);
}

void HighlightCurrentItem(bool show, bool withLines) {
    if (!HasCurrentItem())
        return;
    ReportTableZoom zoom;
    CurrentItem().report->DrawHighlight(show ? HighlightMode::Selected : HighlightMode::Unselected);
    if (withLines)
        ShowAttachmentLines(show);
}

void RefreshCurrentItem() {
    if (!HasCurrentItem())
        return;
    if (std::unique_ptr<Report_Object> live = FindLiveReport(CurrentItem()))
        CurrentItem().report = std::move(live);
    else
        ClearSelectionHitList();
}

bool CurrentItemContainsPoint(POINT point) {
    if (!HasCurrentItem())
        return false;
    ReportTableZoom zoom;
    return CurrentItem().report->ContainsPoint(WindowPointToReportUnits(point));
}

int32_t NextHitIndex(const Report_Object* previous) {
    const HitList& hits = State().hits;
    const int32_t count = hits.GetSize();
    int32_t answer = 0;
    if (previous) {
        for (int32_t i = 0; i < count; ++i) {
            if (!hits[i].report || !hits[i].report->IsSameReportedItem(*previous))
                continue;
            const int32_t next = (i + 1) % count;
            if (!IsSpecialStaffMeasureItem(hits[next]))
                return next;
        }
        if (!dynamic_cast<const IMTRACKER*>(previous))
            for (int32_t i = 0; i < count; ++i)
                if (const Report_Object* report = hits[i].report.get();
                    report && typeid(*report) == typeid(*previous)) {
                    answer = i;
                    break;
                }
    }
    if (count >= 2 && IsStaffMeasureItem(hits[answer]))
        answer = (answer + 1) % count;
    return answer;
}

bool OpenItem(HitList_Item& item, bool& switchTool) {
    const int owner = GetItemOwnerToolID(item);
    if (owner == 0)
        return false;
    {
        Delegation delegation(owner);
        delegation.Send(&ScorvoTool::OnItemClick, &item);
    }
    const bool chosen = SelectToolByID(owner);
    if (!switchTool)
        return chosen;
    if (!chosen) {
        switchTool = false;
        return false;
    }
    ScorvoTool& tool = GetCurrentTool();
    return tool.CanReceiveMessages(false, false) && tool.SelectReportedItem(&item);
}

void ClearSelectionHitList() {
    State().hits.SetSize(0);
    State().current = -1;
}

bool SelectItemAtPoint(const TM_MOUSECLICK_DATA& record, bool keep, bool* ctrlClicked) {
    std::unique_ptr<Report_Object> previous = HasCurrentItem() ? CurrentItem().report->Clone() : nullptr;
    HighlightCurrentItem(false);
    ClearSelectionHitList();
    if (BuildHitListAtPoint(record.x, record.y)) {
        // Selecting an item ends a measure selection.
        EraseCurrentRegionHighlight();
        ClearCurrentRegion();
        State().current = NextHitIndex(previous.get());
        if (IsStaffMeasureItem(CurrentItem()) && !keep) {
            ClearSelectionHitList();
        } else if (!keep && record.ctrl) {
            Delegation owner(GetItemOwnerToolID(CurrentItem()));
            HitList_Item item = CurrentItem();
            const bool answer = owner.Send(&ScorvoTool::OnItemCtrlClick, &item);
            if (ctrlClicked)
                *ctrlClicked = answer;
        }
    }
    HighlightCurrentItem(true);
    return HasCurrentItem();
}

bool DragCurrentItem(const TM_MOUSECLICK_DATA& record) {
    if (!HasCurrentItem())
        return false;
    ReportTableZoom zoom;
    Delegation owner(GetItemOwnerToolID(CurrentItem()));
    if (owner.owner == 0)
        return false;
    // The owner's drag may ask whether Alt was held at the press.
    RememberAltAtPress(false);
    TM_ITEM_DRAG_BEGIN_DATA begin(CurrentItem(), record.x, record.y);
    if (!owner.Send(&ScorvoTool::OnItemDragBegin, &begin)) {
        RememberAltAtPress(true);
        return false;
    }
    std::vector<int32_t> ids{CurrentItem().report->reportId};
    ids.insert(ids.end(), begin.extraIds.begin(), begin.extraIds.end());
    USTMouseTracker tracker(std::move(ids), begin.dragHelper, owner.owner, begin.repaintAtEnd);
    tracker.window = record.window ? record.window : tracker.window;
    const POINT start{record.x, record.y};
    const bool moved = tracker.Track(start, TrackAxis::WithShift);
    TM_ITEM_DRAG_END_DATA end(CurrentItem());
    end.result = moved;
    end.dragHelper = begin.dragHelper;
    end.startX = start.x, end.startY = start.y;
    end.curX = tracker.lastPoint.x, end.curY = tracker.lastPoint.y;
    owner.Send(&ScorvoTool::OnItemDragEnd, &end);
    RememberAltAtPress(true);
    if (HasCurrentItem()) {
        CurrentItem() = end.item;
        RefreshCurrentItem();
    }
    HighlightCurrentItem(true);
    return moved;
}

bool NudgeCurrentItem(int32_t key) {
    HighlightCurrentItem(false);
    if (!HasCurrentItem())
        return false;
    ReportTableZoom zoom;
    bool answer = false;
    {
        Delegation owner(GetItemOwnerToolID(CurrentItem()));
        TM_ITEM_NUDGE_DATA nudge(key, CurrentItem());
        answer = owner.Send(&ScorvoTool::OnItemNudge, &nudge);
        if (HasCurrentItem())
            CurrentItem() = nudge.item;
    }
    RefreshCurrentItem();
    HighlightCurrentItem(true);
    return answer;
}

// ---------------------------------------------------------------------------------------------------------------
// USTMouseTracker

USTMouseTracker::USTMouseTracker(std::vector<int32_t> ids, ScvDragHelper* helper, int owner, bool repaint)
    : ScvObjectDragger(std::move(ids)), dragHelper(helper), ownerId(owner) {
    repaintAtEnd = repaint;
}

bool USTMouseTracker::OnBeginTrack() {
    HighlightCurrentItem(false);
    if (!ScvObjectDragger::OnBeginTrack())
        return false;
    if (!dragHelper)
        return true;
    const bool answer = WorkCopy() && dragHelper->BeginDrag(*WorkCopy(), startPoint);
    SetDragRects(dragHelper->rects);
    RedrawFeedback();
    return answer;
}

bool USTMouseTracker::OnMove() {
    ScvObjectDragger::OnMove();
    if (!HasCurrentItem())
        return false;
    TM_ITEM_DRAG_DATA drag(CurrentItem());
    drag.tracker = this;
    drag.startX = startPoint.x, drag.startY = startPoint.y;
    drag.window = window;
    drag.lastX = lastPoint.x, drag.lastY = lastPoint.y;
    drag.curX = currentPoint.x, drag.curY = currentPoint.y;
    drag.deviceDX = currentPoint.x - startPoint.x, drag.deviceDY = currentPoint.y - startPoint.y;
    PageOffsets(startPoint, currentPoint, drag.pageDX, drag.pageDY, drag.subDX, drag.subDY);
    drag.clientRect = clientRect;
    drag.dragHelper = dragHelper;
    drag.moveCount = moveCount;
    ScorvoTool& owner = GetToolTable().GetTool(ownerId);
    const bool answer = owner.CanReceiveMessages(false, false) && owner.OnItemDrag(&drag);
    if (dragHelper && WorkCopy()) {
        dragHelper->Move(*WorkCopy(), drag.deviceDX, drag.deviceDY);
        SetDragRects(dragHelper->rects);
        RedrawFeedback();
    }
    return answer;
}

bool USTMouseTracker::OnEndTrack() {
    const bool answer = !dragHelper || dragHelper->EndDrag(startPoint, currentPoint, moved);
    ScvObjectDragger::OnEndTrack();
    return answer;
}

// ---------------------------------------------------------------------------------------------------------------
// SelectionTool

// While a temporary tool stands in, the selection tool's own item clean-ups are skipped.
bool SelectionTool::OnSuspend() {
    EditSelectTool::OnSuspend();
    State().delegate = kCmdSelectionTool;
    return true;
}

bool SelectionTool::OnResume() {
    EditSelectTool::OnResume();
    State().delegate = 0;
    return true;
}

// Playback draws over the page: the item's highlight is off meanwhile.
bool SelectionTool::OnPlaybackStart() {
    HighlightCurrentItem(false);
    return true;
}

bool SelectionTool::OnPlaybackStop() {
    HighlightCurrentItem(true);
    return true;
}

bool SelectionTool::Activate(int mode) {
    // The shared activation of the region tools may refuse; the selection tool is active all the same.
    EditSelectTool::Activate(mode);
    return true;
}

bool SelectionTool::Deactivate(int mode) {
    const bool answer = EditSelectTool::Deactivate(mode);
    HighlightCurrentItem(false);
    if (State().delegate == 0)
        ClearSelectionHitList();
    return answer;
}

bool SelectionTool::OnMouseDown(TM_MOUSECLICK_DATA* record) {
    if (ScorvoTool* owner = ForwardingDelegate())
        return owner->CanReceiveMessages(false, false) && owner->OnMouseDown(record);
    if (!record)
        return false;
    const POINT point{record->x, record->y};
    const bool inRegion = HasMeasureSelection() && PointInCurrentRegion(GetCurrentRegion(false), point);
    if (record->doubleClick) {
        // An item that its owner could not take leaves the double-click to nothing else; otherwise a double-click
        // that opened no item widens the measure selection a step.
        bool switchTool = true;
        if (!inRegion && HasCurrentItem()) {
            HitList_Item item = CurrentItem();
            if (OpenItem(item, switchTool))
                return true;
        }
        if (!switchTool)
            return false;
        POINT at = point;
        return WidenSelectionAtPoint(&at);
    }
    if (!ClickSelectsItems(*record, inRegion))
        return EditSelectTool::OnMouseDown(record);
    bool first = false, ctrlClicked = false;
    if (!CurrentItemContainsPoint(point))
        first = SelectItemAtPoint(*record, false, &ctrlClicked);
    bool answer = first;
    if (CurrentItemContainsPoint(point) && !ctrlClicked)
        answer = DragCurrentItem(*record);
    // A click without a drag on the current item steps to the next item under the point.
    if (!answer && !first)
        answer = SelectItemAtPoint(*record, false, nullptr);
    if (!answer && !first) {
        HighlightCurrentItem(false);
        ClearSelectionHitList();
        return EditSelectTool::OnMouseDown(record);
    }
    return answer;
}

bool SelectionTool::OnKeyDown(TM_KEYDOWN_DATA* record) {
    if (ScorvoTool* owner = ForwardingDelegate())
        return owner->CanReceiveMessages(false, false) && owner->OnKeyDown(record);
    if (!record)
        return false;
    const int32_t key = record->key;
    const int32_t count = State().hits.GetSize();
    if (key == '=' || key == (kVirtualKeyMark | VK_ADD) || key == (kVirtualKeyMark | VK_SUBTRACT)) {
        if (HasCurrentItem() && count > 1) {
            HighlightCurrentItem(false);
            const int32_t step = key == (kVirtualKeyMark | VK_SUBTRACT) ? count - 1 : 1;
            State().current = (State().current + step) % count;
            HighlightCurrentItem(true);
        }
        return true;
    }
    // With a measure selection the remaining keys act on the selected measures.
    if (HasMeasureSelection())
        return EditSelectTool::OnKeyDown(record);
    if (key == (kVirtualKeyMark | VK_BACK) || key == (kVirtualKeyMark | VK_DELETE)) {
        if (HasCurrentItem()) {
            const bool backspace = key == (kVirtualKeyMark | VK_BACK);
            HighlightCurrentItem(false);
            HitList_Item item = CurrentItem();
            {
                Delegation owner(GetItemOwnerToolID(item));
                owner.Send(backspace ? &ScorvoTool::OnItemBackspace : &ScorvoTool::OnItemDelete, &item);
            }
            RefreshCurrentItem();
            if (backspace)
                HighlightCurrentItem(true);
        }
        return true;
    }
    if (key == (kVirtualKeyMark | VK_RETURN)) {
        if (HasCurrentItem()) {
            HitList_Item item = CurrentItem();
            bool switchTool = true;
            OpenItem(item, switchTool);
        }
        return true;
    }
    if (IsArrowKey(key)) {
        if (record->shift)
            return true;
        if (NudgeCurrentItem(key))
            return true;
    }
    return EditSelectTool::OnKeyDown(record);
}

bool SelectionTool::OnLayerChanged(int16_t) {
    if (HasCurrentItem() && (dynamic_cast<const ENTREPORT*>(CurrentItem().report.get()) || CurrentItem().entryReport)) {
        HighlightCurrentItem(false);
        ClearSelectionHitList();
    }
    return true;
}

// The page view that still shows the hit list's page keeps the selected item.
bool SelectionTool::OnViewScrolled(bool) {
    const ScoreView* view = GetCurrentViewState();
    if (view && view->viewMode == ViewMode::Page && GetCurrentReportTable().page == State().hitListPage)
        return true;
    HighlightCurrentItem(false);
    ClearSelectionHitList();
    return true;
}

bool SelectionTool::OnItemNudge(TM_DATA*) {
    return false;
}

bool SelectionTool::OnItemContextCommand(void*) {
    return false;
}

bool SelectionTool::OnItemDelete(HitList_Item*) {
    return false;
}

bool SelectionTool::OnBeginViewUpdate(int value) {
    EditSelectTool::OnBeginViewUpdate(value);
    return true;
}

bool SelectionTool::OnEndViewUpdate() {
    if (State().delegate == 0) {
        RefreshCurrentItem();
        // The paint drew the attachment lines already.
        HighlightCurrentItem(true, false);
    }
    EditSelectTool::OnEndViewUpdate();
    return true;
}

bool SelectionTool::OnUndoCommandDone(void*) {
    RefreshCurrentItem();
    HighlightCurrentItem(true);
    return true;
}

bool SelectionTool::OnRedoCommandDone(void*) {
    return OnUndoCommandDone(nullptr);
}

// With Ctrl held, the item under the pointer is offered to its owner (which typically sets its cursor); the hit list
// and the current item stay as they were. Otherwise the pointer is the standard arrow.
bool SelectionTool::OnMouseMove(POINT* point) {
    if (!point)
        return false;
    if (QueryKeyState(KeyStateKind::Ctrl) && State().delegate == 0) {
        HitList saved = State().hits;
        State().hits.SetSize(0);
        bool handled = false;
        if (BuildHitListAtPoint(point->x, point->y)) {
            HitList_Item item = State().hits[NextHitIndex(nullptr)];
            Delegation owner(GetItemOwnerToolID(item));
            handled = owner.Send(&ScorvoTool::OnItemMouseMove, &item);
        }
        State().hits = std::move(saved);
        if (handled)
            return true;
    }
    if (ToolHost* host = GetToolHost())
        host->SetViewCursor(host->ActiveScoreView(), LoadCursorW(nullptr, IDC_ARROW));
    return true;
}

// A right click on music selects what lies under it (a measure inside the selection keeps the selection) and asks
// for the context menu; elsewhere the click goes on to the hand grabber.
bool SelectionTool::OnRightMouseDown(TM_MOUSECLICK_DATA* record) {
    if (ScorvoTool* owner = ForwardingDelegate())
        return owner->CanReceiveMessages(false, false) && owner->OnRightMouseDown(record);
    if (!record || record->doubleClick)
        return false;
    const POINT point{record->x, record->y};
    State().lastRightDown = point;
    IMTRACKER frame;
    if (FindReportAtPoint(point, &frame, 0, {.withBeatStaff = true, .withSpecial = true}) >= 0) {
        if (!ScvRegion(GetCurrentRegion(false))
                 .ContainsStaffAndMeasure(static_cast<int16_t>(frame.staff), frame.measure))
            SelectItemAtPoint(*record, true, nullptr);
        return true;
    }
    if (!CurrentItemContainsPoint(point))
        SelectItemAtPoint(*record, true, nullptr);
    return CurrentItemContainsPoint(point);
}

// The context menu of the item under the pointer (or of the current item when asked for from the keyboard) comes from
// the item's owner, activated for it; the owner then carries out the command chosen.
bool SelectionTool::OnContextMenu(TM_MOUSECLICK_DATA* record) {
    if (ScorvoTool* owner = ForwardingDelegate())
        return owner->CanReceiveMessages(false, false) && owner->OnContextMenu(record);
    if (!record)
        return false;
    const POINT point{record->x, record->y};
    if (!record->keyboardMenu && (point.x != State().lastRightDown.x || point.y != State().lastRightDown.y))
        return true;
    const bool inRegion = HasMeasureSelection() && PointInCurrentRegion(GetCurrentRegion(false), point);
    bool answer = false;
    if (!record->keyboardMenu && !record->doubleClick && !CurrentItemContainsPoint(point) && !inRegion)
        answer = SelectItemAtPoint(*record, true, nullptr);
    POINT menuPoint = point;
    bool hit = false;
    if (record->keyboardMenu && HasCurrentItem()) {
        ReportTableZoom zoom;
        const RECT r = ReportRectToWindow(CurrentItem().report->GetHiResRect(true));
        menuPoint = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        hit = true;
    } else {
        hit = CurrentItemContainsPoint(point);
    }
    HitList_Item item;
    IMTRACKER special;
    if (hit) {
        item = CurrentItem();
    } else if (IsOnSpecialStaffMeasure(point, special)) {
        item = HitList_Item(special);
    } else {
        // The measure selection's own menu belongs to the region tools.
        return answer;
    }
    Delegation owner(GetItemOwnerToolID(item));
    if (owner.owner == 0)
        return false;
    TM_ITEM_CONTEXTMENU_DISPLAY_DATA display(item, record->window, menuPoint);
    answer = owner.Send(&ScorvoTool::OnItemContextMenu, &display);
    if (!answer || display.command == kNoMenuCommand || display.command == 0)
        return answer;
    TM_ITEM_CONTEXTMENU_COMMAND_DATA command(item, display.command, menuPoint);
    HighlightCurrentItem(false);
    if (display.switchTool) {
        // The owner asked to carry out the command as the current tool.
        owner.End();
        bool switchTool = true;
        if (hit)
            OpenItem(item, switchTool);
        State().current = -1;
        if (owner.tool.CanReceiveMessages(false, false))
            owner.tool.OnItemContextCommand(&command);
        return answer;
    }
    owner.Send(&ScorvoTool::OnItemContextCommand, &command);
    if (HasCurrentItem() && IsStaffMeasureItem(CurrentItem()))
        ClearSelectionHitList();
    RefreshCurrentItem();
    HighlightCurrentItem(true);
    return answer;
}

// The tool is this folder's, installed in its row of the tool table at start-up.
const ToolRegistration<SelectionTool> selectionToolRegistration(kCmdSelectionTool, kCmdSelectionTool);
