// The repeat tool: every repeat element drawn in the score view carries handles; the user selects them, drags or
// nudges them, deletes or resets them, opens an element's editor by double-clicking its handle, places a new element
// by double-clicking empty space, and runs the repeat commands over the selected measures from the tool menu and the
// context menus.

#include "Scv/Measures/RepeatTool.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Notation/Measures/RepeatBarlines.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/HitListItem.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/FrameLookups.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Measures/MeasureHandles.h"
#include "Scv/Measures/RepeatDialogs.h"
#include "Scv/Measures/RepeatElements.h"
#include "Scv/Measures/RepeatHandles.h"
#include "Scv/Measures/RepeatMenus.h"
#include "Scv/Measures/RepeatOptionsDialog.h"
#include "Scv/Selection/MeasureSelection.h"
#include "Scv/Text/TextReportDialog.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/MeasureCursor.h"
#include "Scv/Tools/Metatools.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolProcedures.h"
#include "Scv/Tools/ToolTable.h"
#include "Scv/Tools/TrackMouse.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"

#include <algorithm>
#include <vector>

namespace {

// Sub-menus of the context-menu resource.
constexpr int kEndingMenu = 54, kBackwardMenu = 55, kTextRepeatMenu = 56, kForwardMenu = 57, kRegionMenu = 58;

constexpr int32_t kBackspaceKey = kVirtualKeyMark | VK_BACK;
constexpr int32_t kEnterKey = kVirtualKeyMark | VK_RETURN;
constexpr int32_t kDeleteKey = kVirtualKeyMark | VK_DELETE;

// Null when there is no handle list or no handle under the point. Handle positions are relative to
// the drawing's origin, so the origin goes along with the client point.
SELECTIONS* RepeatHandleAt(POINT point) {
    SelectionHandleList* list = GetHandleList();
    return list ? list->FindHandleAtPoint(point, GetCurrentReportTable().DrawOrigin(), true) : nullptr;
}

bool AnyHandleSelected() {
    SelectionHandleList* list = GetHandleList();
    return list && list->CountHandles(0, true) > 0;
}

// Reset inside its own edit; the views follow a change.
bool RunReset(bool (*reset)()) {
    // The reset passed in works either on the selected handles or on the region, and its result
    // decides whether the views follow. The edit is closed on both outcomes, and the handles are
    // rebuilt even when nothing changed.
    StartEditTransaction(LibraryString::ResetRepeatsCaption);
    const bool changed = reset();
    EndEditTransaction(changed, true);
    if (changed)
        FollowRepeatEdit();
    RebuildRepeatHandles(true);
    return changed;
}

bool RunClear() {
    // Tested before the edit starts, so an empty region opens none.
    if (IsCurrentRegionEmpty())
        return false;
    StartEditTransaction(LibraryString::DeleteRepeatsCaption);
    const bool changed = ClearRegionRepeats();
    EndEditTransaction(changed, true);
    if (changed)
        FollowRepeatEdit();
    return changed;
}

// Makes one of the two menu choices the document's default and then applies it to the elements.
// The return value tells only whether elements changed; a change of the option alone still saves
// the options and counts for the edit, but returns false.
bool SetShowOnDefault(bool topStaffOnly) {
    StartEditTransaction(LibraryString::RepeatShowOnCaption);
    DOCOPTIONBLOCK& o = GetDocOptions();
    // Worked out before the two writes below, which would hide the difference. A staff list counts
    // too: with the top-staff flag off and a list set, choosing every staff is a change although
    // the flag stays off.
    const bool optionChanged = o.repeatTopStaffOnly != topStaffOnly || o.repeatStaffList != 0;
    o.repeatTopStaffOnly = topStaffOnly;
    o.repeatStaffList = 0;
    // The default is the document's: saved with it, and undone with the edit.
    if (optionChanged)
        SaveDocumentOptions();
    // Runs after the new default is stored, and also when the option already had this value, so
    // choosing the checked item again still applies it to the elements.
    const bool changed = ApplyRepeatStaffDefault();
    EndEditTransaction(changed || optionChanged, true);
    if (changed)
        FollowRepeatEdit();
    return changed;
}

// The document's repeat options, with the tool switched off while their dialog is open.
void OpenRepeatOptions() {
    ToolHost* host = GetToolHost();
    ScorvoTool& tool = GetCurrentTool();
    // Deactivating clears the handles and activating builds them again. The second call must
    // follow however the dialog ends, or the tool would stay without handles; the views follow a
    // change only once the tool is back.
    tool.Deactivate(ToolMode::Temporary);
    const bool changed = RunRepeatOptionsDialog(host ? host->MainWindow() : nullptr);
    tool.Activate(ToolMode::Temporary);
    if (changed)
        FollowRepeatEdit();
}

// The staff-measure report under a client point, -1 when none.
int32_t ReportAt(POINT point) {
    // The last hit is accepted only when the second search, given that index, finds the same
    // report; a point that meets no staff-measure gives -1.
    const int32_t last = LastHitIndex(point, false, false);
    return last >= 0 && FindReportAtPoint(point, nullptr, last) == last ? last : -1;
}

void DragSelectedHandles(const TM_MOUSECLICK_DATA& record) {
    std::vector<int32_t> ids;
    // The ids name the drawn items to lift off the page, without the per-staff ones. Which records
    // move is decided by the selected handles, not by this list.
    CollectRepeatReportIds(ids, false);
    // Barlines are not dragged: they stay on the page while the rest lifts off.
    std::vector<int32_t> barlines;
    for (const Repeat_Object& r : GetCurrentReportTable().repeats)
        if (r.kind == RepeatReportKind::ForwardBarline || r.kind == RepeatReportKind::BackwardBarline)
            barlines.push_back(r.reportId);
    std::erase_if(ids, [&](int32_t id) { return std::find(barlines.begin(), barlines.end(), id) != barlines.end(); });
    // A lone forward or backward barline handle ends here without a drag. A barline selected
    // together with other handles passes, its id already taken out above.
    if (!IsNotLoneRepeatBarlineSelection())
        return;
    RepeatDragger dragger(std::move(ids));
    dragger.Track(POINT{record.x, record.y}, TrackAxis::WithShift);
}

bool RepeatMeasureHasEnding(int16_t measure) {
    MSPEC spec;
    // A measure whose record does not load counts as having no ending.
    return spec.Load(measure) && (spec.meflag & MeasureRepeatFlag::Ending);
}

// What the handles were last placed by: the drawing's units, origin and page height, and its staff-measures.
struct DrawingMark {
    // The comparison is member by member, so a change in one value is enough for a rebuild. Of the
    // staff-measures only the number is kept; a redraw that leaves all these values alone is
    // covered by OnEndRedraw, which rebuilds without asking the mark.
    int16_t zoom = 0;
    float unitsX = 0, unitsY = 0;
    int32_t originX = 0, originY = 0, pageHeight = 0;
    size_t reports = 0;
    bool operator==(const DrawingMark&) const = default;
};
DrawingMark lastDrawing;
// A cleared mark has zero units and no staff-measures, so it differs from a real drawing and the
// next check builds the handles again.
const GlobalReset lastDrawingReset([] { lastDrawing = DrawingMark{}; });

// Rebuilds the handles only when the drawing's placing differs from the one last seen. It runs on
// every mouse move, before clicks and after page drawing, so the unchanged case has to stay cheap.
void FollowViewDrawing() {
    const IMTReportTable& t = GetCurrentReportTable();
    ToolHost* host = GetToolHost();
    const DrawingMark now{host ? host->CurrentZoom() : int16_t{0},
                          t.unitsPerDeviceX,
                          t.unitsPerDeviceY,
                          t.drawOriginX,
                          t.drawOriginY,
                          t.drawPageHeight,
                          t.reports.size()};
    if (now == lastDrawing)
        return;
    // Stored before the rebuild: should showing the handles lead to another page drawing, the call
    // from OnPageDrawEnd finds an equal mark and returns at once.
    lastDrawing = now;
    if (RebuildRepeatHandles(false))
        ShowRepeatHandles();
}

// The element chosen for the key's metatool (starting from the one it holds) becomes that metatool's only; the
// other metatools that held it let it go.
void DefineRepeatMetatool(int16_t key) {
    METAREPEAT meta;
    // A key without a metatool starts the choice at the forward repeat. Zero means no element was
    // chosen, and then no metatool is touched.
    const int16_t element = ChooseRepeatElement(meta.Load(key) ? meta.element : RepeatElement::Forward);
    if (element == 0)
        return;
    // The key being defined may itself hold the element and be deleted here, so the save has to
    // come after the loop. If keys 3 and 5 hold the chosen element and 5 is being defined, both go
    // and 5 is written anew.
    for (int16_t other = METAREPEAT::Find(element, 0, true); other != 0; other = METAREPEAT::Find(element, other, true))
        METAREPEAT::Delete(other);
    meta.element = element;
    meta.Save(key);
}

template <typename Record> Record* RepeatRecordOf(void* data) {
    // The pointer must have been a TM_DATA pointer when it became void, since the static cast
    // cannot check that. The dynamic cast then gives null for a record of another type, and for
    // null.
    return dynamic_cast<Record*>(static_cast<TM_DATA*>(data));
}

} // namespace

