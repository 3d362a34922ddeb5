/*
 * Lets the user add, select, move, reset, edit and delete articulations on the score with the
 * mouse, keys and menus. ArticulationToolMessage receives the tool's messages and passes them to
 * functions that work on the selected handles in the shared handle list. The handles are derived
 * from the articulations in the current report table and point back to stored assignments by entry
 * number and index. An edit loads the assignment, changes it inside an edit transaction and saves
 * it, then updates the views and finally the handles, because these take their places from the
 * reports. Pointers into the handle list hold only until the list grows or is rebuilt.
 */
#include "Scv/Articulations/ArticulationTool.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Metatools/Metatools.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Notation/ArticulationDraw.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/EntryReport.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/EntryHitTest.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/EditDialogs/ArticulationChooser.h"
#include "Scv/Edits/RegionEntryOperations.h"
#include "Scv/Edits/RegionPass.h"
#include "Scv/ScoreDialogs/ArticulationDesigner.h"
#include "Scv/Selection/EditSelectCommands.h"
#include "Scv/Selection/MeasureSelection.h"
#include "Scv/Tools/AttachedItems.h"
#include "Scv/Tools/Draggers.h"
#include "Scv/Tools/GridsAndGuides.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/Metatools.h"
#include "Scv/Tools/RegionFrames.h"
#include "Scv/Tools/RubberBands.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolProcedures.h"
#include "Scv/Tools/TrackMouse.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

