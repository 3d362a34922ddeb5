/*
 * Runs the tuplet tool: mouse, key and menu messages arrive at TupletToolProc, are resolved to an
 * entry and a tuplet index, and end in a function that creates, edits, deletes or restyles the
 * definition. Changes of ratio or number of tuplets also save the entry's frame again, rebeam and
 * respace, while changes of appearance save the definition alone. After a successful change the
 * handles are made again from a new drawing. The entry clicked last is shared by the mouse, key
 * and menu paths, and the same procedure serves items the selection tool hands over.
 */
#include "Scv/Tuplets/TupletTool.h"

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Metatools/Metatools.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTReport.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/MultiPointReports.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/FrameLookups.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DlgPopupControl.h"
#include "Scv/Edits/RegionEdits.h"
#include "Scv/Tools/Draggers.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/MeasureCursor.h"
#include "Scv/Tools/RubberBands.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolProcedures.h"
#include "Scv/Tools/TrackMouse.h"
#include "Scv/Tuplets/TupletHandles.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <memory>

namespace {

constexpr WORD kTupletDialog = 313;
constexpr int kCountItem = 5, kUnitPopup = 6, kReferenceCountItem = 8, kReferenceUnitPopup = 9;
constexpr int kBracketBox = 11, kStyleBox = 12;
constexpr int kTupletUnitList = 1055;
// Popup item n stands for element n - 1, so the order here has to match the list resource.
constexpr std::array<int32_t, 10> kTupletUnits = {2048, 1536, 1024, 768, 512, 384, 256, 192, 128, 64};
// Both fallbacks name the same choice: item 5 is element 4, which is 512.
constexpr int kUnknownUnitItem = 5;
constexpr int32_t kUnknownItemUnit = 512;
constexpr int kTupletContextMenu = 60;
// A command of the general view menu that this tool takes without doing anything.
constexpr int32_t kGeneralMenuCommandWithoutBody = 15031;
// Commands of the tool's menu that it takes without doing anything.
constexpr int kIgnoredCommands[] = {53123, 53124, 53145};

// Separate fields of TupletDef::flag; their bits do not overlap, so one can be replaced while the
// others are masked through.
constexpr uint16_t kShapeBits = 0x000F, kPlacementBits = 0x0070, kHorizontalDrag = 0x0080, kStyleBits = 0x3000,
                   kFollowsDrawnSide = 0x4000;
constexpr uint16_t kStyleAlternate = 0x2000, kStyleSecond = 0x1000;
// A placement code sits in bits 4 to 6: code 3 is stored as 0x0030.
constexpr int kPlacementShift = 4;
constexpr int16_t kDefaultCount = 3, kDefaultReferenceCount = 2;

// The entry clicked last: a second click on it adds a tuplet, the keys and the menu work on its tuplets.
TupletEntry lastEntry;
// Set while a handle is dragged: the drawings of the drag do not show the handles.
bool tupletDragging = false;
// Set while the selection tool has lent this tool for an item. Deactivation then leaves the
// handles in the list.
bool tupletDelegated = false;
const GlobalReset tupletToolReset([] {
    lastEntry = TupletEntry{};
    tupletDragging = tupletDelegated = false;
});

// Holds a working copy of the definition, so a cancelled dialog leaves the caller's untouched. It
// must outlive the dialog, which reaches it through a pointer.
struct TupletDialogData {
    TupletDef def;
    DlgPopupControl unit, referenceUnit;
};

void OpenTupletDefinition(HWND dialog, TupletDialogData& data) {
    const TupletDef& def = data.def;
    // A negative count would turn into a huge unsigned number in the field, so it is shown as 0.
    SetDlgItemInt(dialog, kCountItem, static_cast<UINT>(std::max<int16_t>(def.tupNum, 0)), FALSE);
    SetDlgItemInt(dialog, kReferenceCountItem, static_cast<UINT>(std::max<int16_t>(def.refNum, 0)), FALSE);
    data.unit.Attach(dialog, kUnitPopup, kTupletUnitList);
    data.unit.SetSelection(TupletUnitToPopup(def.tupSymDur));
    data.referenceUnit.Attach(dialog, kReferenceUnitPopup, kTupletUnitList);
    data.referenceUnit.SetSelection(TupletUnitToPopup(def.refDur));
    const int shape = def.flag & kShapeBits;
    // The box stands for shapes 1 to 4; shape 0 and the codes above 4 leave it unticked.
    CheckDlgButton(dialog, kBracketBox, shape >= 1 && shape <= 4 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kStyleBox, (def.flag & kStyleBits) != 0 ? BST_CHECKED : BST_UNCHECKED);
}

void AcceptTupletDefinition(HWND dialog, TupletDialogData& data) {
    TupletDef& def = data.def;
    auto count = [dialog](int item) {
        // A larger number is cut to what the field can store: 40000 becomes 32767. An empty or
        // unreadable field gives 0, which CreateTuplet refuses.
        return static_cast<int16_t>(std::min<UINT>(GetDlgItemInt(dialog, item, nullptr, FALSE), INT16_MAX));
    };
    def.tupNum = count(kCountItem);
    def.refNum = count(kReferenceCountItem);
    // With both counts 0 the units keep their former values.
    if (def.tupNum != 0 || def.refNum != 0) {
        def.tupSymDur = static_cast<int16_t>(TupletUnitFromPopup(data.unit.GetSelection()));
        def.refDur = static_cast<int16_t>(TupletUnitFromPopup(data.referenceUnit.GetSelection()));
    }
    // Placed by rule (code 1), and the tuplet may be dragged sideways.
    def.flag = static_cast<uint16_t>((def.flag & ~kPlacementBits) | (1 << kPlacementShift) | kHorizontalDrag);
    // The tick carries one bit of information, so a ticked box stores shape 1 whichever of the
    // four shapes was there.
    def.flag = static_cast<uint16_t>((def.flag & ~kShapeBits) | (IsDlgButtonChecked(dialog, kBracketBox) ? 1 : 0));
    def.flag =
        static_cast<uint16_t>((def.flag & ~kStyleBits) | (IsDlgButtonChecked(dialog, kStyleBox) ? kStyleAlternate : 0));
}

int TupletDefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* data = static_cast<TupletDialogData*>(userData);
    // Messages that arrive before the dialog has its data are left to the default handling.
    if (!data)
        return 0;
    if (message == WM_INITDIALOG) {
        OpenTupletDefinition(dialog, *data);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    return EndDialogOnOkOrCancel(dialog, wParam, [&] { AcceptTupletDefinition(dialog, *data); });
}

HWND MainWindowOrNone() {
    ToolHost* host = GetToolHost();
    return host ? host->MainWindow() : nullptr;
}

// The entry's frame loaded, changed and saved again; false (nothing saved) when the entry is not in it or the change
// refuses.
template <class Change> bool ChangeEntryFrame(const TupletEntry& at, Change change) {
    // The same holder serves the load and the save, so both work on one hold of the frame.
    GFHOLD holder;
    TGRAF frame;
    if (frame.LoadFrame(at.staff, at.measure, at.layer, {.holder = &holder}) == 0)
        return false;
    int index = -1;
    for (int i = 0; i < frame.GetEntryCount() && index < 0; ++i)
        if (frame.entries[i].IsValid() && frame.entries[i].entnum == at.entry)
            index = i;
    // The change runs on the loaded copy. If it refuses, the function returns before the save and
    // the copy is dropped.
    if (index < 0 || !change(frame.entries[index]))
        return false;
    // The elapsed positions depend on the tuplets, so they are worked out after the change and
    // before the save. A change that does nothing is therefore still useful, and
    // EditTupletWithDialog relies on that.
    frame.CalcElapsedDurations(GetMeasureStartPos(at.measure));
    frame.SaveFrame(at.staff, at.measure, at.layer, {.holder = &holder, .tieCheck = TGRAF::kCheckTies});
    return true;
}

// The staff-measure rebeamed for the new timing and respaced in the score and every part.
void RebeamAndRespace(const TupletEntry& at) {
    // The region spans the measure from 0 to its end on one staff; the rebeaming below is further
    // limited to the entry's layer.
    const ScvRegion region(static_cast<int16_t>(kScoreIUList), at.staff, at.measure, 0, at.staff, at.measure,
                           kEndOfMeasure);
    if (!region.IsEmpty())
        RebeamRegion(region.region, RebeamOptions{}, at.layer);
    // Spacing comes after the rebeaming and after the frame is saved, so that it sees the new
    // timing.
    SpaceMeasuresInAllParts(at.measure, at.measure, at.staff);
}

// The views are updated even when nothing was committed, which brings them back in line with the
// stored music; playback hears of committed changes alone.
void AfterChange(bool committed) {
    if (committed)
        Notify<PlaybackServices>().MarkMusicChanged(false);
    UpdateScoreViews(ViewUpdateHint::Full);
}

// The handles of the entry's tuplets made again from a drawing of its staff-measure, and shown.
void RefreshHandlesOf(const TupletEntry& at) {
    RefreshTupletHandles(at.entry, at.staff, at.measure, true);
}

// The definition of tuplet n of the entry changed and saved as one undo step; false when it is absent or unchanged.
template <class Change> bool ChangeDefinition(const TupletEntry& at, int index, int32_t caption, Change change) {
    TupletDef def;
    if (!TupletDef::Exists(at.entry, index) || !def.Load(at.entry, index))
        return false;
    const TupletDef before = def;
    // An unchanged definition leaves before the mass edit, so choosing the present setting again
    // makes no undo step.
    if (!change(def) || std::memcmp(&before, &def, sizeof def) == 0)
        return false;
    AfterChange(RunMassEdit(caption, [&] { return def.Save(at.entry, index); }));
    RefreshHandlesOf(at);
    return true;
}

// The entry drawn nearest to a client point inside the staff-measure under it.
bool TupletEntryAtPoint(POINT point, TupletEntry& out) {
    // A point outside the drawn staff-measures has no report, and the click then counts as one on
    // empty space.
    const int32_t index = LastHitIndex(point, false, false);
    const IMTREPORT* report = index >= 0 ? GetIMTReportAt(index) : nullptr;
    if (!report)
        return false;
    const ENTREPORT* nearest = nullptr;
    int64_t best = INT64_MAX;
    for (const ENTREPORT& entry : report->entries) {
        if (!entry.HasBounds())
            continue;
        const RECT r = ReportRectToWindow(entry.GetHiResRect());
        // The distance to the rectangle is 0 between its edges: with left = 100 and right = 120, x
        // = 90 gives 10, x = 110 gives 0 and x = 125 gives 5.
        const int64_t dx = point.x < r.left ? r.left - point.x : point.x > r.right ? point.x - r.right : 0;
        const int64_t dy = point.y < r.top ? r.top - point.y : point.y > r.bottom ? point.y - r.bottom : 0;
        // Squared distances in 64 bits keep the order without a root and without overflow. The
        // comparison is strict, so of two equally near entries the first one in the report wins.
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            nearest = &entry;
        }
    }
    if (!nearest || nearest->entryNumber == 0)
        return false;
    out = TupletEntry{static_cast<int16_t>(report->staff), report->measure, nearest->layer, nearest->entryNumber};
    return true;
}