int32_t TrackRepeatMenu(HWND window, POINT point, int subMenu, const RepeatMenuState& state) {
    // The callback adjusts the popup by command id, not by position, so the order of the items in
    // the resource does not matter here.
    return TrackContextSubmenu(window, point, subMenu, kNoMenuCommand, [&](HMENU popup) {
        for (int32_t grayed : {state.grayed, state.grayedToo})
            if (grayed)
                EnableMenuItem(popup, static_cast<UINT>(grayed), MF_BYCOMMAND | MF_GRAYED);
        if (state.checked)
            CheckMenuItem(popup, static_cast<UINT>(state.checked), MF_BYCOMMAND | MF_CHECKED);
    });
}

int32_t ShowRepeatItemMenu(const SELECTIONS& handle, HWND window, POINT point) {
    int subMenu = 0;
    switch (handle.kind) {
    case RepeatHandleKind::Ending:
        subMenu = kEndingMenu;
        break;
    case RepeatHandleKind::Backward:
        subMenu = kBackwardMenu;
        break;
    case RepeatHandleKind::TextRepeat:
        subMenu = kTextRepeatMenu;
        break;
    case RepeatHandleKind::Forward:
        subMenu = kForwardMenu;
        break;
    default:
        // A handle of another kind has no menu; the answer is the same as for a menu closed
        // without a choice.
        return kNoMenuCommand;
    }
    // A backward repeat without its bracket has no per-staff positions to switch.
    const bool grayIndividual =
        handle.kind == RepeatHandleKind::Backward && !RepeatMeasureHasEnding(RepeatHandleMeasure(handle));
    // The same command carries the check mark, so for a backward repeat without an ending it is
    // shown grayed, and for an element already under individual positioning it is shown checked.
    const RepeatMenuState state{grayIndividual ? kCmdEndingIndividualPositions : 0, 0,
                                IsRepeatItemIndividual(handle) ? kCmdEndingIndividualPositions : 0};
    return TrackRepeatMenu(window, point, subMenu, state);
}

