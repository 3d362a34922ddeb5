// The keyboard's growing and shrinking of a selection region, by slot, measure and drawn entry start.
#include "Scv/Views/ScvRegion.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"

#include <algorithm>
#include <set>
#include <utility>

namespace {

// The function-local static holds the one registered finder. Returning it by reference lets
// SetDrawnEntryPositionsFinder replace it and DrawnPositions read it through the same call.
DrawnEntryPositionsFinder& PositionsFinder() {
    static DrawnEntryPositionsFinder finder = nullptr;
    return finder;
}

// Sorted here so that NextEntryPosition and PrevEntryPosition can stop at their first match,
// whatever order the finder delivers. With no finder registered the list is empty and both fall
// back to the edges of the measure.
std::vector<int32_t> DrawnPositions(const SCVMUSICPOINT& point) {
    std::vector<int32_t> positions;
    if (PositionsFinder())
        PositionsFinder()(static_cast<uint16_t>(point.iuList), point.iuSlot, point.meas, positions);
    std::sort(positions.begin(), positions.end());
    return positions;
}

int SlotCount(const SCVREGION& region) {
    return CountInstruments(static_cast<uint16_t>(region.start.iuList), -1);
}

bool IsPageView() {
    return Subsystem<ApplicationServices>().GetCurrentViewMode() == 0;
}

// In page view, a move into the measure is refused when its staff system shows none of the region's staves.
bool SystemShowsRegionStaves(const SCVREGION& region, int16_t measure) {
    if (!IsPageView())
        return true;
    const int16_t system = StaffSystemSpec::FindSystemOfMeasure(measure);
    // A measure that belongs to no staff system cannot rule the move out, so it is allowed.
    if (system <= 0)
        return true;
    const auto list = static_cast<uint16_t>(region.start.iuList);
    for (int slot = region.start.iuSlot; slot <= region.end.iuSlot; ++slot) {
        // Slot numbers differ between lists, so each slot is turned into its staff through the
        // region's list and then looked up in the system's own list, which has the system's
        // number. One staff found is enough.
        const int16_t staff = SlotToInst(list, slot, -1);
        if (staff != 0 && InstToSlot(static_cast<uint16_t>(system), staff, kIUPlainStaff) > 0)
            return true;
    }
    return false;
}

// The next (previous) drawn entry positions of every staff of the region at the measure and position.
std::set<int32_t> StaffPositions(const SCVREGION& region, int16_t measure, int32_t position, bool next) {
    // The set merges equal positions of several staves and keeps them ascending. The stepping
    // methods rely on that order when they take the first, or from the back the last, value that
    // fits.
    std::set<int32_t> values;
    for (int16_t slot = region.start.iuSlot; slot <= region.end.iuSlot; ++slot) {
        const SCVMUSICPOINT point{region.start.iuList, slot, measure, position};
        values.insert(next ? NextEntryPosition(point) : PrevEntryPosition(point));
    }
    return values;
}

// The largest previous entry position over the staves below the start position; the start position when none.
int32_t LargestPreviousBelow(const SCVREGION& region) {
    // -1 marks that no staff had an earlier position. With the start at 2048 and staves whose
    // previous entries are at 1024 and 1536, the result is 1536, the shortest step back.
    int32_t best = -1;
    for (int32_t v : StaffPositions(region, region.start.meas, region.start.duraPos, false))
        if (v < region.start.duraPos)
            best = std::max(best, v);
    return best >= 0 ? best : region.start.duraPos;
}

} // namespace

DrawnEntryPositionsFinder SetDrawnEntryPositionsFinder(DrawnEntryPositionsFinder finder) {
    // The previous finder is handed back, so a caller can put it back later.
    return std::exchange(PositionsFinder(), finder);
}

int32_t NextEntryPosition(const SCVMUSICPOINT& point) {
    for (int32_t position : DrawnPositions(point))
        if (position > point.duraPos)
            return position;
    return kEndOfMeasure;
}

int32_t PrevEntryPosition(const SCVMUSICPOINT& point) {
    const std::vector<int32_t> positions = DrawnPositions(point);
    for (auto at = positions.rbegin(); at != positions.rend(); ++at)
        if (*at < point.duraPos)
            return *at;
    return GetMeasureStartPos(point.meas);
}

