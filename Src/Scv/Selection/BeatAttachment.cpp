/*
 * Draws a dashed line from the selected chord, expression or lyric syllable to the place it
 * belongs to, and supplies the arithmetic for dragging such an item to another beat, measure or
 * staff. The line classes take the selection tool's current item, look up its staff-measure in the
 * report table and work out two end points. One path serves both drawing and collecting bounds,
 * chosen by the draw flag and the list. Selection changes only invalidate those bounds;
 * PaintAttachmentLines does the drawing at the next paint. Old lines must therefore be erased
 * before the selection moves on.
 */
#include "Scv/Selection/BeatAttachment.h"

#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/StaffTimeSig.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Pages/StaffSystemLayout.h"
#include "Mensor/Graf/Drvr/Notation/LayerLyrics.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/BeatReports.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/HitListItem.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTReport.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Nutx/LyricTexts.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/EGraphicsContext.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/Rounding.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Selection/SelectionTool.h"
#include "Scv/Tools/GridsAndGuides.h"
#include "Scv/Tools/ScoreViewToolAdapter.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ViewInput.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The flag byte of a drawn syllable's report: bit 0 set, as every syllable report is made.
constexpr uint8_t kSyllableReportFlags = 1;
constexpr uint8_t kSyllableCentredBit = 0x01;

// The value divided by percent / 100, rounded half away from zero; unchanged for 0.
float UnscalePercent(float value, int16_t percent) {
    return percent != 0 ? static_cast<float>(RoundHalfAway(static_cast<double>(value) * 100 / percent)) : value;
}

// The opposite of UnscalePercent: 200 at 75 percent gives 150 here, and 150 at 75 percent gives
// 200 there.
int32_t ScalePercent(int32_t value, int16_t percent) {
    return RoundHalfAway(static_cast<double>(value) * percent / 100);
}

// A system whose spec cannot be found counts as 100 percent, which leaves values unchanged in
// either direction.
int16_t StaffPercentIn(int16_t system, int16_t staff) {
    const StaffSystemSpec spec(system);
    return spec.number != 0 ? spec.GetStaffPercent(staff) : int16_t{100};
}

// The length is asked for per staff, through StaffTimeSig, and is 0 when the measure has no spec.
int32_t FullMeasureDuration(int16_t staff, int16_t measure) {
    const MSPEC spec(measure);
    if (spec.number == 0)
        return 0;
    StaffTimeSig ts;
    ts.SetForStaffMeasureSpec(staff, measure, spec);
    return ts.GetDuration();
}

// The x of a position in the staff-measure's frame where its music is drawn: spaced in the width the system gave
// the measure; in a section of a measure, by the frame's own mapping with the reference.
int32_t PositionX(const IMTRACKER& report, int32_t position, int32_t reference) {
    if (report.sectionStart != 0 || report.sectionEnd != 0)
        return report.MDURToFrameX(position, true, reference);
    return report.MDURToDrawnFrameX(position);
}

// The selection tool's current item while the selection tool is the current tool, null when none.
const Report_Object* CurrentSelectedReport() {
    // The hit list keeps ownership of the report, so the pointer holds only as long as the list is
    // left alone. The index is checked against the list's size because it may be negative or out
    // of range.
    if (GetCurrentToolID() != kCmdSelectionTool)
        return nullptr;
    const int32_t index = GetCurrentHitIndex();
    const HitList& hits = GetSelectionHitList();
    return index >= 0 && index < hits.GetSize() ? hits[index].report.get() : nullptr;
}

// Null covers both cases alike, nothing selected and an item of another type, since dynamic_cast
// of a null pointer is null.
template <typename Report> const Report* CurrentSelected() {
    return dynamic_cast<const Report*>(CurrentSelectedReport());
}

// The zoom a drawn item's report coordinates carry: the report table's drawing zoom.
float ReportZoomFactor() {
    // A drawing zoom of 150 gives 1.5. A zoom of zero or less gives 1, so callers can divide by
    // the result.
    const float zoom = GetCurrentReportTable().drawZoom;
    return zoom > 0 ? zoom / 100 : 1.0f;
}

