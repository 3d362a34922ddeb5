/*
 * Inserts, removes and clears measures, and moves everything tied to measure numbers along with
 * them. InsertMeasures adds the records, shifts the contents upward and has InitNewMeasures
 * prepare the gap; RemoveMeasures clears the region, shifts the later contents down and rebars if
 * measures were cut partway. Both work with the score current through ScoreScope, then visit the
 * parts to shift staff styles, multimeasure rests and system locks. The order matters: contents
 * move before the parts are adjusted, and the layout comes after both. A MassEditState, where one
 * is given, lets the user stop between measures, which comes back as false.
 */
#include "Scv/MeasureEdits/InsertDeleteMeasures.h"

#include "Mensor/Edit/Entr/FrameDelete.h"
#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/ClefDef.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricShapeUpdater.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureFloats.h"
#include "Mensor/Graf/Drvr/Layout/Measures/TextRepeats.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ClefDefs.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeyInEffect.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Staves/BeatStaff.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Graf/Drvr/Notation/Measures/AddMeasures.h"
#include "Mensor/Play/MeasureEvents.h"
#include "Scv/Edits/MassEditShapes.h"
#include "Scv/Edits/MassEditState.h"
#include "Scv/Edits/MidiToolFunctions.h"
#include "Scv/Edits/RegionEdits.h"
#include "Scv/Edits/RegionTieCuts.h"
#include "Scv/MeasureEdits/MassEditMeasures.h"
#include "Scv/MeasureEdits/MeasureShifts.h"
#include "Scv/MeasureEdits/Rebarring.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int16_t kStopFlags = StopFlag::Click | StopFlag::Escape;
// What a new measure keeps of the flag words of the measure it is made from.
constexpr uint16_t kNewMeasureAuxBits = 0x0ACF;
constexpr uint16_t kNewMeasureKeptFlag = MeasureFlag::NotCounted;
constexpr uint16_t kPlainBarline = 0x0010;

// The score current for the scope's length, the part before current again on every way out.
class ScoreScope {
public:
    ScoreScope() : entered(GetCurrentPartId()) { SetCurrentPart(0, false); }
    ~ScoreScope() { SetCurrentPart(entered, false); }
    ScoreScope(const ScoreScope&) = delete;
    ScoreScope& operator=(const ScoreScope&) = delete;
    uint16_t Entered() const { return entered; }

private:
    uint16_t entered;
};

// Without a report there is nothing to show and no way to stop, so the answer is to go on.
bool Step(MassEditState* report, int16_t measure) {
    return !report || report->Step(kStopFlags, 1, measure, 0, -1);
}

// Every staff slot of the score's list over whole measures first .. last.
SCVREGION WholeMeasures(int16_t first, int16_t last) {
    ScvRegion region;
    region.SetFullDocument(kScoreIUList, false);
    region.region.start.meas = first;
    region.region.start.duraPos = 0;
    region.region.end.meas = last;
    region.region.end.duraPos = kEndOfMeasure;
    return region.region;
}

// The frames, frame holders, expressions and staff items of every staff in the measure, the beat staff's too.
void EmptyMeasureOfEveryStaff(int16_t measure) {
    const SCVREGION whole = WholeMeasures(measure, measure);
    ClearRegionExpressions(whole, nullptr);
    auto empty = [&](int16_t staff) {
        ClearStaffMeasureItems(measure, whole, staff);
        GFHOLD holder;
        // A staff without a frame holder in this measure has no frames to delete, and its staff
        // items are already gone.
        if (!holder.Load(staff, measure))
            return;
        for (int layer = 0; layer < kLayerCount; ++layer)
            DeleteLayerFrame(staff, measure, layer);
        // The holder is loaded again because the copy from before the loop may not match what the
        // frame deletions left; if the record is gone, there is nothing more to delete.
        if (holder.Load(staff, measure))
            DeleteFrameHolder(staff, measure, holder);
    };
    // The staff list has no count here: the walk ends at the first slot that gives staff 0.
    // Placeholder slots are stepped over, as they do not end the list.
    for (int slot = 1;; ++slot) {
        const int16_t staff = SlotToInst(kFirstSpecialIUList, slot, -1);
        if (staff == 0)
            break;
        if (staff != kPlaceholderStaff)
            empty(staff);
    }
    // The beat staff is emptied by its own call instead of relying on the list to hold it.
    empty(kBeatStaff);
}

// The staves' contents of one measure go to another, the beat staff's frames too.
void MoveStaffMeasure(int16_t from, int16_t to) {
    MoveMeasureContents(from, to);
    MoveGFHOLD(kBeatStaff, from, kBeatStaff, to);
}

