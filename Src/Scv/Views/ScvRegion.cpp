/*
 * Implements the selected region of the score: a start and an end point, each with a list, a
 * 1-based slot in that list (0 for none), a measure and a position. A slot has meaning only
 * together with its list, so moving a region to another list goes from slot to staff and back to a
 * slot. The methods build, order, trim and test such regions. The free functions at the end apply
 * them to the one stored current region, which is kept with the part it was made in: they read it,
 * change a copy and store that again. The end position is inclusive, with kEndOfMeasure standing
 * for the rest of the measure.
 */
#include "Scv/Views/ScvRegion.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Records/SelectionRoutines.h"
#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageViewLists.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <utility>

namespace {

// The highest number an int16_t measure can hold; stepping beyond it would overflow.
constexpr int16_t kLastMeasure = 0x7FFF;

// There is room for one saved region only, so a second save overwrites the first and saves cannot
// be nested.
SCVREGION savedRegion;
int16_t savedPart = 0;

void ResetSavedRegion() {
    savedRegion = SCVREGION();
    savedPart = 0;
}
const GlobalReset savedRegionReset(ResetSavedRegion);

uint16_t ListId(int16_t list) {
    return static_cast<uint16_t>(list);
}

int16_t Swap16(int16_t v) {
    uint16_t u = static_cast<uint16_t>(v);
    return static_cast<int16_t>((u >> 8) | (u << 8));
}

int32_t MeasureLength(int16_t measure) {
    return MSPEC(measure).GetMeasureDuration(false);
}

} // namespace

bool IsConsistent(const SCVMUSICPOINT& p) {
    return p.IsEmpty() || (p.meas != 0 && p.iuSlot != 0);
}

// Orders by time alone: measure first, then position. Points on different staves at the same time
// compare as equal, so 0 does not mean that the points are identical.
int CompareMusicPoints(const SCVMUSICPOINT& a, const SCVMUSICPOINT& b) {
    if (a.meas != b.meas)
        return a.meas < b.meas ? -1 : 1;
    if (a.duraPos != b.duraPos)
        return a.duraPos < b.duraPos ? -1 : 1;
    return 0;
}

void SwapBytes(SCVMUSICPOINT& p) {
    p.iuList = Swap16(p.iuList);
    p.iuSlot = Swap16(p.iuSlot);
    p.meas = Swap16(p.meas);
    p.duraPos = static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(p.duraPos)));
}

ScvRegion::ScvRegion(int16_t list, int16_t startStaff, int16_t startMeas, int32_t startPos, int16_t endStaff,
                     int16_t endMeas, int32_t endPos) {
    SetRegion(list, startStaff, startMeas, startPos, endStaff, endMeas, endPos);
}

void ScvRegion::SetRegion(int16_t list, int16_t startStaff, int16_t startMeas, int32_t startPos, int16_t endStaff,
                          int16_t endMeas, int32_t endPos) {
    // The caller names staves, while the region stores slots, so both staves are looked up in the
    // given list first.
    IULIST staves(ListId(list));
    region = SCVREGION();
    SetIUList(list);
    SetStart(static_cast<int16_t>(staves.FindStaff(startStaff, -1)), startMeas, startPos);
    SetEnd(static_cast<int16_t>(staves.FindStaff(endStaff, -1)), endMeas, endPos);
}

void ScvRegion::SetStart(int16_t slot, int16_t meas, int32_t pos) {
    region.start.iuSlot = slot;
    region.start.meas = meas;
    region.start.duraPos = pos;
}

void ScvRegion::SetEnd(int16_t slot, int16_t meas, int32_t pos) {
    region.end.iuSlot = slot;
    region.end.meas = meas;
    region.end.duraPos = pos;
}

void ScvRegion::SetFullDocument(int16_t list, bool keepPlaceholder) {
    region = SCVREGION();
    SetIUList(list);
    // Slot 1 of a special list is the placeholder, so the region starts at slot 2 unless the
    // caller wants it kept.
    int16_t first = IsSpecialIUList(ListId(list)) && !keepPlaceholder ? 2 : 1;
    SetStart(first, 1, GetMeasureStartPos(1));
    // Without measures the region still spans measure 1, because a measure of 0 would mark it as
    // having no place.
    int16_t last = static_cast<int16_t>(std::max(MSPEC::CountMeasures(), 1));
    SetEnd(static_cast<int16_t>(CountInstruments(ListId(list), -1)), last, kEndOfMeasure);
}

