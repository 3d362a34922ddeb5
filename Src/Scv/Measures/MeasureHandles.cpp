// The measure tool's handles: built from the staff-measure reports of the current window, dragged and nudged as
// measure widths and extra spaces, and the measure-number records of the selected measures.

#include "Scv/Measures/MeasureHandles.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasNumbIndivPos.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasNumbRegion.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MultimeasureRest.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/Measures/MeasureNumbers.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SignReports.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/FrameLookups.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Measures/MeasureAttributesDialog.h"
#include "Scv/Selection/EditSelectCommands.h"
#include "Scv/Selection/MeasureSelection.h"
#include "Scv/Tools/DragOptions.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/TrackMouse.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"
#include "Scv/Win/Prefs/ProgramOptions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

namespace Kind = MeasureHandleKind;

// The redraw hints of handle edits: the widths changed, or only measure numbers.
constexpr uint32_t kWidthsHint = 4096;
constexpr uint32_t kNumbersHint = 16;
// NudgeSelectedHandles takes a key code either plain or with this offset added, and subtracts it
// before comparing: 0x10025 and 0x25 both read as VK_LEFT.
constexpr int32_t kKeyOffset = 0x10000;

// Settings shared by all handle building. They are read while BuildMeasureHandles runs, so
// changing one does nothing to handles already in the list until the next build.
struct HandleOptions {
    bool showExtraSpace = false;
    // When set, handles are still built, selected and matched as usual, but they get the Invisible
    // style.
    bool delegated = false;
};
HandleOptions options;
const GlobalReset optionsReset([] { options = HandleOptions{}; });
// The option slot is bound to the address of the field, so showExtraSpace has to stay in this one
// static object.
const GlobalReset extraSpaceBound(
    [] { BindProgramOption(OptionSlot::ShowExtraSpaceHandles, OptionEncoding::Flag, &options.showExtraSpace); },
    ResetRound::StartUp);

// The drawing state at a report's own horizontal scale for the time of a conversion.
class ReportScale {
public:
    // The current zoom is saved before the scale is touched. A percent of zero or less leaves the
    // current scale in force, and the destructor still restores the saved one.
    explicit ReportScale(float percent) : kept(GStateSaver::SaveZoom()) {
        if (percent > 0)
            GetGState().SetUniformScale(percent, true, false);
    }
    ~ReportScale() { GStateSaver::RestoreZoom(kept); }
    ReportScale(const ReportScale&) = delete;
    ReportScale& operator=(const ReportScale&) = delete;

private:
    // The zoom record taken on construction; copying is disabled so that it is restored exactly
    // once.
    ZoomRecord kept;
};

// The result is computed before the scope object is destroyed, so the conversion sees the report's
// scale and the caller gets its own zoom back.
int32_t MvpuToDeviceAt(float percent, int32_t mvpu) {
    ReportScale scale(percent);
    return GetGState().MVPUToDeviceX(mvpu);
}

// The device step for a device delta at the report's scale and the MVPU it stands for (at least one MVPU in its
// direction).
int32_t DeviceStepAt(float percent, int32_t deviceDX, int32_t& mvpu) {
    // The MVPU amount returned through the reference is what gets stored, the device step is what
    // moves the handle on screen. Both have to come from the same scale, or the handle would drift
    // away from the stored value.
    ReportScale scale(percent);
    return MinDeviceStepX(deviceDX, &mvpu);
}

void AddHandle(SelectionHandleList& list, int16_t kind, int16_t subKind, int16_t measure, int32_t x, int32_t y,
               int16_t restLast) {
    // A negative index means that no handle was added, so nothing may be written to the list.
    const int index = list.AddHandle(0, measure, kind, subKind, 0);
    if (index < 0)
        return;
    SELECTIONS& h = list[index];
    h.x = x, h.y = y;
    // The last measure the handle stands for. HandleLastMeasure reads it for rest handles only;
    // ordinary barline handles get their own measure here.
    h.values[0] = restLast;
    h.visible = true;
    h.selected = false;
    h.style = options.delegated ? HandleStyle::Invisible : HandleStyle::Square;
}

bool IsWidthHandle(const SELECTIONS& h) {
    // A rest handle counts whatever its subkey is; a barline handle only with the width subkey,
    // since the extra-space handles share the Barline kind.
    return h.kind == Kind::Rest || (h.kind == Kind::Barline && h.subKey == Kind::WidthHandle);
}

// The nearest report of the handle's measure (the first one drawn).
bool ReportOfHandle(const SELECTIONS& h, IMTRACKER& tracker) {
    return FindFirstReportOfMeasure(h.keyLow, &tracker) >= 0;
}

void Update(uint32_t hint) {
    // The views come first because the handle positions are taken from the reports. The rebuild
    // clears and refills the handle list, so a SELECTIONS pointer obtained before this call must
    // not be used after it.
    UpdateScoreViews(hint);
    BuildMeasureHandles();
}

// The staves of the region's slots.
std::vector<int16_t> RegionStaves(const SCVREGION& region) {
    std::vector<int16_t> staves;
    // Both end slots belong to the region. Slots that give no positive staff number are skipped,
    // so the result can be shorter than the slot range.
    for (int slot = region.start.iuSlot; slot <= region.end.iuSlot; ++slot)
        if (const int16_t staff = SlotToInst(static_cast<uint16_t>(region.start.iuList), slot, -1); staff > 0)
            staves.push_back(staff);
    return staves;
}