// A remembered entry may have lost its tuplets since the click, so the count is asked for again.
bool HasLastEntry() {
    return lastEntry.entry != 0 && TupletDef::Count(lastEntry.entry) > 0;
}

// The tuplet a handle stands for, with the staff-measure and layer it was drawn in.
bool TupletOfHandle(const SELECTIONS& handle, TupletEntry& at, int& index) {
    TupletDrawnGeometry g;
    if (!GetTupletHandleGeometry(handle, g))
        return false;
    at = TupletEntry{g.staff, g.measure, g.layer, g.entry};
    index = TupletHandleTuplet(handle);
    return true;
}

// The tuplet the keys and the menu work on: the first selected handle's, else the first tuplet of the entry clicked
// last.
bool CurrentTuplet(TupletEntry& at, int& index) {
    // When a handle is selected its answer stands, even if it is false; the entry clicked last is
    // not tried after it.
    if (const SELECTIONS* handle = FirstSelectedTupletHandle())
        return TupletOfHandle(*handle, at, index);
    at = lastEntry, index = 0;
    return HasLastEntry();
}

// A pressed handle is selected alone and dragged; the handles are made again from the drawing afterwards.
void DragTupletHandle(SELECTIONS& handle, POINT point) {
    SelectionHandleList* list = GetHandleList();
    TupletEntry at;
    int index = 0;
    // The entry is copied out first, because the refresh at the end needs it after the handle may
    // have been moved or removed.
    if (!list || !TupletOfHandle(handle, at, index))
        return;
    if (!handle.selected) {
        list->DeselectAllHandles();
        handle.selected = true;
    }
    ShowTupletHandles();
    // While this is set, OnEndRedraw answers false.
    tupletDragging = true;
    {
        // The block ends the dragger's life before the flag is cleared and the handles are drawn
        // again.
        TupletDragger dragger(at.staff, at.measure, at.entry);
        dragger.Track(point, TrackAxis::WithShift);
    }
    tupletDragging = false;
    RefreshHandlesOf(at);
}

