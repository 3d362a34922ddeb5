/*
 * Renumbers records that are keyed or bounded by measure when measures are inserted or deleted:
 * multimeasure rests, system locks and staff-style assignments. The start measure of a rest or
 * lock is its key, so moving one means deleting it and saving it under another number. Insertion
 * walks the starts backwards and deletion walks them forwards, so that a moved record lands on a
 * number already dealt with. The lock pass for insertion and the style pass for appending read the
 * measure records as they stand after the new measures are in.
 */
#include "Scv/MeasureEdits/MeasureShifts.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasPoint.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MultimeasureRest.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Util/ScvList.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// Every lock this module changes is marked as made by an edit of the measures.
constexpr int16_t kEditedLockMode = 1;

// The starts are copied out first because the callers delete and save rests as they go; following
// Next through the changing records could meet a moved rest a second time.
std::vector<int16_t> RestStarts() {
    std::vector<int16_t> starts;
    for (int16_t m = 0; MultimeasureRest::Next(m);)
        starts.push_back(m);
    return starts;
}

std::vector<int16_t> LockStarts() {
    std::vector<int16_t> starts;
    SCVLIST<short> cmpers;
    // A lock is keyed by its first measure, so the numbers listed from 1 up are the start measures
    // themselves. With no locks the result is empty.
    if (ListOtherCmpers(OtherTag::FrozenMeasures, 1, INT16_MAX, cmpers))
        for (int i = 0; i < cmpers.GetSize(); ++i)
            starts.push_back(*cmpers.GetPointer(i));
    return starts;
}

bool LoadLock(int16_t start, FreezeMeasures& lock) {
    return LoadOtherInci(OtherTag::FrozenMeasures, static_cast<uint16_t>(start), 0, &lock);
}

// The lock is taken by value, so the mode is stamped on the copy and the caller's lock keeps its
// own.
void SaveLock(int16_t start, FreezeMeasures lock) {
    lock.mode = kEditedLockMode;
    SaveOtherInci(OtherTag::FrozenMeasures, static_cast<uint16_t>(start), 0, &lock);
}

void DeleteLock(int16_t start) {
    DeleteOtherRecords(OtherTag::FrozenMeasures, static_cast<uint16_t>(start));
}

// The bits that mark a lock's first measure.
constexpr uint16_t kLockStartMeasureBit = MeasureFlag::NewSystem;
constexpr uint16_t kLockStartNewBit = MeasureNewFlag::NewPage;

// The first-measure bits of measure `from` go to measure `to` (set or cleared there as they were) and leave `from`.
void MoveLockStartBits(int16_t from, int16_t to) {
    // Both measures must load before either is changed, so the bits cannot leave one measure
    // without reaching the other.
    MSPEC source, target;
    if (from == to || !source.Load(from) || !target.Load(to))
        return;
    target.meflag =
        static_cast<uint16_t>((target.meflag & ~kLockStartMeasureBit) | (source.meflag & kLockStartMeasureBit));
    target.newflag = static_cast<uint16_t>((target.newflag & ~kLockStartNewBit) | (source.newflag & kLockStartNewBit));
    source.meflag &= static_cast<uint16_t>(~kLockStartMeasureBit);
    source.newflag &= static_cast<uint16_t>(~kLockStartNewBit);
    source.Save();
    target.Save();
}

// The callback returns whether it altered the staff's list; only an altered list is written back.
template <class Change> void ForEachStyledStaff(Change change) {
    for (int16_t staff = 0; GetNextStaffWithStyles(staff);) {
        StaffStyleAssignList list;
        list.Load(staff);
        if (change(list))
            list.Save(staff, false);
    }
}

} // namespace

bool ShiftMultimeasureRestsForInsertion(int16_t count, int16_t before) {
    bool changed = false;
    const std::vector<int16_t> starts = RestStarts();
    // Last to first: with rests at 5 and 8 and three measures inserted before 3, moving the rest
    // at 5 first would save it over the one at 8.
    for (auto at = starts.rbegin(); at != starts.rend(); ++at) {
        const int16_t s = *at;
        MultimeasureRest rest;
        if (!rest.Load(s))
            continue;
        const int16_t e = rest.stopBefore, n = rest.startNumbering;
        // stopBefore is the first measure after the rest, so an insertion exactly there leaves the
        // rest alone, and one exactly at its start moves it whole.
        if (s < before && before < e) {
            // startNumbering acts as the least length a piece may have. Take a rest at 5 with
            // stopBefore 12, a minimum of 3 and two measures inserted before 9: measures 5 to 8
            // stay as the first piece, and old measures 9 to 11 become a rest at 11 with
            // stopBefore 14. With a minimum of 4 only the first piece would remain.
            if (before - s < n) {
                MultimeasureRest::Delete(s);
            } else {
                MultimeasureRest first = rest;
                first.stopBefore = before;
                first.Save(s);
            }
            if (e - before >= n) {
                rest.stopBefore = static_cast<int16_t>(e + count);
                rest.Save(static_cast<int16_t>(before + count));
            }
            changed = true;
        } else if (s >= before) {
            MultimeasureRest::Delete(s);
            rest.stopBefore = static_cast<int16_t>(e + count);
            rest.Save(static_cast<int16_t>(s + count));
            changed = true;
        }
    }
    return changed;
}