namespace {

// Set from the mode that comes with Activate and cleared on Deactivate. PlaceArticulationHandle
// reads it to make the handles invisible while the tool works on behalf of another.
bool articulationToolDelegated = false;
const GlobalReset articulationToolReset([] { articulationToolDelegated = false; });

// A band wider or taller than this (device pixels) selects or acts on a region; less is a click.
constexpr int32_t kBandClick = 5;
// Menu commands that OnMenuCommand reports as handled without doing anything for them.
constexpr int32_t kClaimedCommands[] = {53123, 53124, 53145};

HWND ArticulationOwner() {
    ToolHost* host = GetToolHost();
    return host ? host->MainWindow() : nullptr;
}

// The number of the entry that carries the articulation. Together with subKey, the index of the
// assignment on that entry, it is what the load, save and delete calls need.
int32_t EntryOfHandle(const SELECTIONS& h) {
    return h.GetItemKey();
}

// Holds the own handles and the end handles of copies alike, so one articulation can appear twice;
// callers that must act once per articulation have to sort that out. The pointers lead into the
// list itself and must not be kept across a rebuild.
std::vector<SELECTIONS*> SelectedArticulationHandles() {
    std::vector<SELECTIONS*> out;
    SelectionHandleList* list = GetHandleList();
    for (SELECTIONS* h = list ? list->NextSelectedHandle(nullptr) : nullptr; h; h = list->NextSelectedHandle(h))
        if (h->kind == kArticulationHandleKind)
            out.push_back(h);
    return out;
}

// The common end of an edit that may add, remove or re-place articulations. The handles are
// rebuilt after the view update, so that they are made from the reports as that update leaves
// them, and before the repaint that shows them.
void AfterArticulationChange() {
    Notify<PlaybackServices>().MarkMusicChanged(true);
    UpdateScoreViews(ViewUpdateHint::Full);
    BuildArticulationHandles();
    RepaintActiveScoreView();
}

// The entry a click lands on, in the current layer of the staff-measure under the point; its frame loaded.
bool EntryAtClick(POINT point, TGRAF& graph, IMTRACKER& frame, TENTRY*& entry) {
    IMTREPORT report;
    if (FindReportAtPoint(point, &frame, 0) < 0 || frame.measure <= 0)
        return false;
    // The nearest-entry search needs the report kept in the table, so the first one with the staff
    // and measure of the click is looked up.
    const IMTREPORT* stored = nullptr;
    const int32_t count = CountIMTReports();
    for (int32_t i = 0; i < count && !stored; ++i)
        if (const IMTREPORT* r = GetIMTReportAt(i); r && r->staff == frame.staff && r->measure == frame.measure)
            stored = r;
    if (!stored)
        return false;
    const int32_t number = FindNearestEntryReport(*stored, point);
    // Zero means no entry was found near the point. The layer is loaded into the caller's graph,
    // and the entry returned is looked up there, so the graph has to outlive the use of the entry.
    if (number == 0 || !graph.LoadLayer(static_cast<int16_t>(frame.staff), frame.measure, GetCurrentLayer()))
        return false;
    entry = graph.FindEntryByNumber(number);
    return entry != nullptr;
}

// Gives 0 both for no key and for a key whose metatool cannot be loaded. Callers take 0 as the
// sign to ask the user, so an unassigned key opens the chooser.
int16_t DefinitionOfKey(int16_t key) {
    if (key != 0) {
        METAARTIC meta;
        if (meta.Load(key))
            return meta.articulation;
    }
    return 0;
}

// A band over music: the articulation of the metatool key (else the one chosen) on every note of it, or with
// Delete held the articulations there removed.
void ApplyToArticulationRegion(const RECT& band, int16_t key, bool deleting) {
    SCVREGION region;
    if (!RegionFromRect(region, band, false) || region.IsEmpty())
        return;
    if (deleting) {
        ClearRegionArticulations(region);
    } else {
        ArticulationOptions options;
        options.definition = DefinitionOfKey(key);
        if (options.definition == 0)
            options.definition = ChooseArticulation(ArticulationOwner());
        // Still 0 after the chooser means nothing was picked, and the region stays as it is.
        if (options.definition == 0)
            return;
        ApplyArticulationToRegion(options, &region);
    }
    AfterArticulationChange();
}

// The placement modes of a definition that places its symbol automatically (flag bits 0-2).
namespace ArticulationPositionMode {
inline constexpr uint16_t NoteSide = 0, StemSide = 1, ByStemDirection = ArticDef::kByStemDirection;
} // namespace ArticulationPositionMode

int16_t HandlePart(const SELECTIONS& h) {
    return h.keys[kArticulationPartKey];
}

// Compares entry and index only. Staff, measure and the part of a copy are left out, so both
// handles of a copy match; callers that need one of them test the part as well.
bool SameArticulation(const SELECTIONS& h, int32_t entry, int16_t index) {
    return h.kind == kArticulationHandleKind && EntryOfHandle(h) == entry && h.subKey == index;
}

// Says which end handle a copy has, from the way the definition flips: a row ends horizontally, a
// column vertically. A definition with neither flip has no end handle and yields Own.
int16_t CopyPartOf(int16_t definition) {
    const int flip = ArticDef(definition).GetFlipKind();
    return flip == ArticDef::kFlipHorizontal ? ArticulationHandlePart::HorizontalEnd
           : flip == ArticDef::kFlipVertical ? ArticulationHandlePart::VerticalEnd
                                             : ArticulationHandlePart::Own;
}

// The handle of the report's part: the shown one with its keys when placed already, else a hidden one again (it
// keeps its selection) or a new one.
SELECTIONS* ArticulationHandleFor(SelectionHandleList& list, const Articulation_Object& r, int16_t part,
                                  bool shown = false) {
    // Entries with kind 0 end the used part of the list. Asking for hidden handles matters during
    // a rebuild: BuildArticulationHandles has hidden them all, so a match is the handle from
    // before, with its selection intact.
    for (int i = 0; i < list.GetCount() && list[i].kind != 0; ++i)
        if (list[i].visible == shown && SameArticulation(list[i], r.entry, r.index) && HandlePart(list[i]) == part)
            return &list[i];
    if (shown)
        return nullptr;
    // The 32-bit entry number travels as two 16-bit halves: entry 70000 becomes 1 and 4464, since
    // 65536 + 4464 = 70000.
    const int at = list.AddHandle(static_cast<int16_t>(uint32_t(r.entry) >> 16), static_cast<int16_t>(r.entry & 0xFFFF),
                                  kArticulationHandleKind, r.index, r.staff);
    if (at < 0)
        return nullptr;
    list[at].keys[kArticulationPartKey] = part;
    return &list[at];
}

void PlaceArticulationHandle(SELECTIONS& h, const Articulation_Object& r, int32_t x, int32_t y) {
    h.keys[0] = r.staff;
    h.keys[1] = r.measure;
    h.values[6] = r.reportId;
    // The background is dropped before the coordinates change, since it belongs to the old place.
    // A handle that stays where it is keeps it.
    if (h.x != x || h.y != y)
        h.DropBackground();
    h.x = x;
    h.y = y;
    h.visible = true;
    h.style = articulationToolDelegated ? HandleStyle::Invisible : HandleStyle::Square;
}

// A move of MVPU (y up) in device pixels.
POINT ReportStepToWindow(int32_t mx, int32_t my) {
    // Converting both the zero point and the step and taking the difference cancels the view
    // origin and leaves a pure distance. If zero lands on (100, 400) and the step on (112, 380),
    // the result is (12, -20).
    const POINT a = ReportPointToWindow(0, 0), b = ReportPointToWindow(mx, my);
    return POINT{b.x - a.x, b.y - a.y};
}

// Where a copy's end handle stands, relative to the view origin: a row's end its length right of its start (at least
// half a handle), a column's end its length below the entry's bottom (at least half a handle below its start) and
// as far across as its slant takes it over the staff spaces between.
POINT CopyEndPoint(POINT own, const ArticAssign& assign, int16_t part, const Articulation_Object& r) {
    // The lower limit keeps the end handle from covering the own handle completely. With a handle
    // 6 pixels wide, a run of 40 pixels puts the end 40 to the right, and a run of 0 puts it 3 to
    // the right.
    if (part == ArticulationHandlePart::HorizontalEnd)
        return POINT{own.x + std::max(ReportStepToWindow(assign.run, 0).x, GetHandleSizeX() / 2), own.y};
    const POINT origin = GetCurrentReportTable().DrawOrigin();
    const ENTREPORT* entry = FindEntryReport(r.staff, r.measure, r.entry, nullptr);
    // Without an entry report the rectangle shrinks to the height of the own handle. The view
    // origin is added because it is taken off again below, so the column is then measured from
    // own.y.
    const RECT body = entry ? ReportRectToWindow(EHRECT{entry->entryRect.left, entry->entryRect.top,
                                                        entry->entryRect.right, entry->entryRect.bottom})
                            : RECT{0, own.y + origin.y, 0, own.y + origin.y};
    const int32_t y =
        std::max(body.bottom - origin.y + ReportStepToWindow(0, assign.runLimit).y, own.y + GetHandleSizeY() / 2);
    // At least one space is counted, so a very short column still shows its slant. With a slant of
    // 6 pixels a space and 4 spaces between the ends, the end stands 24 pixels across.
    // MoveSelectedArticulations does the reverse when the end is dragged.
    const int32_t spaces = std::max(1, std::abs(DeviceMoveToReportUnits(0, y - own.y).second) / kArticulationRunStep);
    return POINT{own.x + ReportStepToWindow(assign.run, 0).x * spaces, y};
}

// Where an articulation's own handle stands and, for a copy (part not Own), the end of the copy; relative to the
// view origin. False when a copy's assignment is gone.
bool ArticulationHandlePoints(const Articulation_Object& r, POINT& own, POINT& end, int16_t& part) {
    const RECT w = ReportRectToWindow(r.GetHiResRect());
    ArticAssign assign;
    part = r.copyMode ? CopyPartOf(r.def) : ArticulationHandlePart::Own;
    // Only a copy needs its assignment, for its run and limit, so a single symbol gets its point
    // without a load. The caller's own and end are not written when this fails.
    if (part != ArticulationHandlePart::Own && !LoadArticulationAssign(assign, r.entry, r.index))
        return false;
    const POINT origin = GetCurrentReportTable().DrawOrigin();
    // A copy's own handle stands where the copy starts: the left of a row, the top of a column.
    const POINT at = part == ArticulationHandlePart::Own ? POINT{(w.left + w.right) / 2, (w.top + w.bottom) / 2}
                     : part == ArticulationHandlePart::HorizontalEnd ? POINT{w.left, (w.top + w.bottom) / 2}
                                                                     : POINT{assign.run >= 0 ? w.left : w.right, w.top};
    own = POINT{at.x - origin.x, at.y - origin.y};
    if (part != ArticulationHandlePart::Own)
        end = CopyEndPoint(own, assign, part, r);
    return true;
}

// Whether a band acts on the music under it rather than only selecting handles: in region mode, or with no handle
// it could select inside it.
bool BandActsOnRegion(const RECT& band, bool regionMode) {
    if (regionMode)
        return true;
    const SelectionHandleList* list = GetHandleList();
    const POINT origin = GetCurrentReportTable().DrawOrigin();
    // Band and handles are compared in window coordinates, so the origin is added to the stored
    // places. The edges count as inside, while hidden and locked handles do not stop the band from
    // acting on the music.
    for (int i = 0; list && i < list->GetCount() && (*list)[i].kind != 0; ++i) {
        const SELECTIONS& h = (*list)[i];
        const int32_t x = h.x + origin.x, y = h.y + origin.y;
        if (h.visible && !h.locked && x >= band.left && x <= band.right && y >= band.top && y <= band.bottom)
            return false;
    }
    return true;
}

// The own handle of an end handle's articulation.
const SELECTIONS* OwnHandleOf(const SELECTIONS& end) {
    // The result points into the list and is null when the own handle is not visible.
    // MoveSelectedArticulations uses it to learn whether the articulation itself is selected too,
    // and as the fixed point from which a slant is measured.
    SelectionHandleList* list = GetHandleList();
    for (int i = 0; list && i < list->GetCount() && (*list)[i].kind != 0; ++i)
        if ((*list)[i].visible && SameArticulation((*list)[i], EntryOfHandle(end), end.subKey) &&
            HandlePart((*list)[i]) == ArticulationHandlePart::Own)
            return &(*list)[i];
    return nullptr;
}

// The drawn stem of the handle's entry and its stem direction code (down and unknown when it is not drawn).
void HandleStems(const SELECTIONS& h, bool& stemUp, int& stemCode) {
    // The layer comes from the entry's report rather than from the current layer, so the stem is
    // found for articulations of other layers too. When report, layer or entry is missing, the
    // caller's starting values stay in place.
    const ENTREPORT* report = FindEntryReport(h.keys[0], h.keys[1], EntryOfHandle(h), nullptr);
    TGRAF graph;
    if (!report || !graph.LoadLayer(h.keys[0], h.keys[1], report->layer))
        return;
    stemUp = report->StemUp();
    if (const TENTRY* entry = graph.FindEntryByNumber(EntryOfHandle(h)))
        stemCode = ArticulationStemCode(*entry);
}

// The outline of the selected articulations follows the mouse; the drop moves them as one undo step. With Alt held
// at the start the whole entries of the selection are painted again at every step too.
class ArticulationDragHelper : public OutlineDragHelper {
public:
    ArticulationDragHelper(const RECT& start, bool wholeEntries)
        : OutlineDragHelper(start), wholeEntries(wholeEntries) {}
    bool BeginDrag(GdiDC& work, POINT start) override {
        OutlineDragHelper::BeginDrag(work, start);
        if (wholeEntries)
            AddEntryRectsOfSelection(rects);
        return true;
    }
    bool Move(GdiDC& work, int32_t dx, int32_t dy) override {
        OutlineDragHelper::Move(work, dx, dy);
        if (wholeEntries)
            AddEntryRectsOfSelection(rects);
        return true;
    }
    bool EndDrag(POINT start, POINT current, bool moved) override {
        OutlineDragHelper::EndDrag(start, current, moved);
        // Even a drag that ends where it began lands the articulations on the grid and the guides.
        const POINT by = moved ? POINT{current.x - start.x, current.y - start.y} : POINT{0, 0};
        // The distance is zero when the mouse did not move, and snap is what makes
        // MoveSelectedArticulations go on in that case. The drag itself changes no assignment
        // before this call.
        changed = MoveBy(by.x, by.y, true);
        return true;
    }
    // Always runs under the caption for drags and hands back whether an assignment was saved.
    bool MoveBy(int32_t dx, int32_t dy, bool snap = false) {
        return MoveSelectedArticulations(ArticulationCaption::Drag, dx, dy, snap);
    }
    bool changed = false;
    bool wholeEntries = false;
};

// The selected articulations are lifted off the page and follow the mouse inside their outline.
class ArticulationDragger : public ScvHelperDragger {
public:
    // The ids are report ids, as collected by CollectSelectedArticulationRects, and name the drawn
    // symbols to lift. The start rectangle becomes the outline that the helper moves.
    ArticulationDragger(const RECT& start, std::vector<int32_t> ids, bool wholeEntries)
        : ScvHelperDragger(std::move(ids)), helper(start, wholeEntries) {
        showLifted = true;
    }
    ArticulationDragHelper helper;

protected:
    // The helper is a member, so the reference handed out stays valid as long as the dragger
    // exists.
    ScvDragHelper& Helper() override { return helper; }
};

// The tool's band: the handles stay visible under it, and the measures it covers are tinted while letting go
// would act on them.
class ArticDragSelector : public ScvDragRectHandles {
public:
    ArticDragSelector(POINT start, bool regionMode) : ScvDragRectHandles(start), regionMode(regionMode) {}
    void DrawRect() override {
        // Where the tint was the work copy holds the clean page again: show it there.
        AddUpdateRects(tinted);
        // Emptied before the test, so a band that no longer acts on music, for instance because it
        // now takes in a handle, leaves no tint behind.
        tinted.Clear();
        SCVREGION region;
        if (WorkCopy() && BandActsOnRegion(rect, regionMode) && RegionFromRect(region, rect, false) &&
            !region.IsEmpty()) {
            AddRegionHighlightRects(region, tinted);
            TintHighlightRects(*WorkCopy(), tinted);
            AddUpdateRects(tinted);
        }
        // The band is drawn last so that it lies over the tint.
        ScvDragRectHandles::DrawRect();
    }
    // Delete or a metatool key held at the start.
    bool regionMode = false;

private:
    // The tinted areas of the last step, kept so that the next one can have them shown untinted
    // again.
    UpdateRectList tinted;
};

// A press on an articulation handle selects and drags; anywhere else it starts a band. A band
// large enough selects handles or acts on the music under it, and a smaller one counts as a click
// that adds an articulation to the entry there. The press is reported as handled in all these
// cases, even when nothing changed.
bool ArticulationMouseDown(const TM_MOUSECLICK_DATA& click) {
    const POINT point{click.x, click.y};
    SelectionHandleList* list = GetHandleList();
    SELECTIONS* h = list ? list->FindHandleAtPoint(point, GetCurrentReportTable().DrawOrigin(), true) : nullptr;
    if (h && h->kind == kArticulationHandleKind) {
        if (click.doubleClick)
            return true;
        // A plain press on a handle that is already selected leaves the selection alone, so a
        // group can be dragged by any of its members. Otherwise the handle is selected, with shift
        // passed on to the list.
        if (click.shift || !h->selected)
            list->SelectHandle(*h, click.shift);
        RepaintActiveScoreView();
        const POINT origin = GetCurrentReportTable().DrawOrigin();
        UpdateRectList drawn;
        const std::vector<int32_t> ids = CollectSelectedArticulationRects(drawn);
        // The pressed handle joins the outline, so the rectangle is not empty even when no drawn
        // symbol was collected.
        drawn.AddRect(h->GetHitRect(origin.x, origin.y));
        // The high bit of GetKeyState tells that the key is down now. Alt is read once at the
        // start and stays in force for the whole drag.
        ArticulationDragger dragger(UnionOfRects(drawn), ids, (GetKeyState(VK_MENU) & 0x8000) != 0);
        dragger.Track(point, TrackAxis::WithShift);
        return true;
    }
    // Metatool key and Delete are read before tracking starts, so letting go of them during the
    // drag does not change what the band does.
    const int16_t key = GetClickMetatoolKey(click);
    const bool deleting = (GetKeyState(VK_DELETE) & 0x8000) != 0;
    ArticDragSelector band(point, deleting || key != 0);
    band.Track(point, TrackAxis::Free);
    const RECT r = band.rect;
    // One long side is enough: 8 by 2 pixels is a band, while 5 by 5 is still a click.
    if (r.right - r.left > kBandClick || r.bottom - r.top > kBandClick) {
        // The same test that decides the tint, so what happens on letting go agrees with what the
        // band showed.
        const bool onRegion = BandActsOnRegion(r, band.regionMode);
        if (list)
            list->SelectHandlesInRect(r, GetCurrentReportTable().DrawOrigin(), !click.shift, nullptr);
        if (onRegion)
            ApplyToArticulationRegion(r, key, deleting);
        RepaintActiveScoreView();
        return true;
    }
    if (list)
        list->DeselectAllHandles();
    AddArticulationAtClick(key, click);
    RepaintActiveScoreView();
    return true;
}

// A key that is no arrow moves nothing and gives false; so does an arrow when no assignment was
// changed.
bool NudgeSelectedArticulations(int32_t key) {
    int32_t dx = 0, dy = 0;
    if (!ArrowKeyStep(key, dx, dy))
        return false;
    return MoveSelectedArticulations(ArticulationCaption::Nudge, dx, dy);
}

// Takes only keys that carry the virtual key mark and leaves plain characters to others. Backspace
// resets, Delete removes and the arrows nudge; these count as handled even with nothing selected,
// so they do not go on to another command.
bool ArticulationKeyDown(const TM_KEYDOWN_DATA& key) {
    if (!(key.key & kVirtualKeyMark))
        return false;
    switch (key.key) {
    case kVirtualKeyMark | VK_BACK:
        ResetSelectedArticulationPositions();
        return true;
    case kVirtualKeyMark | VK_RETURN:
        RepaintActiveScoreView();
        return true;
    case kVirtualKeyMark | VK_DELETE:
        DeleteSelectedArticulations();
        return true;
    default: {
        int32_t dx = 0, dy = 0;
        if (ArrowKeyStep(key.key, dx, dy)) {
            NudgeSelectedArticulations(key.key);
            return true;
        }
        return false;
    }
    }
}

void DoArticulationContextCommand(int32_t command, SELECTIONS& handle) {
    switch (command) {
    case kCmdArticulationDelete:
        DeleteSelectedArticulations();
        break;
    case kCmdArticulationSelect:
        if (SelectionHandleList* list = GetHandleList())
            list->DeselectAllHandles();
        handle.selected = true;
        RepaintActiveScoreView();
        break;
    case kCmdArticulationEditValues:
        EditArticulationAssignmentValues(handle);
        break;
    default:
        break;
    }
}

// The handle of a drawn articulation the selection tool hands over, made the only one selected.
SELECTIONS* SelectReportedArticulation(const HitList_Item& item) {
    // The handles are built first, because another tool may have been active and the list may hold
    // none for this articulation yet.
    BuildArticulationHandles();
    // An item whose report is of another kind gives null here and is turned down below. The handle
    // returned points into the list and is good only until the next rebuild.
    const auto* report = dynamic_cast<const Articulation_Object*>(item.report.get());
    SelectionHandleList* list = GetHandleList();
    if (!report || !list)
        return nullptr;
    for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0; ++i) {
        SELECTIONS& h = (*list)[i];
        if (h.visible && h.kind == kArticulationHandleKind && EntryOfHandle(h) == report->entry &&
            h.subKey == report->index) {
            list->DeselectAllHandles();
            h.selected = true;
            RepaintActiveScoreView();
            return &h;
        }
    }
    return nullptr;
}