// A band dragged from the point over the tuplet handles: the first handle it caught stays selected alone. False for
// a click, or without handles to catch.
bool SelectTupletHandlesByBand(SelectionHandleList& list, POINT point) {
    bool shown = false;
    // A band makes sense only when at least one visible handle belongs to a tuplet; the loop stops
    // at the first one.
    for (const SELECTIONS* h = list.NextVisibleHandle(nullptr); h && !shown; h = list.NextVisibleHandle(h))
        shown = IsTupletHandle(*h);
    if (!shown)
        return false;
    ScvDragRectHandles band(point);
    band.Track(point, TrackAxis::Free);
    const IMTReportTable& t = GetCurrentReportTable();
    bool any = false;
    // An empty catch returns false, and the caller goes on to treat the press as a click on an
    // entry.
    if (!list.SelectHandlesInRect(band.rect, POINT{t.drawOriginX, t.drawOriginY}, true, &any) || !any)
        return false;
    // Has to be read before the selection is cleared. If the band caught handles of other kinds
    // alone, it is null and nothing stays selected.
    SELECTIONS* first = FirstSelectedTupletHandle();
    list.DeselectAllHandles();
    if (first)
        first->selected = true;
    return true;
}

// Tries a handle first, then a band, then the entry under the point. It reports the press as taken
// on all of these paths, a click on empty space included.
bool TupletMouseDown(const TM_MOUSECLICK_DATA& click) {
    const POINT point{click.x, click.y};
    SelectionHandleList* list = GetHandleList();
    // The hit test reads the handles' positions, so they are first brought in line with the view's
    // last drawing.
    PlaceTupletHandles();
    if (SELECTIONS* handle = TupletHandleAt(point)) {
        TupletEntry at;
        int index = 0;
        if (click.doubleClick && TupletOfHandle(*handle, at, index)) {
            list->DeselectAllHandles();
            handle->selected = true;
            // The edit may remove or remake handles, so the pointer is not used after this call.
            EditTupletWithDialog(at, index);
        } else {
            DragTupletHandle(*handle, point);
        }
        ShowTupletHandles();
        return true;
    }
    if (list && SelectTupletHandlesByBand(*list, point)) {
        ShowTupletHandles();
        return true;
    }
    if (list)
        list->DeselectAllHandles();
    TupletEntry at;
    if (!TupletEntryAtPoint(point, at)) {
        lastEntry = TupletEntry{};
        ShowTupletHandles();
        return true;
    }
    // Compared before lastEntry is overwritten; afterwards the two would match on every click.
    const bool sameEntry = at.entry == lastEntry.entry;
    lastEntry = at;
    if (sameEntry) {
        // The held key chooses a metatool; without one, or if it cannot be loaded, the dialog
        // opens.
        CreateTupletAt(click.heldKey, at);
    } else {
        EraseTupletHandles();
        RefreshHandlesOf(at);
        // A first click on an entry that has tuplets shows their handles and no more. One without
        // tuplets, or a click with a key held, gets a new tuplet at once.
        if (TupletDef::Count(at.entry) == 0 || click.heldKey != 0)
            CreateTupletAt(click.heldKey, at);
    }
    ShowTupletHandles();
    return true;
}