// Runs the per-staff, per-measure change over the selected region in one edit; whether anything changed.
template <class Change> bool ChangeRegionNumbers(int32_t caption, Change change) {
    // An empty region is turned away before an edit is opened, so this early return has nothing to
    // close.
    if (IsCurrentRegionEmpty())
        return false;
    const SCVREGION region = GetCurrentRegion(false);
    if (StartEditTransaction(caption) == 0)
        return false;
    bool any = false;
    // The result is gathered with |=, which does not short-circuit: every staff and measure is
    // processed even after the first change. The inner loop ends at the first missing measure, so
    // a region reaching past the end of the piece is cut there.
    for (int16_t staff : RegionStaves(region))
        for (int16_t m = region.start.meas; m <= region.end.meas && MSPEC::MeasureExists(m); ++m)
            any |= change(staff, m);
    CloseMeasureEdit(any);
    if (any)
        Update(kNumbersHint);
    return any;
}

// Finds the record of one number, lets the edit change it, and then creates, saves, deletes or
// leaves it. A record exists only while it holds something other than the defaults. The answer
// tells whether stored data changed, and callers use it to keep or cancel the edit.
template <class Edit> bool EditRecord(int16_t staff, int16_t measure, int16_t regionNumber, int kind, Edit edit) {
    MeasNumbIndivPos record;
    const int16_t index = record.Find(staff, measure, regionNumber, kind);
    // Taken after Find and before the edit, for the comparison that avoids saving an unchanged
    // record.
    const MeasNumbIndivPos before = record;
    if (index < 0) {
        // A record that was not found gets its region and, for kind 1, the second-position flag
        // before the edit runs, because MoveMeasureNumbers picks the horizontal offset to change
        // by that flag.
        record.region = regionNumber;
        if (kind == 1)
            record.flags |= MeasNumbIndivPos::kSecondPosition;
    }
    edit(record);
    // An own enclosure is worth keeping even when offsets and visibility are at their defaults, so
    // such a record is neither dropped nor deleted.
    const bool plain = record.IsPlain() && (record.flags & MeasNumbIndivPos::kOwnEnclosure) == 0;
    if (index < 0) {
        // Without an existing record, an edit that ends at the defaults stores nothing. Resetting
        // a number that was never moved or hidden therefore reports no change.
        if (plain || !record.Save(staff, measure, regionNumber, kind, false, 0))
            return false;
        // The measure is marked as having individual positions at the moment a new record has been
        // saved; changing an existing record does not need it.
        MarkMeasureIndivPositions(measure, true);
        return true;
    }
    // An existing record that the edit brought back to the defaults is removed instead of being
    // saved as an empty one.
    if (plain)
        return DeleteMeasNumbIndivPos(staff, measure, regionNumber, kind);
    if (std::memcmp(&before, &record, sizeof record) == 0)
        return false;
    return record.Save(staff, measure, regionNumber, kind, false, 0);
}

// Applies the edit once for each region that covers the measure, so one staff and measure can get
// several records. It works on records of kind 0; the handle-based edits take the kind from the
// handle instead.
template <class Edit> bool EditRecordsOfMeasure(int16_t staff, int16_t measure, Edit edit) {
    MeasNumbRegionList regions(measure, false);
    bool any = false;
    for (int i = 0; i < regions.Count(); ++i) {
        MeasNumbRegion region;
        if (!regions.GetRegion(i, region) || !region.Covers(measure))
            continue;
        any |= EditRecord(staff, measure, region.region, 0, edit);
    }
    return any;
}

// Passed through the drag tracker to the step functions. The changed flag collects over all steps
// and decides at the end whether the edit is kept; front is used by the extra-space drag alone.
struct DragState {
    bool changed = false;
    bool front = false;
};

bool BarlineDragStep(HWND, POINT&, POINT, int32_t dx, int32_t, int32_t, int32_t, int32_t, int32_t, const RECT&,
                     void* userData, int16_t) {
    auto* state = static_cast<DragState*>(userData);
    if (dx == 0)
        return false;
    // The widths are stored and the handles shifted during the drag. The views are updated by the
    // caller after the drag has ended, so here a redraw of the handles is enough.
    const bool changed = ResizeMeasureWidths(dx);
    state->changed |= changed;
    if (changed)
        RedrawMeasureHandles();
    return changed;
}

bool ExtraSpaceDragStep(HWND, POINT&, POINT, int32_t dx, int32_t, int32_t, int32_t, int32_t, int32_t, const RECT&,
                        void* userData, int16_t) {
    auto* state = static_cast<DragState*>(userData);
    if (dx == 0)
        return false;
    // The side was fixed when the button went down, so every step moves the same kind of extra
    // space.
    const bool changed = MoveExtraSpaceHandles(dx, state->front);
    state->changed |= changed;
    if (changed)
        RedrawMeasureHandles();
    return changed;
}

// The handle picked by a press: Shift toggles it; otherwise it becomes the only selected one unless it is already
// selected.
void PickHandle(SELECTIONS& handle, bool shift) {
    // A locked handle is not selected, but the redraw still happens.
    if (SelectionHandleList* list = GetHandleList(); list && !handle.locked)
        list->SelectHandle(handle, shift);
    RedrawMeasureHandles();
}

// The class of a handle for the click rule: width handles, front spaces, back spaces.
int HandleClass(const SELECTIONS& h) {
    return IsWidthHandle(h) ? 0 : h.subKey;
}

// The window point of a page point (MVPU) of the frame's drawing.
POINT PagePointToWindow(const IMTRACKER& frame, int32_t x, int32_t y) {
    // A frame without a drawing zoom counts as 100 percent. The scaled value is rounded to a whole
    // unit and then multiplied by 64: with a zoom of 50, 201 becomes 100.5, rounds to 101 and
    // gives 6464. A rectangle 64 units wide and high is converted, and its top left corner is the
    // point.
    const float zoom = frame.drawZoom > 0 ? frame.drawZoom : 100;
    auto scaled = [zoom](int32_t v) { return static_cast<int32_t>(std::lround(v * zoom / 100.0)) * 64; };
    const RECT r = ReportRectToWindow(EHRECT{scaled(x), scaled(y), scaled(x) + 64, scaled(y) - 64});
    return POINT{r.left, r.top};
}