// True only when the region was changed; an empty region and one already made of whole measures
// both give false.
bool ScvRegion::ExtendToWholeMeasures() {
    if (IsEmpty() || IsWholeMeasures())
        return false;
    region.start.duraPos = GetMeasureStartPos(region.start.meas);
    region.end.duraPos = kEndOfMeasure;
    return true;
}

void ScvRegion::Normalize() {
    if (region.start.meas == 0)
        return;
    // Both ends must count slots in the same list before the slots can be compared below.
    region.end.iuList = region.start.iuList;
    // Time and slots are ordered separately. With a start at slot 2, measure 9 and an end at slot
    // 4, measure 3, the points are swapped whole to slot 4, measure 3 and slot 2, measure 9; the
    // next step then swaps only the slots, giving slot 2, measure 3 to slot 4, measure 9.
    if (CompareMusicPoints(region.end, region.start) < 0)
        std::swap(region.start, region.end);
    if (region.end.iuSlot < region.start.iuSlot)
        std::swap(region.start.iuSlot, region.end.iuSlot);
}

// Renumbers the slots for another list and leaves measures and positions alone. A region on list 0
// is left as it is. An end whose slot has no staff gets slot 0, so callers have to expect a region
// without a usable slot.
void ScvRegion::MapToIUList(int16_t list) {
    if (region.start.iuList == 0 || region.start.iuList == list)
        return;
    uint16_t from = ListId(region.start.iuList);
    auto map = [&](int16_t slot) {
        int16_t staff = SlotToInst(from, slot, -1);
        return static_cast<int16_t>(staff ? InstToSlot(ListId(list), staff, 0) : 0);
    };
    region.start.iuSlot = map(region.start.iuSlot);
    region.end.iuSlot = map(region.end.iuSlot);
    SetIUList(list);
}

// Takes the special slots at the top out of a region on the first special list; regions on other
// lists are untouched. Slot 1 always counts as special and slot 2 does when its staff is, so the
// first ordinary slot is 2 or 3.
void ScvRegion::DropSpecialSlots(bool toList0) {
    if (IsEmpty() || ListId(region.start.iuList) != kFirstSpecialIUList)
        return;
    INSTUSED second(kFirstSpecialIUList, 1);
    bool special = second.inst != 0 && second.IsSpecialStaff();
    int16_t firstOrdinary = special ? 3 : 2;
    // A region over the full staves already starts at the first ordinary slot and needs no
    // trimming.
    if (!IsFullStaffWholeMeasures()) {
        auto inSpecialArea = [&](int16_t slot) { return slot == 1 || (slot == 2 && special); };
        bool startIn = inSpecialArea(region.start.iuSlot), endIn = inSpecialArea(region.end.iuSlot);
        // Nothing ordinary is selected, so no region is left, and the renumbering below must not
        // run on it.
        if (startIn && endIn) {
            region.Clear();
            return;
        }
        if (startIn)
            region.start.iuSlot = firstOrdinary;
        if (endIn)
            region.end.iuSlot = firstOrdinary;
    }
    // Moves the slots up by the special ones left out, so that the first ordinary slot becomes
    // slot 1: with two special slots, 3 to 7 becomes 1 to 5.
    if (toList0) {
        int16_t drop = special ? 2 : 1;
        SetIUList(0);
        region.start.iuSlot = static_cast<int16_t>(region.start.iuSlot - drop);
        region.end.iuSlot = static_cast<int16_t>(region.end.iuSlot - drop);
    }
}