// Whether the region holds the whole of the measure.
bool HoldsWholeMeasure(const SCVREGION& region, int16_t measure) {
    // A measure between the region's first and last counts from 0 to kEndOfMeasure and so passes.
    // A region from the middle of measure 3 to the end of measure 5 holds 4 and 5 whole, but not
    // 3.
    const int32_t from = measure == region.start.meas ? region.start.duraPos : 0;
    const int32_t to = measure == region.end.meas ? region.end.duraPos : kEndOfMeasure;
    return from <= GetMeasureStartPos(measure) && to == kEndOfMeasure;
}

SCVREGION LimitToMeasure(const SCVREGION& region, int16_t measure) {
    ScvRegion part;
    ScvRegion(region).ClipToMeasure(part, measure);
    return part.region;
}

// The layout after the measures changed, in the current part: a moved system lock reflows everything; otherwise the
// layout is brought up to date from the page, with the edit's own options while the automatic update is off. With
// it on, the user's options stand in for the update that the drawing of an outdated page would make: this program's
// page drawing makes it only inside an edit.
void UpdateLayoutAfterMeasureEdit(bool locksChanged, int16_t page, bool reflowMeasures) {
    if (locksChanged)
        ReflowLayout();
    else
        UpdateLayout(!GetLayoutRecalcOptions().recalcAuto, page, kToLastPage, reflowMeasures, true);
}

// The systems after the one holding the last measure go and that system ends with it; so do the pages after the
// last measure's page, with their page texts.
void TidyScoreEnd() {
    const auto last = static_cast<int16_t>(MSPEC::CountMeasures());
    if (last <= 0)
        return;
    const int16_t system = StaffSystemSpec::FindSystemOfMeasure(last);
    if (system > 0) {
        // StepNext moves later on before each deletion, so the system that holds the last measure
        // is itself kept.
        for (int16_t later = system; StaffSystemSpec::StepNext(later);)
            StaffSystemSpec::Delete(later);
        StaffSystemSpec spec;
        // mend is one past the last measure: with 20 measures left it has to be 21. The record is
        // saved only if that changes it.
        if (spec.Load(system) && spec.mend != last + 1) {
            spec.mend = static_cast<int16_t>(last + 1);
            spec.Save(system);
        }
    }
    const int16_t page = PageSpec::FindPageOfMeasure(last);
    // Pages go from the highest number down to the one after the last measure's page. Page 1 stays
    // even if the measure is found on no page.
    for (int p = PageSpec::CountPages(); p > std::max<int>(page, 1); --p) {
        PageSpec::Delete(static_cast<int16_t>(p));
        DropOrphanedPageTexts(static_cast<int16_t>(p));
    }
}

// The measure records and the group ranges of InsertMeasuresAt; the staff styles reaching the end take the new
// measures in when asked.
void InsertMeasureRecords(int16_t count, int16_t before, bool extendStyles) {
    InsertMeasureSpecs(count, true, before);
    ShiftGroupRanges(before, true, count);
    if (extendStyles)
        ExtendStaffStylesForAppend(count);
}

} // namespace

void InsertMeasuresAt(int16_t count, int16_t before) {
    // Staff styles that reach the end are extended on this path wherever the measures go in,
    // unlike in InsertMeasures, which asks for it only at the end.
    if (count > 0)
        InsertMeasureRecords(count, before, true);
}

void InsertMeasuresAfter(int16_t count, int16_t measure) {
    // After measure 7 means before measure 8. Zero or less is passed on as 0, which
    // AppendMeasuresUpTo uses to add at the end.
    InsertMeasuresAt(count, measure <= 0 ? int16_t{0} : static_cast<int16_t>(measure + 1));
}

void AppendMeasuresUpTo(int16_t total) {
    const int count = MSPEC::CountMeasures();
    // With 30 measures, a total of 32 adds two; a total of 30 or less changes nothing, and no
    // measures are removed.
    if (total > count)
        InsertMeasuresAfter(static_cast<int16_t>(total - count), 0);
}

