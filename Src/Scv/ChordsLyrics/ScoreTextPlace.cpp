/*
 * Turns a musical position in a staff-measure into client coordinates, and a client x back into an
 * entry, using the reports of the last drawing. Both lookups begin with the same report search and
 * give up when it finds nothing. FindScoreTextPlace sets the scale that Pixels and FontPixels
 * multiply by, so on a fresh place those two give 0.
 */
#include "Scv/ChordsLyrics/ScoreTextPlace.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTReport.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {
// MVPU of a point.
constexpr double kMvpuPerPoint = 4.0;
} // namespace

int32_t ScoreTextPlace::Pixels(int32_t mvpu) const {
    return static_cast<int32_t>(std::lround(mvpu * pixelsPerMvpu));
}

double ScoreTextPlace::FontPixels(const MENSORFONT& font) const {
    // A font without a positive size counts as 12 points: 12 * 4 is 48 MVPU, or 24 pixels at 0.5
    // pixels per MVPU.
    const int16_t size = font.size > 0 ? font.size : int16_t{12};
    return size * kMvpuPerPoint * pixelsPerMvpu;
}

bool FindScoreTextPlace(int16_t staff, int16_t measure, int32_t position, ScoreTextPlace& place) {
    const int32_t index = FindIMTReport(staff, measure, nullptr);
    const IMTREPORT* report = index >= 0 ? GetIMTReportAt(index) : nullptr;
    const IMTReportTable& table = GetCurrentReportTable();
    // This also guards the division below. On false the place has not been touched.
    if (!report || table.unitsPerDeviceY <= 0)
        return false;
    place.system = report->system;
    // vScale is a percentage: 50 with 4 units per device pixel gives 50 / 100 / 4 = 0.125 pixels
    // per MVPU.
    place.pixelsPerMvpu = report->vScale / 100.0 / table.unitsPerDeviceY;
    const auto top = static_cast<int32_t>(std::lround(report->topLine * report->vScale / 100.0 * kHiResPerMVPU));
    place.topLineY = ReportRectToWindow(EHRECT{0, top, 1, top}).top;
    const RECT frame = ReportRectToWindow(report->GetHiResRect());
    // The entry at the position, else the first after it.
    const ENTREPORT* found = nullptr;
    for (const ENTREPORT& entry : report->entries) {
        if (entry.IsGrace() || entry.elapsedPosition < position)
            continue;
        // The entries need not be in order of position; among equal positions the first one met
        // stays.
        if (!found || entry.elapsedPosition < found->elapsedPosition)
            found = &entry;
    }
    if (found) {
        const RECT r = ReportRectToWindow(found->GetHiResRect());
        // A rectangle without width gives no usable x, so the share of the measure is used
        // instead.
        if (r.right > r.left) {
            place.x = r.left;
            return true;
        }
    }
    MSPEC spec;
    const int32_t duration = spec.Load(measure) ? spec.GetTimeSig().GetMeasureDuration() : 0;
    // Position 1024 of 4096 in a frame from 100 to 500 gives 100 + 400 * 1024 / 4096 = 200. The
    // product is taken in 64 bits so that it cannot overflow, and a duration of 0 gives the left
    // edge.
    place.x =
        frame.left +
        (duration > 0 ? static_cast<int32_t>(static_cast<int64_t>(frame.right - frame.left) * position / duration) : 0);
    return true;
}

const ENTREPORT* NearestDrawnEntry(int16_t staff, int16_t measure, int32_t clientX, std::optional<int16_t> layer) {
    const int32_t index = FindIMTReport(staff, measure, nullptr);
    const IMTREPORT* report = index >= 0 ? GetIMTReportAt(index) : nullptr;
    if (!report)
        return nullptr;
    int32_t best = INT32_MAX;
    const ENTREPORT* nearest = nullptr;
    for (const ENTREPORT& entry : report->entries) {
        if (entry.IsGrace() || (layer && entry.layer != *layer))
            continue;
        const RECT r = ReportRectToWindow(entry.GetHiResRect());
        if (r.right <= r.left)
            continue;
        const int32_t distance = std::abs(clientX - (r.left + r.right) / 2);
        // On a tie the earlier entry stays. The result points into the report's own entries, so it
        // must not be kept beyond them.
        if (distance < best) {
            best = distance;
            nearest = &entry;
        }
    }
    return nearest;
}
