/*
 * Turns a region of music into rectangles on the score view and back, using the table of drawn
 * staff-measures. ForEachRegionFrame picks the frames a region covers and gives each its start and
 * end position, from which GetStaffMeasureFrameRect makes a window rectangle. Highlights are only
 * collected here: DrawRegionFrames invalidates their rectangles, and PaintRegionHighlight tints
 * them when the view is painted. Moving and target outlines are drawn directly. Hit testing goes
 * the other way, from a point to a staff-measure and a position in it.
 */
#include "Scv/Tools/RegionFrames.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Records/SelectionRoutines.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureChartMapping.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/FrameReports.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/DrawColors.h"
#include "Platform/Gdi/GdiTint.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Views/ScvRegion.h"

#include <algorithm>
#include <cmath>

namespace {

// At 100 %: how far a band of whole measures reaches beyond its staves, and how much larger an erase is.
constexpr float kBandGrowth = 10;
constexpr float kEraseGrowth = 3;
// In device pixels; unlike the two growths above it does not follow the zoom.
constexpr int kTargetPenWidth = 3;

struct RegionFrameState {
    // The staff system of the last highlight rectangle, which the next one of the same system joins.
    int16_t lastSystem = 0;
};
RegionFrameState& FrameState() {
    static RegionFrameState state;
    return state;
}
const GlobalReset frameStateReset([] { FrameState() = RegionFrameState(); });

int32_t RoundAway(double v) {
    return static_cast<int32_t>(std::lround(v));
}

// Pixels at the drawing's zoom.
int32_t ScaledPixels(float atFullSize) {
    // The zoom is a percentage: a growth of 10 gives 5 pixels at 50 %, and one of 3 gives 1.5,
    // rounded to 2.
    return RoundAway(atFullSize * GetCurrentReportTable().drawZoom / 100.0);
}

HWND ScoreViewWindow() {
    ToolHost* host = GetToolHost();
    return host ? host->ActiveScoreView() : nullptr;
}

bool PassesFilters(const IMTRACKER& frame, bool withBeatStaff, bool withSpecial) {
    return (withBeatStaff || frame.staff != static_cast<uint16_t>(kBeatStaff)) &&
           (withSpecial || frame.specialStaff != 1);
}

// Calls visit (frame, start, end) for each drawn staff-measure the region covers, in table order.
template <typename Visit>
bool ForEachRegionFrame(const SCVREGION& region, bool withBeatStaff, bool withSpecial, Visit visit) {
    // A negative index means that no drawn report lies in the measures; the caller then gets false
    // and visit is never called.
    int32_t index = FindFirstReportInMeasures(region.start.meas, region.end.meas, nullptr, withBeatStaff, withSpecial);
    if (index < 0)
        return false;
    const ScvRegion covered(region);
    // The walk ends at the first report beyond the last measure, so it depends on the table's
    // measure order.
    for (const IMTREPORT* frame = GetIMTReportAt(index); frame && frame->measure <= region.end.meas;
         frame = GetIMTReportAt(++index)) {
        if (frame->measure < region.start.meas || !PassesFilters(*frame, withBeatStaff, withSpecial) ||
            !covered.ContainsStaffAndMeasure(static_cast<int16_t>(frame->staff), frame->measure))
            continue;
        const int32_t start =
            frame->measure == region.start.meas ? region.start.duraPos : GetMeasureStartPos(frame->measure);
        const int32_t end = frame->measure == region.end.meas ? region.end.duraPos : kMeasureEndPosition;
        visit(*frame, start, end);
    }
    // True says that a report was found in the measures, not that visit was called: the staff test
    // may have passed over every frame.
    return true;
}

void InvalidateRects(const UpdateRectList& list) {
    HWND view = ScoreViewWindow();
    RECT r;
    // Without a score view the loop does not run at all. FALSE leaves the background unerased.
    for (int32_t i = 0; view && list.GetRect(i, &r); ++i)
        InvalidateRect(view, &r, FALSE);
}

// The fill under the notation: the highlight colour at half strength.
constexpr int16_t kHighlightShade = 50;

RECT Inflated(const RECT& r, int32_t by) {
    return RECT{r.left - by, r.top - by, r.right + by, r.bottom + by};
}

// The drawn entry starts of a staff-measure, by which the keyboard steps a region's ends.
void DrawnEntryPositions(uint16_t list, int16_t slot, int16_t measure, std::vector<int32_t>& positions) {
    GetEntryMDURsInMeasure(SCVMUSICPOINT{static_cast<int16_t>(list), slot, measure, 0}, positions, -1);
}
// Registered in the start-up round, so that the keyboard stepping has its finder from the
// beginning.
const GlobalReset entryPositionsFinderSet([] { SetDrawnEntryPositionsFinder(DrawnEntryPositions); },
                                          ResetRound::StartUp);

} // namespace

