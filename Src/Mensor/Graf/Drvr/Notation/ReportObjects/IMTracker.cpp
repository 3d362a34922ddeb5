/*
 * Turns a stored staff-measure frame into device coordinates and converts between elapsed time
 * positions and horizontal places in the frame. The frame-scale getters hold a FrameScale while
 * they read the shared GState, and the plain ToDevice methods use whatever zoom the caller has
 * set. The time conversions look up the measure's spec afresh on every call, so their answers
 * follow the current measure data as well as the stored fields. A zero sectionStart or sectionEnd
 * means the frame is not cut on that side.
 */
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTracker.h"
#include "Mensor/Util/CommandIds.h"

#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureChartMapping.h"
#include "Mensor/Graf/Drvr/Layout/Measures/StaffTimeSig.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/GState.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// The drawing state at a percentage of the frame's own for the time of a conversion; a scale of 0 keeps the
// current zoom.
class FrameScale {
public:
    // The zoom is saved before SetUniformScale changes it.
    explicit FrameScale(float percent) : kept(GStateSaver::SaveZoom()) {
        if (std::fabs(percent) >= FLT_EPSILON)
            GetGState().SetUniformScale(percent, true, false);
    }
    // Runs after the caller's return value is computed, so the conversion still sees the frame's
    // scale.
    ~FrameScale() { GStateSaver::RestoreZoom(kept); }
    FrameScale(const FrameScale&) = delete;
    FrameScale& operator=(const FrameScale&) = delete;

private:
    ZoomRecord kept;
};

// Device y of a page y, counted down from the page top.
int32_t DeviceY(int32_t y) {
    const GState& g = GetGState();
    return g.pageHeight - g.MVPUToDeviceY(y);
}

// Divides by 64; the half is added away from zero because integer division truncates: 96 gives 128
// / 64 = 2, and -96 gives -2.
int32_t Halve(int32_t v) {
    return v >= 0 ? (v + 32) / 64 : (v - 32) / 64;
}

int32_t StaffDuration(int16_t staff, int16_t measure, const MSPEC& spec) {
    StaffTimeSig ts;
    ts.SetForStaffMeasureSpec(staff, measure, spec);
    return ts.GetDuration();
}

} // namespace

EHRECT ScaleRectFrom64ths(const EHRECT& r) {
    // Each edge is tested against its own empty-rectangle sentinel; a scaled sentinel would pass
    // for a real coordinate in later min/max growth.
    return {r.left == INT_MAX ? r.left : Halve(r.left), r.top == INT_MIN ? r.top : Halve(r.top),
            r.right == INT_MIN ? r.right : Halve(r.right), r.bottom == INT_MAX ? r.bottom : Halve(r.bottom)};
}

int IMTRACKER::GetToolID() const {
    return specialStaff == 1 ? kCmdSelectionTool : kCmdMeasureTool;
}

void IMTRACKER::DrawHighlight(int mode) {
    ReportDisplay* display = GetReportDisplay();
    // Without a display the two selection modes do nothing; they don't fall through to the base
    // class.
    if (mode == HighlightMode::Selected) {
        if (display)
            display->SelectStaffMeasure(iuList, staff, measure);
    } else if (mode == HighlightMode::Unselected) {
        if (display)
            display->ClearStaffMeasureSelection();
    } else {
        Report_Object::DrawHighlight(mode);
    }
}

int32_t IMTRACKER::GetLeftDeviceX() const {
    FrameScale scale(hScale);
    return GetGState().MVPUToDeviceX(left);
}

int32_t IMTRACKER::GetRightDeviceX() const {
    FrameScale scale(hScale);
    return GetGState().MVPUToDeviceX(left + width);
}

int32_t IMTRACKER::GetCenterDeviceX() const {
    FrameScale scale(hScale);
    const GState& g = GetGState();
    return (g.MVPUToDeviceX(left) + g.MVPUToDeviceX(left + width)) / 2;
}

int32_t IMTRACKER::GetTopDeviceY() const {
    FrameScale scale(vScale);
    return DeviceY(staffTop);
}

int32_t IMTRACKER::GetBottomDeviceY() const {
    FrameScale scale(vScale);
    return DeviceY(bottomLine);
}

int32_t IMTRACKER::GetTopLineDeviceY() const {
    FrameScale scale(vScale);
    return DeviceY(topLine);
}

int32_t IMTRACKER::GetStaffCenterDeviceY() const {
    FrameScale scale(vScale);
    const GState& g = GetGState();
    // The mean of both lines' page-top distances: page height 1000 with lines at device 200 and
    // 240 gives (2000 - 440) / 2 = 780.
    return (2 * g.pageHeight - g.MVPUToDeviceY(topLine) - g.MVPUToDeviceY(bottomLine)) / 2;
}