// Makes the gap first and fills it second: records are added, the contents from before on move up
// by count, and the measures left in between are initialized. A count of zero or less is a success
// with nothing done.
bool InsertMeasures(int16_t count, int16_t before, bool updateLayout) {
    if (count <= 0)
        return true;
    const ScoreScope score;
    const auto last = static_cast<int16_t>(MSPEC::CountMeasures());
    // A position outside the document means the end. before is then last + 1, the loop that moves
    // contents has nothing to do, and the staff styles are extended.
    if (before <= 0 || before > last)
        before = static_cast<int16_t>(last + 1);
    MassEditState report;
    report.Begin(nullptr, std::max(last - before + 1, 1));
    // Assignments that reach the old end move on with the insertion below; only an insertion at the end takes the
    // new measures into them.
    InsertMeasureRecords(count, before, before > last);
    bool finished = true;
    // The move runs from the end backward so that no measure lands on one that still has to move.
    // Inserting 2 before measure 4 of 10 moves 10 to 12, then 9 to 11, and so on to 4 to 6, which
    // leaves 4 and 5 for the new measures.
    for (int16_t m = last; m >= before && finished; --m) {
        finished = report.Step(kStopFlags, 1, m, 0, -1);
        if (finished) {
            MoveMeasureItems(m, static_cast<int16_t>(m + count));
            MoveStaffMeasure(m, static_cast<int16_t>(m + count));
        }
    }
    const auto end = static_cast<int16_t>(before + count - 1);
    // After a stop, the short circuit skips the initialization, and the adjustment of the parts,
    // lyrics and targets below is skipped with it.
    finished = finished && InitNewMeasures(WholeMeasures(before, end), true, &report);
    if (finished) {
        RebuildBeatStaff(before, end);
        ForEachPart([&](uint16_t) {
            // The page is looked up before the shifts below change this part's rests and locks. A
            // result of 0 is raised to 1.
            const auto page = std::max<int16_t>(PageSpec::FindPageOfMeasure(before), 1);
            ShiftStaffStylesForInsertion(before, count);
            const bool restsChanged = ShiftMultimeasureRestsForInsertion(count, before);
            const bool locksChanged = ShiftFreezeMeasuresForInsertion(before, count);
            if (updateLayout)
                UpdateLayoutAfterMeasureEdit(locksChanged, page, restsChanged);
            return true;
        });
        UpdateLyricsAfterEdit();
        RenumberTargetsAfterInsert(before, count);
    }
    report.End(finished);
    NotifyScoreManagerOfChange();
    return finished;
}

// Gives the region's measures the properties of the measure in front of them, without its breaks
// and repeats, and then clears what they hold. With keepEntries false the entries are cleared as
// well.
bool InitNewMeasures(const SCVREGION& region, bool keepEntries, MassEditState* report) {
    const int16_t first = region.start.meas, last = region.end.meas;
    int16_t source = static_cast<int16_t>(first - 1);
    // At the start of the score there is no measure in front, so the first one serves as its own
    // pattern. If that does not exist either, source is 0 and the defaults are used.
    if (source < 1 || !MSPEC::MeasureExists(source))
        source = MSPEC::MeasureExists(first) ? first : 0;
    MSPEC made;
    if (source == 0 || !made.Load(source))
        made.ResetToDefaults();
    // made is a copy, so taking flags away here does not touch the measure in front. Of meflag
    // only the NotCounted bit survives, joined by the plain barline: a special barline on the
    // source is not repeated in each new measure.
    made.auxflag &= kNewMeasureAuxBits;
    made.newflag &= static_cast<uint16_t>(~MeasureNewFlag::NewPage);
    made.SetMeasureFlag8(false);
    made.SetBackwardRepeat(false);
    made.meflag = static_cast<uint16_t>((made.meflag & kNewMeasureKeptFlag) | kPlainBarline);
    for (int16_t m = first; m <= last; ++m) {
        MSPEC spec;
        if (!spec.Load(m))
            continue;
        // This happens only if the first measure is its own pattern. It then takes the reduced
        // data as a whole, through the base part of the record, instead of going through CopyFrom.
        if (m == source)
            static_cast<MSPECDATA&>(spec) = made;
        else
            spec.CopyFrom(made);
        spec.Save(m);
    }
    // The new key and time have to be saved by now, since the seeding reads them back from the
    // measure records.
    SeedFloatsForNewMeasures(first, last);
    for (int16_t m = first; m <= last; ++m) {
        if (!Step(report, m))
            return false;
        ClearMeasureRecords(m, false, true);
        const SCVREGION part = LimitToMeasure(region, m);
        ClearRegionMeasureItems(part, false, true);
        ClearRegionEntries(part, false, !keepEntries, true);
    }
    return true;
}