bool SetRegionHighlightEnabled(bool on) {
    return SetSelectionFlagA(on ? 1 : 0) != 0;
}

bool IsRegionHighlightEnabled() {
    return GetSelectionFlagA() != 0;
}

bool SetDragTargetInsertEnabled(bool on) {
    return SetSelectionFlagB(on ? 1 : 0) != 0;
}

bool IsDragTargetInsertEnabled() {
    return GetSelectionFlagB() != 0;
}

RECT GetStaffMeasureFrameRect(const IMTRACKER& frame, int32_t start, int32_t end) {
    // A frame with an empty rectangle gives an all-zero one, whatever the positions are.
    const EHRECT f = frame.frameRect;
    if (IsEmptyRect(f))
        return RECT{};
    // Taken off at the top and bottom before the conversion to window coordinates, hence scaled to
    // the frame's own units and its vertical percentage.
    const int32_t margin = RoundAway(kStaffBandMargin * frame.vScale / 100.0 * kHiResPerMVPU);
    RECT r = ReportRectToWindow(EHRECT{f.left, f.top + margin, f.right, f.bottom - margin});
    // Kept because both positions count from the frame's left edge, and r.left may move before the
    // right side is worked out.
    const int32_t left = r.left;
    // A start at the measure's end collapses the rectangle to its right edge. A start of 0 keeps
    // the left edge, so the space before the first entry is included.
    if (start == kMeasureEndPosition)
        r.left = r.right;
    else if (start > 0)
        r.left = left + StaffMeasurePositionToX(frame, start);
    if (end != kMeasureEndPosition)
        r.right = left + StaffMeasurePositionToX(frame, end);
    return r;
}

int32_t StaffMeasurePositionToX(const IMTRACKER& frame, int32_t position) {
    const IMTReportTable& table = GetCurrentReportTable();
    const MSPEC spec(frame.measure);
    if (spec.number == 0 || spec.measpace == 0 || table.unitsPerDeviceX == 0)
        return 0;
    // The mapping works in the stored width; the frame was drawn at its width in the system, whose music (between
    // the front and back space) stretches.
    double x = frame.MDURToFrameX(position, true, 0);
    // Only the music between the two spaces is stretched. With a stored width of 500, a front
    // space of 20 and a back space of 30, the music is 450 wide; drawn at 950 it is 900, so an x
    // of 245 becomes 20 + 225 * 2 = 470. Frames with a section start or end set are left
    // unstretched.
    const int32_t front = GetMeasureFrontSpace(spec), back = GetMeasureBackSpace(spec);
    const int32_t storedMusic = spec.measpace - front - back, drawnMusic = frame.width - front - back;
    if (frame.sectionStart == 0 && frame.sectionEnd == 0 && storedMusic > 0)
        x = front + (x - front) * drawnMusic / storedMusic;
    // At a horizontal scale of 50 % and 5 units per device pixel, 470 becomes 47 pixels.
    return RoundAway(x * frame.hScale / 100.0 / table.unitsPerDeviceX);
}

