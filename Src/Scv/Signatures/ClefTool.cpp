// The clef tool: the clef of the selected measures changed through the Change Clef dialog (Enter, a double-click,
// the context menu), a clef metatool key applied to the selection or a clicked point, and the mid-measure clefs
// selected, dragged, nudged and deleted by their handles.

#include "Mensor/Edit/Entr/EntryOptions.h"
#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SignReports.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/FrameLookups.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/Durations.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Scv/Signatures/ClefChanges.h"
#include "Scv/Signatures/ClefHandles.h"
#include "Scv/Signatures/SignatureTools.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/Metatools.h"
#include "Scv/Tools/RegionFrames.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolTable.h"
#include "Scv/Tools/TrackMouse.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"

#include <algorithm>

namespace {

// The context menus: a measure's clef selected, a mid-measure clef selected, the selected measures.
constexpr int kMeasureClefMenu = 48, kMidMeasureClefMenu = 49, kRegionClefMenu = 50;
namespace ClefCommand {
// Menu commands count from 1 and clefs from 0: command 1 is clef 0, command 18 is clef 17.
inline constexpr int32_t FirstClef = 1, LastClef = 18;
} // namespace ClefCommand
// The clefs a metatool may hold.
constexpr int16_t kLastMetatoolClef = 7;
constexpr int32_t kNoReport = -1;

// The clef of a clef metatool; -1 when the metatool does not exist or holds another clef.
int16_t ClefOfMetatool(int16_t key) {
    // Clef 0 is a valid answer, so callers test for 0 or more, not for a nonzero value. A metatool
    // holding clef 7 is accepted, one holding clef 8 gives -1.
    METACLEF meta;
    if (!meta.Load(key))
        return -1;
    return meta.clef >= 0 && meta.clef <= kLastMetatoolClef ? meta.clef : int16_t{-1};
}

// The staff-measure under the client point: its report index (kNoReport when none) copied into the frame.
int32_t ClefFrameAt(POINT point, IMTRACKER& frame) {
    // The hit counts only if the search by point confirms the same report index. When the answer
    // is kNoReport, callers must not use the frame.
    const int32_t last = LastHitIndex(point, false, false);
    if (last < 0 || FindReportAtPoint(point, &frame, last) != last)
        return kNoReport;
    return last;
}

// A clef metatool clicked: a clef from the point until the next change, one undo step.
bool ApplyClefMetatoolAtPoint(POINT point, int16_t clef) {
    IMTRACKER frame;
    const int32_t report = ClefFrameAt(point, frame);
    if (report == kNoReport)
        return false;
    const auto staff = static_cast<int16_t>(frame.staff);
    if (StartEditTransaction(LibraryString::ClefMetatoolCaption) == 0)
        return false;
    // The change starts at the clicked position if the point resolves to music in the measure that
    // was hit. Otherwise the start stays 0 and the clef changes from the beginning of the measure.
    SCVMUSICPOINT music{};
    int32_t start = 0;
    if (MusicPointAtPoint(point, music, false) && music.meas == frame.measure)
        start = music.duraPos;
    const ScvRegion region(static_cast<int16_t>(frame.iuList), staff, frame.measure, start, staff, frame.measure,
                           kEndOfMeasure);
    // The region covers just the clicked measure, but the mode lets the change run on; the answer
    // is the measure where it stopped. That is how far the views need a redraw.
    const int16_t last = ApplyClefChange(region.region, ClefChangeMode::UntilNextChange, clef, 0,
                                         GetClefChangePercent(), false, kDefaultMidClefOffsetArg, 0);
    FinishClefEdit(frame.measure, frame.measure, 0);
    if (last != 0) {
        ClearClefHandles(false);
        UpdateViewsFromMeasure(frame.measure, last, staff);
        // Handles are placed from the drawn reports, so they are built after the views have been
        // updated.
        BuildClefHandles(true);
    }
    return true;
}

// A clef metatool key with measures selected: their clef changes, one undo step.
bool ApplyClefMetatoolToRegion(int16_t clef) {
    const SCVREGION region = GetCurrentRegion(false);
    if (StartEditTransaction(LibraryString::ClefMetatoolCaption) == 0)
        return false;
    int displayMode = kClefNormal;
    int16_t percent = GetClefChangePercent();
    bool flag = false;
    // A region that starts at a measure's beginning replaces the clef in the holder, so that
    // clef's display mode, size and flag are kept. A region that starts inside a measure creates a
    // new clef with the defaults above.
    if (region.start.duraPos == 0) {
        const int16_t staff =
            SlotToInst(static_cast<uint16_t>(region.start.iuList), region.start.iuSlot, kIUPlainStaff);
        GFHOLD holder;
        holder.Load(staff, region.start.meas);
        displayMode = holder.GetClefDisplayMode();
        percent = static_cast<int16_t>(holder.data.clefPercent);
        flag = (holder.data.flag & HolderFlag::ClefChange) != 0;
    }
    ApplyClefChange(region, ClefChangeMode::RegionOnly, clef, displayMode, percent, flag, kDefaultMidClefOffsetArg, 0);
    // By convention a clef change at the start of a measure is engraved before the barline, in the
    // measure before. A region from the start of measure 5 is therefore respaced from measure 4;
    // one starting inside measure 5, or in measure 1, from its own measure.
    const int16_t from = region.start.duraPos == 0 && region.start.meas > 1
                             ? static_cast<int16_t>(region.start.meas - 1)
                             : region.start.meas;
    FinishClefEdit(from, region.end.meas, 0);
    UpdateScoreViews(ViewUpdateHint::Layout);
    ClearClefHandles(false);
    BuildClefHandles(true);
    return true;
}

// Follows the mouse with the selected mid-measure clefs.
class ClefDragger : public ScvTrackMouse {
public:
    using ScvTrackMouse::ScvTrackMouse;
    // Moves the handles without saving, so a drag in progress leaves the entries untouched. Each
    // call adds to the last one, which is why lastPoint advances; OnMouseDown stores the total
    // once at the end.
    bool OnMove() override {
        MoveSelectedClefHandles(deviceDelta.x, deviceDelta.y, false, true);
        RepaintActiveScoreView();
        lastPoint = currentPoint;
        return true;
    }
};

void SelectOnlyHandle(SELECTIONS& handle) {
    if (SelectionHandleList* list = GetHandleList()) {
        list->DeselectAllHandles();
        handle.selected = true;
    }
}

// Carries out the commands of the three clef menus, both for the tool's own context menu and for
// the selection tool through OnItemContextCommand. The answer is false for a command it does not
// know. The handle pointer must not be used after an edit, since edits may rebuild the list.
bool RunClefCommand(int32_t command) {
    SELECTIONS* handle = FirstSelectedClefHandle();
    INSTMEASPOS place;
    const bool measureClef = handle && ClefHandlePlace(*handle, place) && place.measureClef;
    if (command >= ClefCommand::FirstClef && command <= ClefCommand::LastClef) {
        const auto clef = static_cast<uint16_t>(command - ClefCommand::FirstClef);
        // Without any selected handle the clef goes to the selected region; a handle for a
        // measure's clef sends it to that measure.
        if (measureClef)
            ChangeHandleMeasureClef(*handle, clef);
        else if (!handle)
            ChangeClefAtRegionStart(clef);
        return true;
    }
    switch (command) {
    case kCmdMidMeasureClefDeleteClef:
        if (handle)
            DeleteMidMeasureClef(*handle);
        RepaintActiveScoreView();
        return true;
    case kCmdMidMeasureClefEditClef:
        if (handle && !measureClef)
            EditMidMeasureClef(*handle, kAskForClef);
        return true;
    case kCmdMeasureClefChangeClef:
        if (measureClef)
            ChangeHandleMeasureClef(*handle, kAskForClef);
        return true;
    case kCmdClefChangeClef:
        ChangeClefAtRegionStart(kAskForClef);
        return true;
    case kCmdClefNothing:
        return true;
    default:
        return false;
    }
}

int32_t ShowClefContextMenu(ClefTool& tool, HWND window, POINT point) {
    // The selected handle decides the menu, so callers select or deselect before they call.
    // PrepareContextMenu is reached only when no clef handle is selected, and it gets a copy of
    // the point so that the menu still opens where it was asked for.
    SELECTIONS* handle = FirstSelectedClefHandle();
    INSTMEASPOS place;
    int menu = 0;
    if (handle && ClefHandlePlace(*handle, place))
        menu = place.measureClef ? kMeasureClefMenu : kMidMeasureClefMenu;
    else if (POINT at = point; tool.PrepareContextMenu(&at, false))
        menu = kRegionClefMenu;
    if (menu == 0)
        return kNoMenuCommand;
    return TrackContextSubmenu(window, point, menu);
}

// A clef of a staff-measure report chosen by the selection tool: a mid-measure clef's handle is selected, a
// measure's clef gets a handle of its own and, unless only asked to open, its Change Clef dialog.
bool SelectClefReport(const HitList_Item& item, bool open) {
    const auto* clef = dynamic_cast<const Clef_Object*>(item.report.get());
    if (!clef)
        return false;
    IMTRACKER frame;
    const bool drawn = item.reportIndex >= 0 && GetIMTReport(item.reportIndex, &frame);
    // A drawn report decides the staff, with the clef object as fallback. For the measure the
    // clef's own clefMeasure goes first if it is 1 or more: a clef with clefMeasure 6 drawn in the
    // frame of measure 5 belongs to measure 6.
    const auto staff = drawn ? static_cast<int16_t>(frame.staff) : clef->staff;
    const int16_t measure = clef->clefMeasure >= 1 ? clef->clefMeasure : drawn ? frame.measure : clef->measure;
    if (clef->midMeasure) {
        // The handles are rebuilt first, so that the one for this list and index exists when it is
        // looked up.
        ClearClefHandles(true);
        BuildClefHandles(true);
        const int16_t id = GetMeasureClefListId(staff, measure);
        if (SelectionHandleList* list = GetHandleList())
            if (SELECTIONS* h = list->MatchHandle(SelectionHandleKey{id, clef->clefListIndex, ClefHandleKind(), -1}))
                SelectOnlyHandle(*h);
        RepaintActiveScoreView();
        return true;
    }
    // Adding this handle clears all others, so it is the sole selected handle and the context menu
    // will find it.
    SELECTIONS* handle = AddMeasureClefHandle(staff, measure, item.reportIndex, clef->clefListIndex);
    if (handle && !open)
        ChangeHandleMeasureClef(*handle, kAskForClef);
    return true;
}

} // namespace

