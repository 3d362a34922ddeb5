/*
 * Writes clef changes into the stored measures of each staff in a region, and runs the user
 * command that asks for them. A measure holds either one plain clef or the id of a list of clefs
 * by position. ChangeClefAtPoint gathers the values, opens an edit transaction and passes a region
 * to ApplyClefChange, which for each staff rewrites the start measure, then the following ones,
 * then, for a change of the region only, puts back the clef that held after it. FinishClefEdit
 * respaces and closes the transaction. CollectClefChanges and PasteClefChanges carry changes from
 * one region to another through the same path.
 */
#include "Scv/Signatures/ClefChanges.h"

#include "Mensor/Edit/Entr/EntryOptions.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/MusicSpacing.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureChartMapping.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ClefDefs.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Graf/Drvr/Reports/FrameLookups.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/Durations.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Clipboard/ClipPaste.h"
#include "Scv/Selection/EditSelectCommands.h"
#include "Scv/Signatures/ClefChangeDialog.h"
#include "Scv/Signatures/ClefHandles.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"

#include <algorithm>

namespace {

// Set in an entry's flags only when the change comes with a vertical offset other than 0.
constexpr uint16_t kEntryVerticalOffsetInUse = 0x0004;

int16_t DefaultClefPercent() {
    return GetClefChangePercent();
}

bool MeasureExistsForClef(int16_t measure) {
    return measure >= 1 && measure <= MSPEC::CountMeasures();
}

// Gives 0 when the measure can't be loaded; PositionEndsMeasure takes that as unknown and not as a
// measure of no length.
int32_t ClefMeasureDuration(int16_t measure) {
    MSPEC spec;
    return spec.Load(measure) ? spec.GetTimeSig().GetMeasureDuration() : 0;
}

// True for the end marker or for a position at or past the duration: with a duration of 4096,
// position 4096 ends the measure and 4095 does not.
bool PositionEndsMeasure(int16_t measure, int32_t position) {
    const int32_t duration = ClefMeasureDuration(measure);
    return position == kEndOfMeasure || (duration > 0 && position >= duration);
}

int16_t ClefAt(int16_t staff, int16_t measure, int32_t position) {
    return GetClefAtPoint(staff, measure, position, nullptr, -1, nullptr, nullptr);
}

bool HolderClefFlag(const GFHOLD& holder) {
    return (holder.data.flag & HolderFlag::ClefChange) != 0;
}

// The holder's plain clef with its display mode, percent and flag.
void SetHolderClef(GFHOLD& holder, int16_t clef, int displayMode, int16_t percent, bool clefFlag) {
    // The clef field holds a clef index or a list id depending on this flag, so the flag has to go
    // when a plain clef is written; otherwise the index would be read as a list id. Deleting the
    // old list is left to the caller.
    holder.data.flag &= static_cast<uint16_t>(~HolderFlag::ClefList);
    holder.data.clef = clef;
    holder.SetClefDisplayMode(displayMode);
    holder.data.clefPercent = static_cast<uint16_t>(percent);
    if (clefFlag)
        holder.data.flag |= HolderFlag::ClefChange;
    else
        holder.data.flag &= static_cast<uint16_t>(~HolderFlag::ClefChange);
}

CLEFENUM MakeClefEntry(int16_t clef, int32_t position, int16_t vOffset, int16_t percent, int16_t hOffset,
                       uint16_t flags, int displayMode) {
    CLEFENUM e;
    e.clef = clef;
    // The entry's position has 16 bits, so larger values are cut to 32767 rather than wrapping to
    // a negative position that would sort first.
    e.clefMdur = static_cast<int16_t>(std::clamp<int32_t>(position, 0, INT16_MAX));
    e.verticalOffset = vOffset;
    e.percent = percent;
    e.offset = hOffset;
    e.flags = flags;
    e.SetClefDisplayMode(displayMode);
    return e;
}

// The list rewritten in position order (the holder keeps its id).
void SaveSortedClefList(CLEFLIST& list, int16_t id) {
    // Readers take entry 0 as the clef that opens the measure, so an appended entry has to be
    // sorted into place before the list is saved.
    list.Sort([](const void* a, const void* b) {
        const int pa = static_cast<const CLEFENUM*>(a)->clefMdur, pb = static_cast<const CLEFENUM*>(b)->clefMdur;
        return pa < pb ? -1 : pa > pb ? 1 : 0;
    });
    list.Save(id);
}

// What one change writes, passed to the per-staff steps. ApplyClefChange fills it once and then
// replaces only the staff for each slot.
struct ClefStaffChange {
    int16_t staff;
    int mode;
    int16_t clef;
    int displayMode;
    int16_t percent;
    bool clefFlag;
    int16_t hOffset;
    int16_t vOffset;
    uint16_t newFlags;
};

// The end measure's list loses the changes the region covers.
void ClearChangesInsideRegion(int16_t staff, const SCVREGION& region) {
    GFHOLD holder;
    const int16_t endMeasure = region.end.meas;
    if (!holder.Load(staff, endMeasure) || !holder.HasClefList())
        return;
    // When the region lies in one measure, entries at or before its start are kept here, because
    // ChangeStartMeasure overwrites the one at the start in place.
    const bool oneMeasure = region.start.meas == endMeasure;
    CLEFLIST list(holder.data.clef);
    bool changed = false;
    // Runs backwards so that a removal does not shift entries still to be visited, and stops
    // before entry 0, which stays as the measure's opening clef. With entries at 0, 1024, 2048 and
    // 3072 and a one-measure region from 1024 to 2048, only the entry at 2048 goes.
    for (int i = list.GetSize() - 1; i >= 1; --i) {
        const int32_t at = list[i].clefMdur;
        if (at > region.end.duraPos || (oneMeasure && at <= region.start.duraPos))
            continue;
        list.RemoveAt(i);
        changed = true;
    }
    if (changed)
        list.Save(holder.data.clef);
    // Runs even when nothing was removed, so a list that already had a single entry becomes a
    // plain clef as well.
    CollapseSingleEntryClefList(staff, endMeasure);
}

// The start measure of one staff; true when a mode-1 change ended inside it.
bool ChangeStartMeasure(const ClefStaffChange& c, const SCVREGION& region) {
    const int16_t measure = region.start.meas;
    const int32_t start = region.start.duraPos;
    GFHOLD holder;
    // Without a stored holder the clef in effect is filled in, so that a change in mid-measure has
    // the right clef to put at position 0.
    if (!holder.Load(c.staff, measure))
        holder.data.clef = ClefAt(c.staff, measure, start);
    if (holder.HasClefList()) {
        const int16_t id = holder.data.clef;
        // The opening entry of a list sits at 0, whatever position the measure itself starts from,
        // so a change at the measure start has to look for 0.
        const int32_t p0 = start == GetMeasureStartPos(measure) ? 0 : start;
        const bool oneMeasure = region.start.meas == region.end.meas;
        CLEFLIST list(id);
        bool found = false;
        // The index advances only at the bottom of the loop: after a removal the next entry has
        // moved into the same index and must still be examined.
        for (int i = 0; i < list.GetSize();) {
            CLEFENUM& e = list[i];
            // An entry already at the position is changed in place and keeps its own offsets;
            // c.hOffset and c.vOffset serve only for new entries.
            if (e.clefMdur == p0) {
                e.clef = c.clef;
                e.percent = c.percent;
                e.SetClefDisplayMode(c.displayMode);
                if (c.clefFlag)
                    e.flags |= CLEFENUM::kChangeMarker;
                else
                    e.flags &= static_cast<uint16_t>(~CLEFENUM::kChangeMarker);
                found = true;
                if (c.mode == ClefChangeMode::UntilNextChange)
                    break;
            } else if (e.clefMdur > p0) {
                if (c.mode == ClefChangeMode::UntilNextChange)
                    break;
                // To the end, every later entry goes. For the region only, entries past the
                // region's end survive if it ends in this measure: with a region from 1024 to
                // 2048, an entry at 1536 goes and one at 3072 stays. If the region runs on into
                // later measures, all later entries go.
                if (c.mode == ClefChangeMode::ToEnd || !(oneMeasure && e.clefMdur > region.end.duraPos)) {
                    list.RemoveAt(i);
                    continue;
                }
            }
            ++i;
        }
        if (!found)
            list.Append(MakeClefEntry(c.clef, p0, c.vOffset, c.percent, c.hOffset, c.newFlags, c.displayMode));
        SaveSortedClefList(list, id);
        // A list with a single clef left is stored as a plain clef. The list record is deleted
        // before the holder drops its id, or it would remain with nothing pointing to it.
        if (list.GetSize() == 1) {
            DeleteClefListIfExists(id);
            SetHolderClef(holder, c.clef, c.displayMode, c.percent, c.clefFlag);
            holder.Save(c.staff, measure);
            return false;
        }
        // Any entry after the new clef is the next change, so the caller must not go on into the
        // following measures.
        if (c.mode == ClefChangeMode::UntilNextChange)
            for (int i = 0; i < list.GetSize(); ++i)
                if (list[i].clefMdur > p0)
                    return true;
        return false;
    }
    // A plain clef changed in mid-measure needs a two-entry list: the old clef at 0, with its
    // display mode, size and flag, and the new one at the start position.
    if (start > GetMeasureStartPos(measure)) {
        const int16_t id = GetFreeClefListId();
        // Id 0 means that no list id is free; the measure is then left as it was.
        if (id == 0)
            return false;
        DeleteClefListIfExists(id);
        CLEFLIST list;
        list.Append(MakeClefEntry(holder.data.clef, 0, 0, static_cast<int16_t>(holder.data.clefPercent), 0,
                                  HolderClefFlag(holder) ? CLEFENUM::kChangeMarker : 0, holder.GetClefDisplayMode()));
        list.Append(MakeClefEntry(c.clef, start, c.vOffset, c.percent, c.hOffset, c.newFlags, c.displayMode));
        list.Save(id);
        holder.data.flag |= HolderFlag::ClefList;
        holder.data.clef = id;
        holder.Save(c.staff, measure);
        return false;
    }
    // Reached only for a change at the start of a measure without a list. In measure 1 the staff's
    // own first clef is set too, so that it agrees with the measure.
    if (measure == 1)
        SetStaffFirstClef(c.staff, c.clef);
    SetHolderClef(holder, c.clef, c.displayMode, c.percent, c.clefFlag);
    holder.Save(c.staff, measure);
    return false;
}

// The measures after the start measure; the measure where the change stopped.
int16_t ChangeFollowingMeasures(const ClefStaffChange& c, const SCVREGION& region, int16_t oldClef) {
    // Counts up as measures are visited, including those without a holder, so the result is the
    // last measure looked at, or the start measure if there was none after it.
    int16_t reached = region.start.meas;
    for (auto m = static_cast<int16_t>(region.start.meas + 1); MeasureExistsForClef(m); ++m) {
        if (c.mode == ClefChangeMode::RegionOnly && m > region.end.meas)
            break;
        reached = m;
        GFHOLD holder;
        if (!holder.Load(c.staff, m))
            continue;
        if (!holder.HasClefList()) {
            // The first plain clef that differs from the old one is the next change and stays
            // untouched. With old clef 0, new clef 3 and stored clefs 0, 0, 5, the first two
            // become 3 and the measure holding 5 is returned.
            if (c.mode == ClefChangeMode::UntilNextChange && holder.data.clef != oldClef)
                return m;
            if (holder.data.clef == c.clef && holder.GetClefDisplayMode() == kClefNormal)
                continue;
            // Only the clef and its display mode are replaced; the holder's percent and clef flag
            // stay as they were.
            holder.data.clef = c.clef;
            holder.SetClefDisplayMode(kClefNormal);
            holder.Save(c.staff, m);
            continue;
        }
        const int16_t id = holder.data.clef;
        CLEFLIST list(id);
        if (list.GetSize() == 0)
            continue;
        // Sorted first because the code below takes list[0] for the opening clef.
        SaveSortedClefList(list, id);
        // A measure with a list ends this mode in any case. Its opening clef is replaced only if
        // it still carries the old one; if it differs, the next change falls on the barline and
        // stays.
        if (c.mode == ClefChangeMode::UntilNextChange) {
            if (list[0].clef == oldClef) {
                list[0].clef = c.clef;
                list.Save(id);
            }
            return m;
        }
        // The list of the region's last measure may hold clefs past the region's end, so it is not
        // flattened here; ClearChangesInsideRegion has already thinned it out.
        if (c.mode == ClefChangeMode::RegionOnly && m == region.end.meas)
            continue;
        // The clef field still holds the list's id here, so the list must be deleted before a
        // plain clef overwrites it.
        holder.DeleteClefList();
        holder.data.clef = c.clef;
        holder.SetClefDisplayMode(kClefNormal);
        holder.Save(c.staff, m);
    }
    return reached;
}

// After a change of the region only: the clef in effect after it comes back.
void RestoreClefAfterRegion(const ClefStaffChange& c, const SCVREGION& region, int16_t afterMeasure,
                            int32_t afterPosition, int16_t afterClef) {
    // Nothing needs restoring if the clef after the region equals the new one, or if the region
    // reaches the last measure.
    if (afterClef == c.clef || !MeasureExistsForClef(afterMeasure))
        return;
    GFHOLD holder;
    const bool stored = holder.Load(c.staff, afterMeasure);
    // Position 0 means that the region ended with its measure and the clef returns at the next
    // barline. A stored holder there already has its own clef; without one, a holder is written
    // with the earlier clef.
    if (afterPosition == 0) {
        if (!stored) {
            holder.data.clef = afterClef;
            holder.Save(c.staff, afterMeasure);
        }
        return;
    }
    const bool hadList = holder.HasClefList();
    // The clef returns in mid-measure, so a plain holder has to be turned into a list. Its former
    // clef is not needed: the entries written below supply both the opening clef and the returning
    // one.
    if (!hadList) {
        const int16_t id = GetFreeClefListId();
        if (id == 0)
            return;
        DeleteClefListIfExists(id);
        holder.data.flag |= HolderFlag::ClefList;
        holder.data.clef = id;
        holder.Save(c.staff, afterMeasure);
    }
    const int16_t id = holder.data.clef;
    CLEFLIST list(id);
    const bool startMeasure = afterMeasure == region.start.meas;
    // If the start measure already has a list, ChangeStartMeasure has put the new clef in it.
    // Otherwise the new clef opens the measure, with the chosen display in the start measure but
    // shown normally in a later one, where it merely continues.
    if (!(startMeasure && hadList)) {
        CLEFENUM first = startMeasure ? MakeClefEntry(c.clef, 0, 0, c.percent, 0,
                                                      c.clefFlag ? CLEFENUM::kChangeMarker : 0, c.displayMode)
                                      : MakeClefEntry(c.clef, 0, 0, DefaultClefPercent(), 0, 0, kClefNormal);
        // Replaces an entry already at 0 instead of adding a second one at the same position.
        if (list.GetSize() > 0 && list[0].clefMdur == 0)
            list[0] = first;
        else
            list.InsertAt(0, 1, &first);
    }
    // For a region from measure 3 to position 1023 of measure 5, where measure 5 had no list, that
    // measure ends up with the new clef at 0 and the earlier clef at 1024.
    list.Append(
        MakeClefEntry(afterClef, afterPosition, 0, DefaultClefPercent(), kDefaultMidClefOffset, 0, kClefNormal));
    SaveSortedClefList(list, id);
}

void RedrawAllViews(uint32_t hint) {
    UpdateScoreViews(hint);
}

int16_t CurrentStaffOfSlot(uint16_t list, int16_t slot) {
    // 0x7FFF stands for a slot without a staff. It becomes 0, which callers skip along with
    // negative numbers.
    const int16_t staff = SlotToInst(list, slot, kIUPlainStaff);
    return staff == 0x7FFF ? int16_t{0} : staff;
}

} // namespace