ChordAttachmentLine chordLines;
ExpressionAttachmentLine expressionLines;
LyricAttachmentLine lyricLines;

AttachmentLine* const allLines[] = {&chordLines, &expressionLines, &lyricLines};

HWND ScoreViewWindow() {
    ToolHost* host = GetToolHost();
    return host ? host->ActiveScoreView() : nullptr;
}

// The page rectangles (MVPU) of the list drawn again from the page: their window rectangles are repainted.
void RepaintPageRects(const UpdateRectList& list) {
    HWND view = ScoreViewWindow();
    if (!view)
        return;
    const float zoom = ReportZoomFactor();
    list.ForEach([view, zoom](const RECT& r) {
        auto scaled = [zoom](int32_t v) { return RoundHalfAway(static_cast<double>(v) * zoom * kHiResPerMVPU); };
        const RECT window =
            ReportRectToWindow(EHRECT{scaled(r.left), scaled(r.top), scaled(r.right), scaled(r.bottom)});
        // The corners may arrive in either order, because AddLineBounds puts the larger y in top,
        // so they are sorted here. The extra pixel on each side covers what rounding cuts off.
        const RECT grown{std::min(window.left, window.right) - 1, std::min(window.top, window.bottom) - 1,
                         std::max(window.left, window.right) + 1, std::max(window.top, window.bottom) + 1};
        InvalidateRect(view, &grown, FALSE);
    });
}

} // namespace

// Rounds to the nearest unit, halves away from zero, since integer division alone truncates. With
// 64 parts to the unit, 95 gives 1, 96 gives 2 and -96 gives -2. The two extreme values pass
// through unchanged; adding 32 to INT_MAX would overflow.
int32_t HiResToMvpu(int32_t value) {
    if (value == INT_MAX || value == INT_MIN)
        return value;
    return value >= 0 ? (value + 32) / kHiResPerMVPU : (value - 32) / kHiResPerMVPU;
}

int32_t HiResToMvpuLeft(const EHRECT& rect) {
    return HiResToMvpu(rect.left);
}

int32_t HiResToMvpuTop(const EHRECT& rect) {
    return HiResToMvpu(rect.top);
}

int32_t HiResToMvpuRight(const EHRECT& rect) {
    return HiResToMvpu(rect.right);
}

int32_t HiResToMvpuBottom(const EHRECT& rect) {
    return HiResToMvpu(rect.bottom);
}

// Colour, dashes and the recording switch are saved and put back, because later drawing uses the
// same context.
void DrawAttachmentLine(float itemX, float itemY, float beatX, float beatY) {
    StDrawContext session;
    EGraphicsContext* c = CurrentContext();
    if (!c)
        return;
    // The line is no part of the page: a recording display list never sees it.
    const bool suppressed = IsRecordingSuppressed();
    SetRecordingSuppressed(true);
    const COLORREF previousColour = c->GetColor(nullptr);
    const float dash1 = c->pen.dash1, dash2 = c->pen.dash2;
    const COLORREF blue = kAttachmentLineColor;
    c->SetColor(&blue);
    c->pen.dash1 = c->pen.dash2 = kAttachmentLineDash;
    c->Line(beatX, beatY, itemX, itemY);
    // The dashes go back before the dot is drawn, so its outline does not take the line's dash
    // pattern.
    c->pen.dash1 = dash1, c->pen.dash2 = dash2;
    c->EllipsePolygon(beatX, beatY, kAttachmentDotSize, kAttachmentDotSize, kAttachmentDotPoints, kAttachmentDotOutline,
                      1, 0);
    c->SetColor(&previousColour);
    SetRecordingSuppressed(suppressed);
}