int32_t StaffMeasureXToPosition(const IMTRACKER& frame, int32_t x) {
    const IMTReportTable& table = GetCurrentReportTable();
    const MSPEC spec(frame.measure);
    if (spec.number == 0 || frame.width <= 0 || frame.hScale == 0)
        return 0;
    const RECT r = GetStaffMeasureFrameRect(frame);
    // Undoes the scaling of StaffMeasurePositionToX: 47 pixels at 5 units each and 50 % give 470
    // again.
    const int32_t offset = RoundAway((x - r.left) * table.unitsPerDeviceX * 100.0 / frame.hScale);
    const int32_t position =
        std::max(MeasureXToMDUR(frame.width, offset, static_cast<int16_t>(frame.staff), frame.measure, 0, 0), 0);
    // A point left of the music gives 0, and one at or past the measure's duration gives the end
    // mark, not a number, so that a region ending there takes in the whole measure.
    return position >= spec.GetMeasureDuration(false) ? kMeasureEndPosition : position;
}

void AddHighlightRect(int32_t start, UpdateRectList& list, const IMTRACKER& frame, int type, bool mergePerSystem,
                      int32_t end) {
    RECT r = GetStaffMeasureFrameRect(frame, start, end);
    if (mergePerSystem) {
        const int32_t grow = ScaledPixels(kBandGrowth);
        r.top -= grow, r.bottom += grow;
    }
    // An erase reaches a little further than the highlight did, so that its edges are repainted
    // too.
    if (type == RegionFrameType::EraseHighlight)
        r = Inflated(r, ScaledPixels(kEraseGrowth));
    RegionFrameState& state = FrameState();
    RECT last;
    if (!mergePerSystem)
        list.AppendRect(r);
    else if (list.Count() > 0 && frame.system == state.lastSystem && list.GetRect(list.Count() - 1, &last))
        list.SetRect(list.Count() - 1, RECT{std::min(last.left, r.left), std::min(last.top, r.top),
                                            std::max(last.right, r.right), std::max(last.bottom, r.bottom)});
    else
        list.AddRect(r);
    state.lastSystem = frame.system;
}

void DrawStaffMeasureFrame(const IMTRACKER& frame, HDC dc, int32_t start, int32_t end, int type, int32_t dx, int32_t dy,
                           UpdateRectList* frames) {
    // A device context passed in is used and stays the caller's; only one fetched from the score
    // view is released below.
    HWND view = dc ? nullptr : ScoreViewWindow();
    HDC target = dc ? dc : view ? GetDC(view) : nullptr;
    if (!target)
        return;
    RECT r = GetStaffMeasureFrameRect(frame, start, end);
    if (type != RegionFrameType::Highlight) {
        r = RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
        if (type == RegionFrameType::Moving) {
            // Each edge inverted, so that drawing the outline again takes it away.
            WindowCore::InvertArea(target, RECT{r.left, r.top, r.right, r.top + 1});
            WindowCore::InvertArea(target, RECT{r.left, r.bottom - 1, r.right, r.bottom});
            WindowCore::InvertArea(target, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1});
            WindowCore::InvertArea(target, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1});
        } else {
            r = Inflated(r, -1);
            const COLORREF c = GetDrawColor();
            const int w = kTargetPenWidth;
            WindowCore::FillSolid(target, RECT{r.left, r.top, r.right, r.top + w}, c);
            WindowCore::FillSolid(target, RECT{r.left, r.bottom - w, r.right, r.bottom}, c);
            WindowCore::FillSolid(target, RECT{r.left, r.top, r.left + w, r.bottom}, c);
            WindowCore::FillSolid(target, RECT{r.right - w, r.top, r.right, r.bottom}, c);
            if (type == RegionFrameType::SpecialTarget) {
                WindowCore::SolidLine(target, POINT{r.left, r.top}, POINT{r.right, r.bottom}, w, c);
                WindowCore::SolidLine(target, POINT{r.left, r.bottom}, POINT{r.right, r.top}, w, c);
            }
        }
    }
    if (view) {
        ReleaseDC(view, target);
        WindowCore::FlushWindow(view);
    }
    // The rectangle is recorded as drawn, with the offset applied and, for targets, one pixel
    // smaller on each side. For a highlight nothing was painted, and the plain rectangle is
    // recorded.
    if (frames)
        frames->AddRect(r);
}