// Returns the furthest measure that any staff reached, or the region's start measure for a change
// of the region only: staves stopping at measures 7 and 12 give 12. The result is 0 if no slot has
// a staff. It opens no transaction and does no spacing or redrawing; that is up to the caller.
int16_t ApplyClefChange(const SCVREGION& region, int mode, int16_t clef, int displayMode, int16_t percent,
                        bool clefFlag, int16_t hOffset, int16_t vOffset) {
    RememberLastClef(clef);
    ClefStaffChange c{};
    c.mode = mode;
    c.clef = clef;
    c.displayMode = displayMode;
    c.percent = percent;
    c.clefFlag = clefFlag;
    // The argument's marker value is swapped for the real default offset, so a caller can still
    // ask for an explicit offset.
    c.hOffset = hOffset == kDefaultMidClefOffsetArg ? kDefaultMidClefOffset : hOffset;
    c.vOffset = vOffset;
    c.newFlags = static_cast<uint16_t>((vOffset != 0 ? kEntryVerticalOffsetInUse : 0) |
                                       (clefFlag ? CLEFENUM::kChangeMarker : 0));
    int16_t stopped = 0;
    // The region may have been drawn from bottom to top, so the slots are put in order first.
    const int16_t first = std::min(region.start.iuSlot, region.end.iuSlot);
    const int16_t last = std::max(region.start.iuSlot, region.end.iuSlot);
    for (int16_t slot = first; slot <= last; ++slot) {
        c.staff = CurrentStaffOfSlot(static_cast<uint16_t>(region.start.iuList), slot);
        if (c.staff <= 0)
            continue;
        // Must be read before anything is written: ChangeFollowingMeasures compares later measures
        // with it to find the next change.
        const int16_t oldClef = ClefAt(c.staff, region.start.meas, region.start.duraPos);
        int16_t afterMeasure = 0, afterClef = 0;
        int32_t afterPosition = 0;
        // The clef after the region is looked up now because the steps below may overwrite the
        // entries it comes from. A region ending at 2047 in a longer measure is followed by
        // position 2048 of that measure; one ending with its measure is followed by position 0 of
        // the next.
        if (mode == ClefChangeMode::RegionOnly) {
            if (PositionEndsMeasure(region.end.meas, region.end.duraPos)) {
                afterMeasure = static_cast<int16_t>(region.end.meas + 1);
            } else {
                afterMeasure = region.end.meas;
                afterPosition = region.end.duraPos + 1;
            }
            // With no measure after the region, the new clef itself is used, which makes
            // RestoreClefAfterRegion do nothing.
            afterClef = MeasureExistsForClef(afterMeasure) ? ClefAt(c.staff, afterMeasure, afterPosition) : clef;
            ClearChangesInsideRegion(c.staff, region);
        }
        if (ChangeStartMeasure(c, region)) {
            stopped = std::max(stopped, region.start.meas);
            continue;
        }
        stopped = std::max(stopped, ChangeFollowingMeasures(c, region, oldClef));
        if (mode == ClefChangeMode::RegionOnly)
            RestoreClefAfterRegion(c, region, afterMeasure, afterPosition, afterClef);
    }
    return mode == ClefChangeMode::RegionOnly ? region.start.meas : stopped;
}