bool ScvRegion::MoveTopUp(int n) {
    const int16_t before = region.start.iuSlot;
    // Slots count from 1. From slot 3, n = 5 stops at 1 and returns true; a further call changes
    // nothing and returns false.
    region.start.iuSlot = static_cast<int16_t>(std::max(before - n, 1));
    return region.start.iuSlot != before;
}

bool ScvRegion::MoveBottomDown(int n) {
    const int16_t before = region.end.iuSlot;
    region.end.iuSlot = static_cast<int16_t>(std::min(before + n, SlotCount(region)));
    return region.end.iuSlot != before;
}

void ScvRegion::MoveBottomUp() {
    if (region.start.iuSlot == region.end.iuSlot) {
        // A region one slot tall can only grow upwards here, and it stops at the first ordinary
        // slot so that the special slots before it are not taken in.
        if (GetFirstOrdinarySlot() >= region.start.iuSlot)
            return;
        region.start.iuSlot = static_cast<int16_t>(std::max(region.start.iuSlot - 1, 1));
        region.verticalAnchor = kAnchorStart;
        return;
    }
    region.end.iuSlot = static_cast<int16_t>(std::max<int>(region.end.iuSlot - 1, GetFirstOrdinarySlot()));
}

void ScvRegion::MoveTopDown() {
    // With a single slot, moving the top down would put it past the bottom. The bottom grows
    // instead, unless it is already the list's last slot.
    if (region.start.iuSlot == region.end.iuSlot) {
        if (region.end.iuSlot >= SlotCount(region))
            return;
        MoveBottomDown(1);
        region.verticalAnchor = kAnchorEnd;
        return;
    }
    ++region.start.iuSlot;
}

bool ScvRegion::MoveEndMeasureForward(int n) {
    // A partial end is first completed to its measure's end, whatever n is. With the end inside
    // measure 3 and n = 4, the first call reaches the end of measure 3 and the second goes on to
    // measure 7, if the document has that many.
    if (region.end.duraPos != kEndOfMeasure) {
        region.end.duraPos = kEndOfMeasure;
        return true;
    }
    const int measures = MSPEC::CountMeasures();
    // Only a single step is checked against the staff system; larger jumps are just clamped to the
    // last measure.
    if (n == 1 && region.end.meas < measures && !SystemShowsRegionStaves(region, region.end.meas + 1))
        return false;
    region.end.meas = static_cast<int16_t>(std::min(region.end.meas + n, measures));
    return true;
}

// Mirrors MoveEndMeasureForward: a start inside its measure first goes back to that measure's
// first music position, and only the next call changes the measure.
bool ScvRegion::MoveStartMeasureBack(int n) {
    const int32_t first = GetMeasureStartPos(region.start.meas);
    if (region.start.duraPos != first) {
        region.start.duraPos = first;
        return true;
    }
    if (n == 1 && region.start.meas > 1 && !SystemShowsRegionStaves(region, region.start.meas - 1))
        return false;
    region.start.meas = static_cast<int16_t>(std::max(region.start.meas - n, 1));
    return true;
}

bool ScvRegion::MoveStartMeasureForward(int n) {
    if (region.start.meas == region.end.meas) {
        // The last measure is tested here because MoveEndMeasureForward returns true even when its
        // clamp leaves the region as it was.
        if (region.end.meas >= MSPEC::CountMeasures() || !MoveEndMeasureForward(1))
            return false;
        region.horizontalAnchor = kAnchorEnd;
        return true;
    }
    region.start.meas = std::min(static_cast<int16_t>(region.start.meas + n), region.end.meas);
    // The first music position is looked up per measure, so it has to be read after the measure
    // has changed.
    region.start.duraPos = GetMeasureStartPos(region.start.meas);
    return true;
}

bool ScvRegion::MoveEndMeasureBack(int n) {
    if (region.start.meas == region.end.meas) {
        if (region.start.meas <= 1 || !MoveStartMeasureBack(1))
            return false;
        region.horizontalAnchor = kAnchorStart;
        return true;
    }
    // The end stops at the start measure, so a large n leaves one whole end measure and never
    // reverses the region.
    region.end.meas = std::max(static_cast<int16_t>(region.end.meas - n), region.start.meas);
    region.end.duraPos = kEndOfMeasure;
    return true;
}

