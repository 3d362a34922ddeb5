// Every mass edit is one undo step: random region edits (copy, move, clear, delete, mirror, rebeam, transpose,
// rebar, add, remove and insert measures) on a score with linked parts, each undone and redone, every store compared
// with its state before and after; a mass edit that runs out of memory part way leaves the document as it was.
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/Measures/AddMeasures.h"
#include "Platform/Win32/Heap.h"
#include "Scv/Edits/RegionEdits.h"
#include "Scv/Edits/RegionNoteChanges.h"
#include "Scv/MeasureEdits/InsertDeleteMeasures.h"
#include "Scv/MeasureEdits/Rebarring.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

// Checks that whatever a mass edit does can be taken back as one step, by comparing text dumps of
// the document. RandomEdit draws a region and applies one of eleven kinds of edit inside
// RunMassEdit; the test then undoes and redoes it and compares the dump each time. The second test
// makes an allocation fail during an edit and expects the dump from before it. The score is not
// rebuilt between the edits of a test, so each one works on what the last one left.
constexpr int32_t kMassEditCaption = 4100;
constexpr int16_t kStaves = 3;

class MassEditUndoTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder builder;
        builder.Measures(6).Staff(1).Staff(2).Staff(3).Parts(2);
        // Each measure is filled by a half note tied to a quarter of the same pitch and two
        // eighths. Pitches follow the measure and the staff, so misplaced music changes the dump.
        for (int16_t staff = 1; staff <= kStaves; ++staff)
            for (int16_t m = 1; m <= 6; ++m)
                builder.Layer(staff, m, 0,
                              {WithNoteFlags(Note(HALF, {static_cast<int16_t>(16 * m)}), NoteFlag::TiedNext),
                               WithNoteFlags(Note(QUARTER, {static_cast<int16_t>(16 * m)}), NoteFlag::TiedPrevious),
                               Note(EIGHTH, {static_cast<int16_t>(16 * staff)}), Note(EIGHTH, {32})});
    }

    SCVREGION RandomRegion() {
        // Counted anew for each region, because some kinds of edit add or remove measures.
        const int measures = MSPEC::CountMeasures();
        std::uniform_int_distribution<int> measure(1, measures), slot(1, kStaves), position(0, 3);
        int a = measure(random), b = measure(random), s = slot(random), t = slot(random);
        SCVREGION region{};
        region.start = {kScoreIUList, static_cast<int16_t>(std::min(s, t)), static_cast<int16_t>(std::min(a, b)),
                        position(random) * QUARTER};
        // One draw in four takes the end of the measure. Otherwise a second draw picks a quarter
        // and the region ends on its last unit: a draw of 1 gives 2 * QUARTER - 1.
        region.end = {kScoreIUList, static_cast<int16_t>(std::max(s, t)), static_cast<int16_t>(std::max(a, b)),
                      position(random) == 0 ? kEndOfMeasure : (position(random) + 1) * QUARTER - 1};
        // Staves and measures are put in order above, but in a single measure the end can still
        // come before the start, as with 3 * QUARTER and QUARTER - 1. Such a region runs to the
        // end of the measure instead.
        if (region.start.meas == region.end.meas && region.end.duraPos < region.start.duraPos)
            region.end.duraPos = kEndOfMeasure;
        return region;
    }

    // The edit of the kind on a random region.
    void RandomEdit(int kind) {
        const SCVREGION region = RandomRegion();
        const int16_t toLayer[kLayerCount] = {1, 2, 3, 0};
        const uint8_t firstLayer[kLayerCount] = {1, 0, 0, 0};
        switch (kind) {
        case 0:
            MoveCopyLayers(region, toLayer, firstLayer, false, false);
            break;
        case 1:
            MoveCopyLayers(region, toLayer, firstLayer, false, true);
            break;
        case 2:
            ClearRegionEntries(region, false, false, false);
            break;
        case 3:
            ClearRegionEntries(region, false, true, false);
            break;
        case 4: {
            SCVREGION source = region;
            // Only the region's first measure is mirrored, into the last measure of the score.
            // Unmirroring follows within the same edit, so both must be undone together.
            source.end.meas = source.start.meas;
            CreateMirrorFrames(source,
                               {kScoreIUList, region.start.iuSlot, static_cast<int16_t>(MSPEC::CountMeasures()), 0},
                               nullptr, 0);
            UnmirrorRegion(region);
            break;
        }
        case 5: {
            RebeamOptions beats;
            beats.beats = true;
            RebeamRegion(region, beats, 0);
            break;
        }
        case 6: {
            NoteChangeOptions up;
            up.interval = 0x0102;
            ApplyNoteChanges(region, up, 0);
            break;
        }
        case 7: {
            TimeSig ts;
            ts.Set(3, QUARTER, false, false);
            // The new time signature is saved in each measure from the region's start to the end
            // of the score before rebarring, so that the music there no longer fits its measures.
            for (int16_t m = region.start.meas; m <= MSPEC::CountMeasures(); ++m) {
                MSPEC spec(m);
                spec.SetTimeSig(ts);
                spec.Save();
            }
            SCVREGION rebar = region;
            RebarSwitches switches;
            switches.regroupNotes = true;
            RebarRegion(rebar, 0, switches);
            break;
        }
        case 8:
            AddMeasures(1, false, 0);
            break;
        // Removal is left out when the region covers the whole score: with 6 measures, a region of
        // 5 is removed and one of 6 is not.
        case 9:
            // The score keeps a measure for the regions that follow.
            if (region.end.meas - region.start.meas + 1 < MSPEC::CountMeasures())
                RemoveMeasures(region, nullptr, false);
            break;
        default:
            InsertMeasures(2, region.start.meas, false);
            break;
        }
    }

    // The seed is fixed, so a failing edit number comes up again with the same region and kind.
    std::mt19937 random{43};
};

