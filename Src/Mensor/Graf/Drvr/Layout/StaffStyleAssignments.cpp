// Staff-style assignments placed, split, merged, moved and removed: the list of a staff saved in order with its
// touching assignments of one style merged, conflicting assignments cut where a new one is added, and the
// bookkeeping when time or measures are deleted.
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/CurrentDocument.h"
#include "Mensor/File/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/StaffStyle.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <vector>

namespace {

// While this is 1, AddAssignment refuses a style that conflicts with an assignment instead of
// cutting that assignment.
int conflictState = 0;
const GlobalReset conflictStateReset([] { conflictState = 0; });

// Mask bits of a style that covers whole measures.
constexpr uint16_t kMeasureLevelMask1 = StyleMask1::Clef | StyleMask1::Transposition;
constexpr uint16_t kOwnKeyOrTime = 0x0004 | 0x0008;
constexpr uint16_t kAltNotationTypeMask = 0x000F;

// The index is left out of the comparison because Save renumbers it.
bool SameAssignment(const StaffStyleAssign& a, const StaffStyleAssign& b) {
    return a.style == b.style && a.range == b.range;
}

bool Overlap(const MeasPointRange& a, const MeasPointRange& b) {
    return MeasPointRange::Intersect(a, b, nullptr);
}

// The point after the range's end; false at the end of the piece.
bool PointAfter(const MeasPoint& end, MeasPoint& after) {
    after = end;
    return after.Increment();
}

// The result of Decrement is dropped, so callers pass a point that is known to have an earlier
// one.
MeasPoint PointBefore(MeasPoint point) {
    point.Decrement();
    return point;
}

template <class Less> void SortList(StaffStyleAssignList& list, Less less) {
    if (list.GetSize() < 2)
        return;
    std::stable_sort(list.GetPointer(0), list.GetPointer(0) + list.GetSize(), less);
}

// Puts the assignments of one style side by side in range order, which the neighbour merge in Save
// depends on.
void SortByStyleThenRange(StaffStyleAssignList& list) {
    SortList(list, [](const StaffStyleAssignRec& a, const StaffStyleAssignRec& b) {
        return a.style != b.style ? a.style < b.style : a.range < b.range;
    });
}

void SortByRangeThenStyle(StaffStyleAssignList& list) {
    SortList(list, [](const StaffStyleAssignRec& a, const StaffStyleAssignRec& b) {
        return a.range != b.range ? a.range < b.range : a.style < b.style;
    });
}

void WidenToWholeMeasures(MeasPointRange& range) {
    range.start.pos = 0;
    range.end.pos = kEndOfMeasure;
}

// The point moved earlier by the deletion of the duration at p, never before p.
MeasPoint MovedBack(MeasPoint point, const MeasPoint& p, int32_t duration) {
    // Points at or before p stay. A later point less than the duration past p would land before p,
    // so it is put at p itself.
    if (!(p < point))
        return point;
    point.MoveBack(duration, false);
    return point < p ? p : point;
}

} // namespace

int GetStaffStyleConflictState() {
    return conflictState;
}

void SetStaffStyleConflictState(int state) {
    conflictState = state;
}

// A mask bit tells that the style sets a property. Clef, transposition, key and time count
// whatever their value, while notation counts only when it is percussion and alternate notation
// only for types 3 and 4.
bool IsMeasureLevelStyle(const StaffStyle& style) {
    return (style.mask2 & kOwnKeyOrTime) || (style.mask1 & kMeasureLevelMask1) ||
           ((style.mask1 & StyleMask1::NotationStyle) && (style.spec.flag & StaffFlag::Percussion)) ||
           ((style.mask2 & StyleMask2::AltNotation) &&
            ((style.spec.altFlag & kAltNotationTypeMask) == 3 || (style.spec.altFlag & kAltNotationTypeMask) == 4));
}

// The score's list can be loaded only while the score is the current part, so the part is switched
// for the load and put back before the comparison. In the score itself the answer is true without
// a search.
bool IsAssignmentInScore(const StaffStyleAssign& assign, int16_t staff) {
    const uint16_t part = GetCurrentPartId();
    if (part == SCORE_PART_ID)
        return true;
    SetCurrentPart(SCORE_PART_ID, false);
    StaffStyleAssignList score;
    score.Load(staff);
    SetCurrentPart(part, false);
    for (int i = 0; i < score.GetSize(); ++i)
        if (SameAssignment(score[i], assign))
            return true;
    return false;
}