bool TupletKeyDown(const TM_KEYDOWN_DATA& key) {
    // The key counts as used when a handle is selected, even if the offset did not change, for
    // instance at the end of its range.
    if (IsNudgeKey(key.key))
        return TupletNudge(key.key) || FirstSelectedTupletHandle() != nullptr;
    TupletEntry at;
    int index = 0;
    if (!CurrentTuplet(at, index))
        return false;
    switch (key.key) {
    case 'F':
    case 'f':
        SetTupletFlags(kCmdTupletFlip, at, index);
        return true;
    // The mark keeps virtual keys apart from characters: VK_DELETE, for example, has the same code
    // as a full stop.
    case kVirtualKeyMark | VK_BACK:
        ResetTupletAppearance(at, index);
        return true;
    case kVirtualKeyMark | VK_RETURN:
        EditTupletWithDialog(at, index);
        return true;
    case kVirtualKeyMark | VK_DELETE:
        // A selected handle names the tuplet to delete. Without one the last is taken, so with
        // three tuplets index 2 goes first and repeated presses work back to 0.
        DeleteTuplet(at, FirstSelectedTupletHandle() ? index : TupletDef::Count(at.entry) - 1);
        return true;
    default:
        return false;
    }
}

// Away from the tuplet handles: the score view's general menu at the pointer, its commands carried out by the frame
// as from the frame's own menu.
void ShowGeneralViewMenu(HWND window) {
    POINT point{0, 0};
    GetCursorPos(&point);
    if (window)
        ScreenToClient(window, &point);
    const int32_t command = ScoreViewContextMenu(window, point);
    ToolHost* host = GetToolHost();
    if (command == kNoMenuCommand || command == kGeneralMenuCommandWithoutBody || !host || !host->MainWindow())
        return;
    // Posted rather than sent, so the frame carries the command out after this message has been
    // dealt with. The high word 0 marks it as a menu command.
    PostMessageW(host->MainWindow(), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 0), 0);
}

bool TupletContextMenu(const TM_MOUSECLICK_DATA& click) {
    TupletEntry at;
    int index = 0;
    POINT point{click.x, click.y};
    PlaceTupletHandles();
    // The menu key has no pointer position, so it goes to the selected handle instead of the one
    // under the point.
    SELECTIONS* handle = click.keyboardMenu ? FirstSelectedTupletHandle() : TupletHandleAt(point);
    if (!handle || !TupletOfHandle(*handle, at, index) || !TupletDef::Exists(at.entry, index)) {
        ShowGeneralViewMenu(click.window);
        return false;
    }
    if (click.keyboardMenu) {
        const IMTReportTable& t = GetCurrentReportTable();
        // Handle positions are relative to the view origin; the origin is added to get the window
        // point where the menu opens.
        point = POINT{handle->x + t.drawOriginX, handle->y + t.drawOriginY};
    }
    if (SelectionHandleList* list = GetHandleList())
        list->DeselectAllHandles();
    handle->selected = true;
    ShowTupletHandles();
    // After the menu the keys go on working on this entry, even if its handle is no longer
    // selected.
    lastEntry = at;
    const int32_t command = TrackContextSubmenu(click.window, point, kTupletContextMenu);
    if (command != kNoMenuCommand)
        TupletContextCommand(at, index, command);
    return true;
}