// The handles of the numbers the regions show on the frame's staff and measure.
void AddMeasureNumberHandles(SelectionHandleList& list, const IMTRACKER& frame, POINT origin) {
    MSPEC spec;
    // The visibility test needs the measure's data, so a measure that can't be loaded gets no
    // number handles.
    if (!spec.Load(frame.measure))
        return;
    SystemSummary summary;
    const bool summarized = GetSystemSummary(frame.system, summary);
    MeasureNumberQuery query;
    query.staff = static_cast<int16_t>(frame.staff);
    query.measure = frame.measure;
    // The measure starts a system only when the system summary was found; without one it is
    // treated as standing inside a system, and the frame's own left edge serves as the system
    // start below.
    query.systemStart = summarized && summary.firstMeasure == frame.measure;
    query.view = IsMeasurePageView() ? MeasureNumberView::Page : MeasureNumberView::Scroll;
    const IULIST staves(frame.iuList);
    const MeasureNumberFrame place{
        frame.left, frame.left + frame.width, summarized ? summary.startX : frame.left, frame.topLine, false, 0, 0, 0};
    const MeasNumbRegionReader regions(frame.measure);
    MeasNumbRegion region;
    for (int i = 0; regions.GetRegion(i, region); ++i) {
        bool everyN = false;
        const int answer = GetNumberVisibility(region, staves, query, spec, nullptr, true, false, &everyN);
        // One region can show two numbers in the same measure. The loop value 0 or 1 is the kind
        // used for records and handle keys, while PlaceMeasureNumber takes it counted from 1.
        for (int which : {0, 1}) {
            if (!(answer & (which == 0 ? MeasureNumberShown::First : MeasureNumberShown::Second)))
                continue;
            MeasureNumberPlace at;
            if (!PlaceMeasureNumber(region, query, everyN, which + 1, place, at))
                continue;
            MeasNumbIndivPos record;
            // A number with its own record gets a different handle kind. Moving or hiding a number
            // can therefore change its handle's kind at the next build, which BuildMeasureHandles
            // allows for when it restores the selection.
            const bool own = record.Find(query.staff, frame.measure, region.region, which) >= 0;
            const POINT p = PagePointToWindow(frame, at.x, at.y);
            const int index = list.AddHandle(0, frame.measure, own ? Kind::NumberWithRecord : Kind::NumberAtDefault,
                                             static_cast<int16_t>(i), query.staff);
            if (index < 0)
                continue;
            SELECTIONS& h = list[index];
            h.x = p.x - origin.x, h.y = p.y - origin.y;
            // Staff, region and kind, in keys 0, 1 and 2, together with the measure in keyLow
            // identify the record. EditRecord, the selection restore and the report lookup all
            // depend on this layout.
            h.keys[1] = region.region;
            h.keys[2] = static_cast<int16_t>(which);
            h.visible = true;
            h.selected = false;
            h.style = options.delegated ? HandleStyle::Invisible : HandleStyle::Diamond;
        }
    }
}

// Each selected measure-number handle's record changed by the edit (made where missing); whether any changed.
template <class Edit> bool EditSelectedNumberRecords(Edit edit) {
    // Without a handle list nothing is edited and the answer is false. The results are joined with
    // |=, so each selected number is edited even when an earlier one did not change.
    SelectionHandleList* list = GetHandleList();
    bool any = false;
    if (list)
        for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h; h = list->NextSelectedHandle(h))
            if (IsMeasureNumberHandle(*h))
                any |= EditRecord(h->keys[0], h->keyLow, h->keys[1], h->keys[2], edit);
    return any;
}

struct NumberDrag {
    POINT last{};
    bool changed = false;
};

bool NumberDragStep(HWND, POINT&, POINT, int32_t dx, int32_t dy, int32_t mvpuDx, int32_t mvpuDy, int32_t, int32_t,
                    const RECT&, void* userData, int16_t) {
    auto* state = static_cast<NumberDrag*>(userData);
    if (mvpuDx == 0 && mvpuDy == 0)
        return false;
    // The records take the movement in MVPU, the handles below take the same movement in device
    // pixels. The handles move only if a record changed, so they stay with the numbers they belong
    // to.
    const bool moved = MoveMeasureNumbers(mvpuDx, mvpuDy);
    if (moved) {
        if (SelectionHandleList* list = GetHandleList())
            for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h; h = list->NextSelectedHandle(h))
                if (IsMeasureNumberHandle(*h))
                    h->Offset(dx, dy);
        RedrawMeasureHandles();
    }
    state->changed |= moved;
    return moved;
}

} // namespace

HWND MeasureToolView() {
    ToolHost* host = GetToolHost();
    // Without a tool host there is no view. InvalidateRect with a null window would redraw all
    // windows, which is why RedrawMeasureHandles checks the result first.
    return host ? host->ActiveScoreView() : nullptr;
}

bool IsMeasurePageView() {
    ToolHost* host = GetToolHost();
    return host && host->CurrentViewMode() == ViewMode::Page;
}

void CloseMeasureEdit(bool changed) {
    // Each edit opened by the functions here has to end in this call. An edit in which nothing
    // changed is cancelled instead of ended.
    if (changed)
        EndEditTransaction(true, true);
    else
        CancelEditTransaction();
}

bool GetShowExtraSpaceHandles() {
    return options.showExtraSpace;
}

void SetShowExtraSpaceHandles(bool on) {
    options.showExtraSpace = on;
}

void SetMeasureHandlesDelegated(bool delegated) {
    options.delegated = delegated;
}