StaffStyleAssignRec StaffStyleAssignList::At(int index) const {
    return index >= 0 && index < GetSize() ? (*this)[index] : StaffStyleAssignRec::Neutral();
}

// Merges within each style first, then sorts into the stored order and rewrites the staff's
// records from 0, so the list in memory is also changed: merged, reordered and renumbered.
bool StaffStyleAssignList::Save(int16_t staff, bool /*light*/) {
    SortByStyleThenRange(*this);
    for (int i = 0; i + 1 < GetSize();) {
        StaffStyleAssignRec& a = (*this)[i];
        const StaffStyleAssignRec& b = (*this)[i + 1];
        MeasPointRange united;
        // In a linked part, an assignment that the score also has is not united with one that only
        // the part has. In the score both tests are true, so style and range alone decide.
        if (b.style != a.style || IsAssignmentInScore(a, staff) != IsAssignmentInScore(b, staff) ||
            !MeasPointRange::Union(a.range, b.range, united)) {
            ++i;
            continue;
        }
        a.range = united;
        // The style is copied because a and b must not be used once elements are removed. The
        // index i stays put after a merge, so the united range is tried against its next neighbour
        // as well.
        const int16_t style = a.style;
        RemoveAt(i + 1);
        // Other assignments of the style that the united range covers go too, here without asking
        // whether the score has them. Running backwards keeps the indices still to be visited
        // valid.
        for (int k = GetSize() - 1; k > i; --k)
            if ((*this)[k].style == style && MeasPointRange::Contains(united, (*this)[k].range))
                RemoveAt(k);
    }
    SortByRangeThenStyle(*this);
    bool ok = true;
    for (int k = 0; k < GetSize(); ++k) {
        (*this)[k].index = static_cast<int16_t>(k);
        // The save stands before ok in the expression, so the remaining records are still written
        // after one has failed.
        ok = SaveStaffStyleAssign(staff, k, (*this)[k]) && ok;
    }
    // Removes the records left over from a longer earlier list; an empty list clears them from 0
    // on.
    DeleteStaffStyleAssignsFrom(staff, GetSize());
    StaffSpec spec(staff);
    const uint16_t before = spec.flag;
    if (spec.UpdateHasStylesFlag(staff) || spec.flag != before)
        spec.Save(staff);
    return ok;
}

// Changes only the list in memory; the caller saves it. An overlapping assignment of the same
// style is passed over here, since Save does the merging. A refusal comes at the first conflict,
// before anything has been cut, so the list is then unchanged.
bool StaffStyleAssignList::AddAssignment(const StaffStyleAssignRec& record, bool& firstConflict) {
    StaffStyle style(record.style);
    StaffStyleAssignRec added = record;
    if (IsMeasureLevelStyle(style))
        WidenToWholeMeasures(added.range);
    for (int i = 0; i < GetSize(); ++i) {
        StaffStyleAssignRec& other = (*this)[i];
        if (other.style == added.style || !Overlap(other.range, added.range))
            continue;
        const StaffStyle existing(other.style);
        if (!style.ConflictsWith(added.style, other.style, existing))
            continue;
        firstConflict = false;
        if (conflictState == 1)
            return false;
        // The gap to clear runs from a up to but not including b. Without a b, the added range
        // reaches the end of the piece and nothing can remain behind it.
        MeasPoint a = added.range.start, b;
        const bool bExists = PointAfter(added.range.end, b);
        // A style that covers whole measures may only be cut at barlines, so the gap grows
        // outwards: an addition from inside measure 3 to inside measure 5 clears measures 3 to 5,
        // with b at the start of measure 6.
        if (IsMeasureLevelStyle(existing)) {
            a.pos = 0;
            if (bExists && b.pos != 0) {
                b.meas = static_cast<int16_t>(b.meas + 1);
                b.pos = 0;
            }
        }
        // The existing assignment begins before the gap and keeps its head. If it also runs past
        // the gap its tail becomes a second record: 1 to 8 cut by 3 to 4 leaves 1 to 2 and 5 to 8.
        // The old range is kept aside because the end is overwritten before the tail is built.
        if (other.range.start < a && a <= other.range.end) {
            const MeasPointRange old = other.range;
            other.range.end = PointBefore(a);
            if (bExists && b <= old.end) {
                StaffStyleAssignRec after = other;
                after.range = {b, old.end};
                after.index = -1;
                InsertAt(i + 1, 1, &after);
                // Steps over the tail just inserted, which lies outside the gap.
                ++i;
            }
        } else if (bExists && other.range.start < b && b <= other.range.end) {
            other.range.start = b;
        } else {
            // The gap covers the whole assignment. Stepping i back makes the loop visit the
            // element that moves into its place.
            RemoveAt(i--);
        }
    }
    added.index = -1;
    Append(added);
    return true;
}