// Turns a duration into an end point by walking over the measures. With measures 4096 long, a
// start at 1024 in measure 3 and a duration of 8192, the end begins at 9216, falls to 5120 in
// measure 4 and 1024 in measure 5, and is stored as 1023 there.
void ScvRegion::SetFromPointAndDuration(const SCVMUSICPOINT& point, int32_t duration) {
    region.start = region.end = point;
    region.end.duraPos = point.duraPos + duration;
    // The last measure's length serves for measures beyond the end of the document, where the loop
    // finds none to read.
    int32_t length = MeasureLength(static_cast<int16_t>(std::max(MSPEC::CountMeasures(), 1)));
    for (;;) {
        if (MSPEC::MeasureExists(region.end.meas))
            length = MeasureLength(region.end.meas);
        // A length of 0 would never use up the duration, so the walk stops there.
        if (length == 0 || region.end.duraPos < length)
            break;
        // An end exactly on the barline belongs to this measure, not to position 0 of the next:
        // 1024 plus 3072 in a measure of 4096 runs to the end of that measure.
        if (region.end.duraPos == length) {
            region.end.duraPos = kEndOfMeasure;
            break;
        }
        region.end.duraPos -= length;
        if (region.end.meas >= kLastMeasure)
            break;
        ++region.end.meas;
    }
    // The end is inclusive, so it lies one unit before the position where the duration runs out.
    // kEndOfMeasure is a marker and must stay exact, since other methods test for equality with
    // it.
    if (region.end.duraPos != kEndOfMeasure)
        --region.end.duraPos;
}

// An empty region counts as valid, so a caller that needs music has to test for emptiness too.
// Otherwise each point must be empty or have both a measure and a slot, both must use the same
// list, and the two points must differ.
bool ScvRegion::IsValid() const {
    if (IsEmpty())
        return true;
    auto whole = [](const SCVMUSICPOINT& p) { return p.IsEmpty() || (p.meas != 0 && p.iuSlot != 0); };
    return whole(region.start) && whole(region.end) && region.start.iuList == region.end.iuList &&
           !(region.start == region.end);
}

bool ScvRegion::IsWholeMeasures() const {
    // The start is compared with the measure's own start position, which is looked up and not
    // assumed to be 0.
    return region.start.duraPos <= GetMeasureStartPos(region.start.meas) && region.end.duraPos == kEndOfMeasure;
}

bool ScvRegion::IsFullStaffWholeMeasures() const {
    return IsWholeMeasures() && region.start.iuSlot == GetFirstOrdinarySlot() &&
           region.end.iuSlot == CountInstruments(ListId(region.start.iuList), -1);
}

// Gives the slots in ascending order whichever end is higher: 5 and 2 give 2 to 5. A missing slot
// takes the other's value, so 0 and 4 give 4 to 4. With both missing the outputs are left unset.
bool ScvRegion::GetSlotRange(int16_t& first, int16_t& last) const {
    int16_t a = region.start.iuSlot, b = region.end.iuSlot;
    if (a == 0 && b == 0)
        return false;
    if (a == 0)
        a = b;
    if (b == 0)
        b = a;
    first = std::min(a, b);
    last = std::max(a, b);
    return true;
}

// Looks for the first slot whose staff is not special. When there is none, the answer is the slot
// where the search began, so it is never 0.
int16_t ScvRegion::GetFirstOrdinarySlot() const {
    uint16_t list = ListId(region.start.iuList);
    int16_t from = IsSpecialIUList(list) ? 2 : 1;
    IULIST staves(list);
    for (int16_t slot = from; slot <= staves.GetSize(); ++slot)
        if (!staves[slot - 1].IsSpecialStaff())
            return slot;
    return from;
}

int16_t ScvRegion::GetStartInst() const {
    INSTUSED entry;
    int16_t staff = SlotToInst(ListId(region.start.iuList), region.start.iuSlot, -1, &entry);
    // A special staff is reported as 0, the same as no staff.
    return entry.IsSpecialStaff() ? 0 : staff;
}

// A measure or slot of 0 means that it is not tested, so a caller can ask about one alone. The
// region needs its measures in order; the slots may be in either order.
bool ScvRegion::ContainsSlotAndMeasure(int16_t slot, int16_t measure) const {
    if (region.start.meas == 0)
        return false;
    if (measure != 0 && (measure < region.start.meas || measure > region.end.meas))
        return false;
    if (slot == 0)
        return true;
    int16_t first, last;
    // GetSlotRange would fill in one missing slot from the other, so both are required here first.
    return region.start.iuSlot != 0 && region.end.iuSlot != 0 && GetSlotRange(first, last) && slot >= first &&
           slot <= last;
}