void BuildMeasureHandles() {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    // The old handles are copied before the list is cleared; the copy is what the selection is
    // restored from at the end.
    const SelectionHandleList saved = *list;
    list->ClearHandles();
    const bool pageView = IsMeasurePageView();
    const POINT origin = GetCurrentReportTable().DrawOrigin();
    int16_t previous = 0;
    for (int32_t i = 0; i < CountIMTReports(); ++i) {
        IMTRACKER frame;
        // Consecutive reports of one measure give a single set of barline handles, taken from the
        // first usable staff. The beat staff never supplies them.
        if (!GetIMTReport(i, &frame) || frame.measure == previous || frame.staff == kBeatStaff)
            continue;
        const RECT r = ReportRectToWindow(frame.frameRect);
        // This test comes before the measure is remembered. If the top staff of measure 5 starts
        // at -20 and the next staff at 60, the first report is skipped and the second still
        // supplies the handle.
        if (r.top < 0)
            continue;
        previous = frame.measure;
        const int32_t right = r.right - origin.x, top = r.top - origin.y, bottom = r.bottom - origin.y;
        MultimeasureRest rest;
        // In page view a multimeasure rest has one handle for all its measures and no extra-space
        // handles. stopBefore is the measure after the rest, so a rest with stopBefore 9 has 8 as
        // its last measure.
        if (pageView && rest.Load(frame.measure)) {
            AddHandle(*list, Kind::Rest, 0, frame.measure, right, top, static_cast<int16_t>(rest.stopBefore - 1));
            continue;
        }
        MSPEC spec;
        if (!spec.Load(frame.measure))
            continue;
        AddHandle(*list, Kind::Barline, Kind::WidthHandle, frame.measure, right, top, frame.measure);

        if (options.showExtraSpace) {
            const float scale = frame.hScale;
            // The front handle stands inside the measure by the front space, the back handle by
            // the back space from the right edge. With the left edge at 100 and a front space of
            // 10 pixels it is at 110. MoveExtraSpaceHandles relies on these positions.
            AddHandle(*list, Kind::Barline, Kind::FrontSpace, frame.measure,
                      r.left - origin.x + MvpuToDeviceAt(scale, spec.frontSpaceExtra), bottom, frame.measure);
            AddHandle(*list, Kind::Barline, Kind::BackSpace, frame.measure,
                      right - MvpuToDeviceAt(scale, spec.backSpaceExtra), bottom, frame.measure);
        }
    }
    // Every staff of every measure shown can carry numbers.
    for (int32_t i = 0; i < CountIMTReports(); ++i) {
        IMTRACKER frame;
        if (GetIMTReport(i, &frame) && frame.staff != kBeatStaff && frame.specialStaff == 0)
            AddMeasureNumberHandles(*list, frame, origin);
    }
    // The general restore comes first; the loop after it adds number handles whose kind has
    // changed since the copy was made.
    list->ApplySelectionFromList(saved);
    // A number keeps its selection when a record made it change kind.
    for (int i = 0; i < saved.GetCount() && saved[i].kind != 0; ++i) {
        // The comparison uses measure, staff, region and kind of number, but leaves out the handle
        // kind. Without this, a number nudged for the first time would lose its selection and a
        // second nudge would not reach it.
        const SELECTIONS& was = saved[i];
        if (!was.visible || !was.selected || !IsMeasureNumberHandle(was))
            continue;
        for (SELECTIONS* h = list->NextVisibleHandle(nullptr); h; h = list->NextVisibleHandle(h))
            if (IsMeasureNumberHandle(*h) && h->keyLow == was.keyLow && h->keys[0] == was.keys[0] &&
                h->keys[1] == was.keys[1] && h->keys[2] == was.keys[2])
                h->selected = true;
    }
    RedrawMeasureHandles();
}

void ClearMeasureHandles(bool redraw) {
    if (SelectionHandleList* list = GetHandleList())
        list->ClearHandles();
    if (redraw)
        RedrawMeasureHandles();
}

void RedrawMeasureHandles() {
    if (HWND view = MeasureToolView())
        InvalidateRect(view, nullptr, FALSE);
}

bool IsBarlineHandle(const SELECTIONS& handle) {
    return IsWidthHandle(handle);
}

bool IsExtraSpaceHandle(const SELECTIONS* handle) {
    return handle && handle->kind == Kind::Barline && handle->subKey != Kind::WidthHandle;
}

int16_t HandleLastMeasure(const SELECTIONS& handle) {
    // Valid for handles made by BuildMeasureHandles, which stores the last measure of a rest in
    // its first value.
    return handle.kind == Kind::Rest ? static_cast<int16_t>(handle.values[0]) : handle.keyLow;
}

SELECTIONS* FirstSelectedHandle() {
    SelectionHandleList* list = GetHandleList();
    return list ? list->NextSelectedHandle(nullptr) : nullptr;
}

void SelectHandlesByClick(TM_MOUSECLICK_DATA& record) {
    const POINT click{record.x, record.y};
    SelectionHandleList* list = GetHandleList();
    // A double click edits attributes and leaves the selection alone. A click anywhere in a
    // multimeasure rest finds the rest's handle, since the measure is compared with the handle's
    // whole range: measure 6 belongs to a rest from 4 to 8.
    if (record.doubleClick) {
        IMTRACKER frame;
        if (FindReportAtPoint(click, &frame, 0) >= 0 && list) {
            SELECTIONS* found = nullptr;
            for (SELECTIONS* h = list->NextVisibleHandle(nullptr); h; h = list->NextVisibleHandle(h))
                if (IsWidthHandle(*h) && h->keyLow <= frame.measure && frame.measure <= HandleLastMeasure(*h))
                    found = h;
            if (found)
                EditMeasureAttributes(found);
            else
                EditMeasureAttributesDialog(MeasureToolView(), frame.measure, frame.measure), UpdateScoreViews(0);
        }
        return;
    }
    MeasureSelectResult result;
    // The region is selected first and widened to whole measures, because
    // SelectBarlineHandlesInRegion at the end compares handle measures with it.
    SelectMeasuresAtPointCurrent(click, record.shift, record.ctrl, false, result);
    // The tool works on whole measures.
    ExtendCurrentRegionToWholeMeasures();
    if (!list)
        return;
    const POINT origin = GetCurrentReportTable().DrawOrigin();
    bool any = false;
    list->SelectHandlesInRect(result.band, origin, !record.shift, &any);
    // The selected handle nearest the click decides which class stays selected.
    const SELECTIONS* nearest = nullptr;
    double best = 0;
    for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h; h = list->NextSelectedHandle(h)) {
        // Handle positions are kept relative to the drawing origin while the click is a window
        // point, so the origin is added back. A handle at 40 with the origin at 15 is at 55, five
        // pixels from a click at 60.
        const double d = std::hypot(double(h->x + origin.x - click.x), double(h->y + origin.y - click.y));
        if (!nearest || d < best)
            nearest = h, best = d;
    }
    // The band can catch width and extra-space handles together. Only the class of the nearest one
    // stays, so that a later drag or nudge doesn't change both.
    if (nearest) {
        const int kept = HandleClass(*nearest);
        for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h; h = list->NextSelectedHandle(h))
            if (HandleClass(*h) != kept)
                h->selected = false;
    }
    RedrawMeasureHandles();
    // With a width handle nearest, or no handle in the band, the barlines of the selected measures
    // are selected too. An extra-space selection skips this, as it would mix the classes again.
    if (!nearest || HandleClass(*nearest) == 0)
        SelectBarlineHandlesInRegion();
}