// --- The values of an assignment (dialog 50253) ---

namespace ArticulationValues {
inline constexpr WORD kTemplate = 50253;
inline constexpr int kDefinition = 50256, kHorizontal = 50259, kVertical = 50261, kRunLength = 50254, kRunLimit = 50255,
                     kHidden = 50258, kDesigner = 50257, kChoose = 50260;
} // namespace ArticulationValues

// What the dialog works on. The assignment is a private copy that the caller saves after OK; entry
// and index are there so that the callback can read the stored assignment again after the designer
// has run.
struct ValuesState {
    ArticAssign assign;
    int32_t entry = 0;
    int index = 0;
};

// The distances of the assignment; the designer may have moved them (centring, copies).
void ShowAssignDistances(HWND dialog, const ArticAssign& assign) {
    namespace av = ArticulationValues;
    SetDlgItemUnits16(dialog, av::kHorizontal, assign.xOffset, CurrentMeasurementUnit);
    SetDlgItemUnits16(dialog, av::kVertical, assign.yOffset, CurrentMeasurementUnit);
    SetDlgItemUnits16(dialog, av::kRunLength, assign.run, CurrentMeasurementUnit);
    SetDlgItemUnits16(dialog, av::kRunLimit, assign.runLimit, CurrentMeasurementUnit);
}