int32_t ShowRepeatRegionMenu(HWND window, POINT point) {
    bool firstHasEnding = false;
    const bool any = RegionHasRepeats(&firstHasEnding);
    // Both gray slots can be in use at once: a region without repeats loses Delete, and Reset goes
    // whenever the ending flag comes back false, even where Delete is still offered.
    const RepeatMenuState state{any ? 0 : kCmdRepeatItemDelete, firstHasEnding ? 0 : kCmdRepeatItemReset, 0};
    return TrackRepeatMenu(window, point, kRegionMenu, state);
}

// The handle itself serves only the editor and the individual-positions switch. Delete and reset
// take no handle and work on the selection, so the handle has to be selected before this is
// called.
bool DoRepeatItemCommand(SELECTIONS& handle, int32_t command) {
    switch (command) {
    case kCmdRepeatItemEdit:
    case kCmdRepeatItemEditAlternative:
        return EditRepeatItem(handle);
    case kCmdRepeatItemDelete:
        return DeleteSelectedRepeats();
    case kCmdRepeatItemReset:
        return RunReset(ResetSelectedRepeats);
    case kCmdEndingIndividualPositions:
        // The new state is the opposite of this handle's own, so in a mixed selection the handle
        // the menu was opened on decides the direction.
        return SetRepeatIndividualPositions(!IsRepeatItemIndividual(handle));
    default:
        return false;
    }
}