void SelectBarlineHandlesInRegion() {
    SelectionHandleList* list = GetHandleList();
    if (!list || IsCurrentRegionEmpty())
        return;
    const SCVREGION region = GetCurrentRegion(false);
    // Handles are added to the selection and none is removed. A rest counts by its first measure:
    // one from 4 to 8 is not selected by a region that starts at 5.
    for (SELECTIONS* h = list->NextVisibleHandle(nullptr); h; h = list->NextVisibleHandle(h))
        if (IsWidthHandle(*h) && !h->selected && h->keyLow >= region.start.meas && h->keyLow <= region.end.meas)
            h->selected = true;
    RedrawMeasureHandles();
}

// Chooses which measures the dialog edits. A selected region wins when no handle is given or when
// a width handle inside it is; otherwise the width handle's own measures are used.
bool EditMeasureAttributes(SELECTIONS* handle) {
    const bool regionEmpty = IsCurrentRegionEmpty();
    const SCVREGION region = regionEmpty ? SCVREGION{} : GetCurrentRegion(false);
    const bool width = handle && IsWidthHandle(*handle);
    if (!regionEmpty &&
        (!handle || (width && handle->keyLow >= region.start.meas && handle->keyLow <= region.end.meas))) {
        // Unlike the single-handle path below, this one updates the views and handles after a
        // cancelled dialog as well, and the region stays selected.
        const bool confirmed = EditMeasureAttributesDialog(MeasureToolView(), region.start.meas, region.end.meas);
        Update(ViewUpdateHint::Full);
        return confirmed;
    }
    // An extra-space or number handle has no measures to edit here, and neither has a missing
    // handle without a region.
    if (!width)
        return false;
    // Both numbers are copied now because the handle belongs to the list that BuildMeasureHandles
    // clears further down.
    const int16_t measure = handle->keyLow, last = HandleLastMeasure(*handle);
    if (!EditMeasureAttributesDialog(MeasureToolView(), measure, last))
        return false;
    ClearCurrentRegion();
    UpdateScoreViews(ViewUpdateHint::Full);
    BuildMeasureHandles();
    if (SelectionHandleList* list = GetHandleList()) {
        list->DeselectAllHandles();
        // The rebuilt handle is looked up by its measure alone. The match is checked to be a width
        // handle before it is selected, since other kinds carry the same measure in keyLow.
        SelectionHandleKey key;
        key.keyLow = measure;
        if (SELECTIONS* again = list->MatchHandle(key); again && IsWidthHandle(*again) && !again->locked)
            again->selected = true;
    }
    RedrawMeasureHandles();
    return true;
}

bool EditSelectedMeasureAttributes() {
    SelectionHandleList* list = GetHandleList();
    SELECTIONS* first = nullptr;
    if (list)
        for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h && !first; h = list->NextSelectedHandle(h))
            if (IsWidthHandle(*h))
                first = h;
    // The other handles are deselected so that the edit concerns one handle. Without a selected
    // width handle, the null pointer makes EditMeasureAttributes fall back to the region.
    if (first) {
        list->DeselectAllHandles();
        first->selected = true;
    }
    return EditMeasureAttributes(first);
}

void DragBarlineHandles(TM_MOUSECLICK_DATA& record, SELECTIONS& handle) {
    if (record.doubleClick) {
        EditMeasureAttributes(&handle);
        return;
    }
    // The handle has to be picked before tracking starts, because the drag steps resize the
    // measures of the selected handles, not of the one passed in.
    PickHandle(handle, record.shift);
    if (TrackBarlineDrag(POINT{record.x, record.y}))
        Update(kWidthsHint);
}

bool TrackBarlineDrag(POINT start) {
    DragState state;
    // The whole drag is one edit, however many steps it takes. Updating the views is left to the
    // caller, who gets the answer whether anything changed.
    StartEditTransaction(LibraryString::MeasureWidthCaption);
    TrackMouseDrag(MeasureToolView(), start, BarlineDragStep, &state, TrackAxis::Always);
    CloseMeasureEdit(state.changed);
    return state.changed;
}