// Page y grows upward, so top receives the larger y and bottom the smaller. A line from (10, 40)
// to (30, 100) with margin m gives left 10-m, top 100+m, right 30+m and bottom 40-m.
void AddLineBounds(UpdateRectList* list, float itemX, float itemY, float beatX, float beatY) {
    if (!list)
        return;
    const int32_t x1 = RoundHalfAway(itemX), y1 = RoundHalfAway(itemY);
    const int32_t x2 = RoundHalfAway(beatX), y2 = RoundHalfAway(beatY);
    list->AppendRect(RECT{std::min(x1, x2) - kAttachmentBoundsMargin, std::max(y1, y2) + kAttachmentBoundsMargin,
                          std::max(x1, x2) + kAttachmentBoundsMargin, std::min(y1, y2) - kAttachmentBoundsMargin});
}

// Expects x0 with the staff percent already taken out, as DrawBeatLine passes it. A position equal
// to the full measure duration falls at the measure's end, so it is pulled left by the inset.
float BeatX(float x0, const IMTRACKER& report, int32_t position, int32_t reference, int16_t percent) {
    const auto staff = static_cast<int16_t>(report.staff);
    float x = UnscalePercent(static_cast<float>(PositionX(report, position, reference)), percent) + x0;
    if (position == FullMeasureDuration(staff, report.measure))
        x -= kMeasureEndBeatInset;
    return x;
}

// Takes the item's point in the fine units and the beat in page units. A beatX of 0 means "not
// given" and has it worked out from the position.
void DrawBeatLine(const IMTRACKER& report, int16_t staff, int32_t itemX64, int32_t itemY64, bool draw,
                  UpdateRectList* list, int32_t position, int32_t reference, float beatX, float offset) {
    const int16_t percent = StaffPercentIn(report.system, staff);
    if (beatX == 0) {
        const float x0 = UnscalePercent(static_cast<float>(report.left), percent);
        beatX = BeatX(x0, report, position, reference, percent);
    }
    // The line meets the staff on the side facing the item. With topLine 100 and bottomLine 60 the
    // middle is 80, so an item at 90 is joined to 100 and one at 70 to 60. The sum is made in 64
    // bits so that it cannot overflow.
    const int64_t middle = (int64_t{report.topLine} + report.bottomLine) / 2;
    const float beatY = static_cast<float>(middle * kHiResPerMVPU < itemY64 ? report.topLine : report.bottomLine);
    const float itemX = static_cast<float>(itemX64) / kHiResPerMVPU,
                itemY = static_cast<float>(itemY64) / kHiResPerMVPU;
    if (draw)
        DrawAttachmentLine(itemX, itemY, beatX - offset, beatY);
    AddLineBounds(list, itemX, itemY, beatX - offset, beatY);
}

// The reference is the end of the last entry's music: an entry at 3072 lasting 1024 gives 4096.
// PositionX uses it only for a report that covers a section of a measure. A staff-measure without
// entries gives 0.
int32_t GetLastEntryReference(int32_t reportIndex) {
    const IMTREPORT* report = GetIMTReportAt(reportIndex);
    if (!report || report->entries.empty())
        return 0;
    const ENTREPORT& last = report->entries.back();
    return last.elapsedPosition + last.duration;
}

int32_t GetLastEntryReference(int16_t staff, int16_t measure) {
    const int32_t index = FindIMTReport(staff, measure, nullptr);
    return index < 0 ? 0 : GetLastEntryReference(index);
}

// Unlike BeatX, this takes out no staff percent and applies no inset at the measure's end. A
// staff-measure that is not in the report table gives 0.
int32_t GetBeatX(int16_t staff, int16_t measure, int32_t position) {
    IMTRACKER report;
    const int32_t index = FindIMTReport(staff, measure, &report);
    if (index < 0)
        return 0;
    return report.left + PositionX(report, position, GetLastEntryReference(index));
}

// Moves the report to the adjoining measure when x lies outside it, and returns true only if it
// did. With left 100 and width 50, x of 150 stays and 151 steps forward. One call crosses one
// measure at most, so a longer move takes repeated calls.
bool CheckHorzBounds(IMTRACKER& report, int32_t x) {
    const int32_t right = report.left + report.width;
    const int32_t leftEdge = report.left;
    if (x >= leftEdge && x <= right)
        return false;
    const bool forward = x > right;
    const uint16_t edgeFlag = forward ? MeasureReportFlag::LastOfSystem : MeasureReportFlag::FirstOfSystem;
    if (report.flags & edgeFlag)
        return false;
    const auto neighbour = static_cast<int16_t>(report.measure + (forward ? 1 : -1));
    if (neighbour < 1)
        return false;
    IMTRACKER found;
    if (FindIMTReport(static_cast<int16_t>(report.staff), neighbour, &found) < 0)
        return false;
    // The neighbour on another system lies beyond the system's edge.
    if (found.system != report.system)
        return false;
    report = found;
    return true;
}

