// Staff-style assignments placed, split, merged, moved and removed: the list of a staff saved in order with its
// touching assignments of one style merged, conflicting assignments cut where a new one is added, and the
// bookkeeping when time or measures are deleted.
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyleInstruments.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <vector>

namespace {

// Read by AddAssignment: at 1 the first conflict refuses the new assignment, at other values the
// older assignment gives way. It is one value for the whole program, shared by all staves and
// parts, and goes back to 0 through the reset below.
int32_t conflictState = 0;
const GlobalReset conflictStateReset([] { conflictState = 0; });

// Mask bits of a style that covers whole measures.
constexpr uint16_t kMeasureLevelMask1 = StyleMask1::Clef | StyleMask1::Transposition;
// Tested against mask2, while the mask above is tested against mask1, so the two cannot be
// combined into one test.
constexpr uint16_t kOwnKeyOrTime = 0x0004 | 0x0008;
constexpr uint16_t kAltNotationTypeMask = 0x000F;
constexpr uint16_t kOnlyGivenListBit = 0x8000;

// The index is left out on purpose: it is only a storage position that Save renumbers, so one
// assignment can have different indexes in the score and in a part.
bool SameAssignment(const StaffStyleAssign& a, const StaffStyleAssign& b) {
    return a.style == b.style && a.range == b.range;
}

bool Overlap(const MeasPointRange& a, const MeasPointRange& b) {
    return MeasPointRange::Intersect(a, b, nullptr);
}

// The point after the range's end; false at the end of the piece.
bool PointAfter(const MeasPoint& end, MeasPoint& after) {
    // Ranges include their end point, so the cutting and moving code below uses this to get the
    // first point no longer covered. A false result means nothing follows the range, and callers
    // then have no tail to keep.
    after = end;
    return after.Next();
}

// The result of Prev is not checked. Each caller has first established that an earlier point
// exists, for instance by testing that the range starts before the point, and a new caller must do
// the same.
MeasPoint PointBefore(MeasPoint point) {
    point.Prev();
    return point;
}

template <class Less> void SortList(StaffStyleAssignList& list, Less less) {
    if (list.GetSize() < 2)
        return;
    // Sorts the records in place through a raw pointer, which relies on the list keeping them in
    // one contiguous block.
    std::stable_sort(list.GetPointer(0), list.GetPointer(0) + list.GetSize(), less);
}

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

// For example, a range from measure 3 position 512 to measure 5 position 100 becomes the start of
// measure 3 to the end of measure 5.
void WidenToWholeMeasures(MeasPointRange& range) {
    range.start.pos = 0;
    range.end.pos = kEndOfMeasure;
}

// The point moved earlier by the deletion of the duration at p, never before p.
MeasPoint MovedBack(MeasPoint point, const MeasPoint& p, int32_t duration) {
    // Points at or before p are untouched. A later point inside the deleted stretch would land
    // before p and is held at p: with p at 100 and a duration of 200, 250 gives 100 and 400 gives
    // 200 within one measure.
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

int32_t& StaffStyleConflictStateVariable() {
    return conflictState;
}

// Such a style cannot begin or end inside a measure, so callers widen its range before using it.
// The notation style counts only when it is also percussion, and alternate notation only for types
// 3 and 4 in the low four bits of altFlag.
bool IsMeasureLevelStyle(const StaffStyle& style) {
    return (style.mask2 & kOwnKeyOrTime) || (style.mask1 & kMeasureLevelMask1) ||
           ((style.mask1 & StyleMask1::NotationStyle) && (style.spec.flag & StaffFlag::Percussion)) ||
           ((style.mask2 & StyleMask2::AltNotation) &&
            ((style.spec.altFlag & kAltNotationTypeMask) == 3 || (style.spec.altFlag & kAltNotationTypeMask) == 4));
}

bool IsAssignmentInScore(const StaffStyleAssign& assign, int16_t staff) {
    const uint16_t part = GetCurrentPartId();
    if (part == SCORE_PART_ID)
        return true;
    // The score's list can only be loaded while the score is the current part. The caller's part
    // is put back before the comparison, so both return paths leave it as it was.
    SetCurrentPart(SCORE_PART_ID, false);
    StaffStyleAssignList score;
    score.Load(staff);
    SetCurrentPart(part, false);
    for (int i = 0; i < score.GetSize(); ++i)
        if (SameAssignment(score[i], assign))
            return true;
    return false;
}

// An index outside the list yields the neutral record, so callers can probe past either end
// without checking the size.
StaffStyleAssignRec StaffStyleAssignList::At(int index) const {
    return index >= 0 && index < GetSize() ? (*this)[index] : StaffStyleAssignRec::Neutral();
}

bool StaffStyleAssignList::Save(int16_t staff, bool /*light*/) {
    // Brings assignments of one style next to each other in range order, which the merge loop
    // needs because it compares only neighbours.
    SortByStyleThenRange(*this);
    for (int i = 0; i + 1 < GetSize();) {
        StaffStyleAssignRec& a = (*this)[i];
        const StaffStyleAssignRec& b = (*this)[i + 1];
        MeasPointRange united;
        // In a part, an assignment that the score also has is not merged with one that exists in
        // the part alone, since the union would blur which of them matches the score. In the score
        // itself both tests are true, so only style and range decide.
        if (b.style != a.style || IsAssignmentInScore(a, staff) != IsAssignmentInScore(b, staff) ||
            !MeasPointRange::Union(a.range, b.range, united)) {
            ++i;
            continue;
        }
        // The index i stays put after a merge, so the widened assignment is tried against its new
        // neighbour and a chain of touching ranges collapses into one. The style is read out
        // before RemoveAt, so nothing later depends on the reference into the list.
        a.range = united;
        const int16_t style = a.style;
        RemoveAt(i + 1);
        // Drops further assignments of the style that now lie wholly inside the union. Going
        // downwards keeps the indexes still to be visited valid.
        for (int k = GetSize() - 1; k > i; --k)
            if ((*this)[k].style == style && MeasPointRange::Contains(united, (*this)[k].range))
                RemoveAt(k);
    }
    // The stored order is by range, and each record's index must equal its position in that order,
    // so numbering comes after this sort.
    SortByRangeThenStyle(*this);
    bool ok = true;
    for (int k = 0; k < GetSize(); ++k) {
        (*this)[k].index = static_cast<int16_t>(k);
        // The save stands before "&& ok" so that the remaining records are still written after one
        // has failed.
        ok = SaveStaffStyleAssign(staff, k, (*this)[k]) && ok;
    }
    // A merge or removal leaves the list shorter than what was stored before, and without this the
    // old records past the new end would come back at the next load.
    DeleteStaffStyleAssignsFrom(staff, GetSize());
    StaffSpec spec(staff);
    const uint16_t before = spec.flag;
    // The flag is compared as well as the return value, so the staff is written only if something
    // about it changed.
    if (spec.UpdateHasStylesFlag(staff) || spec.flag != before)
        spec.Save(staff);
    return ok;
}

// Makes room for the record by trimming, splitting or removing conflicting assignments of other
// styles, then appends it. Only the list in memory changes, so the caller has to save it.
// Overlapping assignments of the same style are left alone here, as Save merges them.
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
        // Cleared at the first conflict, even when the assignment is then refused. The refusal
        // comes before any cut, so the list itself is still as the caller passed it.
        firstConflict = false;
        if (conflictState == 1)
            return false;
        // From here a is the first point taken from the older assignment and b the first point it
        // may have again. When the new range reaches the end of the piece there is no b and no
        // tail survives.
        MeasPoint a = added.range.start, b;
        const bool bExists = PointAfter(added.range.end, b);
        // An older style that covers whole measures may only be cut at barlines. If it covers
        // measures 1 to 8 and the new range runs from the middle of 3 to the middle of 5, a
        // becomes the start of 3 and b the start of 6, leaving 1 to 2 and 6 to 8.
        if (IsMeasureLevelStyle(existing)) {
            a.pos = 0;
            if (bExists && b.pos != 0) {
                b.meas = static_cast<int16_t>(b.meas + 1);
                b.pos = 0;
            }
        }
        // The older assignment starts before the cut, so its head stays. The old range is copied
        // first because the tail needs the end that is overwritten here.
        if (other.range.start < a && a <= other.range.end) {
            const MeasPointRange old = other.range;
            other.range.end = PointBefore(a);
            if (bExists && b <= old.end) {
                StaffStyleAssignRec after = other;
                after.range = {b, old.end};
                // -1 marks a record with no storage position yet; Save gives it one. The extra
                // increment then steps over the inserted tail, which no longer overlaps the new
                // range.
                after.index = -1;
                InsertAt(i + 1, 1, &after);
                ++i;
            }
        } else if (bExists && other.range.start < b && b <= other.range.end) {
            // Only the tail lies outside the cut, so the assignment keeps its record and starts
            // later.
            other.range.start = b;
        } else {
            // Nothing is left outside the cut. Stepping i back makes the loop visit the record
            // that moved into this slot.
            RemoveAt(i--);
        }
    }
    added.index = -1;
    Append(added);
    return true;
}