// Walks the width handles in list order from the first selected one. Selected measures change
// their width. In page view the next unselected measure of the same system makes up for it and the
// walk ends; in scroll view the later handles are shifted along.
bool ResizeMeasureWidths(int32_t deviceDX) {
    SelectionHandleList* list = GetHandleList();
    if (!list || deviceDX == 0)
        return false;
    const bool pageView = IsMeasurePageView();
    bool saved = false;
    // These values outlive one turn of the loop: the measure that gives width back uses the step
    // and system of the last selected one.
    int16_t lastMeasure = 0, lastSystem = 0;
    int32_t step = 0, deviceStep = 0;
    bool started = false;
    for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0; ++i) {
        SELECTIONS& h = (*list)[i];
        if (!h.visible || !IsWidthHandle(h))
            continue;
        // Handles before the first selected one keep both width and position.
        if (!started && !h.selected)
            continue;
        started = true;
        IMTRACKER frame;
        if (!ReportOfHandle(h, frame))
            continue;
        MultimeasureRest rest;
        const bool isRest = rest.Load(h.keyLow);
        MSPEC spec;
        if (!isRest && !spec.Load(h.keyLow))
            continue;
        // A reference into whichever record was loaded, so one piece of code changes either width;
        // the matching Save has to follow each change.
        int16_t& width = isRest ? rest.measureWidth : spec.measpace;
        if (h.selected) {
            deviceStep = DeviceStepAt(frame.hScale, deviceDX, step);
            // A narrowing step is shortened so that the width stops at the minimum. At 10 above
            // the minimum, a step of -30 becomes -10, and at the minimum it becomes 0 and nothing
            // is saved. The device step is recomputed so the handle stops there too.
            if (width + step < kMinimumMeasureWidth) {
                step = kMinimumMeasureWidth - width;
                deviceStep = MvpuToDeviceAt(frame.hScale, step);
            }
            if (step != 0) {
                width = static_cast<int16_t>(width + step);
                isRest ? rest.Save(h.keyLow) : spec.Save(h.keyLow);
                h.Offset(deviceStep, 0);
                saved = true;
            }
            lastMeasure = h.keyLow, lastSystem = frame.system;
            continue;
        }
        if (pageView && h.keyLow != lastMeasure) {
            // The next measure of the same system gives the width back.
            if (frame.system == lastSystem && step != 0) {
                // With a step of 100 a following measure of 500 becomes 400, with -100 it becomes
                // 600, so the barline after it stays put. The result is held at zero or more. A
                // measure on another system is left alone.
                width = static_cast<int16_t>(std::max(0, width - step));
                isRest ? rest.Save(h.keyLow) : spec.Save(h.keyLow);
                saved = true;
            }
            break;
        }
        // Scroll view only: these measures keep their widths, but their barlines move with the one
        // that was dragged.
        h.Offset(deviceStep, 0);
    }
    return saved;
}

void DragExtraSpaceHandles(TM_MOUSECLICK_DATA& record, SELECTIONS& handle) {
    if (record.doubleClick) {
        EditMeasureAttributes(&handle);
        return;
    }
    PickHandle(handle, record.shift);
    DragState state;
    // Only the side of the pressed handle moves, even if handles of the other side are selected as
    // well.
    state.front = handle.subKey == Kind::FrontSpace;
    StartEditTransaction(LibraryString::ExtraSpaceCaption);
    TrackMouseDrag(MeasureToolView(), POINT{record.x, record.y}, ExtraSpaceDragStep, &state, TrackAxis::Always);
    CloseMeasureEdit(state.changed);
    if (state.changed)
        Update(kWidthsHint);
}

bool MoveExtraSpaceHandles(int32_t deviceDX, bool front) {
    SelectionHandleList* list = GetHandleList();
    if (!list || deviceDX == 0)
        return false;
    const POINT origin = GetCurrentReportTable().DrawOrigin();
    const int32_t w = GetHandleSizeX();
    bool changed = false;
    for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h; h = list->NextSelectedHandle(h)) {
        if (h->kind != Kind::Barline || h->subKey != (front ? Kind::FrontSpace : Kind::BackSpace))
            continue;
        IMTRACKER frame;
        MSPEC spec;
        if (!ReportOfHandle(*h, frame) || !spec.Load(h->keyLow))
            continue;
        const RECT r = ReportRectToWindow(frame.frameRect);
        const int32_t left = r.left - origin.x, right = r.right - origin.x;
        int32_t target = h->x + deviceDX;
        // The front handle stops one handle width before the back handle's place, the back handle
        // two widths after the front one's. With edges at 100 and 300, a handle width of 8, a back
        // space of 20 and a front space of 10 pixels, the limits are 272 and 126.
        if (front)
            target = std::min(target, right - MvpuToDeviceAt(frame.hScale, spec.backSpaceExtra) - w);
        else
            target = std::max(target, left + MvpuToDeviceAt(frame.hScale, spec.frontSpaceExtra) + 2 * w);
        // The handle also stays within the measure. The upper bound is raised to at least the left
        // edge because std::clamp needs its bounds in order.
        target = std::clamp(target, left, std::max(left, right));
        int32_t step = 0;
        int32_t deviceStep = DeviceStepAt(frame.hScale, target - h->x, step);
        // A handle already at its limit is left out before anything is saved, so pushing against
        // the limit doesn't count as a change.
        if (target == h->x || step == 0)
            continue;
        // Moving right widens the front space but narrows the back space, which is measured from
        // the right edge: a step of 30 takes a front space of 50 to 80 and a back space of 50 to
        // 20.
        if (front)
            spec.frontSpaceExtra = static_cast<int16_t>(spec.frontSpaceExtra + step);
        else
            spec.backSpaceExtra = static_cast<int16_t>(spec.backSpaceExtra - step);
        spec.Save(h->keyLow);
        h->Offset(deviceStep, 0);
        changed = true;
    }
    return changed;
}