// Returns 1 for messages it has dealt with and 0 for the rest. Nothing is stored from here: OK
// only fills the state, and EditArticulationAssignmentValues saves it.
int ValuesCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    namespace av = ArticulationValues;
    auto* state = static_cast<ValuesState*>(userData);
    if (!state)
        return 0;
    if (message == WM_INITDIALOG) {
        SetDlgItemInt(dialog, av::kDefinition, static_cast<UINT>(state->assign.def), FALSE);
        ShowAssignDistances(dialog, state->assign);
        CheckDlgButton(dialog, av::kHidden, (state->assign.flags & ArticAssign::kHidden) ? BST_CHECKED : BST_UNCHECKED);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    switch (LOWORD(wParam)) {
    case IDOK:
        state->assign.def = static_cast<int16_t>(GetDlgItemInt(dialog, av::kDefinition, nullptr, FALSE));
        state->assign.xOffset =
            static_cast<int16_t>(GetDlgItemUnits16(dialog, av::kHorizontal, CurrentMeasurementUnit));
        state->assign.yOffset = static_cast<int16_t>(GetDlgItemUnits16(dialog, av::kVertical, CurrentMeasurementUnit));
        state->assign.run = static_cast<int16_t>(GetDlgItemUnits16(dialog, av::kRunLength, CurrentMeasurementUnit));
        state->assign.runLimit = static_cast<int16_t>(GetDlgItemUnits16(dialog, av::kRunLimit, CurrentMeasurementUnit));
        // Only the hidden bit follows the check box; the other flags keep the values they were
        // loaded with.
        state->assign.flags = static_cast<uint8_t>(IsDlgButtonChecked(dialog, av::kHidden) == BST_CHECKED
                                                       ? state->assign.flags | ArticAssign::kHidden
                                                       : state->assign.flags & ~ArticAssign::kHidden);
        EndDialogWithResult(dialog, IDOK);
        return 1;
    case IDCANCEL:
        EndDialogWithResult(dialog, IDCANCEL);
        return 1;
    case av::kDesigner: {
        auto number = static_cast<int16_t>(GetDlgItemInt(dialog, av::kDefinition, nullptr, FALSE));
        if (RunArticulationDesigner(dialog, number)) {
            SetDlgItemInt(dialog, av::kDefinition, static_cast<UINT>(number), FALSE);
            // OK writes the fields back: they take what the designer stored in the assignment.
            if (ArticAssign stored; LoadArticulationAssign(stored, state->entry, state->index))
                ShowAssignDistances(dialog, stored);
        }
        return 1;
    }
    case av::kChoose:
        // Zero means that nothing was chosen, and the number in the field stays.
        if (const int16_t chosen = ChooseArticulation(dialog); chosen != 0)
            SetDlgItemInt(dialog, av::kDefinition, static_cast<UINT>(chosen), FALSE);
        return 1;
    default:
        return 0;
    }
}

} // namespace