void DrawRegionFrames(const SCVREGION& region, int type, const RegionFrameTarget& target, bool withBeatStaff,
                      bool withSpecial, bool finish, UpdateRectList* extra) {
    // Switching the highlight off stops new ones only; an erase still goes through, so a highlight
    // on screen can be taken away.
    if (type == RegionFrameType::Highlight && !IsRegionHighlightEnabled())
        return;
    UpdateRectList local;
    // Without finish the rectangles gather in the caller's list over several calls. With finish
    // they go into a local list, and the caller's gathered ones are invalidated along with them at
    // the end.
    UpdateRectList& rects = extra && !finish ? *extra : local;
    const bool mergePerSystem = ScvRegion(region).IsFullStaffWholeMeasures();
    const bool listed = type == RegionFrameType::Highlight || type == RegionFrameType::Target ||
                        type == RegionFrameType::EraseHighlight;
    const bool outlined = type == RegionFrameType::Moving || type == RegionFrameType::Target;
    const bool found =
        ForEachRegionFrame(region, withBeatStaff, withSpecial, [&](const IMTRACKER& frame, int32_t start, int32_t end) {
            if (listed)
                AddHighlightRect(start, rects, frame, type, mergePerSystem, end);
            if (outlined) {
                const int kind =
                    type == RegionFrameType::Target && frame.specialStaff == 1 ? RegionFrameType::SpecialTarget : type;
                DrawStaffMeasureFrame(frame, target.dc, start, end, kind, target.dx, target.dy, target.frames);
            }
        });
    // Rectangles gathered earlier still have to be repainted, even if this region has no drawn
    // frame.
    if (!found && !(extra && extra->Count() > 0))
        return;
    // The view paints the current region's highlight under the notation; the rectangles only need repainting.
    if (finish && (type == RegionFrameType::Highlight || type == RegionFrameType::EraseHighlight)) {
        InvalidateRects(local);
        if (extra)
            InvalidateRects(*extra);
    }
}

void DrawCurrentRegionFrames(int type, const RegionFrameTarget& target) {
    const SCVREGION region = GetCurrentRegion(false);
    // A start measure of 0 means that there is no current region.
    if (region.start.meas != 0)
        DrawRegionFrames(region, type, target, {.finish = true});
}

void EraseCurrentRegionHighlight() {
    DrawCurrentRegionFrames(RegionFrameType::EraseHighlight, RegionFrameTarget());
}

void DrawAllStaffMeasureFrames(HDC dc) {
    for (int32_t i = 0; const IMTREPORT* frame = GetIMTReportAt(i); ++i)
        if (!IsEmptyRect(frame->frameRect))
            DrawStaffMeasureFrame(*frame, dc, 0, kMeasureEndPosition, RegionFrameType::Moving, 0, 0, nullptr);
}

bool GetRegionFrameBounds(const SCVREGION& region, RECT& rect) {
    // Kept apart from the result of ForEachRegionFrame, which can be true without a visit. If no
    // frame is visited, rect is left untouched.
    bool any = false;
    ForEachRegionFrame(region, false, false, [&](const IMTRACKER& frame, int32_t start, int32_t end) {
        const RECT r = GetStaffMeasureFrameRect(frame, start, end);
        rect = any ? RECT{std::min(rect.left, r.left), std::min(rect.top, r.top), std::max(rect.right, r.right),
                          std::max(rect.bottom, r.bottom)}
                   : r;
        any = true;
    });
    return any;
}

