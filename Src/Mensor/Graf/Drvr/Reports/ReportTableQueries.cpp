#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"

#include "Mensor/Graf/Drvr/Layout/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Output/GState.h"

#include <cmath>
#include <limits>

namespace {

// The margin of a staff band above its top line and below its bottom line, MVPU.
constexpr int32_t kStaffBandMargin = 12;

std::vector<IMTREPORT>& Reports() {
    return GetCurrentReportTable().reports;
}

int32_t CopyOut(int32_t index, IMTRACKER* tracker) {
    if (tracker)
        *tracker = Reports()[static_cast<size_t>(index)];
    return index;
}

int32_t RoundAway(double v) {
    return static_cast<int32_t>(std::lround(v));
}

bool PassesFilters(const IMTREPORT& r, bool withBeatStaff, bool withSpecial) {
    return (withBeatStaff || r.staff != static_cast<uint16_t>(kBeatStaff)) && (withSpecial || r.specialStaff != 1);
}

} // namespace

int32_t CountIMTReports() {
    return static_cast<int32_t>(Reports().size());
}

const IMTREPORT* GetIMTReportAt(int32_t index) {
    return index >= 0 && index < CountIMTReports() ? &Reports()[static_cast<size_t>(index)] : nullptr;
}

int32_t FindIMTReport(int16_t staff, int16_t measure, IMTRACKER* tracker) {
    if (staff < 1 || measure < 1)
        return -1;
    return FindIMTReportByKeys(0, staff, measure, tracker);
}

int32_t FindIMTReportByKeys(int16_t system, int16_t staff, int16_t measure, IMTRACKER* tracker) {
    const std::vector<IMTREPORT>& reports = Reports();
    for (size_t i = 0; i < reports.size(); ++i) {
        const IMTREPORT& r = reports[i];
        if ((system == 0 || r.system == system) && (staff == 0 || r.staff == static_cast<uint16_t>(staff)) &&
            (measure == 0 || r.measure == measure))
            return CopyOut(static_cast<int32_t>(i), tracker);
    }
    return -1;
}

EPOINT WindowPointToReportUnits(POINT point) {
    const IMTReportTable& t = GetCurrentReportTable();
    return {RoundAway(static_cast<double>(point.x - t.drawOriginX) * t.unitsPerDeviceX),
            RoundAway(static_cast<double>(t.drawOriginY + t.drawPageHeight - point.y) * t.unitsPerDeviceY)};
}

EHRECT WindowRectToReportUnits(const RECT& rect) {
    const EPOINT a = WindowPointToReportUnits(POINT{rect.left, rect.top});
    const EPOINT b = WindowPointToReportUnits(POINT{rect.right, rect.bottom});
    return {std::min(a.x, b.x), std::max(a.y, b.y), std::max(a.x, b.x), std::min(a.y, b.y)};
}

RECT ReportRectToWindow(const EHRECT& hiRes) {
    const IMTReportTable& t = GetCurrentReportTable();
    if (IsEmptyRect(hiRes) || t.unitsPerDeviceX == 0 || t.unitsPerDeviceY == 0)
        return RECT{};
    auto x = [&t](int32_t v) {
        return t.drawOriginX + RoundAway(v / static_cast<double>(kHiResPerMVPU) / t.unitsPerDeviceX);
    };
    auto y = [&t](int32_t v) {
        return t.drawOriginY + t.drawPageHeight - RoundAway(v / static_cast<double>(kHiResPerMVPU) / t.unitsPerDeviceY);
    };
    return RECT{x(hiRes.left), y(hiRes.top), x(hiRes.right), y(hiRes.bottom)};
}

int32_t FindReportAtPoint(POINT point, IMTRACKER* tracker, int32_t startIndex, bool ignoreX, bool ignoreY,
                          bool withBeatStaff, bool withSpecial) {
    const EPOINT p = WindowPointToReportUnits(point);
    const std::vector<IMTREPORT>& reports = Reports();
    for (size_t i = static_cast<size_t>(std::max(startIndex, 0)); i < reports.size(); ++i) {
        const IMTREPORT& r = reports[i];
        const EHRECT frame = ScaleRectFrom64ths(r.frameRect);
        const int32_t margin = RoundAway(kStaffBandMargin * r.vScale / 100);
        const bool inX = ignoreX || (p.x >= frame.left && p.x <= frame.right);
        const bool inY = ignoreY || (p.y <= frame.top + margin && p.y >= frame.bottom - margin);
        if (inX && inY)
            return PassesFilters(r, withBeatStaff, withSpecial) ? CopyOut(static_cast<int32_t>(i), tracker) : -1;
    }
    return -1;
}

const Report_Object* FindStoredReport(const HitList_Item& item) {
    const IMTREPORT* block = GetIMTReportAt(item.reportIndex);
    const Report_Object* report = item.report.get();
    if (!report)
        return nullptr;
    if (const auto* frame = dynamic_cast<const IMTRACKER*>(report)) {
        const int32_t index =
            FindIMTReportByKeys(frame->system, static_cast<int16_t>(frame->staff), frame->measure, nullptr);
        return GetIMTReportAt(index);
    }
    if (dynamic_cast<const MultiPoint_Report_Obj*>(report))
        return GetCurrentReportTable().multiPoint.FindReport(*report);
    if (!block)
        return nullptr;
    if (const auto* entry = dynamic_cast<const ENTREPORT*>(report))
        return block->FindEntry(entry->entryNumber);
    if (const auto* note = dynamic_cast<const NOTEREPORT*>(report)) {
        const ENTREPORT* entry = item.entryReport ? block->FindEntry(item.entryReport->entryNumber) : nullptr;
        for (int i = 0; entry && i < entry->noteCount; ++i)
            if (entry->notes[i].noteId == note->noteId)
                return &entry->notes[i];
        return nullptr;
    }
    if (const auto* articulation = dynamic_cast<const Articulation_Object*>(report)) {
        for (const Articulation_Object& a : GetCurrentReportTable().articulations)
            if (a.entry == articulation->entry && a.index == articulation->index)
                return &a;
        return nullptr;
    }
    return block->attached.FindReport(*report);
}