bool ScvRegion::StepEndForward() {
    if (region.end.duraPos == kEndOfMeasure) {
        if (region.end.meas >= MSPEC::CountMeasures() || !MoveEndMeasureForward(1))
            return false;
        region.end.duraPos = 0;
    }
    // The end is inclusive and rests one unit before an entry start. With entries at 1024 and 2048
    // and the end at 1023, e is 1024, the next entry after it is 2048 and the end becomes 2047. Of
    // several staves, the nearest entry wins.
    const int32_t e = region.end.duraPos + 1;
    region.end.duraPos = e;
    for (int32_t v : StaffPositions(region, region.end.meas, e, true))
        if (v == kEndOfMeasure || v - 1 > e) {
            region.end.duraPos = v == kEndOfMeasure ? kEndOfMeasure : v - 1;
            break;
        }
    return true;
}

bool ScvRegion::StepStartBack() {
    if (region.start.duraPos == GetMeasureStartPos(region.start.meas)) {
        if (region.start.meas <= 1 || !MoveStartMeasureBack(1))
            return false;
        // Set only after the move, which changes the measure only while the start is at the first
        // music position. Searching back from the end of the new measure then finds its last
        // entry.
        region.start.duraPos = kEndOfMeasure;
    }
    region.start.duraPos = LargestPreviousBelow(region);
    return true;
}

void ScvRegion::StepStartForward() {
    if (region.start.duraPos == kEndOfMeasure) {
        MoveStartMeasureForward(1);
        region.start.duraPos = 0;
    }
    int32_t next = region.start.duraPos;
    for (int32_t v : StaffPositions(region, region.start.meas, region.start.duraPos, true))
        if (v > region.start.duraPos) {
            next = v;
            break;
        }
    // The new start is taken directly only if something remains selected. With entries at 0, 1024
    // and 2048 and a region from 0 to 1023, next is 1024, so the end first steps to 2047 and the
    // region becomes 1024 to 2047.
    if (next < region.end.duraPos || region.start.meas != region.end.meas) {
        region.start.duraPos = next;
    } else if (StepEndForward()) {
        // One measure wide and about to empty: the end grew instead.
        region.start.duraPos = next;
        region.horizontalAnchor = kAnchorEnd;
    }
    if (region.start.duraPos == kEndOfMeasure) {
        if (region.start.meas != region.end.meas) {
            region.start.meas = std::min(static_cast<int16_t>(region.start.meas + 1), region.end.meas);
            region.start.duraPos = 0;
        } else if (region.end.meas < MSPEC::CountMeasures()) {
            MoveEndMeasureForward(1);
            region.horizontalAnchor = kAnchorEnd;
            region.start.duraPos = 0;
        }
    }
}

// Pulls the end back to just before the last entry it covers: with entries at 0, 1024 and 2048, an
// end of 2047 becomes 1023. If that would empty the region, the start steps back one entry instead
// and the anchor flips.
void ScvRegion::StepEndBack() {
    int32_t c = region.end.duraPos;
    const std::set<int32_t> values = StaffPositions(region, region.end.meas, region.end.duraPos, false);
    for (auto v = values.rbegin(); v != values.rend(); ++v)
        if (*v - 1 < region.end.duraPos) {
            c = *v <= 0 ? 0 : *v - 1;
            break;
        }
    if (region.start.duraPos < c || region.start.meas != region.end.meas) {
        region.end.duraPos = c;
    } else {
        bool moved = true;
        if (region.start.duraPos == GetMeasureStartPos(region.start.meas)) {
            // In measure 1 there is nothing before the start, so moved is false and the region
            // stays as it is.
            moved = region.start.meas > 1 && MoveStartMeasureBack(1);
            if (moved)
                region.start.duraPos = kEndOfMeasure;
        }
        if (moved) {
            region.start.duraPos = LargestPreviousBelow(region);
            region.end.duraPos = c;
            region.horizontalAnchor = kAnchorStart;
        }
    }
    // An end at position 0 covers nothing of its measure, so it is rewritten as the end of the
    // measure before. A region from 0 to 1023 in measure 3 thus ends up on the last entry of
    // measure 2.
    if (region.end.duraPos == 0) {
        if (region.start.meas != region.end.meas) {
            region.end.meas = std::max(static_cast<int16_t>(region.end.meas - 1), region.start.meas);
            region.end.duraPos = kEndOfMeasure;
        } else if (region.start.meas > 1) {
            MoveStartMeasureBack(1);
            region.horizontalAnchor = kAnchorStart;
            region.end.duraPos = kEndOfMeasure;
        }
    }
}