bool CollapseSingleEntryClefList(int16_t staff, int16_t measure) {
    GFHOLD holder;
    if (!holder.Load(staff, measure) || !holder.HasClefList())
        return false;
    const int16_t id = holder.data.clef;
    // Exactly one entry means that entry 0 exists and entry 1 does not; the whole list need not be
    // loaded.
    if (!OtherInciExists(OtherTag::ClefList, static_cast<uint16_t>(id), 0) ||
        OtherInciExists(OtherTag::ClefList, static_cast<uint16_t>(id), 1))
        return false;
    // Read before the list is deleted, since the entry's clef, display, size and flag move into
    // the holder.
    CLEFENUM first;
    if (!LoadOtherInci(OtherTag::ClefList, static_cast<uint16_t>(id), 0, &first))
        return false;
    DeleteClefListIfExists(id);
    SetHolderClef(holder, first.clef, first.GetClefDisplayMode(), first.percent,
                  (first.flags & CLEFENUM::kChangeMarker) != 0);
    holder.Save(staff, measure);
    ClearClefHandles(false);
    return true;
}

// A missing list and a list that opens with clef 0 both give 0.
int16_t GetClefListFirstClef(int16_t listId) {
    CLEFENUM first;
    if (listId <= 0 || !LoadOtherInci(OtherTag::ClefList, static_cast<uint16_t>(listId), 0, &first))
        return 0;
    return first.clef;
}