// Re-expresses a vertical offset measured from one staff's top as an offset from the target
// staff's top, in the target's own scale. With the source top at 500, the target top at 300, a
// value of 20, dy 0 and 50 percent, the distance is 220 and the result 440.
int32_t GetStaffRelativeOffset(int32_t value, const SELECTIONS* handle, const IMTRACKER& source,
                               const IMTRACKER& target, int32_t dy, int32_t adjust, bool fromSource) {
    int32_t sourceTop = source.staffTop;
    BEAT_AUX_INFO aux;
    IMTRACKER kept;
    // Without fromSource, the staff-measure stored in the handle takes precedence over the source
    // passed in, provided it is in the report table.
    if (!fromSource && handle && handle->GetAuxData(aux) && FindIMTReport(aux.staff, aux.measure, &kept) >= 0)
        sourceTop = kept.staffTop;
    const int16_t percent = StaffPercentIn(target.system, static_cast<int16_t>(target.staff));
    const int64_t distance = int64_t{sourceTop} + value + dy - target.staffTop;
    auto result = static_cast<int32_t>(distance);
    if (percent != 0)
        result = RoundHalfAway(static_cast<double>(distance) * 100 / percent);
    // The adjustment applies only when the conversion left the value as it was, for example on the
    // same staff at 100 percent with no dy.
    if (fromSource && result == value)
        result += adjust;
    return result;
}

// Decides whether a drag has gone far enough to change staff or system. A refused candidate is
// overwritten with current, so the caller can go on using candidate in either case. When staff and
// system already agree, candidate is left alone and may still name another measure.
bool ConfirmStaffChange(const IMTRACKER& current, IMTRACKER& candidate, int32_t y, bool allowStaffChange) {
    if (current.staff == candidate.staff && current.system == candidate.system)
        return false;
    if (current.staff != candidate.staff && !allowStaffChange) {
        candidate = current;
        return false;
    }
    const auto scaled = [](const IMTRACKER& r, int32_t line) {
        return ScalePercent(line, StaffPercentIn(r.system, static_cast<int16_t>(r.staff)));
    };
    const int32_t currentTop = scaled(current, current.topLine);
    const int32_t candidateTop = scaled(candidate, candidate.topLine);
    const int32_t candidateBottom = scaled(candidate, candidate.bottomLine);
    // The pointer has to reach the near edge of the new staff. Going down from a top line at 500
    // to a staff spanning 300 to 260, y must be 300 or less; going back up to one spanning 500 to
    // 460, it must be 460 or more. In the gap between them the current staff holds, so the item
    // does not flip back and forth.
    const bool result = candidateTop < currentTop ? y <= candidateTop : y >= candidateBottom;
    if (!result)
        candidate = current;
    return result;
}

// The offset is the start of the beat chart's column 1, and it counts only while the measure is in
// one of the two beat chart modes. Otherwise the answer is 0, even if a chart is stored.
int16_t GetBeatChartOffset(int16_t measure) {
    if (measure == 0)
        return 0;
    MSPEC spec;
    if (!spec.Load(measure))
        return 0;
    const int mode = spec.auxflag & MeasureAuxFlag::PositioningMode;
    if (mode != PositioningMode::BeatChart && mode != PositioningMode::OffsetBeatChart)
        return 0;
    BEATCHART first;
    return LoadBeatChartColumn(measure, 1, first) ? first.start : int16_t{0};
}