// True means the command was recognized and passed on, not that anything changed: the results of
// clearing and resetting are ignored.
bool DoRepeatRegionCommand(int32_t command) {
    if (IsCurrentRegionEmpty())
        return false;
    switch (command) {
    case kCmdForwardRepeatOrBandTitle:
        CreateForwardRepeat();
        return true;
    case kCmdRepeatsCreateBackwardRepeat:
        CreateBackwardRepeat();
        return true;
    // The delete and reset ids are shared with the item menu. Here they work on the region's
    // repeats, in DoRepeatItemCommand on the selected handles.
    case kCmdRepeatItemDelete:
        RunClear();
        return true;
    case kCmdRepeatsCreateSimpleRepeat:
        CreateSimpleRepeat();
        return true;
    case kCmdEndingPairOrIndependentEndHeights:
        CreateEndingPair();
        return true;
    case kCmdRepeatsPlaceEnding:
        PlaceEndingOnRegion();
        return true;
    case kCmdRepeatsPlaceRepeat:
        PlaceRepeatOnRegion();
        return true;
    case kCmdRepeatItemReset:
        RunReset(ResetRegionRepeats);
        return true;
    case kCmdRepeatsAlignRepeats:
        AlignRegionRepeats();
        return true;
    default:
        return false;
    }
}

bool RepeatMenuItemState(int commandId, bool& enabled, int& checked) {
    checked = -1;
    const DOCOPTIONBLOCK& o = GetDocOptions();
    switch (commandId) {
    case kCmdRepeatNewRepeatsOnTheTopStaffOnly:
        enabled = true;
        checked = o.repeatTopStaffOnly ? 1 : 0;
        return true;
    case kCmdRepeatNewRepeatsOnEveryStaff:
        enabled = true;
        // With a staff list set and the top-staff flag off, neither of the two items is checked.
        checked = !o.repeatTopStaffOnly && o.repeatStaffList == 0 ? 1 : 0;
        return true;
    case kCmdRepeatShowThePlaybackOrder:
    case kCmdRepeatRepeatOptions:
        enabled = true;
        return true;
    default:
        // The region commands are recognized by range, so their ids must stay consecutive from the
        // simple repeat to the clear command. A new one numbered outside the range would not get
        // its state here.
        if (commandId >= kCmdRepeatCreateSimpleRepeat && commandId <= kCmdRepeatClearRepeats) {
            enabled = !IsCurrentRegionEmpty();
            return true;
        }
        return false;
    }
}

namespace {
// The tool manager asks it for the tool's menu.
const ToolMenuStateRegistration repeatMenuState(kCmdRepeatTool, &RepeatMenuItemState);
} // namespace

// The lock state must be set before the rebuild, because it is applied to handles as they are
// created.
bool RepeatTool::Activate(int mode) {
    EditSelectTool::Activate(mode);
    delegated = mode == ToolMode::Delegation;
    SetRepeatHandlesDelegated(delegated);
    ClearCurrentIMTReport();
    RebuildRepeatHandles(true);
    return true;
}

bool RepeatTool::Deactivate(int mode) {
    EditSelectTool::Deactivate(mode);
    // The list is emptied first and then shown, so the view is refreshed without the handles. The
    // delegation lock is lifted as well, so it does not carry over to the next activation.
    if (SelectionHandleList* list = GetHandleList())
        list->ClearHandles();
    ShowRepeatHandles();
    SetRepeatHandlesDelegated(false);
    ResetMeasureCursor();
    return true;
}

