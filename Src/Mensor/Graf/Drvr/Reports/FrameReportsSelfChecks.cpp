// The built-in self-checks of the drawn staff-measures of the test document: the entries' start positions of staff 1,
// measure 1 come sorted, one for each entry drawn there, and an item placed on the second beat attaches to it.

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTReport.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/FrameReports.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"

#include <algorithm>
#include <vector>

namespace {

// The drawn report of staff 1, measure 1; null when the pages have not drawn it.
const IMTREPORT* FirstStaffMeasure() {
    for (const IMTREPORT& block : GetCurrentReportTable().reports)
        if (block.staff == 1 && block.measure == 1)
            return &block;
    return nullptr;
}

} // namespace

SCV_TEST(GetEntryMDURsInMeasure, Scorvo) {
    const IMTREPORT* block = FirstStaffMeasure();
    if (!block)
        return;
    std::vector<int32_t> starts;
    CHECK(GetEntryMDURsInMeasure(SCVMUSICPOINT{static_cast<int16_t>(block->iuList), block->slot, 1, 0}, starts, -1));
    LONGS_EQUAL(static_cast<int32_t>(block->entries.size()), static_cast<int32_t>(starts.size()));
    CHECK(std::is_sorted(starts.begin(), starts.end()));
}

SCV_TEST(GetNearestAttachmentPoint, Scorvo) {
    const IMTREPORT* block = FirstStaffMeasure();
    if (!block)
        return;
    LONGS_EQUAL(1024, GetNearestAttachmentPoint(*block, -1, 1024, 0, nullptr, true).chosen);
}