// Gives staves with their own key or time signature a record in each new measure. Such a staff
// takes over the record of the measure before; as the measures are visited in ascending order, a
// record made for the first is then found by the second.
void SeedFloatsForNewMeasures(int16_t first, int16_t last) {
    const IULIST staves(kScoreIUList);
    for (int16_t m = first; m <= last; ++m) {
        MSPEC spec;
        if (!spec.Load(m))
            return;
        for (int i = 0; i < staves.GetSize() && staves[i].inst != 0; ++i) {
            const int16_t staff = staves[i].inst;
            const StaffSpec staffSpec(staff, MeasPoint{m, 0});
            const uint16_t own = staffSpec.instflag & (IndependentFlag::Key | IndependentFlag::Time);
            if (own == 0)
                continue;
            FLOATS before;
            if (before.Load(staff, static_cast<int16_t>(m - 1))) {
                before.Save(staff, m);
                continue;
            }
            // With no earlier record, as in front of measure 1, the staff starts from the
            // measure's own key and time. Just the kinds that the staff keeps independently are
            // filled in and flagged.
            FLOATS seeded;
            if (own & IndependentFlag::Key) {
                seeded.key = spec.key;
                seeded.flag |= FloatsFlag::OwnKey;
            }
            if (own & IndependentFlag::Time) {
                seeded.SetTimeSig(spec.GetTimeSig());
                seeded.flag |= FloatsFlag::OwnTime;
            }
            seeded.Save(staff, m);
        }
    }
}

// Clears the region, closes the gap and repairs what refers to measure numbers. Measures covered
// completely disappear; those covered in part keep their remaining music and are rebarred. False
// means that the region was refused, or that the work was stopped or the rebarring failed, in
// which case earlier steps have already been carried out.
bool RemoveMeasures(const SCVREGION& region, MassEditState* report, bool updateLayout) {
    const auto oldCount = static_cast<int16_t>(MSPEC::CountMeasures());
    if (IsMensorRegionEmpty(region) || !ScvRegion(region).IsValid() || region.start.meas < 1 ||
        region.start.meas > oldCount || region.end.meas < region.start.meas)
        return false;
    const ScoreScope score;
    // A region made in a linked part names the part's staff slots: the score's own name the same staves.
    SCVREGION r = ConvertRegionToCurrentPart(region, static_cast<int16_t>(score.Entered()));
    if (IsMensorRegionEmpty(r))
        return false;
    r.end.meas = std::min(r.end.meas, oldCount);
    // Ties over the edges are cut while the entries on both sides still exist.
    BreakTiesAtRegionEdges(r);
    // h is the number of measures that disappear. It starts as all those touched and is reduced
    // below for an edge that is only partly covered.
    int16_t h = static_cast<int16_t>(r.end.meas - r.start.meas + 1);
    int16_t lowestWhole = 0, wholeCount = 0;
    bool partial = false;
    // Going downward leaves the smallest whole measure in lowestWhole when the loop ends.
    for (int16_t i = r.end.meas; i >= r.start.meas; --i) {
        if (!Step(report, i))
            return false;
        const SCVREGION part = LimitToMeasure(r, i);
        ClearRegionMeasureItems(part, false, true);
        ClearRegionEntries(part, false, true, true);
        if (HoldsWholeMeasure(r, i)) {
            EmptyMeasureOfEveryStaff(i);
            ClearMeasureRecords(i, true, true);
            lowestWhole = i;
            ++wholeCount;
        } else {
            partial = true;
        }
    }
    int16_t m = r.start.meas;
    int16_t moveFrom = static_cast<int16_t>(r.end.meas + 1);
    if (partial) {
        // From the middle of 3 to the middle of 5, h goes from 3 to 1, m becomes 4 and moveFrom
        // becomes 5, so the rest of measure 5 moves into 4. If the region lies inside a single
        // measure, h drops to 0 and nothing moves.
        if (r.start.duraPos > GetMeasureStartPos(r.start.meas)) {
            --h;
            ++m;
        }
        if (h > 0 && r.end.duraPos != kEndOfMeasure) {
            --h;
            moveFrom = r.end.meas;
        }
    }
    // Before the moves: a shape hanging on cleared music would point at nothing or at the measures moved in.
    FitSmartShapesToRemoval(r, m, static_cast<int16_t>(m + h));
    if (h > 0) {
        int16_t to = m;
        // Moving upward through the numbers is right here because each target lies below its
        // source and has already been emptied or moved. With 10 measures, m 4 and h 2, measure 6
        // goes to 4 and so on until 10 goes to 8.
        for (int16_t from = moveFrom; from <= oldCount; ++from, ++to) {
            if (!Step(report, from))
                return false;
            MoveMeasureItems(from, to);
            MoveStaffMeasure(from, to);
        }
        // What the moves left behind at the old end.
        for (int16_t k = to; k < to + h && k <= oldCount; ++k) {
            EmptyMeasureOfEveryStaff(k);
            ClearMeasureRecords(k, false, true);
        }
    }
    if (partial) {
        // A measure that lost part of its music is too short, so rebarring begins at the region's
        // first measure and runs to the end of the score, after the later measures have moved into
        // place.
        SCVREGION rebar = WholeMeasures(r.start.meas, static_cast<int16_t>(MSPEC::CountMeasures()));
        RebarSwitches switches;
        switches.rebeamAfter = true;
        switches.fillEmptyInRegion = true;
        switches.keepClefs = true;
        switches.wholeRests = true;
        switches.keepBeatObjects = true;
        if (!RebarRegion(rebar, 0, switches))
            return false;
    }
    ForEachPart([&](uint16_t) {
        ShiftStaffStylesForDeletion(r, m, h, partial);
        bool locksChanged = false;
        if (h > 0) {
            ShiftMultimeasureRestsForDeletion(m, h);
            locksChanged = ShiftFreezeMeasuresForDeletion(m, h);
        }
        if (updateLayout)
            UpdateLayoutAfterMeasureEdit(locksChanged, 1, false);
        return true;
    });
    // Group ranges and numbered targets follow whole measures, so an edit that empties just part
    // of a measure leaves them as they are.
    if (wholeCount > 0) {
        ShiftGroupRanges(lowestWhole, false, wholeCount);
        RenumberTargetsAfterDelete(lowestWhole, wholeCount);
    }
    TidyScoreEnd();
    return true;
}