bool ScvRegion::ContainsPoint(const SCVMUSICPOINT& p) const {
    if (region.start.meas == 0 || !RegionContainsPoint(region, p.meas, p.duraPos))
        return false;
    // A point from another list has its slot translated into the region's list; comparing the bare
    // numbers would mix up staves. The time was tested above, hence the measure 0 in the call
    // below.
    int16_t slot = p.iuList == region.start.iuList
                       ? p.iuSlot
                       : static_cast<int16_t>(MapSlotToList(p.iuSlot, ListId(p.iuList), ListId(region.start.iuList)));
    return slot != 0 && ContainsSlotAndMeasure(slot, 0);
}

bool ScvRegion::ContainsStaffAndMeasure(int16_t staff, int16_t measure) const {
    int16_t slot = GetStaffSlotAtMeasure(staff, region.start.iuList, measure);
    return slot != 0 && ContainsSlotAndMeasure(slot, measure);
}

int16_t GetStaffSlotAtMeasure(int16_t staff, int16_t list, int16_t) {
    return static_cast<int16_t>(InstToSlot(ListId(list), staff, 0));
}

void ScvRegion::SwapBytes() {
    ::SwapBytes(region.start);
    ::SwapBytes(region.end);
}

// Gives the whole first special list as slots 1 to its size. An empty list answers false, with
// last at 0.
bool ScvRegion::GetScoreListSlotRange(int16_t& list, int16_t& first, int16_t& last) {
    list = static_cast<int16_t>(kFirstSpecialIUList);
    first = 1;
    last = static_cast<int16_t>(IULIST(kFirstSpecialIUList).GetSize());
    return last > 0;
}

namespace {

// Finds the slot of a point's staff in another list, 0 when there is none. With nearest, a staff
// that is absent there is replaced by a neighbour in the order of the score list: the following
// one when below is set, else the preceding one.
int16_t SlotIn(const SCVMUSICPOINT& point, int16_t list, bool nearest, bool below) {
    if (list == point.iuList)
        return point.iuSlot;
    int16_t staff = SlotToInst(ListId(point.iuList), point.iuSlot, -1);
    if (staff == 0)
        return 0;
    if (int slot = InstToSlot(ListId(list), staff, 0))
        return static_cast<int16_t>(slot);
    if (!nearest)
        return 0;
    IULIST target(ListId(list));
    return static_cast<int16_t>(below ? target.FindFollowingSlot(staff, kScoreIUList)
                                      : target.FindPrecedingSlot(staff, kScoreIUList));
}

uint16_t CurrentViewListID() {
    // View mode 0 is the page view; the other modes use the scroll view's list.
    return Subsystem<ApplicationServices>().GetCurrentViewMode() == 0 ? GetPageViewListID() : GetScrollViewListID();
}

} // namespace

void ScvRegion::SetFullDocumentForView(bool keepPlaceholder) {
    SetFullDocument(static_cast<int16_t>(CurrentViewListID()), keepPlaceholder);
}

// A missing start staff gives way to a following one and a missing end staff, in GetEndSlotIn, to
// a preceding one, so that neither end reaches outside the region.
int16_t ScvRegion::GetStartSlotIn(int16_t list, bool nearest) const {
    return SlotIn(region.start, list, nearest, true);
}

int16_t ScvRegion::GetEndSlotIn(int16_t list, bool nearest) const {
    return SlotIn(region.end, list, nearest, false);
}

bool ScvRegion::OverlapsSlots(int16_t list, int16_t first, int16_t last) const {
    if (IsEmpty() || !IsValid())
        return false;
    int16_t view = static_cast<int16_t>(CurrentViewListID());
    // Both ranges have to be numbered in one list before they are compared, and the current view's
    // list is used for that.
    if (list != view) {
        first = static_cast<int16_t>(MapSlotToList(first, ListId(list), ListId(view)));
        last = static_cast<int16_t>(MapSlotToList(last, ListId(list), ListId(view)));
    }
    int16_t start = GetStartSlotIn(view, false), end = GetEndSlotIn(view, false);
    // A slot of 0 has no counterpart in the view's list and must not match. Both directions are
    // tested because one range can enclose the other: for a region over 2 to 6 and slots 3 to 4,
    // neither region end lies in 3 to 4, but 3 lies in 2 to 6.
    auto inside = [](int16_t v, int16_t lo, int16_t hi) { return v != 0 && v >= lo && v <= hi; };
    return inside(start, first, last) || inside(end, first, last) || inside(first, start, end) ||
           inside(last, start, end);
}