// Ends are moved as the first point after the range, then stepped back to inclusive form. An
// assignment wholly inside the deleted time has both its start and that point brought to the
// deletion point, so its end falls before its start and it is removed. The caller saves the list
// when the result is true.
bool StaffStyleAssignList::DeleteTime(const MeasPoint& point, int32_t duration) {
    bool changed = false;
    for (int i = GetSize() - 1; i >= 0; --i) {
        StaffStyleAssignRec& rec = (*this)[i];
        MeasPoint end;
        const bool hasEnd = PointAfter(rec.range.end, end);
        const MeasPoint start = MovedBack(rec.range.start, point, duration);
        end = hasEnd ? MovedBack(end, point, duration) : end;
        MeasPoint inclusive = end;
        const bool before = hasEnd && inclusive.Decrement();
        if (!before || inclusive < start) {
            RemoveAt(i);
            changed = true;
            continue;
        }
        const MeasPointRange moved{start, hasEnd ? inclusive : rec.range.end};
        if (!(moved == rec.range)) {
            rec.range = moved;
            changed = true;
        }
    }
    return changed;
}

bool StaffStyleAssignList::DeleteMeasures(const MeasPoint& point, int16_t count) {
    // Deleting 2 measures from the start of measure 3 takes the start of measure 6 to measure 4,
    // while the start of measure 4 would reach measure 2 and is held at measure 3.
    auto moved = [&](MeasPoint p) {
        if (!(point < p))
            return p;
        if (!p.SubtractMeasures(count))
            return MeasPoint{1, 0};
        return p < point ? point : p;
    };
    bool changed = false;
    for (int i = GetSize() - 1; i >= 0; --i) {
        StaffStyleAssignRec& rec = (*this)[i];
        MeasPoint end;
        const bool hasEnd = PointAfter(rec.range.end, end);
        const MeasPoint start = moved(rec.range.start);
        MeasPoint inclusive = hasEnd ? moved(end) : rec.range.end;
        // No point before the moved end means that nothing of the range is left.
        if (hasEnd && !inclusive.Decrement()) {
            RemoveAt(i);
            changed = true;
            continue;
        }
        if (inclusive < start) {
            RemoveAt(i);
            changed = true;
            continue;
        }
        const MeasPointRange range{start, inclusive};
        if (!(range == rec.range)) {
            rec.range = range;
            changed = true;
        }
    }
    return changed;
}

// Divides the piece into consecutive stretches within which the same assignments apply. In 10
// measures, assignments on 3 to 4 and 4 to 6 give 1 to 2, 3, 4, 5 to 6 and 7 to 10. Without
// assignments the whole piece is one segment.
void StaffStyleAssignList::GetSegments(SCVLIST<MeasPointRange>& out) const {
    std::vector<MeasPoint> bounds{{1, 0}};
    for (int i = 0; i < GetSize(); ++i) {
        bounds.push_back((*this)[i].range.start);
        MeasPoint after;
        if (PointAfter((*this)[i].range.end, after))
            bounds.push_back(after);
    }
    std::sort(bounds.begin(), bounds.end());
    bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
    const int16_t last = static_cast<int16_t>(MSPEC::CountMeasures());
    out.SetSize(0);
    // Bounds past the last measure are ignored, and the last segment kept is stretched to the end
    // of the piece.
    for (size_t k = 0; k < bounds.size() && bounds[k].meas <= last; ++k) {
        const bool final = k + 1 == bounds.size() || bounds[k + 1].meas > last;
        out.Append(MeasPointRange{bounds[k], final ? MeasPoint{last, kEndOfMeasure} : PointBefore(bounds[k + 1])});
    }
}