bool ClefTool::Activate(int mode) {
    // Has to come before the handles are built, because their style, drawn or merely hit, is taken
    // from this setting.
    SetClefHandlesDelegated(mode == ToolMode::Delegation);
    ShowSelectionOnActivate(mode);
    ClearClefHandles(false);
    BuildClefHandles(true);
    return true;
}

bool ClefTool::Deactivate(int mode) {
    ClearClefHandles(true);
    HideSelectionOnDeactivate(mode);
    return true;
}

bool ClefTool::OnKeyDown(TM_KEYDOWN_DATA* record) {
    if (!record || !(record->key & kVirtualKeyMark))
        return EditSelectTool::OnKeyDown(record);
    // Selected measures take precedence over a selected clef handle: Enter and metatool keys act
    // on the region. With Shift held, the base tool gets the key.
    if (!IsCurrentRegionEmpty()) {
        if (record->shift)
            return EditSelectTool::OnKeyDown(record);
        if (record->key == (kVirtualKeyMark | VK_RETURN)) {
            ChangeClefAtRegionStart(kAskForClef);
            return true;
        }
        if (const int16_t key = GetMetatoolKeyOfPress(*record, false); key != 0 && !record->ctrl && !record->alt) {
            // The key counts as handled even when its metatool holds no usable clef, so it does
            // not reach the base tool.
            if (const int16_t clef = ClefOfMetatool(key); clef >= 0)
                ApplyClefMetatoolToRegion(clef);
            return true;
        }
    }
    if (FirstSelectedClefHandle()) {
        // An arrow key moves the selected clefs by one device pixel and makes one undo step per
        // press. Up is -1 because y grows down the screen.
        int32_t dx = 0, dy = 0;
        switch (record->key) {
        case kVirtualKeyMark | VK_LEFT:
            dx = -1;
            break;
        case kVirtualKeyMark | VK_RIGHT:
            dx = 1;
            break;
        case kVirtualKeyMark | VK_UP:
            dy = -1;
            break;
        case kVirtualKeyMark | VK_DOWN:
            dy = 1;
            break;
        case kVirtualKeyMark | VK_DELETE:
            if (SELECTIONS* handle = FirstSelectedClefHandle())
                DeleteMidMeasureClef(*handle);
            RepaintActiveScoreView();
            return true;
        default:
            break;
        }
        if (dx != 0 || dy != 0) {
            NudgeSelectedClefs(dx, dy);
            return true;
        }
    }
    return EditSelectTool::OnKeyDown(record);
}