// Requires whole measures and a target at the start of its measure. The region must then cover all
// ordinary slots of the target's list and be aimed at the first of them; force waives that last
// condition.
bool ScvRegion::CanPasteAsStack(const SCVMUSICPOINT& point, bool force) const {
    if (!IsWholeMeasures() || point.duraPos > GetMeasureStartPos(point.meas))
        return false;
    // Works on a copy, since the mapping would renumber this region's own slots.
    ScvRegion copy = *this;
    copy.MapToIUList(point.iuList);
    copy.ExtendToWholeMeasures();
    int16_t first = copy.GetFirstOrdinarySlot();
    int count = CountInstruments(ListId(point.iuList), -1);
    // With 5 slots and the first ordinary one at 2, the difference between end and start must be
    // at least 3, which is slots 2 to 5.
    if (copy.region.end.iuSlot - copy.region.start.iuSlot >= count - first && point.iuSlot == first)
        return true;
    return force && point.duraPos == GetMeasureStartPos(point.meas);
}

void ScvRegion::SelectAllStaves() {
    ExtendToWholeMeasures();
    region.start.iuSlot = GetFirstOrdinarySlot();
    region.end.iuSlot = static_cast<int16_t>(CountInstruments(ListId(region.start.iuList), -1));
}

// Grows the region to the smallest block that holds the added measure too: measures 3 to 5 with
// measure 8 added become 3 to 8, including 6 and 7. The list must be the region's own, because the
// new slot is compared directly with the stored ones.
void ScvRegion::AddMeasure(int16_t list, int16_t staff, int16_t measure) {
    if (IsEmpty()) {
        SetRegion(list, staff, measure, GetMeasureStartPos(measure), staff, measure, kEndOfMeasure);
        return;
    }
    int16_t slot = static_cast<int16_t>(InstToSlot(ListId(list), staff, -1));
    if (measure < region.start.meas) {
        region.start.meas = measure;
        region.start.duraPos = GetMeasureStartPos(measure);
    }
    if (measure > region.end.meas) {
        region.end.meas = measure;
        region.end.duraPos = kEndOfMeasure;
    }
    // Slot 0 means that the staff was not found and would otherwise become the lowest start.
    if (slot != 0 && slot < region.start.iuSlot)
        region.start.iuSlot = slot;
    if (slot > region.end.iuSlot)
        region.end.iuSlot = slot;
}

void ScvRegion::MapToCurrentView() {
    if (Subsystem<ApplicationServices>().GetCurrentViewMode() != 0 || IsEmpty() || !IsValid())
        return;
    int16_t pageList = static_cast<int16_t>(GetPageViewListID());
    if (region.start.iuList == pageList)
        return;
    StaffSystemSpec system;
    // A region on a staff system's own list may keep it while the system holds all its measures.
    // The system's end is exclusive: from 5 to 9 it holds measures 5 to 8.
    if (system.Load(region.start.iuList) && region.start.meas >= system.mestart && region.end.meas < system.mend)
        return;
    MapToIUList(pageList);
}

bool ScvRegion::OverlapsMeasureRange(int16_t first, int16_t last) const {
    return region.start.meas != 0 && first <= region.end.meas && last >= region.start.meas;
}

// Cuts one measure out of source, for going through a region measure by measure. If source runs
// from 1024 in measure 2 to 512 in measure 4, measure 2 gives 1024 to its end, measure 3 is whole,
// and measure 4 gives 0 to 512. Outside the source it returns false and changes nothing.
bool ScvRegion::RestrictToMeasure(const ScvRegion& source, int16_t measure) {
    // This is a reference that is still read after region is written, so source must be a
    // different object.
    const SCVREGION& from = source.region;
    if (measure < from.start.meas || measure > from.end.meas)
        return false;
    region = from;
    region.start.meas = region.end.meas = measure;
    region.start.duraPos = measure == from.start.meas ? from.start.duraPos : 0;
    region.end.duraPos = measure == from.end.meas ? from.end.duraPos : kEndOfMeasure;
    return true;
}

int32_t ScvRegion::CalcSpanDuration() const {
    return MeasPointRange::FromRegion(region).GetDuration();
}