int32_t IMTRACKER::LeftToDeviceX() const {
    return GetGState().MVPUToDeviceX(left);
}

int32_t IMTRACKER::RightToDeviceX() const {
    return GetGState().MVPUToDeviceX(left + width);
}

int32_t IMTRACKER::BottomLineToDeviceY(int32_t base) const {
    return base - GetGState().MVPUToDeviceY(bottomLine);
}

int32_t IMTRACKER::TopLineToDeviceY(int32_t base) const {
    return base - GetGState().MVPUToDeviceY(topLine);
}

void IMTRACKER::AddDrawnBounds(const BoundsRecorder& recorder) {
    const EHRECT drawn = recorder.GetBounds();
    if (IsEmptyRect(drawn))
        return;
    // Y runs up, so the top grows with max and the bottom with min.
    frameRect = {std::min(frameRect.left, drawn.left), std::max(frameRect.top, drawn.top),
                 std::max(frameRect.right, drawn.right), std::min(frameRect.bottom, drawn.bottom)};
}

int16_t IMTRACKER::GetMusicWidth() const {
    MSPEC spec(measure);
    // Starts from the frame's drawn width, whereas the section conversions below start from the
    // spec's measpace.
    return static_cast<int16_t>(width - GetMeasureFrontSpace(spec) - GetMeasureBackSpace(spec));
}

int32_t IMTRACKER::GetSectionStartMDUR() const {
    if (sectionStart == 0)
        return 0;
    MSPEC spec(measure);
    if (spec.number == 0)
        return 0;
    const int32_t front = GetMeasureFrontSpace(spec);
    const int32_t musicWidth = spec.measpace - front - GetMeasureBackSpace(spec);
    // The mapping counts from the end of the front space: a section starting at 120 with a front
    // of 20 is looked up at 100.
    return MeasureXToMDUR(musicWidth, sectionStart - front, static_cast<int16_t>(staff), measure, MapFlag::NoMargins,
                          0);
}

int32_t IMTRACKER::GetSectionEndMDUR() const {
    MSPEC spec(measure);
    if (spec.number == 0)
        return 0;
    // An uncut end is the measure's full duration under the staff's time signature.
    if (sectionEnd == 0)
        return StaffDuration(static_cast<int16_t>(staff), measure, spec);
    const int32_t front = GetMeasureFrontSpace(spec);
    const int32_t musicWidth = spec.measpace - front - GetMeasureBackSpace(spec);
    return MeasureXToMDUR(musicWidth, sectionEnd - front, static_cast<int16_t>(staff), measure, MapFlag::NoMargins, 0);
}

int32_t IMTRACKER::MDURToDrawnFrameX(int32_t position) const {
    // A cut frame needs the section shift and zoom that MDURToFrameX applies.
    if (sectionStart != 0 || sectionEnd != 0)
        return MDURToFrameX(position, true, 0);
    // As the staff-measure's entries are drawn: after the front space, in the music width the system gave it.
    return GetMeasureFrontSpace(MSPEC(measure)) + MeasureOffsetOfPosition(measure, position, GetMusicWidth());
}

int32_t IMTRACKER::MDURToFrameX(int32_t position, bool useStaff, int32_t minimumDuration) const {
    const auto s = static_cast<int16_t>(useStaff ? staff : 0);
    if (sectionStart == 0 && sectionEnd == 0)
        return MeasureMDURToX(s, measure, position, system, 0, minimumDuration);
    MSPEC spec(measure);
    if (spec.number == 0)
        return 0;
    const int32_t front = GetMeasureFrontSpace(spec);
    const int32_t musicWidth = spec.measpace - front - GetMeasureBackSpace(spec);
    // The minimum can lengthen the duration the position is spaced against, never shorten it.
    const int32_t duration = std::max(StaffDuration(s, measure, spec), minimumDuration);
    if (duration == 0)
        return 0;
    int32_t x = MapMDURToChartX(measure, position, spec.auxflag & MeasureAuxFlag::PositioningMode, musicWidth, duration,
                                front, MapFlag::NoMargins);
    // Measures x from the section's start instead of the music's start.
    if (sectionStart != 0)
        x += front - sectionStart;
    int32_t result = static_cast<int32_t>(std::lround(static_cast<double>(x) * drawZoom / 100));
    // The front space is added after scaling, so it isn't zoomed: x 200 at drawZoom 50 with a
    // front of 30 gives 100 + 30 = 130.
    if (sectionStart == 0)
        result += front;
    return result;
}