// Hides all articulation handles, lets each report claim its old handle or add a new one, and then
// removes those still hidden. Selection survives because a claimed handle is the same list
// element. Handles whose articulation is gone from the reports disappear in the last step, and
// handles of other kinds are not hidden here.
void BuildArticulationHandles() {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0; ++i)
        if ((*list)[i].kind == kArticulationHandleKind)
            (*list)[i].visible = false;
    for (const Articulation_Object& r : GetCurrentReportTable().articulations)
        CreateArticulationHandles(r);
    list->RemoveInvisibleHandles();
}

// Places the own handle and, for a copy, the one at its end, and returns the own handle. Null
// means that the list, the copy's assignment or room for a handle is missing; when only the end
// handle cannot be made, the own one is still returned.
SELECTIONS* CreateArticulationHandles(const Articulation_Object& r) {
    SelectionHandleList* list = GetHandleList();
    POINT own{}, end{};
    int16_t part = ArticulationHandlePart::Own;
    if (!list || !ArticulationHandlePoints(r, own, end, part))
        return nullptr;
    SELECTIONS* first = ArticulationHandleFor(*list, r, ArticulationHandlePart::Own);
    if (!first)
        return nullptr;
    PlaceArticulationHandle(*first, r, own.x, own.y);
    if (part == ArticulationHandlePart::Own)
        return first;
    // Adding the end handle may move the list's storage and leave the first pointer dangling. The
    // own handle is therefore looked up anew, this time among the visible ones, since it has just
    // been placed.
    SELECTIONS* last = ArticulationHandleFor(*list, r, part);
    // The list may have moved when it grew.
    first = ArticulationHandleFor(*list, r, ArticulationHandlePart::Own, true);
    if (last && first)
        PlaceArticulationHandle(*last, r, end.x, end.y);
    return first;
}

// Puts one existing handle where its report now says and leaves the rest of the list alone. False
// means the handle is of another kind, has no matching report or its copy's assignment cannot be
// loaded; the handle is then unchanged.
bool RefreshArticulationHandle(SELECTIONS& handle) {
    if (handle.kind != kArticulationHandleKind)
        return false;
    for (const Articulation_Object& r : GetCurrentReportTable().articulations) {
        if (!SameArticulation(handle, r.entry, r.index) || r.staff != handle.keys[0] || r.measure != handle.keys[1])
            continue;
        POINT own{}, end{};
        int16_t part = ArticulationHandlePart::Own;
        if (!ArticulationHandlePoints(r, own, end, part))
            return false;
        const POINT at = HandlePart(handle) == ArticulationHandlePart::Own ? own : end;
        PlaceArticulationHandle(handle, r, at.x, at.y);
        return true;
    }
    return false;
}

// Moves the handles of the selection to their new places without adding or removing any, so
// pointers and indexes into the list stay good meanwhile.
void RefreshSelectedArticulationHandles() {
    SelectionHandleList* list = GetHandleList();
    for (int i = 0; list && i < list->GetCount() && (*list)[i].kind != 0; ++i) {
        SELECTIONS& h = (*list)[i];
        if (!h.selected || !h.visible || !RefreshArticulationHandle(h) || HandlePart(h) != ArticulationHandlePart::Own)
            continue;
        // The end of a copy follows its articulation.
        if (i + 1 < list->GetCount() && SameArticulation((*list)[i + 1], EntryOfHandle(h), h.subKey))
            RefreshArticulationHandle((*list)[++i]);
    }
}