// Steps through pairs of source and destination measures; start with current at 0 and go on while
// it returns true. The direction keeps an overlapping copy from overwriting measures not yet read:
// 3 to 5 copied to 4 goes 5 to 6, 4 to 5, then 3 to 4. At the end both numbers are 0 again, ready
// for another run.
bool StepMeasureForCopy(int16_t sourceFirst, int16_t sourceLast, int16_t destinationFirst, int16_t& current,
                        int16_t& destination) {
    bool ascending = destinationFirst <= sourceFirst;
    if (sourceLast < sourceFirst) {
        current = destination = 0;
        return false;
    }
    if (current == 0) {
        current = ascending ? sourceFirst : sourceLast;
        destination =
            ascending ? destinationFirst : static_cast<int16_t>(destinationFirst + (sourceLast - sourceFirst));
        return true;
    }
    current = static_cast<int16_t>(current + (ascending ? 1 : -1));
    destination = static_cast<int16_t>(destination + (ascending ? 1 : -1));
    if (current < sourceFirst || current > sourceLast) {
        current = destination = 0;
        return false;
    }
    return true;
}

// Translates a region made in a part into slots of the score's page view list. It applies only
// while the score (part 0) is current; in all other cases the region comes back unchanged.
SCVREGION ConvertRegionToCurrentPart(const SCVREGION& region, int16_t part) {
    uint16_t current = GetCurrentPartId();
    if (part == static_cast<int16_t>(current) || region.IsEmpty() || current != 0)
        return region;
    // The page view's list; the scroll views' lists come with the views.
    uint16_t targetList = GetPageViewListID();
    IULIST target(targetList);
    // The region's list is read with its own part current and the target list with the score
    // current, so the order of these steps matters. Part 0 is restored because the test above made
    // sure that it was current.
    SetCurrentPart(static_cast<uint16_t>(part), false);
    IULIST source(ListId(region.start.iuList));
    SetCurrentPart(0, false);
    int16_t first = 0, last = 0;
    int16_t low = std::min(region.start.iuSlot, region.end.iuSlot),
            high = std::max(region.start.iuSlot, region.end.iuSlot);
    for (int16_t slot = low; slot >= 1 && slot <= high && slot <= source.GetSize(); ++slot) {
        int16_t staff = source[slot - 1].inst;
        // The search does not stop at the first match, since a staff may occur in several slots.
        // The result spans from the lowest to the highest match: staves found at slots 2 and 5
        // give 2 to 5, including whatever lies between.
        for (int16_t t = 1; t <= target.GetSize(); ++t)
            if (target[t - 1].inst == staff) {
                first = first == 0 ? t : std::min(first, t);
                last = std::max(last, t);
            }
    }
    SCVREGION out;
    // None of the staves is in the score's list, so the result is an empty region.
    if (first == 0)
        return out;
    out = region;
    out.start.iuList = out.end.iuList = static_cast<int16_t>(targetList);
    out.start.iuSlot = first;
    out.end.iuSlot = last;
    return out;
}

SCVREGION GetCurrentRegion(bool raw) {
    return raw ? GetStoredCurrentRegion()
               : ConvertRegionToCurrentPart(GetStoredCurrentRegion(), GetCurrentRegionPart());
}

void SetCurrentRegion(const SCVREGION& region, int32_t part) {
    // A part of 0 or more stores the region as given for that part; a negative one means the
    // current part and first fits the region to the current view.
    if (part >= 0) {
        StoreCurrentRegion(region, static_cast<int16_t>(part));
        return;
    }
    // Made in the current view: a system's list that does not hold the region gives way to the page view's list.
    ScvRegion mapped(region);
    mapped.MapToCurrentView();
    StoreCurrentRegion(mapped.region, static_cast<int16_t>(GetCurrentPartId()));
}

bool ClearCurrentRegion() {
    ClearStoredCurrentRegion();
    return true;
}

void AddMeasureToCurrentRegion(int16_t list, int16_t staff, int16_t measure) {
    ScvRegion current(GetCurrentRegion(false));
    current.AddMeasure(list, staff, measure);
    SetCurrentRegion(current.region, -1);
}