bool ClefTool::OnMenuCommand(TM_MENU_DATA* record) {
    // Select All applies to the clef handles only while one of them is selected; otherwise the
    // base tool handles the command.
    if (record && record->commandId == kCmdEditSelectAll && FirstSelectedClefHandle()) {
        if (SelectionHandleList* list = GetHandleList())
            list->SelectAllHandles(false);
        RepaintActiveScoreView();
        return true;
    }
    return EditSelectTool::OnMenuCommand(record);
}

bool ClefTool::OnMouseDown(TM_MOUSECLICK_DATA* record) {
    if (!record)
        return false;
    const POINT point{record->x, record->y};
    if (const int16_t key = GetClickMetatoolKey(*record); key != 0) {
        // A held key without a usable clef is ignored, and the click goes on as an ordinary one.
        if (const int16_t clef = ClefOfMetatool(key); clef >= 0) {
            ApplyClefMetatoolAtPoint(point, clef);
            return true;
        }
    }
    SELECTIONS* handle = ClefHandleAt(point);
    SelectionHandleList* list = GetHandleList();
    if (!handle || !list) {
        if (list)
            list->DeselectAllHandles();
        IMTRACKER frame;
        // A double-click away from the handles asks for a clef: for the staff-measure under the
        // mouse if no region is selected, else for the whole region.
        if (record->doubleClick && ClefFrameAt(point, frame) != kNoReport) {
            if (IsCurrentRegionEmpty())
                AskClefChangeAt(static_cast<int16_t>(frame.staff), frame.measure, 0);
            else
                ChangeClefAtRegionStart(kAskForClef);
            return true;
        }
        const bool answer = EditSelectTool::OnMouseDown(record);
        RepaintActiveScoreView();
        return answer;
    }
    // A grabbed handle and selected measures exclude each other. If the region stayed, OnKeyDown
    // would send Enter and metatool keys to it and not to the clef.
    EraseSelection();
    ClearCurrentRegion();
    if (record->ctrl || record->doubleClick) {
        RepaintActiveScoreView();
        return true;
    }
    list->SelectHandle(*handle, record->shift);
    // A copy, because the list is rebuilt after the drag and the pointer may then no longer name
    // this handle. Its keys find the handle again.
    const SELECTIONS grabbed = *handle;
    // The selected clefs show their guide lines while they follow the mouse.
    SetHandleGuideLinesShown(true);
    RepaintActiveScoreView();
    ClefDragger dragger(record->window);
    dragger.Track(point, TrackAxis::Free);
    SetHandleGuideLinesShown(false);
    if (dragger.moved) {
        // The live moves were for the eye: the entries move once, from where they were.
        const POINT total{dragger.currentPoint.x - point.x, dragger.currentPoint.y - point.y};
        // Puts the handles back where the stored entries stand, undoing the live moves. The
        // grabbed clef must be selected again before the total is applied, as DragSelectedClefs
        // works on selected handles.
        BuildClefHandles(false);
        if (SELECTIONS* again = list->MatchHandle(SelectionHandleKey{grabbed.keyHigh, grabbed.keyLow, grabbed.kind}))
            again->selected = true;
        DragSelectedClefs(total.x, total.y);
    }
    RepaintActiveScoreView();
    return true;
}