// The tuplet an item's report names: its first entry found among the drawn staff-measures of its staff.
const Tuplet_Object* TupletOf(const HitList_Item* item) {
    // Null for a null item and for an item whose report is of another type, so callers need one
    // test.
    return item ? dynamic_cast<const Tuplet_Object*>(item->report.get()) : nullptr;
}

bool TupletEntryOfReport(const Tuplet_Object& report, TupletEntry& out) {
    for (int32_t i = 0; const IMTREPORT* frame = GetIMTReportAt(i); ++i) {
        // The two staff numbers differ in signedness, hence the cast before they are compared.
        if (frame->staff != static_cast<uint16_t>(report.startStaff))
            continue;
        if (const ENTREPORT* entry = frame->FindEntry(report.startEntry)) {
            out = TupletEntry{report.startStaff, frame->measure, entry->layer, report.startEntry};
            return true;
        }
    }
    return false;
}

// The reported tuplet's handles made and its handle 0 selected alone; its entry in at. False when the tuplet is not
// drawn in the view or its definition is gone.
bool SelectTupletOfReport(const Tuplet_Object& report, TupletEntry& at) {
    // The definition is looked up as well, because a report describes an earlier drawing and its
    // tuplet may have been deleted since.
    if (!TupletEntryOfReport(report, at) || !TupletDef::Exists(at.entry, report.tupletIndex))
        return false;
    lastEntry = at;
    // The refresh must come before the selection: the handle to be selected may not exist until
    // the drawing has reported the tuplet.
    RefreshHandlesOf(at);
    SelectTupletHandle(at.entry, report.tupletIndex);
    ShowTupletHandles();
    return true;
}

// The param must be zero or point to a TM_DATA. The dynamic cast then gives null for zero and for
// a record of another type.
template <typename Record> Record* TupletRecordOf(ToolParam param) {
    return dynamic_cast<Record*>(reinterpret_cast<TM_DATA*>(param));
}

// The messages of the tuplets that the selection tool hands over: select, drag, nudge, delete, context menu.
bool TupletItemMessage(int message, ToolParam param) {
    switch (message) {
    case ToolMessage::SelectReportedItem: {
        const Tuplet_Object* report = TupletOf(reinterpret_cast<const HitList_Item*>(param));
        TupletEntry at;
        return report && SelectTupletOfReport(*report, at);
    }
    case ToolMessage::OnItemDragBegin: {
        auto* record = TupletRecordOf<TM_ITEM_DRAG_BEGIN_DATA>(param);
        const Tuplet_Object* report = record ? TupletOf(&record->item) : nullptr;
        TupletEntry at;
        if (!report || !SelectTupletOfReport(*report, at))
            return false;
        // The helper is handed over with the record and taken back at OnItemDragEnd, which deletes
        // it.
        record->dragHelper = new TupletDragHelper(at.staff, at.measure, at.entry);
        return true;
    }
    case ToolMessage::OnItemDrag:
        // Nothing moves here; the helper draws the steps, and this answer just says the record was
        // understood.
        return TupletRecordOf<TM_ITEM_DRAG_DATA>(param) != nullptr;
    case ToolMessage::OnItemDragEnd: {
        // The helper's end applied the drag.
        auto* record = TupletRecordOf<TM_ITEM_DRAG_END_DATA>(param);
        if (!record)
            return false;
        // Ownership is taken before the tests below, so the helper is freed on each way out of
        // this case.
        std::unique_ptr<ScvDragHelper> helper(record->dragHelper);
        record->dragHelper = nullptr;
        const Tuplet_Object* report = TupletOf(&record->item);
        TupletEntry at;
        // Selected again because the redraw after the drag may have made the handles anew.
        return report && SelectTupletOfReport(*report, at);
    }
    case ToolMessage::OnItemNudge: {
        auto* record = TupletRecordOf<TM_ITEM_NUDGE_DATA>(param);
        const Tuplet_Object* report = record ? TupletOf(&record->item) : nullptr;
        TupletEntry at;
        return report && SelectTupletOfReport(*report, at) && TupletNudge(record->key);
    }
    case ToolMessage::OnItemDelete: {
        const Tuplet_Object* report = TupletOf(reinterpret_cast<const HitList_Item*>(param));
        TupletEntry at;
        return report && SelectTupletOfReport(*report, at) && DeleteTuplet(at, report->tupletIndex);
    }
    case ToolMessage::OnItemContextMenu: {
        auto* record = TupletRecordOf<TM_ITEM_CONTEXTMENU_DISPLAY_DATA>(param);
        const Tuplet_Object* report = record ? TupletOf(&record->item) : nullptr;
        TupletEntry at;
        if (!report)
            return false;
        // With no tuplet to select, the record carries no command but the message still counts as
        // handled.
        record->command = SelectTupletOfReport(*report, at)
                              ? TrackContextSubmenu(record->window, POINT{record->x, record->y}, kTupletContextMenu)
                              : kNoMenuCommand;
        return true;
    }
    case ToolMessage::OnItemContextCommand: {
        auto* record = TupletRecordOf<TM_ITEM_CONTEXTMENU_COMMAND_DATA>(param);
        const Tuplet_Object* report = record ? TupletOf(&record->item) : nullptr;
        TupletEntry at;
        // The tuplet is found and selected again, since the command arrives in a separate message
        // after the menu.
        return report && SelectTupletOfReport(*report, at) &&
               TupletContextCommand(at, report->tupletIndex, record->command);
    }
    default:
        return false;
    }
}

} // namespace