// Returns whether a record was moved or removed, which InAllParts uses to decide on saving. The
// list is walked from the end so that a removal does not shift the records still to come.
bool StaffStyleAssignList::DeleteTime(const MeasPoint& point, int32_t duration) {
    bool changed = false;
    for (int i = GetSize() - 1; i >= 0; --i) {
        StaffStyleAssignRec& rec = (*this)[i];
        MeasPoint end;
        const bool hasEnd = PointAfter(rec.range.end, end);
        const MeasPoint start = MovedBack(rec.range.start, point, duration);
        // The end is moved as the first point after the range, not as the last point in it. For an
        // assignment wholly inside the deleted stretch, start and following point then both land
        // on the deletion point, and the inclusive end falls before the start, which shows that
        // nothing is left.
        end = hasEnd ? MovedBack(end, point, duration) : end;
        MeasPoint inclusive = end;
        const bool before = hasEnd && inclusive.Prev();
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
    // Keeps points at or before the deletion and moves later ones back by count measures, but not
    // past the deletion point. Deleting two measures at the start of 3 turns an assignment on 4 to
    // 8 into 3 to 6: its start would reach 2 and is held at 3, and the point after it goes from 9
    // to 7.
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
        if (hasEnd && !inclusive.Prev()) {
            RemoveAt(i);
            changed = true;
            continue;
        }
        // The whole assignment lay in the deleted measures: its start and the point after it both
        // ended up at the deletion point.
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

// Cuts the piece into consecutive stretches within which the set of assignments in force does not
// change. In a piece of six measures, assignments on 2 to 3 and 3 to 5 give bounds 1, 2, 3, 4 and
// 6, hence the stretches 1, 2, 3, 4 to 5 and 6. An empty list gives one stretch over the whole
// piece.
void StaffStyleAssignList::GetSegments(SCVLIST<MeasPointRange>& out) const {
    std::vector<MeasPoint> bounds{{1, 0}};
    for (int i = 0; i < GetSize(); ++i) {
        bounds.push_back((*this)[i].range.start);
        MeasPoint after;
        if (PointAfter((*this)[i].range.end, after))
            bounds.push_back(after);
    }
    std::sort(bounds.begin(), bounds.end());
    // Removes only neighbouring duplicates, so it depends on the sort above. A bound left twice
    // would produce a stretch that ends before it starts.
    bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
    const int16_t last = static_cast<int16_t>(MSPEC::CountMeasures());
    out.SetSize(0);
    for (size_t k = 0; k < bounds.size() && bounds[k].meas <= last; ++k) {
        // Bounds beyond the last measure are ignored, and the last stretch that starts inside the
        // piece is extended to its end.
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

bool ApplyStaffStyle(int16_t style, int16_t staff, const MeasPointRange& range, int mode, bool& firstConflict,
                     bool ownEdit) {
    // Checked before a transaction is opened or a part is switched, so a rejected call has nothing
    // to undo.
    if (staff <= 0 || !StaffStyle::Exists(style) || range.end < range.start || range.start.meas < 1)
        return false;
    MeasPointRange wanted = range;
    if (IsMeasureLevelStyle(StaffStyle(style)))
        WidenToWholeMeasures(wanted);
    const uint16_t entered = GetCurrentPartId();
    if (ownEdit)
        StartEditTransaction(LibraryString::ApplyStaffStyleCaption);
    bool ok = true;
    // Score modes switch to the score first. The mode for linked parts alone does nothing at this
    // stage, and other modes work in whichever part was current on entry.
    if (mode == kApplyInScore || mode == kApplyInScoreAndParts) {
        SetCurrentPart(SCORE_PART_ID, false);
        ok = ApplyInCurrentPart(style, staff, wanted, firstConflict);
    } else if (mode != kApplyInLinkedParts) {
        ok = ApplyInCurrentPart(style, staff, wanted, firstConflict);
    }
    // Runs only if the score accepted the style. The callback ignores the part number because it
    // relies on ForEachPart having made the visited part current.
    if (ok && (mode == kApplyInLinkedParts || mode == kApplyInScoreAndParts))
        ForEachPart(
            [&](uint16_t) {
                ok = ApplyInCurrentPart(style, staff, wanted, firstConflict);
                return ok;
            },
            true);
    SetCurrentPart(entered, false);
    // With its own transaction, a refusal in a later part also cancels what was saved in the score
    // and in earlier parts. Without it, the caller's transaction has to cover those saves.
    if (ownEdit) {
        if (ok)
            EndEditTransaction(true, true);
        else
            CancelEditTransaction();
    }
    return ok;
}

bool ApplyStaffStyleInParts(int16_t style, int16_t staff, const MeasPointRange& range, bool currentPartOnly) {
    bool firstConflict = false;
    if (currentPartOnly) {
        const bool ok = ApplyStaffStyle(style, staff, range, kApplyInCurrentPart, firstConflict, true);
        PurgeUnusedStaffStyles();
        return ok;
    }
    bool ok = true;
    // Each part gets a separate call with its own transaction, so a refusal in one cancels only
    // that part and the walk goes on. Parts whose staff styles are unlinked are passed over, but
    // the score is always included.
    ForEachPart([&](uint16_t part) {
        SVPartDefinition definition;
        if (part != SCORE_PART_ID && definition.LoadPartDefinition(part) && definition.GetStaffStylesUnlinked())
            return true;
        ok = ApplyStaffStyle(style, staff, range, kApplyInCurrentPart, firstConflict, true) && ok;
        return true;
    });
    PurgeUnusedStaffStyles();
    return ok;
}

// Works in the current part and needs an exact match of style and range; an assignment that merely
// overlaps the record stays. Equal duplicates are all removed, and the list is saved only if
// something was.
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

bool IsStaffInScoreList(int16_t staff) {
    const uint16_t entered = GetCurrentPartId();
    SetCurrentPart(SCORE_PART_ID, false);
    const bool listed = InstToSlot(kScoreIUList, staff, kIUPlainStaff) > 0;
    SetCurrentPart(entered, false);
    return listed;
}

namespace {

// Runs the list operation on the caller's list in the current part and on the stored list of every other part,
// which is saved when it changed. A staff with bit 0x8000 set keeps to the caller's list.
template <class Operation>
void InAllParts(StaffStyleAssignList& list, int16_t staff, bool otherParts, Operation operation) {
    // The caller's list is changed but not saved here, so storing it is up to the caller.
    operation(list);
    const uint16_t number = static_cast<uint16_t>(staff);
    if (!otherParts || (number & kOnlyGivenListBit))
        return;
    // Noted before the walk, which changes the current part. That part is then skipped, because
    // its list is the one the caller holds and its stored copy must not be changed separately.
    const uint16_t entered = GetCurrentPartId();
    ForEachPart([&](uint16_t part) {
        if (part == entered)
            return true;
        StaffStyleAssignList stored;
        stored.Load(staff);
        if (operation(stored))
            stored.Save(staff, false);
        return true;
    });
}

} // namespace

// An exceptStaff of 0 exempts nothing. Otherwise assignments on that staff that start in
// exceptMeasure do not count, in whichever part they are, so a caller can ask whether the style is
// used elsewhere. Staves absent from the score's list are ignored.
bool IsStaffStyleUsed(int16_t style, int16_t exceptStaff, int16_t exceptMeasure) {
    bool used = false;
    ForEachPart([&](uint16_t) {
        for (int16_t staff = 0; !used && GetNextStaffWithStyles(staff);) {
            if (!IsStaffInScoreList(staff))
                continue;
            StaffStyleAssignList list;
            list.Load(staff);
            for (int i = 0; i < list.GetSize() && !used; ++i)
                used = list[i].style == style &&
                       !(exceptStaff != 0 && staff == exceptStaff && list[i].range.start.meas == exceptMeasure);
        }
        return !used;
    });
    return used;
}

// Reports the first use met, and leaves part, staff and start untouched when there is none. Unlike
// IsStaffStyleUsed it does not check the score's staff list, so it can find a use that the other
// does not count.
bool FindStaffStyleUse(int16_t style, uint16_t& part, int16_t& staff, MeasPoint& start) {
    bool found = false;
    ForEachPart([&](uint16_t current) {
        for (int16_t s = 0; !found && GetNextStaffWithStyles(s);) {
            StaffStyleAssignList list;
            list.Load(s);
            for (int i = 0; i < list.GetSize() && !found; ++i)
                if (list[i].style == style) {
                    found = true;
                    part = current;
                    staff = s;
                    start = list[i].range.start;
                }
        }
        return !found;
    });
    return found;
}

void InsertTimeInAllParts(StaffStyleAssignList& list, const MeasPoint& point, int32_t amount, int16_t staff) {
    InAllParts(list, staff, true, [&](StaffStyleAssignList& l) { return l.ShiftByDuration(point, amount); });
}

void DeleteTimeInAllParts(StaffStyleAssignList& list, const MeasPoint& point, int32_t amount, int16_t staff) {
    InAllParts(list, staff, true, [&](StaffStyleAssignList& l) { return l.DeleteTime(point, amount); });
}

void InsertMeasuresInAllParts(StaffStyleAssignList& list, const MeasPoint& point, int16_t count, int16_t staff) {
    // Staff numbers of zero or below change only the caller's list. That includes numbers with bit
    // 0x8000, which are negative as int16_t.
    InAllParts(list, staff, staff > 0, [&](StaffStyleAssignList& l) { return l.ShiftMeasures(point, count, false); });
}

void DeleteMeasuresInAllParts(StaffStyleAssignList& list, const MeasPoint& point, int16_t count, int16_t staff) {
    InAllParts(list, staff, true, [&](StaffStyleAssignList& l) { return l.DeleteMeasures(point, count); });
}

bool DeleteRangeTime(StaffStyleAssignList& list, const MeasPointRange& range) {
    return list.DeleteTime(range.start, range.GetDuration());
}

void DeleteRangeTimeInAllParts(StaffStyleAssignList& list, const MeasPointRange& range, int16_t staff) {
    DeleteTimeInAllParts(list, range.start, range.GetDuration(), staff);
}

bool RemoveStaffStyleAssignmentInAllParts(const StaffStyleAssign& record, int16_t staff) {
    bool removed = false;
    ForEachPart([&](uint16_t) {
        // The call comes first in the expression so that it runs in each part, even after one has
        // already reported a removal.
        removed = RemoveStaffStyleAssignment(staff, record) || removed;
        return true;
    });
    return removed;
}

void RemoveAllStaffStyleAssignments(int16_t staff) {
    DeleteStaffStyleAssignments(staff);
    // Purging has to follow the deletion, since until then this staff's assignments still count as
    // uses of their styles.
    PurgeUnusedStaffStyles();
}

// Clears the range in the given part and restores the caller's part afterwards. A style of 0
// matches every style, and without withInstrumentStyles the styles that define an instrument are
// kept. Removing 3 to 5 from an assignment on 1 to 8 leaves 1 to 2 and 6 to 8.
bool RemoveStaffStyleRange(int16_t staff, const MeasPointRange& range, uint16_t part, int16_t style,
                           bool withInstrumentStyles) {
    const uint16_t entered = GetCurrentPartId();
    SetCurrentPart(part, false);
    StaffStyleAssignList list;
    list.Load(staff);
    bool changed = false;
    for (int i = list.GetSize() - 1; i >= 0; --i) {
        StaffStyleAssignRec& rec = list[i];
        if ((style != 0 && rec.style != style) || !Overlap(rec.range, range) ||
            (!withInstrumentStyles && StaffStyle(rec.style).DefinesInstrument()))
            continue;
        changed = true;
        const MeasPointRange old = rec.range;
        MeasPoint after;
        // True when part of the old assignment outlasts the removed range; it is false when that
        // range reaches the end of the piece.
        const bool tail = PointAfter(range.end, after) && after <= old.end;
        if (old.start < range.start) {
            rec.range.end = PointBefore(range.start);
            if (tail) {
                StaffStyleAssignRec rest = rec;
                rest.range = {after, old.end};
                rest.index = -1;
                // The remainder goes to the end of the list, where the downward loop no longer
                // comes by, and Save puts it in order.
                list.Append(rest);
            }
        } else if (tail) {
            rec.range.start = after;
        } else {
            list.RemoveAt(i);
        }
    }
    if (changed)
        list.Save(staff, false);
    SetCurrentPart(entered, false);
    return changed;
}

bool CopyStaffStylesBetweenParts(uint16_t source, uint16_t target, int16_t staff, const MeasPointRange& range,
                                 bool& firstConflict) {
    const uint16_t entered = GetCurrentPartId();
    SetCurrentPart(source, false);
    StaffStyleAssignList taken;
    // Taken before the target is cleared, so the copy survives even if source and target are the
    // same part.
    taken.LoadForRange(staff, range, true, false, true);
    RemoveStaffStyleRange(staff, range, target, 0, false);
    // RemoveStaffStyleRange returns to the part that was current when it was called, which is the
    // source, so the target has to be selected again. Its list is loaded only now, to start from
    // the cleared state.
    SetCurrentPart(target, false);
    StaffStyleAssignList list;
    list.Load(staff);
    bool ok = true;
    // Instrument-defining styles were kept in the target, so conflicts can still arise here, and
    // AddAssignment settles them by the conflict state. The additions are saved only if all were
    // accepted.
    for (int i = 0; i < taken.GetSize() && ok; ++i)
        ok = list.AddAssignment(taken[i], firstConflict);
    if (ok)
        list.Save(staff, false);
    SetCurrentPart(entered, false);
    return ok;
}

bool CopyStaffStylesToOtherParts(uint16_t source, int16_t staff, const MeasPointRange& range, bool& firstConflict) {
    bool changed = false;
    // The part numbers are gathered first because the copying switches parts itself and is better
    // kept outside the walk over them.
    std::vector<uint16_t> parts;
    ForEachPart([&](uint16_t part) {
        if (part != source)
            parts.push_back(part);
        return true;
    });
    const uint16_t entered = GetCurrentPartId();
    for (uint16_t part : parts) {
        SetCurrentPart(part, false);
        StaffStyleAssignList before;
        before.Load(staff);
        CopyStaffStylesBetweenParts(source, part, staff, range, firstConflict);
        SetCurrentPart(part, false);
        StaffStyleAssignList after;
        after.Load(staff);
        // CopyStaffStylesBetweenParts tells only whether the additions were accepted, so a real
        // change is found by comparing the stored lists before and after.
        changed = changed || !(before == after);
    }
    SetCurrentPart(entered, false);
    return changed;
}

void CopyRegionStaffStylesToOtherParts(const SCVREGION& region) {
    KeptEdit edit(LibraryString::PartStaffStylesCaption);
    const MeasPointRange range = MeasPointRange::FromRegion(region);
    bool firstConflict = true;
    // Both end slots are included, and slots that give no positive staff number are skipped. Each
    // copy restores the current part, so the source is the same for every staff.
    for (int slot = region.start.iuSlot; slot <= region.end.iuSlot; ++slot)
        if (const int16_t staff = SlotToInst(static_cast<uint16_t>(region.start.iuList), slot, kIUPlainStaff);
            staff > 0)
            CopyStaffStylesToOtherParts(GetCurrentPartId(), staff, range, firstConflict);
}