int CountClefListEntries(int16_t listId) {
    return listId <= 0 ? 0 : CountOtherIncis(OtherTag::ClefList, static_cast<uint16_t>(listId));
}

// Writes only the first of the staff's clefs, and returns false for an invalid clef index or a
// staff without a record.
bool SetStaffFirstClef(int16_t staff, int16_t clef) {
    StaffSpec spec;
    if (!IsValidClefIndex(clef) || !spec.LoadRecord(staff))
        return false;
    spec.clefs[0] = static_cast<uint8_t>(clef);
    return spec.Save(staff);
}

int16_t GetMeasureClefListId(int16_t staff, int16_t measure) {
    GFHOLD holder;
    return holder.Load(staff, measure) && holder.HasClefList() ? holder.data.clef : int16_t{0};
}

// Overwrites entry 0 but never creates a list: without an existing first entry nothing is saved.
// The caller keeps the entry's position at the front, as the list is not sorted again here.
bool SaveFirstClefListEntry(int16_t listId, const CLEFENUM& entry) {
    if (listId <= 0 || !OtherInciExists(OtherTag::ClefList, static_cast<uint16_t>(listId), 0))
        return false;
    return SaveOtherInci(OtherTag::ClefList, static_cast<uint16_t>(listId), 0, &entry);
}