void NudgeSelectedHandles(int32_t key) {
    const int32_t vk = key >= kKeyOffset ? key - kKeyOffset : key;
    const int32_t direction = vk == VK_LEFT || vk == VK_UP ? -1 : vk == VK_RIGHT || vk == VK_DOWN ? 1 : 0;
    const bool vertical = vk == VK_UP || vk == VK_DOWN;
    if (direction == 0)
        return;
    // The nudge distance of the drag options, at least one device pixel; a negative one goes the other way.
    const int32_t distance = GetNudgeDistance();
    // Divides by 64 and rounds to the nearest, with halves away from zero: 100 gives 2, -100 gives
    // -2 and 31 gives 0. Adding 32 to a negative distance would round it the wrong way.
    const int32_t mvpu = distance >= 0 ? (distance + 32) / 64 : (distance - 32) / 64;
    const int32_t pixels = GetGState().MVPUToDeviceX(std::abs(mvpu));
    // The sign comes from the arrow and the sign of the distance, the size from the pixels. Even a
    // distance that converts to 0 pixels moves the handle by one.
    const int32_t dx = direction * (distance < 0 ? -1 : 1) * std::max<int32_t>(pixels, 1);
    // The nudge in MVPU for the numbers: at least one, page y upward.
    const int32_t units = std::max<int32_t>(std::abs(mvpu), 1) * direction * (distance < 0 ? -1 : 1);
    StartEditTransaction(LibraryString::NudgeMeasureHandlesCaption);
    // Up gives negative units, so the sign is turned for the vertical offset: with 2 units, Up
    // passes 2 and Down passes -2. Vertical keys affect only numbers.
    const bool numbers = MoveMeasureNumbers(vertical ? 0 : units, vertical ? -units : 0);
    const bool widths = !vertical && ResizeMeasureWidths(dx);
    // Both sides' extra spaces move, whether or not the first one did.
    const bool before = !vertical && MoveExtraSpaceHandles(dx, true);
    const bool after = !vertical && MoveExtraSpaceHandles(dx, false);
    const bool spaces = before || after;
    // All three kinds of movement share one edit, which is cancelled if none of them changed
    // anything. A change of widths or spaces takes precedence in choosing the redraw hint.
    CloseMeasureEdit(numbers || widths || spaces);
    if (widths || spaces)
        Update(kWidthsHint);
    else if (numbers)
        Update(kNumbersHint);
    else
        RedrawMeasureHandles();
}

// State 1 hides, 2 shows and 0 leaves the visibility to the region. Both bits are cleared first so
// that they are never set together. With state 0 the record may end up at its defaults, and
// EditRecord then deletes it.
bool SetMeasureNumberState(int16_t staff, int16_t measure, int state) {
    return EditRecordsOfMeasure(staff, measure, [state](MeasNumbIndivPos& r) {
        r.flags &= static_cast<uint16_t>(~(MeasNumbIndivPos::kHidden | MeasNumbIndivPos::kShown));
        if (state == 1)
            r.flags |= MeasNumbIndivPos::kHidden;
        else if (state == 2)
            r.flags |= MeasNumbIndivPos::kShown;
    });
}

// Puts offsets and visibility back but leaves the other flags, so a record with its own enclosure
// survives; one with nothing else left is deleted by EditRecord.
bool ResetMeasureNumberRecords(int16_t staff, int16_t measure) {
    return EditRecordsOfMeasure(staff, measure, [](MeasNumbIndivPos& r) {
        r.xOffset = r.yOffset = r.secondXOffset = 0;
        r.flags &= static_cast<uint16_t>(~(MeasNumbIndivPos::kHidden | MeasNumbIndivPos::kShown));
    });
}

bool HideMeasureNumbersInRegion() {
    return ChangeRegionNumbers(LibraryString::HideMeasureNumbersCaption,
                               [](int16_t staff, int16_t m) { return SetMeasureNumberState(staff, m, 1); });
}

bool ShowMeasureNumbersInRegion() {
    return ChangeRegionNumbers(LibraryString::ShowMeasureNumbersCaption,
                               [](int16_t staff, int16_t m) { return SetMeasureNumberState(staff, m, 2); });
}

bool ResetMeasureNumbersInRegion() {
    return ChangeRegionNumbers(LibraryString::ResetRegionMeasureNumbersCaption, ResetMeasureNumberRecords);
}

bool SetMeasureNumberVisibility(int command) {
    switch (command) {
    case kCmdMeasureNumberHide:
        return HideMeasureNumbersInRegion();
    case kCmdMeasureNumberShow:
        return ShowMeasureNumbersInRegion();
    case kCmdMeasureNumberDefaultVisibility:
        // Clears both visibility bits for the region. This command shares the undo caption of the
        // show command.
        return ChangeRegionNumbers(LibraryString::ShowMeasureNumbersCaption,
                                   [](int16_t staff, int16_t m) { return SetMeasureNumberState(staff, m, 0); });
    default:
        return false;
    }
}

bool ShowMeasureNumberAtClick(const TM_MOUSECLICK_DATA& record) {
    IMTRACKER frame;
    if (FindReportAtPoint(POINT{record.x, record.y}, &frame, 0) < 0)
        return false;
    std::vector<int16_t> staves;
    // With Shift the number is shown on all staves of the clicked system's list, read from slot 1
    // up to the first slot without a staff; otherwise only on the clicked staff. The selected
    // region plays no part.
    if (record.shift) {
        for (int slot = 1;; ++slot) {
            const int16_t staff = SlotToInst(frame.iuList, slot, -1);
            if (staff <= 0)
                break;
            staves.push_back(staff);
        }
    } else {
        staves.push_back(static_cast<int16_t>(frame.staff));
    }
    if (StartEditTransaction(LibraryString::ShowMeasureNumbersCaption) == 0)
        return false;
    bool any = false;
    for (int16_t staff : staves)
        any |= SetMeasureNumberState(staff, frame.measure, 2);
    CloseMeasureEdit(any);
    if (any)
        Update(kNumbersHint);
    return any;
}

bool IsMeasureNumberHandle(const SELECTIONS& handle) {
    return handle.kind == Kind::NumberAtDefault || handle.kind == Kind::NumberWithRecord;
}