// False when the point already lies in the current region, which then stays selected; true when
// its measure on that one staff has become the new region.
bool SelectMeasureAtPoint(const SCVMUSICPOINT& point, bool) {
    if (ScvRegion(GetCurrentRegion(false)).ContainsPoint(point))
        return false;
    ScvRegion measure;
    measure.SetIUList(point.iuList);
    measure.SetStart(point.iuSlot, point.meas, GetMeasureStartPos(point.meas));
    measure.SetEnd(point.iuSlot, point.meas, kEndOfMeasure);
    SetCurrentRegion(measure.region, -1);
    return true;
}

bool IsCurrentRegionEmpty() {
    // A stored region can still be empty for the current view, when the conversion finds none of
    // its staves there.
    return GetStoredCurrentRegion().IsEmpty() || GetCurrentRegion(false).IsEmpty();
}

void SaveCurrentRegion() {
    savedRegion = GetStoredCurrentRegion();
    savedPart = GetCurrentRegionPart();
}

void RestoreCurrentRegion() {
    // Stores directly, since SetCurrentRegion could map the region to the current view's list and
    // so not restore it exactly.
    StoreCurrentRegion(savedRegion, savedPart);
}

void CopyCurrentRegionPoints(SCVREGION& out) {
    ScvRegion(GetStoredCurrentRegion()).CopyPointsTo(out);
}

void SetCurrentRegionFromPlugin(const SCVREGION& region) {
    SCVREGION current;
    ScvRegion(region).CopyPointsTo(current);
    SetCurrentRegion(current, -1);
}

namespace {

// The stored region changed by an operation, recorded in the current part or in the part it was made in.
template <class Change> void ChangeCurrentRegion(Change change, bool keepPart) {
    // With keepPart the stored region is changed in its own part's numbering and stored back under
    // that part. Otherwise it is converted to the current view first and then belongs to the
    // current part.
    ScvRegion current(keepPart ? GetStoredCurrentRegion() : GetCurrentRegion(false));
    change(current);
    SetCurrentRegion(current.region, keepPart ? GetCurrentRegionPart() : -1);
}

} // namespace

void SetCurrentRegionStart(const SCVMUSICPOINT& point) {
    // Only slot, measure and position are taken; the region keeps its list, so the point's slot
    // has to count in that list.
    ChangeCurrentRegion([&](ScvRegion& r) { r.SetStart(point.iuSlot, point.meas, point.duraPos); }, false);
}

void SetCurrentRegionEnd(const SCVMUSICPOINT& point) {
    ChangeCurrentRegion([&](ScvRegion& r) { r.SetEnd(point.iuSlot, point.meas, point.duraPos); }, false);
}

void SetCurrentRegionTo(int16_t list, int16_t startStaff, int16_t startMeas, int32_t startPos, int16_t endStaff,
                        int16_t endMeas, int32_t endPos) {
    ChangeCurrentRegion(
        [&](ScvRegion& r) { r.SetRegion(list, startStaff, startMeas, startPos, endStaff, endMeas, endPos); }, false);
}

void SetCurrentRegionSlots(int16_t list, int16_t startSlot, int16_t startMeas, int32_t startPos, int16_t endSlot,
                           int16_t endMeas, int32_t endPos) {
    ChangeCurrentRegion(
        [&](ScvRegion& r) {
            r.SetIUList(list);
            r.SetStart(startSlot, startMeas, startPos);
            r.SetEnd(endSlot, endMeas, endPos);
        },
        false);
}

void SetCurrentRegionFullDocument(bool keepPlaceholder) {
    ChangeCurrentRegion([&](ScvRegion& r) { r.SetFullDocumentForView(keepPlaceholder); }, false);
}

bool ExtendCurrentRegionToWholeMeasures() {
    bool changed = false;
    // The change runs before this call returns, so the captured result is set in time. The region
    // is stored again even when nothing changed.
    ChangeCurrentRegion([&](ScvRegion& r) { changed = r.ExtendToWholeMeasures(); }, true);
    return changed;
}

void DropSpecialSlotsOfCurrentRegion(bool toList0) {
    ChangeCurrentRegion([&](ScvRegion& r) { r.DropSpecialSlots(toList0); }, true);
}

bool IsCurrentRegionValid() {
    return ScvRegion(GetStoredCurrentRegion()).IsValid() || ScvRegion(GetCurrentRegion(false)).IsValid();
}
