/*
 * Maps a device point to an entry index in two stages. A registered finder may supply a
 * staff-measure report, whose nearest entry rectangle names an entry number; the loop over the
 * graph then looks for that number while also collecting matches by horizontal position. The
 * positions decide when no number was found or the graph has no valid entry with it.
 */
#include "Mensor/Graf/Drvr/Reports/EntryHitTest.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/EntryReport.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/Rounding.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace {

// The function-local static starts as null and is returned by reference, so SetIMTReportFinder can
// exchange it in place.
IMTReportFinder& ReportFinder() {
    static IMTReportFinder finder = nullptr;
    return finder;
}

// How far a point lies from a rectangle (top above bottom in device units), squared; 0 inside.
int64_t SquaredDistance(const RECT& r, const POINT& p) {
    // At most one of the outer terms is positive. With left 10, right 20 and x 25 the terms are
    // -15, 0 and 5, so dx is 5. The 64-bit operands keep the differences and squares from
    // overflowing 32 bits.
    const int64_t dx = std::max<int64_t>({int64_t{r.left} - p.x, 0, int64_t{p.x} - r.right});
    const int64_t dy = std::max<int64_t>({int64_t{r.top} - p.y, 0, int64_t{p.y} - r.bottom});
    return dx * dx + dy * dy;
}

} // namespace

IMTReportFinder SetIMTReportFinder(IMTReportFinder finder) {
    return std::exchange(ReportFinder(), finder);
}

bool FindIMTReportAtPoint(const POINT& point, IMTREPORT& report) {
    report = IMTREPORT{};
    return ReportFinder() && ReportFinder()(point, report);
}

int32_t FindNearestEntryReport(const IMTREPORT& report, const POINT& point) {
    const GState& g = GetGState();
    int32_t nearest = 0;
    int64_t best = INT64_MAX;
    for (const ENTREPORT& entry : report.entries) {
        if (!entry.HasBounds())
            continue;
        const int64_t distance = SquaredDistance(g.HiResRectToDevice(entry.entryRect), point);
        // The strict comparison keeps the earlier entry on a tie.
        if (distance < best) {
            best = distance;
            nearest = entry.entryNumber;
        }
    }
    return nearest;
}

int16_t GrafHitTest::FindEntryAtPoint(const TGRAF& graph, int32_t x, int32_t y, bool* inGap, bool useReports) {
    if (inGap)
        *inGap = false;
    int32_t wanted = 0;
    if (IMTREPORT report; useReports && FindIMTReportAtPoint(POINT{x, y}, report))
        wanted = FindNearestEntryReport(report, POINT{x, y});

    StDrawContext drawing;
    const GState& g = GetGState();
    EGraphicsContext* context = CurrentContext();
    // Without a context the width is 0, so no span can hold x and only the search to the right can
    // give an entry.
    const int32_t width = context ? RoundToInt(g.MVPUToDeviceXf(GetReferenceGlyphWidth(*context))) : 0;
    int16_t voice1 = -1, voice2 = -1, right = -1;
    int32_t rightDistance = INT32_MAX;
    for (int16_t i = 0; i < graph.GetEntryCount(); ++i) {
        const TENTRY& entry = *graph.GetEntry(i);
        if (!entry.IsValid())
            continue;
        // The named entry wins at once, even over a position match found earlier in the loop.
        if (wanted != 0 && entry.entnum == wanted)
            return i;
        const int32_t left = g.MVPUToDeviceX(entry.xpos);
        if (x >= left && x < left + width) {
            int16_t& hit = entry.IsVoice2() ? voice2 : voice1;
            if (hit < 0)
                hit = i;
        } else if (!entry.IsVoice2() && left > x && left - x < rightDistance) {
            rightDistance = left - x;
            right = i;
        }
    }
    // Only when both voices have an entry at x does y matter; a point exactly on the line goes to
    // voice 1.
    if (voice1 >= 0 && voice2 >= 0) {
        // Page y grows upwards, device y downwards.
        const int32_t topLine = -g.MVPUToDeviceY(graph.GetEntry(voice1)->layout.topLine);
        return y < topLine ? voice2 : voice1;
    }
    if (voice1 >= 0 || voice2 >= 0)
        return voice1 >= 0 ? voice1 : voice2;
    // This is set even when no voice-1 entry lies to the right and the result is -1.
    if (inGap)
        *inGap = true;
    return right;
}