TEST_F(MassEditUndoTest, RandomRegionEditsAreEachOneUndoStepInTheScoreAndItsParts) {
    constexpr int kKinds = 11, kEdits = 44;
    for (int n = 0; n < kEdits; ++n) {
        // The first eleven edits go through each kind once; the other 33 are drawn at random.
        const int kind = n < kKinds ? n : std::uniform_int_distribution<int>(0, kKinds - 1)(random);
        SCOPED_TRACE("edit " + std::to_string(n) + " of kind " + std::to_string(kind));
        const std::string before = ScoreBuilder::Dump();
        ASSERT_TRUE(RunMassEdit(kMassEditCaption, [&] { RandomEdit(kind); }));
        const std::string after = ScoreBuilder::Dump();
        ASSERT_TRUE(UndoToStep(0));
        ASSERT_EQ(ScoreBuilder::Dump(), before);
        // Besides being checked, the redo leaves the edit in place, so the next round starts from
        // the changed score.
        ASSERT_TRUE(RedoToStep(0));
        ASSERT_EQ(ScoreBuilder::Dump(), after);
    }
}

TEST_F(MassEditUndoTest, AMassEditThatRunsOutOfMemoryPartWayLeavesTheDocumentAsItWas) {
    const SCVREGION all = {{kScoreIUList, 1, 1, QUARTER}, {kScoreIUList, kStaves, 6, kEndOfMeasure}};
    const int16_t toLayer[kLayerCount] = {1, 2, 3, 0};
    const uint8_t firstLayer[kLayerCount] = {1, 0, 0, 0};
    int failed = 0;
    // The allocation that fails comes later each time, so the edit is broken off at different
    // depths; with a large count it may finish first.
    for (int skip : {0, 3, 20, 60, 150, 400, 1000}) {
        SCOPED_TRACE("failing after " + std::to_string(skip) + " allocations");
        const std::string before = ScoreBuilder::Dump();
        HeapFailAllocationsAfter(skip, 1);
        const bool done = RunMassEdit(kMassEditCaption, [&] {
            MoveCopyLayers(all, toLayer, firstLayer, false, false);
            ClearRegionEntries(all, false, false, false);
        });
        // Failing is turned off before anything else, since the dump and the undo below allocate
        // memory too.
        HeapFailAllocationsAfter(0, 0);
        if (!done) {
            ++failed;
            EXPECT_EQ(ScoreBuilder::Dump(), before);
        } else {
            // A finished edit is undone so that the next round starts from the same score, as it
            // does after a failed one.
            ASSERT_TRUE(UndoToStep(0));
        }
    }
    // At least three of the seven rounds must fail, or the comparison above would hardly have been
    // put to use.
    EXPECT_GT(failed, 2) << "the failures came part way through";
}

} // namespace