// Adds the window rectangles of the selected symbols and returns their report ids. Each report is
// taken once, even when both handles of a copy are selected; otherwise its id would be in the list
// twice.
std::vector<int32_t> CollectSelectedArticulationRects(UpdateRectList& rects) {
    std::vector<int32_t> ids;
    for (const SELECTIONS* h : SelectedArticulationHandles())
        for (const Articulation_Object& r : GetCurrentReportTable().articulations)
            if (SameArticulation(*h, r.entry, r.index) && r.staff == h->keys[0] && r.measure == h->keys[1] &&
                std::find(ids.begin(), ids.end(), r.reportId) == ids.end()) {
                rects.AddRect(ReportRectToWindow(r.GetHiResRect()));
                ids.push_back(r.reportId);
            }
    return ids;
}

void AddEntryRectsOfSelection(UpdateRectList& rects) {
    for (const SELECTIONS* h : SelectedArticulationHandles())
        if (const ENTREPORT* entry = FindEntryReport(h->keys[0], h->keys[1], EntryOfHandle(*h), nullptr);
            entry && entry->HasBounds()) {
            const RECT& r = entry->entryRect;
            const RECT w = ReportRectToWindow(EHRECT{r.left, r.top, r.right, r.bottom});
            // Reports count y upward and the window downward, so the converted edges can come out
            // in reverse. Ordering them gives a rectangle with left before right and top before
            // bottom.
            rects.AddRect(RECT{std::min(w.left, w.right), std::min(w.top, w.bottom), std::max(w.left, w.right),
                               std::max(w.top, w.bottom)});
        }
}

// Finds the entry first, so a click on empty paper opens no chooser, and begins the transaction
// only when entry and definition are certain, so cancelling leaves no undo step. The return value
// tells whether an articulation was really added.
bool AddArticulationAtClick(int16_t metatoolKey, const TM_MOUSECLICK_DATA& click) {
    TGRAF graph;
    IMTRACKER frame;
    TENTRY* entry = nullptr;
    if (!EntryAtClick(POINT{click.x, click.y}, graph, frame, entry))
        return false;
    ArticulationOptions options;
    options.definition = DefinitionOfKey(metatoolKey);
    if (options.definition == 0)
        options.definition = ChooseArticulation(ArticulationOwner());
    ArticDef definition;
    if (options.definition == 0 || !definition.Load(options.definition))
        return false;
    KeySigInfo key;
    key.LoadForMeasure(static_cast<int16_t>(frame.staff), frame.measure);
    // Zero means that no transaction was begun, so there is none to end either.
    if (StartEditTransaction(ArticulationCaption::Add) == 0)
        return false;
    const bool added = ApplyArticulationToEntry(options, *entry, definition, key);
    // Remembers the definition just used in the metatool slot for the last item, and does so only
    // after a success.
    if (added)
        METAARTIC(options.definition).Save(kLastItemMetatool);
    EndEditTransaction(added, true);
    if (added)
        AfterArticulationChange();
    return added;
}

bool DeleteSelectedArticulations() {
    std::vector<SELECTIONS*> selected = SelectedArticulationHandles();
    if (selected.empty() || StartEditTransaction(ArticulationCaption::Delete) == 0)
        return false;
    // Later assignments of an entry move down as earlier ones go: delete from the highest index.
    std::vector<std::pair<int32_t, int16_t>> keys;
    // The keys are copied out of the handles, so the deletions do not depend on the list any more.
    for (const SELECTIONS* h : selected)
        keys.emplace_back(EntryOfHandle(*h), h->subKey);
    // Orders by entry and, within one entry, from the highest index down: (7,0), (9,1), (7,2)
    // becomes (7,2), (7,0), (9,1). Equal pairs end up side by side, which std::unique relies on.
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second > b.second;
    });
    // A copy's own handle and its end stand for one articulation.
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    bool deleted = false;
    // The call stands before the || so that it runs for every key; the other way round the first
    // success would skip the remaining deletions.
    for (const auto& [entry, index] : keys)
        deleted = DeleteArticulationAssign(entry, index) || deleted;
    EndEditTransaction(deleted, true);
    // This must come before the rebuild, which matches handles by entry and index. After index 0
    // is deleted the former index 1 takes its number and would otherwise inherit the selection.
    if (SelectionHandleList* list = GetHandleList())
        list->DeselectAllHandles();
    if (deleted)
        AfterArticulationChange();
    return deleted;
}

// Has the selected articulations placed anew by PlaceArticulation and saves the outcome as one
// undo step. A handle whose assignment or entry cannot be found is passed over, and the others are
// still reset.
bool ResetSelectedArticulationPositions() {
    std::vector<SELECTIONS*> selected = SelectedArticulationHandles();
    if (selected.empty() || StartEditTransaction(ArticulationCaption::Reset) == 0)
        return false;
    bool reset = false;
    for (const SELECTIONS* h : selected) {
        ArticAssign assign;
        TGRAF graph;
        // The entry is looked up in the current layer, so a selected articulation on an entry that
        // is not found there keeps its position.
        if (!LoadArticulationAssign(assign, EntryOfHandle(*h), h->subKey) ||
            !graph.LoadLayer(h->keys[0], h->keys[1], GetCurrentLayer()))
            continue;
        const TENTRY* entry = graph.FindEntryByNumber(EntryOfHandle(*h));
        if (!entry)
            continue;
        KeySigInfo key;
        key.LoadForMeasure(h->keys[0], h->keys[1]);
        PlaceArticulation(*entry, &assign, 0, 0, 0, 0, key);
        reset = SaveArticulationAssign(EntryOfHandle(*h), h->subKey, assign) || reset;
    }
    EndEditTransaction(reset, true);
    if (reset)
        AfterArticulationChange();
    return reset;
}