bool Test_OffsetFirstNoteInBeatChart(int16_t measure, int16_t offset) {
    MSPEC spec;
    if (!spec.Load(measure))
        return false;
    // Only the positioning mode bits are replaced; the other bits of auxflag are kept.
    spec.auxflag =
        static_cast<int16_t>((spec.auxflag & ~MeasureAuxFlag::PositioningMode) | PositioningMode::OffsetBeatChart);
    if (!spec.Save())
        return false;
    // A chart is built only when the measure has none, so the columns of an existing chart survive
    // and just the start of column 1 changes.
    if (!BeatChartExists(measure))
        BuildBeatChartFromTimeSig(measure, spec.measpace, spec.GetTimeSig());
    if (!BeatChartExists(measure, 1))
        return false;
    BEATCHART first;
    if (!LoadBeatChartColumn(measure, 1, first))
        return false;
    first.start = offset;
    return SaveBeatChartColumn(measure, 1, first);
}

void AttachmentLine::DrawAllInSession(UpdateRectList* list, bool draw) {
    StDrawContext session;
    DrawAll(list, draw);
}

// Collects bounds without drawing and invalidates them. DrawAll works from the current item, so
// this has to run before that item changes; afterwards the old line's place can no longer be
// worked out.
void AttachmentLine::Erase() {
    if (!HasItems())
        return;
    UpdateRectList list;
    DrawAll(&list, false);
    RepaintPageRects(list);
}

void AttachmentLine::EraseAndClear(bool redraw) {
    if (redraw)
        Erase();
    ClearCurrentHandles(redraw);
}

void AttachmentLine::Redraw(SELECTIONS& handle, bool toggle) {
    Erase();
    if (SelectionHandleList* list = GetHandleList())
        list->SelectHandle(handle, toggle);
    ShowAttachmentLines(true);
}

// The new selection has to be made first to learn whether the rectangle catches anything. The old
// handle list is then put back for Erase, and the new one is restored before the new lines are
// shown. A rectangle that catches nothing is emptied for the caller.
bool AttachmentLine::RedrawForDrag(RECT& rect, POINT viewOrigin, bool deselectFirst) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return false;
    // The old selection's lines are taken away with the old selection in force.
    SelectionHandleList before = *list;
    bool any = false;
    list->SelectHandlesInRect(rect, viewOrigin, deselectFirst, &any);
    if (!any)
        rect = RECT{};
    SelectionHandleList after = *list;
    *list = before;
    Erase();
    *list = after;
    ShowAttachmentLines(true);
    return any;
}

// Points the hit item's report at a selected, visible handle of the given kind: keyLow is the
// staff, keyHigh the measure and subKey the incident. The loop runs on after a match, each match
// overwriting the one before. With no match the item is unchanged and the result is false.
bool BindHandleReports(HitList_Item& hitItem, int16_t handleKind) {
    auto* report = dynamic_cast<Beat_Attached_Object*>(hitItem.report.get());
    const SelectionHandleList* list = GetHandleList();
    if (!report || !list)
        return false;
    bool bound = false;
    // From the last to the first: the first selected handle has the last word.
    for (int i = list->GetCount() - 1; i >= 0; --i) {
        const SELECTIONS& h = (*list)[i];
        if (h.kind != handleKind || !h.selected || !h.visible)
            continue;
        report->staff = h.keyLow;
        report->measure = h.keyHigh;
        report->incidentIndex = h.subKey;
        hitItem.reportIndex = FindIMTReport(h.keyLow, h.keyHigh, nullptr);
        bound = true;
    }
    return bound;
}

namespace {
bool altAtPress = false;
const GlobalReset altAtPressReset([] { altAtPress = false; });
} // namespace

// Samples the Alt key once, so letting go of it during the drag does not change what
// AltWasHeldAtPress answers. With clear set, the keyboard is not asked at all.
void RememberAltAtPress(bool clear) {
    altAtPress = !clear && QueryKeyState(KeyStateKind::Alt);
}

bool AltWasHeldAtPress() {
    return altAtPress;
}