int32_t TupletUnitFromPopup(int item) {
    // The item number is in the low word. Item 3 gives element 2, which is 1024; items 0 and 11
    // are out of range and give 512.
    const int number = item & 0xFFFF;
    return number >= 1 && number <= static_cast<int>(kTupletUnits.size()) ? kTupletUnits[number - 1] : kUnknownItemUnit;
}

int TupletUnitToPopup(int32_t unit) {
    const auto* at = std::find(kTupletUnits.begin(), kTupletUnits.end(), unit);
    // 384 is element 5 and gives item 6. A unit missing from the table, such as 100, gives item 5,
    // so accepting the dialog turns it into 512.
    return at == kTupletUnits.end() ? kUnknownUnitItem : static_cast<int>(at - kTupletUnits.begin()) + 1;
}

// On cancel it returns false and writes neither def nor ratioChanged, so callers should initialise
// the latter.
bool EditTupletDefinition(HWND parent, TupletDef& def, bool& ratioChanged) {
    TupletDialogData data;
    data.def = def;
    if (!RunModalDialogBool(kTupletDialog, TupletDefDlgProc, parent, &data, ResourceLibraryHandle))
        return false;
    // Must be worked out before def is overwritten, while the old ratio is still there to compare
    // with.
    ratioChanged = data.def.tupNum != def.tupNum || data.def.tupSymDur != def.tupSymDur ||
                   data.def.refNum != def.refNum || data.def.refDur != def.refDur;
    def = data.def;
    return true;
}

bool CreateTuplet(const TupletEntry& at, const TupletDef& def) {
    // A count or unit of 0 has no usable ratio; this also catches fields left empty in the dialog.
    if (def.tupNum <= 0 || def.refNum <= 0 || def.tupSymDur <= 0 || def.refDur <= 0)
        return false;
    bool made = false;
    const bool committed = RunMassEdit(LibraryString::CreateTupletCaption, [&] {
        made = ChangeEntryFrame(at, [&](TENTRY& entry) {
            // The limit is tested before the save, so a full entry gets no further definition. A
            // refusal here also keeps the frame from being saved.
            if (TupletDef::Count(at.entry) >= kMaxEntryTuplets || def.SaveWithMetatool(entry.entnum) < 0)
                return false;
            // The flag travels with the frame copy and is stored by ChangeEntryFrame together with
            // the new timing.
            entry.ef |= EntryFlag::TupletStart;
            return true;
        });
        if (made)
            RebeamAndRespace(at);
        return made;
    });
    AfterChange(committed);
    return made;
}

bool CreateTupletAt(int metatoolKey, const TupletEntry& at) {
    METATUPLET meta;
    // The range test protects the cast to 16 bits. A key without a loadable metatool falls through
    // to the dialog, but a metatool whose tuplet is refused does not.
    if (metatoolKey > 0 && metatoolKey <= INT16_MAX && meta.Load(static_cast<int16_t>(metatoolKey))) {
        if (!CreateTuplet(at, meta.tuplet))
            return false;
        RefreshHandlesOf(at);
        return true;
    }
    GFHOLD holder;
    TGRAF frame;
    int16_t duration = 0;
    if (frame.LoadFrame(at.staff, at.measure, at.layer, {.holder = &holder}) != 0)
        for (int i = 0; i < frame.GetEntryCount(); ++i)
            if (frame.entries[i].IsValid() && frame.entries[i].entnum == at.entry)
                duration = frame.entries[i].dura;
    // Also reached when the frame is empty or no longer holds the entry, as the duration then
    // keeps its initial 0.
    if (duration <= 0)
        return false;
    TupletDef def;
    def.tupNum = kDefaultCount;
    def.refNum = kDefaultReferenceCount;
    // The dialog opens on three in the time of two of the entry's own duration: for 512, three
    // units of 512 in the time of 1024.
    def.tupSymDur = def.refDur = duration;
    bool ratioChanged = false;
    if (!EditTupletDefinition(MainWindowOrNone(), def, ratioChanged) || !CreateTuplet(at, def))
        return false;
    RefreshHandlesOf(at);
    return true;
}

