/*
 * Shrinks the score's layout step by step until the systems suit the page, measuring again after
 * each change. The page measured is the first one that has systems, while the changes go into the
 * score's page format and staff list and so reach the pages after it too. Cheap remedies come
 * first: raising the first system, then dropping the distance between systems. Only when these are
 * not enough do scaling and staff distances give way in turn. Every change to the page format must
 * be followed by redefining the pages and a new layout, or the next measurement would see old
 * heights.
 */
#include "Scv/Wizards/SystemFitting.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageFormat.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/Rounding.h"
#include "Scv/Edits/StaffSystemServices.h"
#include "Scv/Views/ScoreViews.h"

#include <cstdlib>

namespace {

// A page is filled when its systems take this share of its usable height (percent).
constexpr int32_t kMinimumFill = 75;
constexpr int16_t kLowestScaling = 25;
// The least gap a staff keeps below the top staff, per slot (page units, downward).
constexpr int32_t kLeastGapPerSlot = -160;
// Ends the fitting loop even if the page never fits.
constexpr int kMostSteps = 1000;
// The first system stays this far below the top and below a page text near the top.
constexpr int32_t kTopClearance = -72, kTextClearance = 144, kNearTop = -863, kRaiseStep = 10, kRaiseSlack = 9;
// Taken from each gap between neighbours, so it adds up down the score.
constexpr int32_t kNarrowStep = 4;

// The height of the page's systems (positive), stopping at the next page's first system when there is one.
int32_t SystemsHeight(const PageSpec& spec, int16_t page, bool withTop, bool& hasNext) {
    // A result of zero means that the page has no systems; FitPage relies on this to move on.
    PageSpec next;
    hasNext = next.Load(static_cast<int16_t>(page + 1));
    return -spec.GetTotalSystemHeight(hasNext ? &next : nullptr, hasNext, withTop);
}

void RelayoutFrom(int16_t page) {
    UpdateLayout(false, page, kToLastPage, true, false);
}

} // namespace

// Positions are negative below the page top. A text at -100 puts the limit at -244, and the lowest
// such text decides.
bool RaiseFirstSystemMargin(int16_t page) {
    int32_t limit = kTopClearance;
    int16_t cmper = 0, index = -1;
    for (PageTextAssign text; text.LoadNext(cmper, index);) {
        // A text with a nonzero cmper belongs to that one page; otherwise its page range counts,
        // and an end page of 0 leaves the range open.
        const int16_t start = cmper != 0 ? cmper : text.startPage;
        const int16_t end = cmper != 0 ? cmper : text.endPage;
        if (start > page || !(page <= end || end == 0))
            continue;
        const int32_t y = text.ydisp;
        if (y >= kNearTop && y <= -1 && y - kTextClearance < limit)
            limit = y - kTextClearance;
    }
    LayoutPageFormat format = GetScorePageFormat();
    // The slack is one less than the step, so a raise never passes the limit: with a limit of
    // -244, -254 may still rise to -244, but -253 stays.
    if (format.firstSysTop >= limit - kRaiseSlack)
        return false;
    format.firstSysTop = static_cast<int16_t>(format.firstSysTop + kRaiseStep);
    StoreScorePageFormat(format);
    Subsystem<StaffSystemServices>().RedefinePages(kCmdPageLayoutRedefinePagesFromThePageFormatAllPages, page,
                                                   kThroughLastPage, false);
    return true;
}

// The percentage drops by one point and the staff height by a hundredth of its current value, for
// example from 384 to 380. The step is applied before the floor is tested, so going from 26 to 25
// returns true.
bool ReduceSystemScaling(int16_t page) {
    LayoutPageFormat format = GetScorePageFormat();
    format.sysPercent = static_cast<int16_t>(format.sysPercent - 1);
    // One percent smaller, on a grid of quarter units.
    format.staffHeight = static_cast<int16_t>(RoundHalfAway(RoundHalfAway(format.staffHeight * 4.0 * 99 / 100) / 4.0));
    StoreScorePageFormat(format);
    Subsystem<StaffSystemServices>().RedefinePages(kCmdPageLayoutRedefinePagesFromThePageFormatAllPages, page,
                                                   kThroughLastPage, false);
    return format.sysPercent <= kLowestScaling;
}