bool MoveMeasureNumbers(int32_t dx, int32_t dy) {
    return EditSelectedNumberRecords([dx, dy](MeasNumbIndivPos& r) {
        // First and second numbers have separate horizontal offsets, chosen by the record's flag;
        // the vertical offset is the same field for both.
        const bool second = (r.flags & MeasNumbIndivPos::kSecondPosition) != 0;
        int16_t& x = second ? r.secondXOffset : r.xOffset;
        // The sum is limited before it is narrowed: 32760 plus 20 gives 32767 instead of wrapping
        // to a negative offset. A record already at the limit stays unchanged and isn't saved.
        x = static_cast<int16_t>(std::clamp<int32_t>(x + dx, INT16_MIN, INT16_MAX));
        r.yOffset = static_cast<int16_t>(std::clamp<int32_t>(r.yOffset + dy, INT16_MIN, INT16_MAX));
    });
}

void DragMeasureNumbers(TM_MOUSECLICK_DATA& record, SELECTIONS& handle) {
    // Picked first because MoveMeasureNumbers works on the selected number handles.
    PickHandle(handle, record.shift);
    NumberDrag state;
    StartEditTransaction(LibraryString::MoveMeasureNumbersCaption);
    TrackMouseDrag(MeasureToolView(), POINT{record.x, record.y}, NumberDragStep, &state, TrackAxis::WithShift);
    CloseMeasureEdit(state.changed);
    if (state.changed)
        Update(kNumbersHint);
}

SELECTIONS* MeasureNumberHandleOfReport(const Report_Object* report) {
    // Any other kind of report, and a null one, gives a null pointer here and so no handle.
    const auto* number = dynamic_cast<const Meas_Number_Object*>(report);
    SelectionHandleList* list = GetHandleList();
    if (!number || !list)
        return nullptr;
    for (SELECTIONS* h = list->NextVisibleHandle(nullptr); h; h = list->NextVisibleHandle(h))
        if (IsMeasureNumberHandle(*h) && h->keyLow == number->measure && h->keys[0] == number->staff &&
            h->keys[1] == number->region && h->keys[2] == number->numberKind)
            return h;
    return nullptr;
}

bool SelectMeasureNumberOfReport(const Report_Object* report) {
    if (!dynamic_cast<const Meas_Number_Object*>(report))
        return false;
    // The handles are built first, since the lookup below can find only numbers that are in the
    // list. The answer is true for any number report, even if its handle was missing or locked and
    // nothing got selected.
    BuildMeasureHandles();
    if (SelectionHandleList* list = GetHandleList()) {
        list->DeselectAllHandles();
        if (SELECTIONS* h = MeasureNumberHandleOfReport(report); h && !h->locked)
            h->selected = true;
    }
    RedrawMeasureHandles();
    return true;
}

bool DragSelectedMeasureNumbersBy(int32_t dx, int32_t dy) {
    // A zero move is refused before the edit opens. The distances are MVPU, with positive dy
    // upward, as MoveMeasureNumbers passes them on to the record.
    if ((dx == 0 && dy == 0) || StartEditTransaction(LibraryString::MoveMeasureNumbersCaption) == 0)
        return false;
    const bool moved = MoveMeasureNumbers(dx, dy);
    CloseMeasureEdit(moved);
    if (moved)
        Update(kNumbersHint);
    return moved;
}

bool HideSelectedMeasureNumbers() {
    if (StartEditTransaction(LibraryString::HideMeasureNumbersCaption) == 0)
        return false;
    const bool any = EditSelectedNumberRecords([](MeasNumbIndivPos& r) {
        // The shown bit goes as the hidden bit is set, so a record never holds both. The offsets
        // stay, and a number shown again returns to its moved place.
        r.flags = static_cast<uint16_t>((r.flags & ~MeasNumbIndivPos::kShown) | MeasNumbIndivPos::kHidden);
    });
    CloseMeasureEdit(any);
    if (any)
        Update(kNumbersHint);
    return any;
}

bool ResetSelectedMeasureNumbers() {
    if (StartEditTransaction(LibraryString::ResetMeasureNumbersCaption) == 0)
        return false;
    // Records left with only default values are deleted, so their numbers get the default kind of
    // handle at the rebuild and still stay selected.
    const bool any = EditSelectedNumberRecords([](MeasNumbIndivPos& r) {
        r.xOffset = r.yOffset = r.secondXOffset = 0;
        r.flags &= static_cast<uint16_t>(~(MeasNumbIndivPos::kHidden | MeasNumbIndivPos::kShown));
    });
    CloseMeasureEdit(any);
    if (any)
        Update(kNumbersHint);
    return any;
}

bool IsMeasureNumberHandleHidden(const SELECTIONS& handle) {
    MeasNumbIndivPos record;
    // Only the number's own record counts: a number without a record is reported as not hidden.
    return IsMeasureNumberHandle(handle) &&
           record.Find(handle.keys[0], handle.keyLow, handle.keys[1], handle.keys[2]) >= 0 &&
           (record.flags & MeasNumbIndivPos::kHidden) != 0;
}

bool SetSelectedMeasureNumberVisibility(int command) {
    if (command == 35418)
        return HideSelectedMeasureNumbers();
    // The two remaining commands both clear the visibility bits; 35419 then sets the shown bit,
    // while 54008 leaves the choice to the region. Any other command is refused before an edit is
    // opened.
    if (command != 35419 && command != 54008)
        return false;
    if (StartEditTransaction(LibraryString::ShowMeasureNumbersCaption) == 0)
        return false;
    const bool any = EditSelectedNumberRecords([command](MeasNumbIndivPos& r) {
        r.flags &= static_cast<uint16_t>(~(MeasNumbIndivPos::kHidden | MeasNumbIndivPos::kShown));
        if (command == 35419)
            r.flags |= MeasNumbIndivPos::kShown;
    });
    CloseMeasureEdit(any);
    if (any)
        Update(kNumbersHint);
    return any;
}

namespace {
// The region tools' Edit Measure Attributes command.
const MeasureAttributesCommandRegistration selectedMeasureAttributesCommand(&EditSelectedMeasureAttributes);
} // namespace