namespace {

// Adds the style in the current part; false when refused.
bool ApplyInCurrentPart(int16_t style, int16_t staff, const MeasPointRange& range, bool& firstConflict) {
    StaffStyleAssignList list;
    list.Load(staff);
    StaffStyleAssignRec record;
    record.style = style;
    record.range = range;
    if (!list.AddAssignment(record, firstConflict))
        return false;
    return list.Save(staff, false);
}

} // namespace

// Both the score and the linked parts are reached by changing the current part, which is why the
// entered part is remembered and restored on success and failure alike. With ownEdit false the
// caller is responsible for the edit transaction. The parts are tried only if the score accepted
// the style.
bool ApplyStaffStyle(int16_t style, int16_t staff, const MeasPointRange& range, int mode, bool& firstConflict,
                     bool ownEdit) {
    if (staff <= 0 || !StaffStyle::Exists(style) || range.end < range.start || range.start.meas < 1)
        return false;
    MeasPointRange wanted = range;
    if (IsMeasureLevelStyle(StaffStyle(style)))
        WidenToWholeMeasures(wanted);
    const uint16_t entered = GetCurrentPartId();
    if (ownEdit)
        StartEditTransaction(LibraryString::ApplyStaffStyleCaption, false, 0, nullptr, nullptr);
    bool ok = true;
    if (mode == kApplyInScore || mode == kApplyInScoreAndParts) {
        SetCurrentPart(SCORE_PART_ID, false);
        ok = ApplyInCurrentPart(style, staff, wanted, firstConflict);
    } else if (mode != kApplyInLinkedParts) {
        ok = ApplyInCurrentPart(style, staff, wanted, firstConflict);
    }
    if (ok && (mode == kApplyInLinkedParts || mode == kApplyInScoreAndParts))
        ForEachPart(
            [&](uint16_t) {
                ok = ApplyInCurrentPart(style, staff, wanted, firstConflict);
                return ok;
            },
            true);
    SetCurrentPart(entered, false);
    if (ownEdit) {
        // One transaction spans the score and the parts, so a failure in any of them cancels it as
        // a whole.
        if (ok)
            EndEditTransaction(true, true);
        else
            CancelEditTransaction();
    }
    return ok;
}

bool ApplyStaffStyleInParts(int16_t style, int16_t staff, const MeasPointRange& range, bool currentPartOnly) {
    bool firstConflict = false;
    if (currentPartOnly)
        return ApplyStaffStyle(style, staff, range, kApplyInCurrentPart, firstConflict, true);
    bool ok = true;
    // Relies on the visited part being the current one, since the style is applied to the current
    // part. Parts whose staff styles are unlinked are skipped. Each part gets a transaction of its
    // own, so a refusal in one does not cancel the others, though the result is then false.
    ForEachPart([&](uint16_t part) {
        SVPartDefinition definition;
        if (part != SCORE_PART_ID && definition.LoadPartDefinition(part) && definition.GetStaffStylesUnlinked())
            return true;
        ok = ApplyStaffStyle(style, staff, range, kApplyInCurrentPart, firstConflict, true) && ok;
        return true;
    });
    return ok;
}

// Style and range must both match exactly, so an assignment that Save has merged is found only by
// its united range. The list is the current part's, and it is saved only when something was
// removed.
bool RemoveStaffStyleAssignment(int16_t staff, const StaffStyleAssign& record) {
    StaffStyleAssignList list;
    list.Load(staff);
    bool removed = false;
    for (int i = list.GetSize() - 1; i >= 0; --i)
        if (SameAssignment(list[i], record)) {
            list.RemoveAt(i);
            removed = true;
        }
    if (removed)
        list.Save(staff, false);
    return removed;
}