// An empty list gives an all-zero rectangle; the first entry replaces that start value, so the
// origin is not drawn into the union.
RECT UnionOfRects(const UpdateRectList& list) {
    RECT u{}, r;
    for (int32_t i = 0; list.GetRect(i, &r); ++i)
        u = i == 0 ? r
                   : RECT{std::min(u.left, r.left), std::min(u.top, r.top), std::max(u.right, r.right),
                          std::max(u.bottom, r.bottom)};
    return u;
}

bool IntersectInclusiveRects(RECT& out, const RECT& a, const RECT& b) {
    // This start value fails the test at the end, so a malformed input gives false. Edges are
    // inclusive: {0, 0, 10, 10} and {10, 0, 20, 10} meet in the column x = 10 and count as
    // intersecting.
    out = RECT{0, 0, -1, -1};
    const bool wellFormed = a.right >= a.left && a.bottom >= a.top && b.right >= b.left && b.bottom >= b.top;
    if (wellFormed)
        out = RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                   std::min(a.bottom, b.bottom)};
    return out.right >= out.left && out.bottom >= out.top;
}

void MeasureDragOffset(POINT point, const IMTRACKER& frame, int16_t& dx, int16_t& dy) {
    const RECT r = GetStaffMeasureFrameRect(frame);
    dx = static_cast<int16_t>(point.x - r.left);
    // Vertically the offset counts from the middle of the band: with top 40 and bottom 80, a point
    // at y 70 gives 10.
    dy = static_cast<int16_t>(point.y - (r.top + r.bottom) / 2);
}

void PaintRegionHighlight(GdiDC& memory) {
    const SCVREGION region = GetCurrentRegion(false);
    if (!IsRegionHighlightEnabled() || region.start.meas == 0)
        return;
    UpdateRectList bands;
    AddRegionHighlightRects(region, bands);
    TintHighlightRects(memory, bands);
}

void AddRegionHighlightRects(const SCVREGION& region, UpdateRectList& bands) {
    // Decided once for the whole region: full staves in whole measures give one band per system,
    // anything else a rectangle for each staff-measure.
    const bool mergePerSystem = ScvRegion(region).IsFullStaffWholeMeasures();
    ForEachRegionFrame(region, false, false, [&](const IMTRACKER& frame, int32_t start, int32_t end) {
        AddHighlightRect(start, bands, frame, RegionFrameType::Highlight, mergePerSystem, end);
    });
}

void TintHighlightRects(GdiDC& dc, const UpdateRectList& rects) {
    // Tinting the drawn page keeps the notation dark over the colour, as drawing it again over a fill would.
    const COLORREF fill = LightenColor(GetHighlightColor(), kHighlightShade);
    rects.ForEach([&](const RECT& r) { TintRect(dc, r.left, r.top, r.right, r.bottom, fill); });
}

bool MusicPointAtPoint(POINT point, SCVMUSICPOINT& out, bool withBeatStaff) {
    IMTRACKER found;
    // The last staff-measure under the point.
    const int32_t last = LastHitIndex(point, withBeatStaff, true);
    // The search starts at the hit index and must return that same one, which also fills found.
    // Otherwise out is not written.
    if (last < 0 ||
        FindReportAtPoint(point, &found, last, {.withBeatStaff = withBeatStaff, .withSpecial = true}) != last)
        return false;
    out = SCVMUSICPOINT{static_cast<int16_t>(found.iuList), found.slot, found.measure,
                        StaffMeasureXToPosition(found, point.x)};
    return true;
}

bool PointInCurrentRegion(const SCVREGION& region, POINT point) {
    SCVMUSICPOINT at;
    // A point on no drawn staff-measure, or only on the beat staff, is outside every region.
    if (!MusicPointAtPoint(point, at, false))
        return false;
    return ScvRegion(region).ContainsPoint(at);
}