bool ClefTool::OnContextMenu(TM_MOUSECLICK_DATA* record) {
    if (!record)
        return false;
    POINT point{record->x, record->y};
    // A menu opened from the keyboard appears at the selected handle, whose coordinates need the
    // draw origin added to become a window point. Without a selected handle the point of the
    // message is used.
    if (record->keyboardMenu) {
        if (SELECTIONS* handle = FirstSelectedClefHandle()) {
            const IMTReportTable& table = GetCurrentReportTable();
            point = POINT{handle->x + table.drawOriginX, handle->y + table.drawOriginY};
        }
    } else if (SELECTIONS* handle = ClefHandleAt(point)) {
        EraseSelection();
        ClearCurrentRegion();
        SelectOnlyHandle(*handle);
        RepaintActiveScoreView();
    } else if (SelectionHandleList* list = GetHandleList()) {
        // A right click beside the handles deselects them, so that ShowClefContextMenu offers the
        // menu of the selected measures.
        list->DeselectAllHandles();
    }
    RunClefCommand(ShowClefContextMenu(*this, record->window, point));
    return true;
}

bool ClefTool::OnHideSelection() {
    EraseSelection();
    return true;
}

bool ClefTool::OnShowSelection() {
    const bool answer = EditSelectTool::OnShowSelection();
    RepaintActiveScoreView();
    return answer;
}