// Fills out completely whether or not a correction was needed; the result only tells whether the
// point was moved. The correction is added in the fine units before rounding, so just one rounding
// takes place.
bool KeepDraggedPointOnPage(POINT device, int32_t x64, int32_t y64, int16_t page, DraggedPointOnPage& out) {
    PointCorrection correction;
    const bool moved = KeepPointOnPage(device.x, device.y, page, correction);
    out.x = HiResToMvpu(x64 + correction.pageDX);
    out.y = HiResToMvpu(y64 + correction.pageDY);
    out.pageDX = correction.pageDX, out.pageDY = correction.pageDY;
    out.deviceDX = correction.deviceDX, out.deviceDY = correction.deviceDY;
    return moved;
}

// Hands back the corrected point through x64 and y64 and returns the horizontal distance from the
// start of the measure's music. At an hScale of 50, a page x of 300 counts as 600 in the report's
// frame before the start is subtracted.
int32_t GetDragOffsetFromBeat(const BeatDragData& drag, const IMTRACKER& report, int32_t& x64, int32_t& y64) {
    DraggedPointOnPage kept;
    KeepDraggedPointOnPage(drag.device, drag.x64, drag.y64, drag.page, kept);
    x64 = drag.x64 + kept.pageDX;
    y64 = drag.y64 + kept.pageDY;
    // The report's frame counts in its system's units, which its zoom draws larger or smaller on the page.
    const int32_t x = report.hScale > 0 ? RoundHalfAway(static_cast<double>(kept.x) * 100 / report.hScale) : kept.x;
    return x - (report.left + report.MDURToDrawnFrameX(0));
}