void ShiftMultimeasureRestsForDeletion(int16_t first, int16_t count) {
    const int16_t after = static_cast<int16_t>(first + count);
    for (int16_t s : RestStarts()) {
        MultimeasureRest rest;
        if (!rest.Load(s))
            continue;
        const int16_t e = rest.stopBefore, n = rest.startNumbering;
        if (s < first) {
            if (e <= first)
                continue;
            // The floor keeps the measures ahead of the deletion. For a rest at 5 with stopBefore
            // 9 and measures 8 and 9 deleted, 9 - 2 gives 7, but measures 5 to 7 survive, so the
            // end is 8.
            rest.stopBefore = std::max<int16_t>(static_cast<int16_t>(e - count), first);
            if (rest.stopBefore - s < n)
                MultimeasureRest::Delete(s);
            else
                rest.Save(s);
        } else if (s < after) {
            MultimeasureRest::Delete(s);
            rest.stopBefore = static_cast<int16_t>(e - count);
            // With measures 8 to 10 deleted, a rest at 9 with stopBefore 15 keeps old measures 11
            // to 14: it is saved at 8 with stopBefore 12, provided that four measures meet its
            // minimum.
            if (e > after && rest.stopBefore - first >= n)
                rest.Save(first);
        } else {
            MultimeasureRest::Delete(s);
            rest.stopBefore = static_cast<int16_t>(e - count);
            rest.Save(static_cast<int16_t>(s - count));
        }
    }
}

bool ShiftFreezeMeasuresForInsertion(int16_t before, int16_t count) {
    bool changed = false;
    const std::vector<int16_t> starts = LockStarts();
    // Backwards for the same reason as the rests: a lock saved count measures on must not replace
    // one still to be moved.
    for (auto at = starts.rbegin(); at != starts.rend(); ++at) {
        const int16_t s = *at;
        FreezeMeasures lock;
        if (!LoadLock(s, lock))
            continue;
        if (s == before) {
            lock.measure = static_cast<int16_t>(lock.measure + count);
            SaveLock(s, lock);
            // The new measures open the group: the first-measure bits that went on with the old first measure come
            // back to its start.
            MoveLockStartBits(static_cast<int16_t>(s + count), s);
            changed = true;
        } else if (s > before) {
            // The measure records moved on with the insertion and took the first-measure bits with them.
            DeleteLock(s);
            // A lock is saved only at a measure that exists; one whose new start would lie past
            // the last measure is dropped.
            if (MSPEC::MeasureExists(s + count)) {
                lock.measure = static_cast<int16_t>(lock.measure + count);
                SaveLock(static_cast<int16_t>(s + count), lock);
            }
            changed = true;
        } else if (lock.measure > before) {
            // The lock's measure field is an exclusive end, so a lock that ends exactly at the
            // insertion point does not grow.
            lock.measure = static_cast<int16_t>(lock.measure + count);
            SaveLock(s, lock);
            changed = true;
        }
    }
    return changed;
}

bool ShiftFreezeMeasuresForDeletion(int16_t first, int16_t count) {
    bool changed = false;
    const int16_t after = static_cast<int16_t>(first + count);
    for (int16_t s : LockStarts()) {
        FreezeMeasures lock;
        if (!LoadLock(s, lock))
            continue;
        if (s >= after) {
            DeleteLock(s);
            lock.measure = static_cast<int16_t>(lock.measure - count);
            SaveLock(static_cast<int16_t>(s - count), lock);
            changed = true;
        } else if (s < first) {
            // A group that reaches into the deleted measures ends where they were.
            if (lock.measure > first) {
                // For a lock from 4 up to 10 and five measures deleted from 8, 10 - 5 would also
                // cut off measures 5 to 7, which survive; the floor makes the end 8.
                lock.measure = std::max<int16_t>(static_cast<int16_t>(lock.measure - count), first);
                SaveLock(s, lock);
                changed = true;
            }
        } else {
            // A group that starts among them keeps what follows them, from the first deleted measure's place.
            DeleteLock(s);
            // With measures 6 to 8 deleted, a lock from 7 up to 12 is saved at 6 with end 9 and
            // holds the three measures that were 9 to 11. With an end of 9 or less nothing of it
            // survives.
            if (lock.measure > after) {
                lock.measure = static_cast<int16_t>(lock.measure - count);
                SaveLock(first, lock);
            }
            changed = true;
        }
    }
    return changed;
}

void ShiftStaffStylesForInsertion(int16_t before, int16_t count) {
    ForEachStyledStaff([&](StaffStyleAssignList& list) { return list.ShiftMeasures({before, 0}, count, false); });
}

void ExtendStaffStylesForAppend(int16_t count) {
    // The count must already include the new measures: after four are appended to sixteen it is
    // 20, and from is 16, the last old measure.
    const int16_t from = static_cast<int16_t>(MSPEC::CountMeasures() - count);
    ForEachPart([&](uint16_t) {
        ForEachStyledStaff([&](StaffStyleAssignList& list) { return list.ShiftMeasures({from, 0}, count, true); });
        return true;
    });
}

void ShiftStaffStylesForDeletion(const SCVREGION& region, int16_t first, int16_t count, bool partial) {
    MeasPointRange inside = MeasPointRange::FromRegion(region);
    // The containment test below runs after DeleteMeasures, so the region's end has to be in the
    // new numbering. For a region from 5 to 9 with measures 6 to 8 deleted, the end becomes 6.
    if (count > 0)
        inside.end.meas = static_cast<int16_t>(inside.end.meas - count);
    ForEachStyledStaff([&](StaffStyleAssignList& list) {
        bool changed = count > 0 && list.DeleteMeasures({first, 0}, count);
        // When the deleted measures fill the region its end falls before its start, and there is
        // nothing left to test. The loop runs from the back so that RemoveAt does not shift an
        // assignment not yet looked at.
        if (partial && inside.start <= inside.end)
            for (int i = list.GetSize() - 1; i >= 0; --i)
                if (MeasPointRange::Contains(inside, list[i].range)) {
                    list.RemoveAt(i);
                    changed = true;
                }
        return changed;
    });
}