bool MeasureToolInsert(int16_t before, int16_t count, bool updateLayout) {
    // The two numbers change places here: InsertMeasures takes the count first.
    return InsertMeasures(count, before, updateLayout);
}

bool MeasureToolDelete(const SCVREGION& region) {
    // No report is passed, so the clearing and moving run without a chance to stop, and the layout
    // is updated in each part.
    return RemoveMeasures(region, nullptr, true);
}

bool DeleteMeasuresInRegion(const SCVREGION& region) {
    // The layout is not updated here, so a caller that needs it current has to see to that
    // afterward.
    return RemoveMeasures(region, nullptr, false);
}

bool DeleteMeasures(const SCVREGION& region) {
    const int measures = region.end.meas - region.start.meas + 1;
    MassEditState report;
    // The total allows for clearing the region and moving the measures behind it, with some to
    // spare. Deleting 5 to 8 of 40 measures gives 32 + 8 = 40, while the two loops take 4 + 32 =
    // 36 steps. At the end of a score it stays at least 1.
    report.Begin(nullptr, std::max(MSPEC::CountMeasures() - region.end.meas + 2 * measures, 1));
    const bool removed = RemoveMeasures(region, &report, true);
    NotifyScoreManagerOfChange();
    report.End(removed);
    return removed;
}

// Empties the region's measures without removing them, so the numbers of all others stay the same
// and no contents move. A stop between measures gives false, and the measures already done stay
// cleared.
bool ClearMeasures(const SCVREGION& region, bool keepEntries, bool clearRangeItems) {
    const auto count = static_cast<int16_t>(MSPEC::CountMeasures());
    SCVREGION r = region;
    r.end.meas = std::min(r.end.meas, count);
    // Nothing to clear counts as success, also when limiting the end to the document has left the
    // region empty.
    if (IsMensorRegionEmpty(r) || !IsValidEditRegion(r))
        return true;
    MassEditState report;
    report.Begin(nullptr, r.end.meas - r.start.meas + 1);
    BreakTiesAtRegionEdges(r);
    ClearRegionMeasureItems(r, false, true);
    // Measure records are shared by the staves, so they are cleared only if the region covers all
    // staves over whole measures. A smaller region gives up just the tempo changes within it, and
    // those only when clearRangeItems asks for it.
    const bool wholeStaves = ScvRegion(r).IsFullStaffWholeMeasures();
    bool finished = true;
    for (int16_t m = r.start.meas; m <= r.end.meas && finished; ++m) {
        finished = report.Step(kStopFlags, 1, m, 0, -1);
        if (!finished)
            break;
        if (wholeStaves)
            ClearMeasureRecords(m, false, clearRangeItems);
        else if (clearRangeItems)
            DeleteTempoDefsInRegion(LimitToMeasure(r, m));
        // The region is limited to one measure at a time, so the part of the first or last measure
        // outside the selection keeps its entries.
        ClearRegionEntries(LimitToMeasure(r, m), false, !keepEntries, true);
    }
    report.End(finished);
    return finished;
}
