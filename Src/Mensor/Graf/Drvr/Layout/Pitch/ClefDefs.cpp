/*
 * Finds the clef in effect by trying sources in a fixed order: the measure's frame holder, the
 * caller's fallback, earlier holders and at last the staff or document default. One helper reads a
 * holder's plain clef or its clef list, and the point, measure start and measure end lookups build
 * on it. A clef index is checked before it is taken from a holder, staff or document, so a damaged
 * one passes the search on to the next source.
 */
#include "Mensor/Graf/Drvr/Layout/Pitch/ClefDefs.h"

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"

namespace {

// The holder's clef at the position; false when it gives none (a list without an entry there, a damaged index).
bool ClefOfHolder(const GFHOLD& holder, int32_t position, bool lastOfList, int16_t& clef, ClefAtPoint& found) {
    // The flag decides what the holder's clef field means: without it the clef index itself, with
    // it the id of a clef list.
    if ((holder.data.flag & HolderFlag::ClefList) == 0) {
        if (!IsValidClefIndex(holder.data.clef))
            return false;
        clef = holder.data.clef;
        found.kind = holder.GetClefDisplayMode();
        found.percent = static_cast<int16_t>(holder.data.clefPercent);
        found.drawnHere = (holder.data.flag & HolderFlag::ClefChange) != 0;
        return true;
    }
    bool any = false;
    CLEFENUM entry;
    for (int n = 0; LoadClefListEntry(holder, n, entry); ++n) {
        // Stopping at the first later entry relies on a list sorted by position. With entries at 0
        // and 2048, position 1024 keeps the first and 2048 takes the second; lastOfList ignores
        // the position and runs to the end.
        if (!lastOfList && position < entry.clefMdur)
            break;
        if (!IsValidClefIndex(entry.clef))
            continue;
        clef = entry.clef;
        found.kind = entry.GetClefDisplayMode();
        found.percent = entry.percent;
        found.drawnHere = (entry.flags & CLEFENUM::kChangeMarker) != 0;
        found.fromList = true;
        found.listId = holder.data.clef;
        found.listIndex = n;
        found.listEntry = entry;
        any = true;
    }
    return any;
}

} // namespace

int16_t GetClefAtPoint(int16_t staff, int16_t measure, int32_t position, const StaffSpec* spec, int16_t fallback,
                       ClefAtPoint* found, const GFHOLD* holder) {
    ClefAtPoint local;
    ClefAtPoint& out = found ? *found : local;
    // Cleared first, so a result from the fallback or the defaults is reported as a normal clef at
    // 100 percent.
    out = ClefAtPoint();
    int16_t clef = 0;
    GFHOLD stored;
    const GFHOLD* own = holder ? holder : (stored.Load(staff, measure) ? &stored : nullptr);
    if (own && ClefOfHolder(*own, position, false, clef, out))
        return clef;
    // Clef 0 counts as a fallback too; only a negative value lets the search go back through
    // earlier measures.
    if (fallback >= 0)
        return fallback;
    for (int16_t m = static_cast<int16_t>(measure - 1); m >= 1; --m) {
        ClefAtPoint earlier;
        // An earlier measure counts with its last clef, since that is the one still in effect when
        // it ends.
        if (stored.Load(staff, m) && ClefOfHolder(stored, 0, true, clef, earlier)) {
            out = earlier;
            if (out.kind == kClefForced)
                out.kind = kClefNormal;
            return clef;
        }
    }
    // The staff's first clef; a damaged index draws the document's default clef.
    StaffSpec loaded;
    const bool have = spec || loaded.LoadAtPoint(staff, MeasPoint{1, 0}, kStaffSpecRecordVersion);
    const int16_t first = have ? (spec ? spec->clefs[0] : loaded.clefs[0]) : -1;
    if (IsValidClefIndex(first))
        return first;
    const int16_t standard = GetDocOptions().defaultClef;
    return IsValidClefIndex(standard) ? standard : 0;
}

int16_t GetClefAtPoint(int16_t staff, int16_t measure, int16_t fallback) {
    return GetClefAtPoint(staff, measure, 0, nullptr, fallback, nullptr, nullptr);
}

int16_t GetStaffClef(const StaffSpec& spec, int16_t staff, int16_t measure, int32_t position, ClefAtPoint* found,
                     const GFHOLD* holder) {
    const int16_t clef = GetClefAtPoint(staff, measure, position, &spec, -1, found, holder);
    // The lookup has already run, so found describes the clef in effect even when the fixed clef
    // is returned.
    return spec.UsesFixedClef() && IsValidClefIndex(spec.clefs[1]) ? spec.clefs[1] : clef;
}

int16_t GetStaffClefAtPoint(int16_t staff, int16_t measure, int32_t position, ClefAtPoint* found,
                            const GFHOLD* holder) {
    return GetStaffClef(StaffSpec(staff, MeasPoint{measure, position}), staff, measure, position, found, holder);
}

MeasureStartClef GetClefAtMeasureStart(int16_t staff, int16_t measure) {
    MeasureStartClef start;
    start.clef = GetClefAtPoint(staff, measure);
    GFHOLD holder;
    // Without a holder the clef is one carried over, and mode and percent stay 0.
    if (!holder.Load(staff, measure))
        return start;
    if (!holder.HasClefList()) {
        start.mode = holder.GetClefDisplayMode();
        start.percent = static_cast<int16_t>(holder.data.clefPercent);
        start.drawnHere = (holder.data.flag & HolderFlag::ClefChange) != 0;
        return start;
    }
    CLEFENUM entry;
    // Only an entry at the very start describes the opening clef; a first entry at 1024 leaves the
    // display fields at their defaults.
    if (LoadClefListEntry(holder, 0, entry) && entry.clefMdur <= 0) {
        start.mode = entry.GetClefDisplayMode();
        start.percent = entry.percent;
        start.drawnHere = (entry.flags & CLEFENUM::kChangeMarker) != 0;
    }
    return start;
}

int16_t GetClefAtMeasureEnd(int16_t staff, int16_t measure) {
    GFHOLD holder;
    int16_t clef = 0;
    ClefAtPoint found;
    if (holder.Load(staff, measure) && ClefOfHolder(holder, 0, true, clef, found))
        return clef;
    // No usable clef in the measure's own holder means no change inside it, so the clef at the
    // start still holds at the end.
    return GetClefAtPoint(staff, measure);
}

bool NormalizeClefList(int16_t listId, bool dropRepeatedClefs) {
    CLEFLIST list;
    if (!list.Load(listId))
        return false;
    list.SortAndClean(dropRepeatedClefs);
    return list.Save(listId);
}