void RememberLastClef(int16_t clef) {
    // The record is written at its full length, with the words after the clef set to zero.
    int16_t words[kOtherInciWords] = {clef};
    SaveOtherInci(OtherTag::MetaClef, static_cast<uint16_t>(kLastClefMetatool), 0, words);
}

// Lists only real changes, that is, clefs that differ from the one before them on the same staff.
// The output is cleared first and grouped by staff, then by measure; the result tells whether
// anything was found.
bool CollectClefChanges(const SCVREGION& region, std::vector<ClefChange>& list, bool withStartClef) {
    list.clear();
    const int16_t firstSlot = std::min(region.start.iuSlot, region.end.iuSlot);
    const int16_t lastSlot = std::max(region.start.iuSlot, region.end.iuSlot);
    const int16_t startMeasure = region.start.meas, endMeasure = region.end.meas;
    const int32_t startPos = region.start.duraPos, endPos = region.end.duraPos;
    for (int16_t slot = firstSlot; slot <= lastSlot; ++slot) {
        const int16_t staff = CurrentStaffOfSlot(static_cast<uint16_t>(region.start.iuList), slot);
        if (staff <= 0)
            continue;
        // The clef just before the region. At the start of measure 1 there is none, so -1 remains
        // and the first clef counts as a change: clefs 0, 0, 3 from measure 1 give entries for
        // measures 1 and 3.
        int16_t previous = -1;
        if (startPos > 0)
            previous = ClefAt(staff, startMeasure, startPos - 1);
        else if (startMeasure > 1)
            previous = GetClefAtMeasureEnd(staff, static_cast<int16_t>(startMeasure - 1));
        auto add = [&](int16_t measure, const CLEFENUM& entry) {
            list.push_back(ClefChange{staff, measure, entry});
            previous = entry.clef;
        };
        // Gives the region's opening clef even if it is no change. Since add also updates
        // previous, the same clef is not listed again right after it.
        if (withStartClef)
            add(startMeasure, MakeClefEntry(ClefAt(staff, startMeasure, startPos), 0, 0, 0, 0, 0, kClefNormal));
        for (int16_t m = startMeasure; m <= endMeasure; ++m) {
            GFHOLD holder;
            const bool stored = holder.Load(staff, m);
            if (stored && holder.HasClefList()) {
                CLEFLIST entries(holder.data.clef);
                for (int i = 0; i < entries.GetSize(); ++i) {
                    const CLEFENUM& e = entries[i];
                    // Entries outside the region are skipped without touching previous, which
                    // already holds the clef in effect at the region's start.
                    if ((m == startMeasure && e.clefMdur < startPos) || (m == endMeasure && e.clefMdur > endPos))
                        continue;
                    if (e.clef != previous)
                        add(m, e);
                }
                continue;
            }
            // Without a list the measure's only clef stands at its beginning, which is before a
            // region that starts later in the measure.
            if (m == startMeasure && startPos > GetMeasureStartPos(m))
                continue;
            const int16_t clef = ClefAt(staff, m, 0);
            if (clef == previous)
                continue;
            const int mode = stored ? holder.GetClefDisplayMode() : kClefNormal;
            const auto percent = static_cast<int16_t>(stored ? holder.data.clefPercent : DefaultClefPercent());
            add(m, MakeClefEntry(clef, 0, 0, percent, 0, stored && HolderClefFlag(holder) ? CLEFENUM::kChangeMarker : 0,
                                 mode));
        }
    }
    return !list.empty();
}

