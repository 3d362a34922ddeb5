#include "Mensor/Graf/Drvr/ClefDefs.h"

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Graf/Drvr/StaffSpec.h"

namespace {

// The clef a holder gives at the measure's start, or at its end when a clef list changes it inside the measure;
// -1 when there is none (a list without a clef at the start, a damaged index).
int16_t PlainClefOf(const GFHOLD& holder, bool atEnd = false) {
    if ((holder.data.flag & HolderFlag::ClefList) == 0)
        return IsValidClefIndex(holder.data.clef) ? holder.data.clef : -1;
    int16_t found = -1;
    CLEFENUM entry;
    for (int n = 0; LoadClefListEntry(holder, n, entry); ++n) {
        if (!atEnd && entry.clefMdur > 0)
            break;
        if (IsValidClefIndex(entry.clef))
            found = entry.clef;
    }
    return found;
}

} // namespace

int16_t GetClefAtPoint(int16_t staff, int16_t measure, int16_t fallback) {
    GFHOLD holder;
    if (holder.Load(staff, measure) && PlainClefOf(holder) >= 0)
        return PlainClefOf(holder);
    if (fallback >= 0)
        return fallback;
    for (int16_t m = static_cast<int16_t>(measure - 1); m >= 1; --m)
        if (holder.Load(staff, m) && PlainClefOf(holder, true) >= 0)
            return PlainClefOf(holder, true);
    // The staff's first clef; a damaged index draws the treble clef.
    StaffSpec spec(staff, MeasPoint{1, 0});
    return IsValidClefIndex(spec.clefs[0]) ? spec.clefs[0] : 0;
}

MeasureStartClef GetClefAtMeasureStart(int16_t staff, int16_t measure) {
    MeasureStartClef start;
    start.clef = GetClefAtPoint(staff, measure);
    GFHOLD holder;
    if (!holder.Load(staff, measure))
        return start;
    if (!holder.HasClefList()) {
        start.mode = holder.GetClefDisplayMode();
        start.percent = static_cast<int16_t>(holder.data.clefPercent);
        start.drawnHere = (holder.data.flag & HolderFlag::ClefChange) != 0;
        return start;
    }
    CLEFENUM entry;
    if (LoadClefListEntry(holder, 0, entry) && entry.clefMdur <= 0) {
        start.mode = entry.GetClefDisplayMode();
        start.percent = entry.percent;
        start.drawnHere = (entry.flags & CLEFENUM::kChangeMarker) != 0;
    }
    return start;
}

int16_t GetClefAtMeasureEnd(int16_t staff, int16_t measure) {
    GFHOLD holder;
    if (holder.Load(staff, measure)) {
        const int16_t clef = PlainClefOf(holder, true);
        if (clef >= 0)
            return clef;
    }
    return GetClefAtPoint(staff, measure);
}