bool EditTupletWithDialog(const TupletEntry& at, int index) {
    TupletDef def;
    if (!TupletDef::Exists(at.entry, index) || !def.Load(at.entry, index))
        return false;
    // The handle the edit came from stays selected, with the whole tuplet's handle.
    SelectTupletHandle(at.entry, static_cast<int16_t>(index), false);
    // Opened before the dialog, so from here on each exit has to end or cancel it.
    if (StartEditTransaction(LibraryString::EditTupletCaption) == 0)
        return false;
    bool ratioChanged = false;
    if (!EditTupletDefinition(MainWindowOrNone(), def, ratioChanged) || !def.Save(at.entry, index)) {
        // Covers both a cancelled dialog and a failed save; the transaction must not stay open.
        CancelEditTransaction();
        return false;
    }
    // A change of bracket or style alone does not move the notes, so the frame, beams and spacing
    // are left as they are.
    if (ratioChanged) {
        // The entries' timing follows the new ratio.
        ChangeEntryFrame(at, [](TENTRY&) { return true; });
        RebeamAndRespace(at);
    }
    AfterChange(EndEditTransaction(true, true));
    RefreshHandlesOf(at);
    return true;
}

bool DeleteTuplet(const TupletEntry& at, int index) {
    if (!TupletDef::Exists(at.entry, index))
        return false;
    bool deleted = false;
    const bool committed = RunMassEdit(LibraryString::DeleteTupletCaption, [&] {
        deleted = ChangeEntryFrame(at, [&](TENTRY& entry) {
            // Deleted inside the frame change, so the timing recalculated straight afterwards no
            // longer counts this tuplet.
            if (!TupletDef::Delete(at.entry, index))
                return false;
            // The flag says that the entry starts at least one tuplet, so it goes with the last
            // one.
            if (TupletDef::Count(at.entry) == 0)
                entry.ef &= ~EntryFlag::TupletStart;
            return true;
        });
        if (deleted)
            RebeamAndRespace(at);
        return deleted;
    });
    AfterChange(committed);
    if (deleted) {
        // Done before the refresh so that later tuplets' handles already carry their new index;
        // otherwise the refresh would match handles and report ids to the wrong tuplets.
        RemoveTupletHandles(at.entry, static_cast<int16_t>(index));
        RefreshHandlesOf(at);
    }
    return deleted;
}

bool SetTupletFlags(int command, const TupletEntry& at, int index) {
    // The lambda edits a loaded copy and returns false for a command it does not take, in which
    // case nothing is saved.
    return ChangeDefinition(at, index, LibraryString::EditTupletCaption, [command](TupletDef& def) {
        const int placement = (def.flag & kPlacementBits) >> kPlacementShift;
        auto setPlacement = [&def](int code) {
            def.flag = static_cast<uint16_t>((def.flag & ~kPlacementBits) | (code << kPlacementShift));
        };
        auto setStyle = [&def](uint16_t style) { def.flag = static_cast<uint16_t>((def.flag & ~kStyleBits) | style); };
        switch (command) {
        case kCmdTupletFlip: {
            // Only a tuplet that follows its drawn side or sits above or below by choice flips.
            if (!(def.flag & kFollowsDrawnSide) && placement != 3 && placement != 4)
                return false;
            // Indexed by the present code, pairing 1 with 2 and 3 with 4: code 3 changes the bits
            // from 0x0030 to 0x0040, and a second flip brings 3 back.
            static constexpr int kFlipped[] = {0, 2, 1, 4, 3};
            // A tuplet that follows its drawn side passes the test above with any code, so those
            // without an opposite, and those past the table's end, are refused here.
            if (placement == 0 || placement > 4)
                return false;
            setPlacement(kFlipped[placement]);
            return true;
        }
        case kCmdTupletIgnoreHorizontalOffset:
            // This and the next three commands are toggles: the same command chosen again restores
            // the bit.
            def.tuplFlag ^= 0x0008;
            return true;
        case kCmdTupletBracketUnbeamedNotesOnly:
            def.tuplFlag ^= 0x0002;
            return true;
        case kCmdTupletMatchHooks:
            def.tuplFlag ^= 0x0004;
            return true;
        case kCmdTupletAlwaysFlat:
            def.tuplFlag ^= 0x0001;
            return true;
        case kCmdTupletNumberCount:
            setStyle(0);
            return true;
        case kCmdTupletNumberRatio:
            setStyle(kStyleAlternate);
            return true;
        case kCmdTupletNumberNone:
            setStyle(kStyleSecond);
            return true;
        default:
            if (command < kCmdTupletPlacementManual || command > kCmdTupletPlacementBelow)
                return false;
            // The placement commands are numbered in the order of the codes, so the distance from
            // the first one is the code itself.
            setPlacement(command - kCmdTupletPlacementManual);
            return true;
        }
    });
}

