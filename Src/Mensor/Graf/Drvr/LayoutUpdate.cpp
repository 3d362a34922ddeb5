/*
 * Holds the shared layout options and clears stored placement so that pages and systems can be
 * filled again. ResetLayoutFrom works on the pages first and then on the run of systems they held,
 * with SystemLimitAfter marking where that run stops. UnfreezeMeasuresFrom finds its starting
 * measure through the page and system records that ResetLayoutFrom sets to zero, so when both are
 * wanted for the same pages, unfreezing has to come first.
 */
#include "Mensor/Graf/Drvr/LayoutUpdate.h"

#include "Mensor/File/OtherAccess.h"
#include "Mensor/File/RecordTags.h"
#include "Mensor/Graf/Drvr/PageSpecs.h"
#include "Mensor/Graf/Drvr/StaffSystemInfo.h"
#include "Mensor/Util/ScvList.h"
#include "Platform/Win32/GlobalResets.h"

#include <climits>

namespace {

constexpr int16_t kLastPage = 0x7FFF;
constexpr int16_t kBlankPageMark = -1;

LayoutRecalcOptions recalcOptions;
const GlobalReset resetRecalcOptions([] { recalcOptions = LayoutRecalcOptions(); });

// Incident 0 of a freeze record: the measure after the frozen system's last.
struct FreezeMeasures {
    int16_t measure = 0;
    int16_t unused[5] = {};
};
static_assert(sizeof(FreezeMeasures) == 12);

// The first system of the first page after endPage that holds systems; none: every system.
int16_t SystemLimitAfter(int16_t endPage) {
    if (endPage == kLastPage)
        return kLastPage;
    for (int16_t p = static_cast<int16_t>(endPage + 1); p > endPage && p < kLastPage; ++p) {
        PageSpec spec;
        if (!spec.Load(p))
            break;
        if (!spec.IsBlank())
            return spec.stavestr;
    }
    return kLastPage;
}

} // namespace

LayoutRecalcOptions& GetLayoutRecalcOptions() {
    return recalcOptions;
}

void ResetLayoutFrom(int16_t startPage, int16_t endPage, bool clearPageSystems, bool clearSystemMeasures) {
    if (endPage == 0)
        endPage = kLastPage;
    int16_t page = startPage;
    PageSpec spec;
    if (!spec.Load(page))
        return;
    // Blank pages carry the mark instead of a system number. If no other page turns up by endPage,
    // nothing is cleared.
    while (spec.stavestr == kBlankPageMark) {
        if (++page > endPage || !spec.Load(page))
            return;
    }
    // From page 1 the run starts at system 1 even if the page's own number is already zero. On a
    // later page a zero here keeps the system loop below from running.
    const int16_t firstSystem = startPage == 1 ? int16_t{1} : spec.stavestr;
    if (clearPageSystems)
        for (int16_t p = page; p <= endPage && p < kLastPage; ++p) {
            PageSpec each;
            if (!each.Load(p))
                break;
            // Testing for more than zero leaves the blank mark alone and avoids saving pages that
            // are already clear.
            if (each.stavestr > 0) {
                each.stavestr = 0;
                each.Save(p);
            }
        }
    if (!clearSystemMeasures)
        return;
    // If pages 2, 3 and 4 start at systems 4, 7 and 10, resetting pages 2 to 3 clears systems 4 to
    // 9.
    const int16_t limit = SystemLimitAfter(endPage);
    for (int16_t n = firstSystem; n >= 1 && n < limit; ++n) {
        StaffSystemSpec system;
        if (!system.Load(n))
            break;
        system.mestart = system.mend = 0;
        system.Save(n);
        FrozenSplit::Delete(n);
    }
}

void UnfreezeMeasuresFrom(int16_t page) {
    int16_t firstSystem = 0;
    for (int16_t p = page; p >= 1 && p < kLastPage; ++p) {
        PageSpec spec;
        if (!spec.Load(p))
            return;
        if (spec.stavestr > 0) {
            firstSystem = spec.stavestr;
            break;
        }
    }
    if (firstSystem == 0)
        return;
    StaffSystemSpec system;
    system.Load(firstSystem);
    // One less than the system's first measure, so the list below starts at that measure itself:
    // 25 gives 24 and then 25. A system without measures lists from measure 1.
    const int32_t after = system.mestart > 0 ? system.mestart - 1 : 0;
    SCVLIST<short> frozen;
    if (!ListOtherCmpers(OtherTag::FrozenMeasures, static_cast<uint16_t>(after + 1), INT16_MAX, frozen))
        return;
    for (int i = 0; i < frozen.GetSize(); ++i) {
        const auto first = static_cast<uint16_t>(*frozen.GetPointer(i));
        FreezeMeasures record;
        if (LoadOtherInci(OtherTag::FrozenMeasures, first, 0, &record) && record.measure > first)
            DeleteOtherRecords(OtherTag::FrozenMeasures, first);
    }
}