// Each change is applied from its own position to the region's end, so the next one on the same
// staff cuts it short. With clef 3 at measure 2, clef 0 at measure 4 and a region ending in
// measure 6, clef 3 remains in measures 2 and 3. This depends on the order CollectClefChanges
// produces.
void PasteClefChanges(const std::vector<ClefChange>& list, const SCVREGION& region) {
    const auto iuList = region.start.iuList;
    for (const ClefChange& change : list) {
        const ScvRegion target(iuList, change.staff, change.measure, change.entry.clefMdur, change.staff,
                               region.end.meas, region.end.duraPos);
        ApplyClefChange(target.region, ClefChangeMode::RegionOnly, change.entry.clef, change.entry.GetClefDisplayMode(),
                        change.entry.percent, (change.entry.flags & CLEFENUM::kChangeMarker) != 0, change.entry.offset,
                        change.entry.verticalOffset);
    }
}

void UpdateViewsFromMeasure(int16_t, int16_t, int16_t) {
    RedrawAllViews(ViewUpdateHint::Layout);
}

// Closes the transaction the caller opened, so it must come after the last write. Respacing and
// the layout update run while it is still open, and playback is told of a change only if ending it
// succeeds. A first measure of 0 or less skips the respacing.
void FinishClefEdit(int16_t first, int16_t last, int16_t staff, bool widened) {
    if (first > 0 && (RespaceMeasuresInAllParts(first, last, staff) & SpacingResult::WidthChanged))
        widened = true;
    if (widened)
        UpdateLayoutFromShownPage();
    if (EndEditTransaction(true, true))
        Notify<PlaybackServices>().MarkMusicChanged(false);
}