bool RepeatTool::OnViewScrolled(bool) {
    // The old handles are dropped rather than shifted; the next page drawing or the end of the
    // repaint builds them at their new places.
    if (SelectionHandleList* list = GetHandleList())
        list->ClearHandles();
    ShowRepeatHandles();
    return true;
}

// After every painting of the view: the handles follow the drawing, and the view is painted again only when one
// of them moved, so that painting does not call for painting without end.
bool RepeatTool::OnEndRedraw() {
    if (RebuildRepeatHandles(false))
        ShowRepeatHandles();
    return true;
}

// A page drawn (at a new zoom, after a scroll or an edit) gave new reports: the handles follow them before the
// overlays that show them are painted.
bool RepeatTool::OnPageDrawEnd(int) {
    FollowViewDrawing();
    return false;
}

// The view drawn at another zoom or place since the handles were built (the tool is not told of every painting):
// they follow before the pointer meets them.
bool RepeatTool::OnMouseMove(POINT* point) {
    FollowViewDrawing();
    if (point)
        TrackMeasureCursor(*point, GetHandleList(), false, false);
    return false;
}

// Sorts a press into three cases: on a handle it selects and drags, or edits on a double click; a
// double click elsewhere places a new element; any other press goes to the region selection of the
// base tool.
bool RepeatTool::OnMouseDown(TM_MOUSECLICK_DATA* record) {
    if (!record)
        return false;
    // Must come before the hit test, which would otherwise compare the point with handle places
    // from an earlier zoom or origin.
    FollowViewDrawing();
    const POINT point{record->x, record->y};
    SelectionHandleList* list = GetHandleList();
    if (SELECTIONS* handle = RepeatHandleAt(point)) {
        if (record->doubleClick) {
            EditRepeatItem(*handle);
        } else {
            // A plain press on a handle that is already selected leaves the selection alone, so a
            // group of handles can be dragged by one of them.
            if (record->shift)
                list->SelectHandle(*handle, true);
            else if (!handle->selected)
                list->SelectHandle(*handle, false);
            SelectTwinRepeatHandles(*handle);
            ShowRepeatHandles();
            // The press may leave nothing selected, for example when Shift takes the last handle
            // out of the selection; then there is nothing to drag.
            if (AnyHandleSelected())
                DragSelectedHandles(*record);
        }
        ShowRepeatHandles();
        return true;
    }
    if (record->doubleClick) {
        if (!record->shift && list)
            list->DeselectAllHandles();
        if (const int32_t report = ReportAt(point); report >= 0) {
            int16_t first = 0, last = 0;
            // A selected region decides the measures even when the click lies outside it: with
            // measures 5 to 8 selected, a double click in measure 12 passes 5 and 8. Without a
            // region both ends are the clicked measure.
            if (!IsCurrentRegionEmpty()) {
                const SCVREGION region = GetCurrentRegion(false);
                first = region.start.meas, last = region.end.meas;
            } else {
                first = last = GetIMTReportAt(report)->measure;
            }
            PlaceRepeatAtClick(report, first, last, point, GetClickMetatoolKey(*record));
        }
        ShowRepeatHandles();
        return true;
    }
    // The base tool handles the press first; the handles are then deselected unless Shift is held,
    // so a new region normally starts with no handle selected. Backspace and Delete depend on
    // telling the two selections apart.
    EditSelectTool::OnMouseDown(record);
    if (list && !record->shift)
        list->DeselectAllHandles();
    ShowRepeatHandles();
    return true;
}