bool ResetTupletAppearance(const TupletEntry& at, int index) {
    return ChangeDefinition(at, index, LibraryString::EditTupletCaption, [](TupletDef& def) {
        // Starts from a default definition and carries over the four ratio fields. The timing is
        // therefore unchanged, and no rebeaming or respacing is needed.
        TupletDef fresh;
        fresh.tupNum = def.tupNum;
        fresh.tupSymDur = def.tupSymDur;
        fresh.refNum = def.refNum;
        fresh.refDur = def.refDur;
        def = fresh;
        return true;
    });
}

bool TupletContextCommand(const TupletEntry& at, int index, int command) {
    switch (command) {
    case kCmdTupletDelete:
        return DeleteTuplet(at, index);
    case kCmdTupletEditTupletDefinition:
        return EditTupletWithDialog(at, index);
    case kCmdTupletReset:
        return ResetTupletAppearance(at, index);
    default:
        // Commands not listed above go to the flag editor, which answers false for those it does
        // not know.
        return SetTupletFlags(command, at, index);
    }
}

namespace {

// The handles go and the entry clicked last is forgotten.
void ForgetTupletHandles() {
    lastEntry = TupletEntry{};
    // The key goes first: ClearTupletHandles ends in a repaint, and with the old key a drawing
    // could make the handles again.
    SetTupletRefreshKey(0);
    ClearTupletHandles();
}

} // namespace

bool TupletToolProc(int message, ToolParam param) {
    switch (message) {
    case ToolMessage::Activate:
        // The mode has to be passed on before handles are made, because it decides whether they
        // are drawn or merely hit-testable.
        tupletDelegated = static_cast<int>(param) == ToolMode::Delegation;
        SetTupletHandlesDelegated(tupletDelegated);
        if (!tupletDelegated)
            ForgetTupletHandles();
        lastEntry = TupletEntry{};
        ClearCurrentIMTReport();
        return true;
    case ToolMessage::Deactivate:
        // Reads the delegation flag before it is cleared below; a loan ends with the handles still
        // in the list.
        if (!tupletDelegated)
            ForgetTupletHandles();
        // Needed for the delegated case too, so that later drawings stop making handles for the
        // entry.
        SetTupletRefreshKey(0);
        ResetMeasureCursor();
        tupletDelegated = false;
        SetTupletHandlesDelegated(false);
        return true;
    case ToolMessage::OnLayerChanged:
    case ToolMessage::OnViewScrolled:
    case ToolMessage::OnZoomChanged:
        // The kept positions and the remembered entry belong to the former view, so the next click
        // starts afresh.
        ForgetTupletHandles();
        return true;
    case ToolMessage::OnEndRedraw:
        // The handles follow the view's drawing.
        PlaceTupletHandles();
        return !tupletDragging;
    case ToolMessage::OnMouseMove:
        PlaceTupletHandles();
        if (const auto* point = reinterpret_cast<const POINT*>(param))
            TrackMeasureCursor(*point, GetHandleList(), false, false);
        // The move is not claimed, even when the cursor was updated.
        return false;
    case ToolMessage::OnMouseDown:
        return param != 0 && TupletMouseDown(*reinterpret_cast<const TM_MOUSECLICK_DATA*>(param));
    case ToolMessage::OnKeyDown:
        return param != 0 && TupletKeyDown(*reinterpret_cast<const TM_KEYDOWN_DATA*>(param));
    case ToolMessage::OnContextMenu:
        return param != 0 && TupletContextMenu(*reinterpret_cast<const TM_MOUSECLICK_DATA*>(param));
    case ToolMessage::OnRightMouseDown: {
        const auto* click = reinterpret_cast<const TM_MOUSECLICK_DATA*>(param);
        if (!click)
            return false;
        PlaceTupletHandles();
        // Claims the press when a tuplet handle lies under it, and leaves it otherwise.
        return TupletHandleAt(POINT{click->x, click->y}) != nullptr;
    }
    case ToolMessage::OnMenuCommand: {
        const auto* record = reinterpret_cast<const TM_MENU_DATA*>(param);
        return record && std::find(std::begin(kIgnoredCommands), std::end(kIgnoredCommands), record->commandId) !=
                             std::end(kIgnoredCommands);
    }
    default:
        // What is left may be a message about an item handed over by the selection tool; others
        // get false there.
        return TupletItemMessage(message, param);
    }
}

namespace {
// The tool manager sends the tool's messages here.
const ToolProcedureRegistration tupletToolProc(kCmdTupletTool, kCmdTupletTool, &TupletToolProc);
} // namespace