// Gathers the places an item can snap to. Grace entries are left out, and the time signature's
// beats join only in the EntriesAndBeats mode.
std::vector<int32_t> BeatPositionsOf(const IMTRACKER& report, int mode) {
    std::vector<int32_t> positions;
    const int32_t index = FindIMTReport(static_cast<int16_t>(report.staff), report.measure, nullptr);
    if (const IMTREPORT* stored = index >= 0 ? GetIMTReportAt(index) : nullptr)
        for (const ENTREPORT& entry : stored->entries)
            if (!entry.IsGrace())
                positions.push_back(entry.elapsedPosition);
    if (mode == BeatSnapMode::EntriesAndBeats) {
        const MSPEC spec(report.measure);
        if (spec.number != 0) {
            StaffTimeSig ts;
            ts.SetForStaffMeasureSpec(static_cast<int16_t>(report.staff), report.measure, spec);
            for (int beat = 0; beat < ts.CountBeats(); ++beat)
                positions.push_back(ts.GetBeatsDuration(beat));
        }
    }
    // unique drops only neighbouring duplicates, so the sort must come first. Entries at 0 and
    // 1536 with beats at 0 and 1024 give 0, 1024, 1536.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

// Attaches the handle to the beat nearest to distance, which is measured from the start of the
// music just as GetDragOffsetFromBeat returns it. With no positions to choose from, the result is
// -1 and position is 0, but the new staff and measure are still stored.
int16_t MoveAuxToBeat(SELECTIONS& handle, const IMTRACKER& report, int32_t distance, int32_t& position, int mode) {
    BEAT_AUX_INFO aux;
    // The existing data is read first so that fields not set below are written back as they were.
    handle.GetAuxData(aux);
    aux.staff = static_cast<int16_t>(report.staff);
    aux.measure = report.measure;
    aux.positions = BeatPositionsOf(report, mode);
    aux.beatIndex = -1;
    position = 0;
    const int32_t start = report.MDURToDrawnFrameX(0);
    int64_t best = INT64_MAX;
    for (size_t i = 0; i < aux.positions.size(); ++i) {
        // Compared as drawn positions, not as durations, because spacing need not be proportional
        // to time. With beats drawn at 0 and 100, a distance of 50 keeps the first and 51 takes
        // the second.
        const int64_t x = int64_t{report.MDURToDrawnFrameX(aux.positions[i])} - start;
        // Halfway between two beats the earlier one keeps the item.
        if (const int64_t gap = std::abs(x - distance); gap < best) {
            best = gap;
            aux.beatIndex = static_cast<int16_t>(i);
            position = aux.positions[i];
        }
    }
    handle.SetAuxData(aux);
    return aux.beatIndex;
}

// Finds the staff-measure and leaves the rest to the derived class's DrawOne. An item whose
// staff-measure is not in the report table gets no line.
void BeatAttachmentLine::DrawAll(UpdateRectList* list, bool draw) {
    const auto* item = CurrentSelected<Beat_Attached_Object>();
    if (!item)
        return;
    const int32_t index = FindIMTReport(item->staff, item->measure, nullptr);
    if (index >= 0)
        DrawOne(index, *item, list, draw, GetLastEntryReference(index));
}

bool BeatAttachmentLine::HasItems() const {
    return CurrentSelected<Beat_Attached_Object>() != nullptr;
}

void ChordAttachmentLine::DrawOne(int32_t reportIndex, const Beat_Attached_Object& item, UpdateRectList* list,
                                  bool draw, int32_t reference) {
    const auto* chord = dynamic_cast<const Chord_Object*>(&item);
    IMTRACKER report;
    if (!chord || CopyReportOut(reportIndex, &report) < 0 || IsEmptyRect(chord->bounds))
        return;
    // The chord's number among the chords of its staff-measure.
    const auto chordNumber = static_cast<int16_t>(chord->incidentIndex);
    ChordAssign assign;
    // The record's contents are not used; loading it checks that the chord still exists, since the
    // report may outlast it.
    if (!assign.Load(chord->staff, chord->measure, chordNumber))
        return;
    // The item's point: its left edge at its vertical middle, out of the zoom it was drawn at.
    const float zoom = ReportZoomFactor();
    const EFRECT b = chord->bounds;
    // Bounds carry the drawing zoom, so a left edge of 300 at 1.5 becomes 200 before it is turned
    // into fine units. The 0 for beatX makes DrawBeatLine work out the beat itself.
    DrawBeatLine(report, chord->staff, RoundHalfAway(b.left / zoom * kHiResPerMVPU),
                 RoundHalfAway((b.top + b.bottom) / 2 / zoom * kHiResPerMVPU), draw, list, chord->position, reference,
                 0, 0);
}

void ExpressionAttachmentLine::DrawOne(int32_t reportIndex, const Beat_Attached_Object& item, UpdateRectList* list,
                                       bool draw, int32_t reference) {
    const auto* expression = dynamic_cast<const Expression_Object*>(&item);
    IMTRACKER report;
    if (!expression || CopyReportOut(reportIndex, &report) < 0 || IsEmptyRect(expression->bounds))
        return;
    ScoreExpressionRecord record;
    // Loaded only to find out whether the expression is still in the measure, as for chords.
    if (!LoadMeasureExpression(expression->measure, expression->incidentIndex, record))
        return;
    const float zoom = ReportZoomFactor();
    const EFRECT b = expression->bounds;
    DrawBeatLine(report, expression->staff, RoundHalfAway(b.left / zoom * kHiResPerMVPU),
                 RoundHalfAway((b.top + b.bottom) / 2 / zoom * kHiResPerMVPU), draw, list, expression->position,
                 reference, 0, 0);
}

// Takes the stored offsets back out of the syllable's position, which gives the point it would
// have without them. A horizontal offset of 5 moves the point left by 5 * kHiResPerMVPU. Without a
// stored assignment the drawn position is used as it is.
EPOINT LyricHandlePoint(const Lyric_Object& syllable) {
    LyricAssign a;
    if (!LoadLyricAssignment(syllable.typeTag, syllable.entry, syllable.indexInType, a, nullptr))
        return EPOINT{syllable.x64, syllable.baseline64};
    return EPOINT{syllable.x64 - a.words[LyricAssign::kHorizontalWord] * kHiResPerMVPU,
                  syllable.baseline64 - a.words[LyricAssign::kVerticalWord] * kHiResPerMVPU};
}

void LyricAttachmentLine::DrawAll(UpdateRectList* list, bool draw) {
    if (const auto* syllable = CurrentSelected<Lyric_Object>())
        DrawOne(syllable->staff, syllable->measure, syllable->entry, syllable->typeTag, syllable->lyricNumber,
                LyricHandlePoint(*syllable), list, draw);
}

bool LyricAttachmentLine::HasItems() const {
    return CurrentSelected<Lyric_Object>() != nullptr;
}

// This line does not end on a staff line: it joins the handle's point to the syllable's own box.
// The entry's report serves only to tell which side of the staff's middle the handle is on.
void LyricAttachmentLine::DrawOne(int16_t staff, int16_t measure, int32_t entry, int16_t kind, int16_t lyricNumber,
                                  EPOINT handle64, UpdateRectList* list, bool draw) {
    IMTRACKER report;
    if (!FindEntryReport(staff, measure, entry, &report))
        return;
    Lyric_Object syllable;
    if (!FindLyricReport(staff, measure, entry, lyricNumber, kind, syllable) || IsEmptyRect(syllable.bounds) ||
        syllable.yPercent <= 0)
        return;
    const Lyric_Object* found = &syllable;
    const int64_t middle = (int64_t{report.topLine} + report.bottomLine) / 2;
    const bool above = middle * kHiResPerMVPU < handle64.y;
    const EFRECT& b = found->bounds;
    // With the two constants above this is true, so the line ends at the right edge of the
    // syllable's top when the handle is above the middle, and at the centre of its bottom
    // otherwise.
    const bool centred = (kSyllableReportFlags & kSyllableCentredBit) != 0;
    const float centre = (b.left + b.right) / 2;
    const float x = above ? (centred ? b.right : centre) : (centred ? centre : b.left);
    const float y = above ? b.top : b.bottom;
    // The syllable's bounds carry its own yPercent here, not the report table's zoom; the test
    // above has already ruled out a divisor of zero or less.
    const float zoom = found->yPercent / 100;
    const auto syllableX = static_cast<float>(RoundHalfAway(x / zoom));
    const auto syllableY = static_cast<float>(RoundHalfAway(y / zoom));
    const float handleX = static_cast<float>(handle64.x) / kHiResPerMVPU;
    const float handleY = static_cast<float>(handle64.y) / kHiResPerMVPU;
    if (draw)
        DrawAttachmentLine(handleX, handleY, syllableX, syllableY);
    AddLineBounds(list, handleX, handleY, syllableX, syllableY);
}

// Leaves before touching any drawing state when no line has an item, which keeps an ordinary paint
// cheap.
void PaintAttachmentLines(GdiDC& target) {
    if (std::none_of(std::begin(allLines), std::end(allLines), [](const AttachmentLine* l) { return l->HasItems(); }))
        return;
    const IMTReportTable& table = GetCurrentReportTable();
    GStateSaver saver;
    GState& g = GetGState();
    // The session's own set-up is no part of the page either.
    const bool suppressed = IsRecordingSuppressed();
    SetRecordingSuppressed(true);
    // Zoom, origin and page height come from the report table, so the lines fall on the page as it
    // was last drawn. EndDrawing is paired with a successful start only, while the recording
    // switch is restored in both cases.
    if (g.BeginDrawingOn(&target, table.drawZoom, OutputType::Screen, 0)) {
        g.SetOrigin(table.drawOriginX, table.drawOriginY);
        g.SetPageHeight(table.drawPageHeight);
        for (AttachmentLine* lines : allLines)
            lines->DrawAll(nullptr, true);
        g.EndDrawing();
    }
    SetRecordingSuppressed(suppressed);
}
// Drawn over the page by the score view first of every tool overlay.
const OverlayPainterRegistration attachmentLinesPainted(&PaintAttachmentLines, OverlayPlace::AttachmentLines);

// Runs the same code as painting with draw off, so the collected rectangles match the lines that a
// paint would put there.
void CollectAttachmentLineBounds(UpdateRectList& list) {
    for (AttachmentLine* lines : allLines)
        lines->DrawAll(&list, false);
}

// Either way the rectangles are painted again from the page, and the paint draws the lines of the selection then
// over it.
void ShowAttachmentLines(bool) {
    UpdateRectList list;
    CollectAttachmentLineBounds(list);
    RepaintPageRects(list);
}
