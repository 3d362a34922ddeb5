// Page record storage beyond load and save, records made from the page format, and the page and margin rectangles.
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageFormat.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Util/Rounding.h"

#include <algorithm>

namespace {

// The percentage counts only together with its flag. 100 needs no conversion, and leaving out 0
// keeps Unreduce from dividing by zero.
bool Reduced(const PageSpecData& page) {
    return page.percent != 100 && page.percent != 0 && (page.pageflag & PageFlag::ReducedSize) != 0;
}

// Gives the size before reduction: at 50 percent a side of 1000 becomes 2000.
LONG Unreduce(LONG v, int16_t percent) {
    return MulDivRound(v, 100, percent);
}

} // namespace

bool PageSpec::Exists(int16_t page) {
    // The range test comes first because a negative number would turn into a large valid key in
    // the cast.
    return page >= 1 && OtherInciExists(OtherTag::PageSpec, static_cast<uint16_t>(page), 0);
}

bool PageSpec::Delete(int16_t page) {
    return Exists(page) && DeleteOtherIncis(OtherTag::PageSpec, static_cast<uint16_t>(page), 0, kInciToEnd);
}

void PageSpec::InitFromFormat(int16_t page, int16_t firstSystem, const LayoutPageFormat& f) {
    if (page < 1)
        return;
    height = f.pageHeight;
    width = f.pageWidth;
    stavestr = firstSystem;
    percent = f.pagePercent;
    // Replaces the whole flag word, so flags set earlier are dropped. ReducedSize is needed for
    // Reduced to heed the percentage.
    pageflag = PageFlag::ReducedSize;
    // With facing pages, page 3 takes set B and page 4 set A; without them both take set A.
    bool setB = f.facingPages != 0 && page % 2 == 1;
    margTop = setB ? f.margTopB : f.margTopA;
    margLeft = setB ? f.margLeftB : f.margLeftA;
    margBottom = setB ? f.margBottomB : f.margBottomA;
    margRight = setB ? f.margRightB : f.margRightA;
    if (page == 1 && f.firstPageSwitch != 0)
        margTop = f.firstPageTop;
}

// Sets top and right only; left and bottom keep what the caller put there.
void PageSpec::GetPageRect(RECT& rect) const {
    rect.top = height;
    rect.right = width;
    if (Reduced(*this)) {
        rect.top = Unreduce(rect.top, percent);
        rect.right = Unreduce(rect.right, percent);
    }
}

void PageSpec::GetMarginRect(RECT& rect) const {
    rect.left = margLeft;
    // Top and right margins are negative offsets from the far edges: the default format gives 3168
    // - 144 = 3024 and 2448 - 144 = 2304.
    rect.top = height + margTop;
    rect.right = width + margRight;
    rect.bottom = margBottom;
    // Margins that cross give an empty rectangle, not an inverted one.
    rect.right = std::max(rect.right, rect.left);
    rect.top = std::max(rect.top, rect.bottom);
    if (Reduced(*this))
        for (LONG* v : {&rect.left, &rect.top, &rect.right, &rect.bottom})
            *v = Unreduce(*v, percent);
}

int16_t CountPagesAllParts() {
    // Pages are counted for the current part, so each part is made current in turn, the score
    // first. The part found on entry must be restored on the way out.
    uint16_t saved = GetCurrentPartId();
    SetCurrentPart(0, false);
    int largest = PageSpec::CountPages();
    int32_t part = 0;
    while (GetNextPartID(part) && part != 0) {
        SetCurrentPart(static_cast<uint16_t>(part), false);
        largest = std::max(largest, PageSpec::CountPages());
    }
    SetCurrentPart(saved, false);
    return static_cast<int16_t>(largest);
}

void StaffSystemSpec::InitFromDefaults(int16_t n, int16_t firstMeasure, int16_t endMeasure, const LayoutPageFormat& f) {
    // The first system has its own top, left and distance when the switch is on; right and bottom
    // come from the general values either way.
    bool first = n == 1 && f.firstSystemSwitch != 0;
    top = first ? f.firstSysTop : f.sysTop;
    left = first ? f.firstSysLeft : f.sysLeft;
    betweenSystems = first ? f.firstSysDistance : f.sysDistance;
    right = f.sysRight;
    bottom = f.sysBottom;
    ssysPercent = f.sysPercent;
    staffHeight = f.staffHeight;
    mestart = firstMeasure;
    mend = endMeasure;
    horzPercent = 0;
    // Adds to the flags already present, unlike the page record above.
    staveflag = static_cast<int16_t>(staveflag | SystemFlag::FromFormat | SystemFlag::ScalesWithStaff);
    number = n;
}