// Moves by dx, dy in device pixels as one transaction. What changes depends on the handle: an own
// handle shifts the offsets, the end of a row changes its length, and the end of a column changes
// its limit and slant. A handle that cannot be handled is skipped without stopping the others, and
// the result tells whether at least one assignment was saved.
bool MoveSelectedArticulations(int32_t caption, int32_t dx, int32_t dy, bool snap) {
    std::vector<SELECTIONS*> selected = SelectedArticulationHandles();
    // A zero distance is let through only with snap, since the grid may still pull a handle that
    // has not been dragged.
    if (selected.empty() || (dx == 0 && dy == 0 && !snap) || StartEditTransaction(caption) == 0)
        return false;
    const POINT origin = GetCurrentReportTable().DrawOrigin();
    bool moved = false;
    for (SELECTIONS* h : selected) {
        // With snap the handle lands on the grid or a guide.
        const POINT by = snap ? SnappedMove(SnapItem::Articulations, POINT{origin.x + h->x, origin.y + h->y}, dx, dy)
                              : POINT{dx, dy};
        if (by.x == 0 && by.y == 0)
            continue;
        POINT applied{};
        // The distance in pixels that comes back in applied is kept beside the converted one; the
        // slant below is measured with it.
        const int32_t mx = PixelStepToMVPUX(by.x, &applied.x), my = PixelStepToMVPUY(by.y, &applied.y);
        ArticAssign assign;
        if (!LoadArticulationAssign(assign, EntryOfHandle(*h), h->subKey))
            continue;
        const int16_t part = HandlePart(*h);
        const SELECTIONS* own = part == ArticulationHandlePart::Own ? nullptr : OwnHandleOf(*h);
        // An end moves with its articulation when both are selected.
        if (part != ArticulationHandlePart::Own && (!own || own->selected))
            continue;
        if (part == ArticulationHandlePart::HorizontalEnd) {
            // A row cannot run backwards: a length of 20 moved by -30 ends at 0, not -10.
            assign.run = static_cast<int16_t>(std::max(0, assign.run + mx));
        } else if (part == ArticulationHandlePart::VerticalEnd) {
            assign.runLimit = static_cast<int16_t>(assign.runLimit + my);
            // The slant: the horizontal distance of the ends shared out over the staff spaces between them.
            const auto [across, down] = DeviceMoveToReportUnits(h->x + applied.x - own->x, h->y + applied.y - own->y);
            // The counterpart of CopyEndPoint, which multiplies the slant by the same number of
            // spaces. Ends 12 units across and 3 steps apart give a run of 4. Less than one step
            // counts as one, which also keeps the division from meeting zero.
            const int32_t spaces = std::max(1, std::abs(down) / kArticulationRunStep);
            assign.run = static_cast<int16_t>(across / spaces);
        } else {
            ArticDef def;
            bool stemUp = false;
            int stemCode = 0;
            if (!def.Load(assign.def))
                continue;
            HandleStems(*h, stemUp, stemCode);
            assign.xOffset = static_cast<int16_t>(assign.xOffset + mx);
            // Vertical offsets may count away from the note, so the same upward drag can need
            // either sign; ArticulationMoveSign decides. The horizontal offset is added as it is.
            assign.yOffset = static_cast<int16_t>(assign.yOffset + ArticulationMoveSign(def, stemUp, stemCode) * my);
            // The end of a column is measured from the entry's bottom and not from its start, so
            // the limit has to move along or the column would change its length. It takes the
            // plain distance, without the sign used for the offset.
            if ((def.flags & ArticDef::kCopyMask) == ArticDef::kVerticalRun)
                assign.runLimit = static_cast<int16_t>(assign.runLimit + my);
        }
        // The save is called before the || so that an earlier success does not skip it.
        moved = SaveArticulationAssign(EntryOfHandle(*h), h->subKey, assign) || moved;
    }
    EndEditTransaction(moved, true);
    if (moved) {
        // A move changes no articulation's presence: only the moved handles go to their new places.
        Notify<PlaybackServices>().MarkMusicChanged(true);
        UpdateScoreViews(ViewUpdateHint::Full);
        // Comes after the view update because the new places are read from the reports.
        RefreshSelectedArticulationHandles();
        RepaintActiveScoreView();
    }
    return moved;
}

// Gives the factor that turns an upward move into a change of the stored vertical offset. For a
// definition placed on the note side of an entry with its stem up it is -1, so a move of 10 up
// changes the offset by -10. Definitions that are not relative to the notes take the move
// unchanged.
int ArticulationMoveSign(const ArticDef& def, bool stemUp, int stemCode) {
    if (!(def.flags & ArticDef::kRelativeToNotes))
        return 1;
    switch (def.flags & (ArticDef::kByStemDirection | ArticDef::kPositionMask)) {
    case ArticulationPositionMode::NoteSide:
        return stemUp ? -1 : 1;
    case ArticulationPositionMode::StemSide:
        return stemUp ? 1 : -1;
    case ArticulationPositionMode::ByStemDirection:
        // Codes 1 and 2 decide by themselves, as 1 and -1. With another code, such as the 0 that
        // HandleStems leaves when it finds no entry, the drawn stem decides as it does for the
        // note side.
        if (stemCode == 1 || stemCode == 2)
            return stemCode == 1 ? 1 : -1;
        return stemUp ? -1 : 1;
    default:
        return 1;
    }
}

// The transaction opens only after the dialog has closed with OK, so cancelling leaves the score
// and the undo list alone. The handle is read again after the dialog, so it has to stay valid
// while the dialog is open.
bool EditArticulationAssignmentValues(const SELECTIONS& handle) {
    ValuesState state;
    state.entry = EntryOfHandle(handle);
    state.index = handle.subKey;
    if (!LoadArticulationAssign(state.assign, state.entry, state.index))
        return false;
    // The state lives on this stack frame, which works because the modal dialog returns before the
    // function does.
    if (RunModalDialog(ArticulationValues::kTemplate, ValuesCallback, ArticulationOwner(), &state,
                       ResourceLibraryHandle) != IDOK)
        return false;
    if (StartEditTransaction(ArticulationCaption::Values) == 0)
        return false;
    const bool saved = SaveArticulationAssign(EntryOfHandle(handle), handle.subKey, state.assign);
    EndEditTransaction(saved, true);
    if (saved)
        AfterArticulationChange();
    return saved;
}