namespace {

// Where a clef change is asked for: the staff-measure and, when it is drawn, its report.
struct ClefSite {
    uint16_t iuList = kScoreIUList;
    int16_t slot = 0;
    int16_t staff = 0;
    int16_t measure = 0;
    bool drawn = false;
    IMTRACKER frame;
};

// A report that can be loaded overrides the given staff and measure. Otherwise those are used, the
// slot is looked up in the score's list, and drawn stays false.
ClefSite SiteOf(int32_t report, int16_t staff, int16_t measure) {
    ClefSite site;
    if (report >= 0 && GetIMTReport(report, &site.frame)) {
        site.drawn = true;
        site.iuList = site.frame.iuList;
        site.slot = site.frame.slot;
        site.staff = static_cast<int16_t>(site.frame.staff);
        site.measure = site.frame.measure;
        return site;
    }
    site.staff = staff;
    site.measure = measure;
    site.slot = static_cast<int16_t>(InstToSlot(kScoreIUList, staff, kIUPlainStaff));
    return site;
}

// The position of a view point inside the drawn staff-measure; 0 at or before its start.
int32_t ClefPositionOfPoint(const ClefSite& site, POINT point) {
    // Without a report there is no left edge or width to measure from, so the position falls back
    // to the measure's start.
    if (!site.drawn)
        return 0;
    const EPOINT at = WindowPointToReportUnits(point);
    const int32_t x = at.x - site.frame.left;
    const int32_t position =
        MeasureXToMDUR(site.frame.width, x, site.staff, site.measure, 0, ClefMeasureDuration(site.measure));
    return position < 1 ? 0 : position;
}

HWND ClefDialogOwner() {
    ToolHost* host = GetToolHost();
    return host ? host->MainWindow() : nullptr;
}

// A pasted clef over a one-staff region, the clef after it restored.
void SetClefForRegion(const SCVREGION& region, int16_t clef, int kind, int16_t percent, bool shown) {
    ApplyClefChange(region, ClefChangeMode::RegionOnly, clef, kind, percent, shown, kDefaultMidClefOffsetArg, 0);
}
// Hands SetClefForRegion to the clipboard code in the start-up round, so that pasting goes through
// ApplyClefChange.
const GlobalReset pastedClefSetterSet([] { SetPasteClefSetter(SetClefForRegion); }, ResetRound::StartUp);

} // namespace

