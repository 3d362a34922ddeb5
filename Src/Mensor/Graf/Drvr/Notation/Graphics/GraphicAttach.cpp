/*
 * Converts between a graphic's stored offset from its anchor and its rectangles on the page and on
 * the device. The base class holds the arithmetic and asks virtual methods for the anchor's device
 * position, the scale and the alignment; the page and measure variants override these from the
 * page spec or from the current report table. Conversions go through the shared GState, whose zoom
 * and font scale are changed for a moment and then put back, so ApplyScale and RestoreScale must
 * be paired.
 */
#include "GraphicAttach.h"

#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/Rounding.h"

#include <cmath>

namespace {
GState& G() {
    return GetGState();
}

// The staff-measure frame of the current report table: its system and the top of its staff; false when it was
// not drawn.
const StaffSystemInfo* FindStaffMeasure(int16_t staff, int16_t measure, const MeasureReport*& report, int& slot) {
    // A system that reports the measure but does not list the staff is passed over and the search
    // goes on. report and slot are written along the way, so they hold usable values only when the
    // result is not null.
    for (const StaffSystemInfo& system : GetCurrentReportTable().systems) {
        report = system.FindMeasureReport(measure);
        if (!report)
            continue;
        slot = system.iuList.FindStaff(staff, -1) - 1;
        if (slot >= 0)
            return &system;
    }
    return nullptr;
}
} // namespace

// Stored y runs upwards, so the top is the bottom plus the height: bottom -50 with height 80 gives
// top 30.
RECT RecordRect(const GraphicRecord& record, bool rightPageSet) {
    RECT r{};
    r.left = rightPageSet ? record.rightPgLeft : record.left;
    r.bottom = rightPageSet ? record.rightPgBottom : record.bottom;
    r.right = r.left + record.width;
    r.top = r.bottom + record.height;
    return r;
}

float Attacher::GetScale(int16_t, int16_t) {
    return 100;
}

void Attacher::GetOrigin(int16_t, int16_t, int32_t& x, int32_t& y) {
    x = y = 0;
}

// There is one saved zoom and font scale per attacher, so a second call before RestoreScale would
// overwrite the values to go back to. A scale of about zero leaves the zoom alone, but the font
// scale is set all the same.
float Attacher::ApplyScale(int16_t key1, int16_t key2) {
    const float scale = GetScale(key1, key2);
    GState& g = G();
    savedZoom = g.uniformZoom;
    savedFontScaling = g.fontScaling;
    if (std::fabs(scale) > FloatEpsilon && !FloatsEqual(scale, g.uniformZoom)) {
        g.uniformZoom = scale;
        g.SetScale(scale, scale, true, false);
    }
    g.SetFontScale(scale, false);
    return scale;
}

void Attacher::RestoreScale() {
    GState& g = G();
    if (std::fabs(savedZoom) > FloatEpsilon && !FloatsEqual(savedZoom, g.uniformZoom)) {
        g.uniformZoom = savedZoom;
        g.SetScale(savedZoom, savedZoom, true, false);
    }
    g.SetFontScale(savedFontScaling, false);
}

// Brings an offset stored at the attacher's scale to units of the zoom in force: 200 at scale 50
// under zoom 100 becomes 100. A zoom of about zero leaves the offset as it was, which avoids the
// division.
void Attacher::ScaleOffset(int16_t key1, int16_t key2, int32_t& x, int32_t& y) {
    const float scale = GetScale(key1, key2), zoom = G().uniformZoom;
    if (std::fabs(zoom) < FloatEpsilon)
        return;
    x = RoundToInt(static_cast<double>(x) * scale / zoom);
    y = RoundToInt(static_cast<double>(y) * scale / zoom);
}

void Attacher::GetDrawRect(int16_t key1, int16_t key2, const RECT& record, int32_t& left, int32_t& bottom,
                           int32_t& width, int32_t& height) {
    GState& g = G();
    int32_t ax = 0, ay = 0;
    GetOrigin(key1, key2, ax, ay);
    int32_t x = record.left, y = record.bottom;
    ScaleOffset(key1, key2, x, y);
    RECT r{};
    // The anchor is a device point with y down, so it is taken relative to the page origin and
    // flipped before the offset is added. Only the offset was scaled; width and height stay in
    // record units.
    r.left = g.DeviceToMVPUX(ax - g.originX) + x;
    r.bottom = g.DeviceToMVPUY(g.originY + g.pageHeight - ay) + y;
    r.right = r.left + (record.right - record.left);
    r.top = r.bottom + (record.top - record.bottom);
    AlignToAnchor(key1, key2, r);
    left = r.left, bottom = r.bottom;
    width = r.right - r.left, height = r.top - r.bottom;
}

RECT Attacher::GetDeviceRect(int16_t key1, int16_t key2, const RECT& record) {
    // Alignment works on the record's own units, so it comes before the conversion to device
    // units.
    RECT aligned = record;
    AlignToAnchor(key1, key2, aligned);
    ApplyScale(key1, key2);
    GState& g = G();
    const int32_t dl = g.MVPUToDeviceX(aligned.left), db = -g.MVPUToDeviceY(aligned.bottom);
    const int32_t dw = g.MVPUToDeviceX(aligned.right - aligned.left);
    const int32_t dh = g.MVPUToDeviceY(aligned.top - aligned.bottom);
    RestoreScale();
    // The anchor is asked for after RestoreScale, because the overrides convert it through GState
    // and it must not be measured at the graphic's own scale. Device y runs down, hence the
    // negated bottom and the top at bottom minus height.
    int32_t ax = 0, ay = 0;
    GetOrigin(key1, key2, ax, ay);
    RECT device{};
    device.left = ax + dl;
    device.bottom = ay + db;
    device.right = device.left + dw;
    device.top = device.bottom - dh;
    return device;
}

