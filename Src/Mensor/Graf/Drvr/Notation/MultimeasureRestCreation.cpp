/*
 * Rebuilds the multimeasure rests of a span of measures from the music. CreateMultimeasureRests
 * deletes the old rests of the span, then walks it once, gathers runs of empty measures and saves
 * a rest for each run that is long enough. MultimeasureRestContinues decides at each boundary
 * whether a run may take in the next measure. Both test the same staff list, so music on a staff
 * outside it does not break a rest.
 */
#include "Mensor/Graf/Drvr/Notation/MultimeasureRestCreation.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Graf/Drvr/Layout/FrameLayers.h"
#include "Mensor/Graf/Drvr/Layout/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/MeasNumbRegion.h"
#include "Mensor/Graf/Drvr/Layout/MultimeasureRest.h"
#include "Mensor/Graf/Drvr/Layout/RepeatRecords.h"
#include "Mensor/Graf/Drvr/Layout/TextRepeats.h"
#include "Mensor/Graf/Drvr/Notation/MeasureNumbers.h"
#include "Mensor/Graf/Drvr/Notation/RepeatItemsDraw.h"

#include <algorithm>

namespace {

constexpr uint16_t kScoreList = 0;
constexpr uint16_t kPartPageList = static_cast<uint16_t>(-8);
constexpr int kRightJustified = 1;

// Any staff of the list with music in the measure (special staves aside).
bool AnyStaffHasMusic(const IULIST& staves, int16_t measure) {
    // The list ends at the first slot whose inst is 0. An empty list gives false, so the measure
    // then counts as empty.
    for (int slot = 0; slot < staves.GetSize() && staves[slot].inst != 0; ++slot)
        if (!staves[slot].IsSpecialStaff() && GetFrameLayerMask(staves[slot].inst, measure, 0) != 0)
            return true;
    return false;
}

// Whether a text repeat of the measure is right-justified (right) or one is not (!right).
bool HasTextRepeatJustified(int16_t measure, bool right) {
    const auto m = static_cast<uint16_t>(measure);
    for (int16_t i = 0; i < TextRepeatAssign::Count(m); ++i) {
        const TextRepeatAssign assign(m, i);
        if ((TextRepeatDef(assign.repnum()).GetJustification() == kRightJustified) == right)
            return true;
    }
    return false;
}

// A key or time signature would be drawn at the measure.
bool SignatureChanges(const MSPEC& before, const MSPEC& at) {
    // A display setting of 1 counts even when the signature itself stays the same, and only the
    // later measure's setting is looked at.
    return at.key != before.key || at.GetTimeSig().Differs(before.GetTimeSig()) ||
           at.GetDisplayTimeSig().Differs(before.GetDisplayTimeSig()) || at.GetKeySigDisplay() == 1 ||
           at.GetTimeSigDisplay() == 1;
}

} // namespace

// Only the next measure is tested for music; the caller must already know that measure itself is
// empty.
bool MultimeasureRestContinues(int16_t measure, uint16_t list) {
    const MSPEC spec(measure);
    const auto next = static_cast<int16_t>(measure + 1);
    if (spec.meflag & MeasureFlag::BackwardRepeat)
        return false;
    // A right-justified text repeat stands at the end of this measure, so the rest must stop here.
    // On the next measure the same kind does not keep that measure out; it ends the rest one step
    // later.
    if ((spec.meflag & MeasureRepeatFlag::TextRepeats) && HasTextRepeatJustified(measure, true))
        return false;
    const MSPEC after(next);
    if (after.number == 0 || (after.meflag & MeasureFlag::ForwardRepeat))
        return false;
    if ((after.meflag & MeasureRepeatFlag::TextRepeats) && HasTextRepeatJustified(next, false))
        return false;
    const IULIST staves(list);
    const int16_t lastStaff = staves.GetBottomStaff();
    const MeasNumbRegionReader regions(next);
    MeasNumbRegion region;
    for (int i = 0; regions.GetRegion(i, region); ++i)
        if (BreaksMultimeasureRest(region, staves, lastStaff, next, after))
            return false;
    if (SignatureChanges(spec, after))
        return false;
    // The flag alone does not break the rest; the start record of the ending must exist too.
    if ((after.meflag & MeasureRepeatFlag::Ending) && RepeatEndingStart::Exists(static_cast<uint16_t>(next)))
        return false;
    return !AnyStaffHasMusic(staves, next);
}

bool CreateMultimeasureRests(int mode, int16_t first, int16_t last) {
    const uint16_t list = mode == 1 ? kPartPageList : kScoreList;
    const auto count = static_cast<int16_t>(MSPEC::CountMeasures());
    if (first == 1 && GetPickupValue(1) > 0)
        first = 2;
    first = std::min(first, count);
    last = std::min(last, count);
    int16_t deletedFirst = -1, deletedLast = -1;
    bool changed = DeleteMultimeasureRests(first, last, deletedFirst, deletedLast);
    // A document without measures clamps first to 0 and leaves here.
    if (first < 1 || !MSPEC::MeasureExists(first))
        return changed;
    const IULIST staves(list);
    const MultimeasureRest defaults = MultimeasureRest::DocumentDefaults();
    for (int16_t i = first; i <= last;) {
        if (AnyStaffHasMusic(staves, i)) {
            ++i;
            continue;
        }
        const int16_t start = i;
        // With measures 3 to 6 empty and music in 7, i runs from 3 to 6, stop becomes 7 and the
        // rest covers 7 - 3 = 4 measures.
        while (i + 1 <= last && MultimeasureRestContinues(i, list))
            ++i;
        const auto stop = static_cast<int16_t>(i + 1);
        if (stop - start >= defaults.startNumbering) {
            MultimeasureRest rest = defaults;
            rest.stopBefore = stop;
            // Save stands before the || so that it runs even when changed is already true.
            changed = rest.Save(start) || changed;
        }
        // The measure at stop gets the music test again, because the run may have ended at a
        // signature or repeat: empty measures 3 to 8 with a key change at 6 give the runs 3 to 5
        // and 6 to 8.
        i = stop;
    }
    return changed;
}