// The order of the tests matters: a metatool definition is taken first, so its key is not read as
// an editing key. What no test takes goes to the base tool.
bool RepeatTool::OnKeyDown(TM_KEYDOWN_DATA* record) {
    if (!record)
        return false;
    const int32_t key = record->key;
    const bool regionEmpty = IsCurrentRegionEmpty();
    if (IsMetatoolDefinitionPress(*record)) {
        DefineRepeatMetatool(GetMetatoolKeyOfPress(*record, true));
        return true;
    }
    // Backspace and Delete reach the selected handles only while the region is empty; with
    // measures selected they are left to the base tool.
    if (key == kBackspaceKey && AnyHandleSelected() && regionEmpty) {
        RunReset(ResetSelectedRepeats);
        return true;
    }
    if (key == kEnterKey) {
        PlaceRepeatOnRegion();
        ShowRepeatHandles();
        return true;
    }
    // An arrow key without Shift ends here even when no handle is selected; with Shift it goes on
    // to the base tool.
    if (IsNudgeKey(key) && !record->shift) {
        NudgeSelectedRepeats(key);
        return true;
    }
    if (key == kDeleteKey && AnyHandleSelected() && regionEmpty) {
        DeleteSelectedRepeats();
        return true;
    }
    const bool handled = EditSelectTool::OnKeyDown(record);
    // A key the base tool handled may have changed the measures or the selection, so the handles
    // are rebuilt to match.
    if (handled)
        RebuildRepeatHandles(true);
    return handled;
}

bool RepeatTool::OnMenuCommand(TM_MENU_DATA* record) {
    // A null record is treated as command 0 and falls through to the base tool.
    switch (record ? record->commandId : 0) {
    case kCmdRepeatCreateSimpleRepeat:
        CreateSimpleRepeat();
        return true;
    case kCmdRepeatCreateFirstAndSecondEndings:
        CreateEndingPair();
        return true;
    case kCmdRepeatPlaceEnding:
        PlaceEndingOnRegion();
        return true;
    case kCmdRepeatCreateForwardRepeat:
        CreateForwardRepeat();
        return true;
    case kCmdRepeatCreateBackwardRepeat:
        CreateBackwardRepeat();
        return true;
    case kCmdRepeatAlignRepeats:
        AlignRegionRepeats();
        return true;
    case kCmdRepeatResetRepeats:
        RunReset(ResetRegionRepeats);
        return true;
    case kCmdRepeatClearRepeats:
        RunClear();
        return true;
    case kCmdRepeatNewRepeatsOnTheTopStaffOnly:
    case kCmdRepeatNewRepeatsOnEveryStaff:
        // The two items share one handler; the id that came in gives the flag, true for the top
        // staff only.
        SetShowOnDefault(record->commandId == kCmdRepeatNewRepeatsOnTheTopStaffOnly);
        return true;
    case kCmdRepeatShowThePlaybackOrder:
        ShowPlaybackOrderReport();
        return true;
    case kCmdRepeatRepeatOptions:
        OpenRepeatOptions();
        return true;
    default:
        return EditSelectTool::OnMenuCommand(record);
    }
}

bool RepeatTool::OnRightMouseDown(TM_MOUSECLICK_DATA* record) {
    // A right press on a handle is taken here, so the base tool does not act on it. The menu
    // itself is opened in OnContextMenu.
    if (record && RepeatHandleAt(POINT{record->x, record->y}))
        return true;
    return EditSelectTool::OnRightMouseDown(record);
}

bool RepeatTool::OnContextMenu(TM_MOUSECLICK_DATA* record) {
    if (!record)
        return false;
    FollowViewDrawing();
    POINT point{record->x, record->y};
    SELECTIONS* handle = nullptr;
    if (record->keyboardMenu) {
        // A menu asked for from the keyboard has no useful pointer position, so it opens at the
        // first selected handle. Handle places are relative to the drawing's origin: a handle at
        // (40, 30) with the origin at (100, -20) opens it at (140, 10).
        handle = FirstSelectedHandle();
        if (handle) {
            const POINT origin = GetCurrentReportTable().DrawOrigin();
            point = POINT{handle->x + origin.x, handle->y + origin.y};
        }
    } else if ((handle = RepeatHandleAt(point)) != nullptr) {
        // Only adds the handle to the selection. Others stay selected, so delete and reset from
        // this menu cover them too.
        handle->selected = true;
        ShowRepeatHandles();
    }
    if (handle) {
        // A copy, because commands such as reset rebuild the handle list while the handle is still
        // in use.
        SELECTIONS chosen = *handle;
        const int32_t command = ShowRepeatItemMenu(chosen, record->window, point);
        DoRepeatItemCommand(chosen, command);
        ShowRepeatHandles();
        return true;
    }
    // Away from the handles the menu is the selection's, where the shared rule of the region tools allows one.
    if (!PrepareContextMenu(&point, record->keyboardMenu))
        return false;
    DoRepeatRegionCommand(ShowRepeatRegionMenu(record->window, point));
    return true;
}