RECT Attacher::RecordFromDeviceRect(int16_t key1, int16_t key2, const RECT& device) {
    int32_t ax = 0, ay = 0;
    // The way back from GetDeviceRect: the anchor is read before the scale is applied, and the
    // alignment is undone last, once the rectangle is in record units again.
    GetOrigin(key1, key2, ax, ay);
    ApplyScale(key1, key2);
    GState& g = G();
    RECT r{};
    r.left = g.DeviceToMVPUX(device.left - g.originX) - g.DeviceToMVPUX(ax - g.originX);
    r.bottom =
        g.DeviceToMVPUY(g.originY + g.pageHeight - device.bottom) - g.DeviceToMVPUY(g.originY + g.pageHeight - ay);
    const int32_t width = g.DeviceToMVPUX(device.right - device.left);
    const int32_t height = g.DeviceToMVPUY(device.bottom - device.top);
    RestoreScale();
    r.right = r.left + width;
    r.top = r.bottom + height;
    AlignFromAnchor(key1, key2, r);
    return r;
}

// The attacher keeps its own copy of the record, so later changes to the caller's record do not
// reach it.
PageAttacher::PageAttacher(const GraphicRecord& record) : record(record) {
    SetHidden(record.displayFlags & PageGraphicFlag::Hidden);
}

// The page's percentage reduces the fixed scaling: 100 with a page at 85 percent gives 85.
// Graphics marked to keep their size, and pages with no spec or a zero percentage, use the fixed
// scaling alone.
float PageAttacher::GetScale(int16_t, int16_t key2) {
    const float fixed = G().fixedFontScaling;
    PageSpec spec;
    if ((record.AlignmentWord(key2) & GraphicAlign::KeepsSize) || !spec.Load(key2) || spec.percent == 0)
        return fixed;
    return fixed * spec.percent / 100;
}

void PageAttacher::GetOrigin(int16_t, int16_t key2, int32_t& x, int32_t& y) {
    RECT page{}, margins{};
    PageSpec spec;
    // Without a page spec both rectangles stay zero and the anchor is worked out from those.
    if (spec.Load(key2)) {
        spec.GetPageRect(page);
        spec.GetMarginRect(margins);
    }
    const POINT anchor = PageGraphic::Anchor(record.AlignmentWord(key2), margins, page);
    GState& g = G();
    x = g.originX + g.MVPUToDeviceX(anchor.x);
    y = g.originY + g.pageHeight - g.MVPUToDeviceY(anchor.y);
}

bool PageAttacher::IsShownOn(int16_t key1, int16_t key2) {
    return record.IsShownOn(key1, key2);
}

bool PageAttacher::UseRightPageSet(int16_t, int16_t key2) {
    return record.UsesRightPageSet(key2);
}

void PageAttacher::AlignToAnchor(int16_t, int16_t key2, RECT& r) {
    PageGraphic::AlignToAnchor(record.AlignmentWord(key2), r);
}

void PageAttacher::AlignFromAnchor(int16_t, int16_t key2, RECT& r) {
    PageGraphic::AlignFromAnchor(record.AlignmentWord(key2), r);
}

MeasureAttacher::MeasureAttacher(int16_t staff, int16_t measure, bool hidden) : staff(staff), measure(measure) {
    SetHidden(hidden);
}

float MeasureAttacher::GetScale(int16_t, int16_t) {
    const MeasureReport* report = nullptr;
    int slot = 0;
    const StaffSystemInfo* system = FindStaffMeasure(staff, measure, report, slot);
    return system ? GetSystemStaffPercent(system->system, staff) : 100;
}

// A staff-measure absent from the report table gives 0, 0 here and 100 in GetScale, so the result
// alone does not tell that it was not drawn.
void MeasureAttacher::GetOrigin(int16_t, int16_t, int32_t& x, int32_t& y) {
    const MeasureReport* report = nullptr;
    int slot = 0;
    x = y = 0;
    if (const StaffSystemInfo* system = FindStaffMeasure(staff, measure, report, slot)) {
        GState& g = G();
        x = g.originX + g.MVPUToDeviceX(report->x);
        y = g.originY + g.pageHeight - g.MVPUToDeviceY(system->StaffTop(slot));
    }
}

std::unique_ptr<Attacher> MakeAttacher(int16_t tag, const GraphicID& id, const GraphicRecord& record) {
    if (tag == OtherTag::PageGraphic)
        return std::make_unique<PageAttacher>(record);
    // For measure graphics the first key is the staff and the second the measure; of the record
    // only the hidden flag is used.
    if (tag == DetailTag::MeasureGraphic)
        return std::make_unique<MeasureAttacher>(id.firstKey, id.secondKey,
                                                 record.displayFlags & PageGraphicFlag::Hidden);
    return std::make_unique<Attacher>();
}