bool ClefTool::OnViewScrolled(bool) {
    return true;
}

bool ClefTool::SelectReportedItem(HitList_Item* item) {
    // With open false, a measure's clef goes straight to its Change Clef dialog, while a
    // mid-measure clef is just selected.
    return item && SelectClefReport(*item, false);
}

bool ClefTool::OnItemContextMenu(void* data) {
    auto* record = static_cast<TM_ITEM_CONTEXTMENU_DISPLAY_DATA*>(data);
    if (!record || !SelectClefReport(record->item, true))
        return false;
    // The choice is only noted in the record; OnItemContextCommand carries it out when the command
    // message arrives.
    record->command = ShowClefContextMenu(*this, record->window, POINT{record->x, record->y});
    return true;
}

bool ClefTool::OnItemContextCommand(void* data) {
    auto* record = static_cast<TM_ITEM_CONTEXTMENU_COMMAND_DATA*>(data);
    // The clef is selected anew because a paint after the menu may have rebuilt the handles, and
    // the handle for a measure's clef does not outlast that.
    if (!record || !SelectClefReport(record->item, true))
        return false;
    return RunClefCommand(record->command);
}

bool ClefTool::OnBeginViewUpdate(int kind) {
    // OnEndViewUpdate makes the same test; the two must stay alike so that the base tool's begin
    // and end calls remain paired.
    if (IsCurrentRegionEmpty())
        return true;
    return EditSelectTool::OnBeginViewUpdate(kind);
}

bool ClefTool::OnEndViewUpdate() {
    if (IsCurrentRegionEmpty())
        return true;
    const bool answer = EditSelectTool::OnEndViewUpdate();
    RepaintActiveScoreView();
    return answer;
}

// Every paint draws the handles afresh over the new page: the pixels saved under them are stale.
bool ClefTool::OnBeginRedraw() {
    if (SelectionHandleList* list = GetHandleList())
        list->DropHandleBackgrounds();
    return true;
}

bool ClefTool::OnEndRedraw() {
    // The paint may have moved the staff-measures, so the handles are placed again from the new
    // reports. Another repaint follows only if their marks changed.
    BuildClefHandles(true);
    return true;
}

bool ClefTool::OnRightMouseDown(TM_MOUSECLICK_DATA* record) {
    // The press on a handle is consumed here, so the base tool does not act on it; OnContextMenu
    // selects the handle afterwards.
    if (record && ClefHandleAt(POINT{record->x, record->y}))
        return true;
    return EditSelectTool::OnRightMouseDown(record);
}

// The tool is this folder's, installed in its row of the tool table at start-up.
const ToolRegistration<ClefTool> clefToolRegistration(kCmdClefTool, kCmdClefTool);