// Carries out the whole command: finds the place, asks if the clef is kAskForClef, then edits,
// respaces and redraws inside one transaction. Returns false if the place has no staff or measure,
// the dialog is cancelled or the transaction does not start; no clef has been written in these
// cases.
bool ChangeClefAtPoint(uint16_t clef, const GFHOLD* holder, int32_t report, const POINT* point, int32_t position,
                       bool midMeasure, bool rebuildHandles, int16_t staff, int16_t measure) {
    // Noted at the start because the command sets the current region itself further down; a
    // selection that was empty is emptied again on the way out.
    const bool wasEmpty = IsCurrentRegionEmpty();
    const ClefSite site = SiteOf(report, staff, measure);
    if (site.staff <= 0 || !MeasureExistsForClef(site.measure))
        return false;
    GFHOLD stored;
    if (!holder && stored.Load(site.staff, site.measure))
        holder = &stored;
    int16_t measureClef = ClefAt(site.staff, site.measure, position);
    int displayMode = kClefNormal;
    bool clefFlag = false;
    int16_t percent = DefaultClefPercent();
    if (holder) {
        // With a list the holder's clef field is an id, so the clef found at the position is kept
        // instead.
        if (!holder->HasClefList())
            measureClef = holder->data.clef;
        displayMode = holder->GetClefDisplayMode();
        clefFlag = HolderClefFlag(*holder);
        percent = static_cast<int16_t>(holder->data.clefPercent);
    }
    int16_t start = site.measure, end = site.measure;
    int32_t mode = ClefChangeMode::UntilNextChange;
    ScvRegion current(GetCurrentRegion(false));
    if (current.IsValid() && !current.IsEmpty()) {
        start = current.GetStartMeas();
        end = current.GetEndMeas();
        // One whole selected measure is treated like no selection, so the clef runs on to the next
        // change; any other selection limits the change to itself.
        const bool oneWholeMeasure = start == end && current.IsWholeMeasures();
        mode = oneWholeMeasure ? ClefChangeMode::UntilNextChange : ClefChangeMode::RegionOnly;
    }
    int16_t chosen = clef == kAskForClef ? measureClef : static_cast<int16_t>(clef);
    if (clef == kAskForClef) {
        // A clef in mid-measure has its place fixed by the click, so the dialog may not change the
        // range.
        uint8_t lock = midMeasure ? 1 : 0;
        uint8_t flag = clefFlag ? 1 : 0;
        int32_t shown = displayMode;
        if (!RunClefChangeDialog(ClefDialogOwner(), chosen, lock, start, end, mode, shown, percent, flag)) {
            if (wasEmpty)
                ClearCurrentRegion();
            return false;
        }
        displayMode = shown;
        clefFlag = flag != 0;
    }
    // Opened only after the dialog, so that cancelling leaves no transaction behind.
    if (StartEditTransaction(clef == kAskForClef ? LibraryString::ChangeClefCaption
                                                 : LibraryString::ChangeClefDirectCaption) == 0)
        return false;
    // The dialog's last measure may lie past the end of the score: 999 in a score of 120 measures
    // becomes 120.
    end = std::min<int16_t>(end, static_cast<int16_t>(MSPEC::CountMeasures()));
    // An existing selection keeps its staves, while the measures come from start and end, which
    // the dialog may have changed.
    const bool keepSlots = current.IsValid() && !current.IsEmpty();
    const int16_t startSlot = keepSlots ? current.GetStartSlot() : site.slot;
    const int16_t endSlot = keepSlots ? current.GetEndSlot() : site.slot;
    const auto regionList = keepSlots ? current.GetIUList() : static_cast<int16_t>(site.iuList);
    SetCurrentRegionSlots(regionList, startSlot, start, GetMeasureStartPos(start), endSlot, end, kEndOfMeasure);
    SCVREGION change;
    // A clicked place in mid-measure covers one staff from that point to the end of its measure,
    // not the region just set.
    if (midMeasure && point) {
        const ScvRegion one(static_cast<int16_t>(site.iuList), site.staff, site.measure,
                            ClefPositionOfPoint(site, *point), site.staff, site.measure, kEndOfMeasure);
        change = one.region;
    } else {
        ScvRegion now(GetCurrentRegion(false));
        if (!now.IsValid() || now.IsEmpty())
            now = ScvRegion(static_cast<int16_t>(site.iuList), site.staff, start, 0, site.staff, end, kEndOfMeasure);
        change = now.region;
    }
    // The percent read from the holder belongs to the clef that opens the measure, so a clef in
    // mid-measure takes the default size.
    if (midMeasure)
        percent = DefaultClefPercent();
    ApplyClefChange(change, mode, chosen, displayMode, percent, clefFlag, kDefaultMidClefOffsetArg, 0);
    // By convention a clef change at a barline is drawn at the end of the measure before it, so
    // that measure may need more room too. Measure 1 has none before it.
    const bool widened =
        start >= 2 && (SpaceMeasuresInAllParts(static_cast<int16_t>(start - 1), static_cast<int16_t>(start - 1), 0) &
                       SpacingResult::WidthChanged);
    FinishClefEdit(change.start.meas, change.end.meas, 0, widened);
    RedrawAllViews(midMeasure ? ViewUpdateHint::Layout : ViewUpdateHint::Full);
    // Rebuilt only after the edit and the layout update, since the handles have to match the new
    // clefs.
    if (rebuildHandles) {
        ClearClefHandles(true);
        BuildClefHandles(true);
    }
    if (wasEmpty)
        ClearCurrentRegion();
    return true;
}

bool ChangeClefAtRegionStart(uint16_t clef) {
    const ScvRegion region(GetCurrentRegion(false));
    if (region.IsEmpty())
        return false;
    const int16_t staff = CurrentStaffOfSlot(static_cast<uint16_t>(region.GetIUList()), region.GetStartSlot());
    const int16_t measure = region.GetStartMeas();
    // If the measure is not drawn, ChangeClefAtPoint works from the staff and measure passed along
    // with the report.
    const int32_t report = FindIMTReport(staff, measure, nullptr);
    GFHOLD holder;
    const bool stored = holder.Load(staff, measure);
    return ChangeClefAtPoint(clef, stored ? &holder : nullptr, report, nullptr, region.GetStartDuraPos(), false, true,
                             staff, measure);
}

// Opens the dialog with the range unlocked, as this is not a mid-measure change; position only
// serves to find the clef shown at first. Clef handles are not rebuilt.
bool AskClefChangeAt(int16_t staff, int16_t measure, int32_t position) {
    GFHOLD holder;
    const bool stored = holder.Load(staff, measure);
    return ChangeClefAtPoint(kAskForClef, stored ? &holder : nullptr, FindIMTReport(staff, measure, nullptr), nullptr,
                             position, false, false, staff, measure);
}