bool AdjustStaffSpace() {
    if (!GetDocOptions().autoAdjustStaffSeparation)
        return true;
    if (SlotToInst(kScoreIUList, 1, kIUPlainStaff) == 0)
        return false;
    bool least = false;
    int slot = 2;
    for (INSTUSED entry; SlotToInst(kScoreIUList, slot, kIUPlainStaff, &entry) != 0; ++slot) {
        // The distance is measured from the top staff, so slot 3 moves by 8 where slot 2 moves by
        // 4. Staves at -240 and -480 go to -236 and -472, and both gaps shrink by 4.
        int32_t distance = entry.separ + kNarrowStep * (slot - 1);
        // The floor grows with the slot: slot 3 at -322 would reach -314 and is held at -320.
        if (distance > kLeastGapPerSlot * (slot - 1)) {
            distance = kLeastGapPerSlot * (slot - 1);
            least = true;
        }
        entry.separ = distance;
        // The list index is one less than the slot number.
        entry.Save(kScoreIUList, slot - 1, true);
        if (slot == 2)
            SetDefaultStaffSeparation(distance);
    }
    return least || slot == 2;
}

bool FitPage(int16_t& page, bool checkOnly) {
    RelayoutFrom(page);
    PageSpec spec(page);
    const int32_t usable = spec.GetLayoutSpace();
    // A usable height of 1000 asks for 750. The minimum counts only when another page follows, so
    // the last page may be short.
    const int32_t minimum = RoundHalfAway(kMinimumFill * usable / 100.0);
    const int16_t start = page;
    int32_t last = usable;
    bool hasNext = false;
    // Raises the first system step by step. A page also goes on rising when its height has grown
    // since the previous pass.
    if (!checkOnly) {
        while (true) {
            const int32_t height = SystemsHeight(spec, page, false, hasNext);
            if (height == 0) {
                ++page;
                FitPage(page, false);
                break;
            }
            const bool needs = height > usable || (hasNext && (height < minimum || height > last));
            last = height;
            if (!needs || !RaiseFirstSystemMargin(page))
                break;
            RelayoutFrom(page);
            spec.Load(page);
        }
    }
    // An empty page was passed over and the call above has already fitted a later one, so nothing
    // is left to do for this page.
    if (page != start)
        return false;
    const int32_t height = SystemsHeight(spec, page, true, hasNext);
    if (height == 0) {
        ++page;
        FitPage(page, false);
        return false;
    }
    if (!(height > usable || (hasNext && height < minimum)))
        return false;
    if (checkOnly)
        return true;
    // Last remedy before scaling: the distance between systems is set to zero and the page
    // measured again. FitSystems spreads the systems once its steps are over.
    LayoutPageFormat format = GetScorePageFormat();
    format.sysDistance = 0;
    StoreScorePageFormat(format);
    Subsystem<StaffSystemServices>().RedefinePages(kCmdPageLayoutRedefinePagesFromThePageFormatAllPages, page,
                                                   kThroughLastPage, false);
    RelayoutFrom(page);
    spec.Load(page);
    const int32_t measured = SystemsHeight(spec, page, true, hasNext);
    if (measured == 0) {
        ++page;
        FitPage(page, false);
        return false;
    }
    return measured > usable || (hasNext && measured < minimum);
}

void FitSystems() {
    int16_t page = 1;
    while (PageSpec::Exists(page) && PageSpec::IsBlankPage(page))
        ++page;
    bool scalingDone = false, separationDone = false, lastWasScaling = false, stepped = false;
    if (FitPage(page, false)) {
        for (int step = 0; step < kMostSteps && !(scalingDone && separationDone); ++step) {
            // Scaling goes first and then alternates with the staff distances; once one of them
            // reaches its floor, the other takes every remaining step.
            if (!scalingDone && (!lastWasScaling || separationDone)) {
                scalingDone = ReduceSystemScaling(page);
                lastWasScaling = true;
            } else {
                separationDone = AdjustStaffSpace();
                lastWasScaling = false;
            }
            stepped = true;
            if (!FitPage(page, true))
                break;
        }
    }
    // When raising the system or closing up the systems was enough, the spreading, saving and
    // redrawing below are skipped.
    if (!stepped)
        return;
    RelayoutFrom(page);
    Subsystem<StaffSystemServices>().SpaceSystemsEvenly(0, 0, 0, true, true, true, false);
    SaveDocumentOptions();
    UpdateScoreViews(ViewUpdateHint::Full);
}