bool RepeatTool::SelectReportedItem(HitList_Item* item) {
    return item && SelectRepeatHandleForReport(*item, false, nullptr);
}

bool RepeatTool::OnItemDragBegin(TM_DATA* data) {
    auto* record = dynamic_cast<TM_ITEM_DRAG_BEGIN_DATA*>(data);
    if (!record)
        return false;
    // The selection comes first, since the ids are collected from the selected handles. All
    // handles of the item are taken, so every part of it moves together.
    SelectRepeatHandleForReport(record->item, true, nullptr);
    CollectRepeatReportIds(record->extraIds, false);
    // Barlines do not move, so their drag is refused. An item whose report is missing or of
    // another type is refused as well.
    const auto* report = dynamic_cast<const Repeat_Object*>(record->item.report.get());
    if (!report || report->kind == RepeatReportKind::ForwardBarline ||
        report->kind == RepeatReportKind::BackwardBarline)
        return false;
    // The helper belongs to the record from here on and is deleted in OnItemDragEnd.
    record->dragHelper = new RepeatDragHelper();
    return true;
}

bool RepeatTool::OnItemDrag(TM_DATA* data) {
    // Only accepts the record; the moving is done by the helper made when the drag began.
    return dynamic_cast<TM_ITEM_DRAG_DATA*>(data) != nullptr;
}

bool RepeatTool::OnItemDragEnd(TM_DATA* data) {
    auto* record = dynamic_cast<TM_ITEM_DRAG_END_DATA*>(data);
    if (!record)
        return false;
    delete record->dragHelper;
    // Cleared after the delete, so the record keeps no dangling pointer and a second end would
    // delete only null.
    record->dragHelper = nullptr;
    return true;
}

bool RepeatTool::OnItemNudge(TM_DATA* data) {
    auto* record = dynamic_cast<TM_ITEM_NUDGE_DATA*>(data);
    if (!record)
        return false;
    // The nudge works on the selected handles, so the item's handles must be selected first.
    SelectRepeatHandleForReport(record->item, true, nullptr);
    return NudgeSelectedRepeats(record->key);
}

bool RepeatTool::OnItemDelete(HitList_Item* item) {
    if (!item)
        return false;
    SELECTIONS found;
    SelectRepeatHandleForReport(*item, false, &found);
    // The kind stays 0 when no handle matches the item. Without this test the command would delete
    // whatever was selected before.
    return found.kind != 0 && DeleteSelectedRepeats();
}

bool RepeatTool::OnItemContextMenu(void* data) {
    auto* record = RepeatRecordOf<TM_ITEM_CONTEXTMENU_DISPLAY_DATA>(data);
    if (!record)
        return false;
    SELECTIONS found;
    SelectRepeatHandleForReport(record->item, false, &found);
    // With no matching handle no menu is shown and the record gets the value for no choice, yet
    // the call still counts as handled.
    record->command =
        found.kind != 0 ? ShowRepeatItemMenu(found, record->window, POINT{record->x, record->y}) : kNoMenuCommand;
    return true;
}

bool RepeatTool::OnItemContextCommand(void* data) {
    auto* record = RepeatRecordOf<TM_ITEM_CONTEXTMENU_COMMAND_DATA>(data);
    if (!record)
        return false;
    // The command arrives in a call of its own after the menu, so the handle is looked up again
    // from the item instead of being kept between the two calls.
    SELECTIONS found;
    SelectRepeatHandleForReport(record->item, false, &found);
    return found.kind != 0 && DoRepeatItemCommand(found, record->command);
}

// The tool is this folder's, installed in its row of the tool table at start-up.
const ToolRegistration<RepeatTool> repeatToolRegistration(kCmdRepeatTool, kCmdRepeatTool);