// Returns true when the message has been dealt with. What param holds depends on the message: a
// mode number for Activate, a hit list item for some of the item messages, a message record for
// most others. A case must therefore read it in the form its message carries.
bool ArticulationToolMessage(int message, ToolParam param) {
    // Records are viewed through their common base first, and dynamic_cast then picks the expected
    // type. A record of another type gives null and the message counts as not handled.
    auto record = [param] { return reinterpret_cast<TM_DATA*>(param); };
    switch (message) {
    case ToolMessage::UpdateMenus:
        return true;
    case ToolMessage::Activate:
        // The mode has to be known before the handles are built, because placing them already sets
        // their style.
        articulationToolDelegated = static_cast<int>(param) == ToolMode::Delegation;
        ClearCurrentHandles(false);
        BuildArticulationHandles();
        RepaintActiveScoreView();
        return true;
    case ToolMessage::Deactivate:
        ClearCurrentHandles(true);
        articulationToolDelegated = false;
        return true;
    case ToolMessage::OnKeyDown: {
        const auto* key = dynamic_cast<TM_KEYDOWN_DATA*>(record());
        return key && ArticulationKeyDown(*key);
    }
    case ToolMessage::OnKeyUp: {
        const auto* key = dynamic_cast<TM_KEYDOWN_DATA*>(record());
        // Claims the release of marked keys, including those that ArticulationKeyDown did not use.
        return key && (key->key & kVirtualKeyMark) != 0;
    }
    // After these events the reports may differ from those the handles were made from, so the
    // handles are derived again.
    case ToolMessage::OnLayerChanged:
    case ToolMessage::OnEndViewUpdate:
    case ToolMessage::OnEndRedraw:
        BuildArticulationHandles();
        return true;
    case ToolMessage::OnMenuCommand: {
        const auto* menu = dynamic_cast<TM_MENU_DATA*>(record());
        if (!menu)
            return false;
        if (menu->commandId == kCmdEditSelectAll) {
            if (SelectionHandleList* list = GetHandleList())
                list->SelectAllHandles(true);
            RepaintActiveScoreView();
            return true;
        }
        for (int32_t claimed : kClaimedCommands)
            if (menu->commandId == claimed)
                return true;
        return false;
    }
    case ToolMessage::OnMouseDown: {
        const auto* click = dynamic_cast<TM_MOUSECLICK_DATA*>(record());
        return click && ArticulationMouseDown(*click);
    }
    case ToolMessage::OnContextMenu: {
        const auto* click = dynamic_cast<TM_MOUSECLICK_DATA*>(record());
        SelectionHandleList* list = GetHandleList();
        if (!click || !list)
            return false;
        SELECTIONS* h = nullptr;
        // A menu opened from the keyboard has no meaningful point under it, so the first selected
        // articulation is taken.
        if (click->keyboardMenu) {
            const std::vector<SELECTIONS*> selected = SelectedArticulationHandles();
            h = selected.empty() ? nullptr : selected.front();
        } else {
            h = list->FindHandleAtPoint(POINT{click->x, click->y}, GetCurrentReportTable().DrawOrigin(), true);
        }
        if (!h || h->kind != kArticulationHandleKind)
            return false;
        h->selected = true;
        RepaintActiveScoreView();
        const int32_t command =
            TrackContextSubmenu(click->window, POINT{click->x, click->y}, ArticulationCommand::kContextMenu);
        // Closing the menu without a choice gives false, though the handle stays selected.
        if (command == kNoMenuCommand)
            return false;
        // Commands such as delete rebuild the handle list, after which the pointer may lead
        // nowhere. The command gets a copy, whose keys stay readable.
        SELECTIONS copy = *h;
        DoArticulationContextCommand(command, copy);
        return true;
    }
    case ToolMessage::OnViewScrolled:
        ClearCurrentHandles(true);
        return true;
    case ToolMessage::SelectReportedItem:
        if (const auto* item = reinterpret_cast<const HitList_Item*>(param))
            SelectReportedArticulation(*item);
        return true;
    case ToolMessage::OnItemNudge: {
        // Articulations the selection tool hands over move and go as its other attached items do.
        if (ArticulationItemProc(message, param))
            return true;
        const auto* nudge = dynamic_cast<TM_ITEM_NUDGE_DATA*>(record());
        if (nudge && SelectReportedArticulation(nudge->item))
            NudgeSelectedArticulations(nudge->key);
        return true;
    }
    case ToolMessage::OnItemDelete:
        if (ArticulationItemProc(message, param))
            return true;
        if (const auto* item = reinterpret_cast<const HitList_Item*>(param); item && SelectReportedArticulation(*item))
            DeleteSelectedArticulations();
        return true;
    case ToolMessage::OnItemBackspace:
        // Unlike nudge and delete, this goes straight to the tool's own code. The selection has to
        // succeed first, since the reset works on whatever is selected.
        if (const auto* item = reinterpret_cast<const HitList_Item*>(param); item && SelectReportedArticulation(*item))
            ResetSelectedArticulationPositions();
        return true;
    case ToolMessage::OnItemContextCommand: {
        if (ArticulationItemProc(message, param))
            return true;
        auto* data = static_cast<TM_ITEM_CONTEXTMENU_COMMAND_DATA*>(reinterpret_cast<void*>(param));
        if (data)
            if (SELECTIONS* h = SelectReportedArticulation(data->item)) {
                // Copied for the same reason as in the context menu case: the command may rebuild
                // the list that the pointer leads into.
                SELECTIONS copy = *h;
                DoArticulationContextCommand(data->command, copy);
            }
        return true;
    }
    case ToolMessage::OnBeginViewUpdate:
        if (SelectionHandleList* list = GetHandleList())
            list->DropHandleBackgrounds();
        return true;
    case ToolMessage::OnRightMouseDown: {
        const auto* click = dynamic_cast<TM_MOUSECLICK_DATA*>(record());
        SelectionHandleList* list = GetHandleList();
        // Only tells whether a handle lies under the pointer; selection and menu are left to
        // OnContextMenu.
        return click && list &&
               list->FindHandleAtPoint(POINT{click->x, click->y}, GetCurrentReportTable().DrawOrigin(), true);
    }
    default:
        // Drags and context menus of articulations the selection tool hands over.
        return ArticulationItemProc(message, param);
    }
}

bool ArticulationToolProc(int message, ToolParam param) {
    return ArticulationToolMessage(message, param);
}

namespace {
// The tool manager sends the tool's messages here.
const ToolProcedureRegistration articulationToolProc(kCmdArticulationTool, kCmdArticulationTool, &ArticulationToolProc);
} // namespace
