// Region edits of entries, layers and frames: clearing and deleting entries over a range with the rest rebarred,
// details cleared by kind, ties reconciled across barlines, layers moved and copied, mirrors made and resolved,
// rebeaming by the beats; each inside one undo step.
#include "Scv/Edits/RegionEdits.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "ScoreRegion.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

namespace {

// Runs region edits on a small score and reads the stored music back to see what they did. The
// fixture builds three measures on two staves, and a test adds to or replaces that music before it
// calls an edit. Most results are compared as a rhythm string made afresh from the stored layer,
// so a missing rest, split or tie shows as a text difference. Where nothing may change, or undo
// must restore everything, the whole score is dumped before and after instead.
constexpr int32_t kRegionEditCaption = 4100;

EntrySpec TiedNote(int16_t dura, int16_t tone, uint32_t ties) {
    return WithNoteFlags(Note(dura, {tone}), ties);
}

// One word an entry: its position, n (note) or r (rest), its notated duration, ~ when tied to the next entry and
// ^ when tied from the previous one.
std::string LayerRhythm(int16_t staff, int16_t measure, int layer = 0) {
    // The layer is loaded again on each call, so the string shows what an edit stored. A layer
    // without entries gives an empty string, which the tests use to tell an emptied layer from one
    // filled with rests.
    const TGRAF graph = LoadedLayer(staff, measure, layer);
    std::ostringstream out;
    for (int i = 0; i < graph.GetEntryCount(); ++i) {
        const TENTRY& e = graph.entries[i];
        out << (i ? " " : "") << e.elldur << ":" << (e.IsNote() ? "n" : "r") << e.dura;
        // Only the first note of a chord is examined, so ties on its other notes would not show.
        // IsNote is tested first to keep rests from being read for note flags.
        if (e.IsNote() && (e.notes[0].flags & NoteFlag::TiedPrevious))
            out << "^";
        if (e.IsNote() && (e.notes[0].flags & NoteFlag::TiedNext))
            out << "~";
    }
    return out.str();
}

class RegionEditsTest : public ScoreTest {
protected:
    // Measure 3 of staff 1 and measures 2 and 3 of staff 2 are left without music on purpose:
    // later tests use them as empty sources and destinations. Changing this score changes the
    // expected strings throughout.
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder()
            .Measures(3)
            .Staff(1)
            .Staff(2)
            .Layer(1, 1, 0, {Note(HALF, {0}), Note(HALF, {2})})
            .Layer(1, 2, 0, {Note(QUARTER, {1}), Note(QUARTER, {2}), Note(QUARTER, {3}), Note(QUARTER, {4})})
            .Layer(2, 1, 0, {Note(WHOLE, {-7})});
    }
};

TEST_F(RegionEditsTest, ClearingPartOfAMeasureSplitsAtItsEdgesAndRebarsTheRest) {
    struct Case {
        const char* name;
        bool deleteEntries;
        int32_t from, to;
        const char* expected;
    };
    // Range ends are inclusive, hence the -1. With a quarter of 1024, the middle case clears 1024
    // to 3071: the first half note is cut at 1024 and the second at 3072, and the outer quarters
    // keep the tie marks made by the split.
    const Case cases[] = {
        {"the middle of two half notes: split at both edges, the cleared quarters kept apart at the middle", false,
         QUARTER, QUARTER + HALF - 1, "0:n1024~ 1024:r1024 2048:r1024 3072:n1024^"},
        {"the second half: a half rest", false, HALF, kEndOfMeasure, "0:n2048 2048:r2048"},
        {"deleting the middle leaves the outer pieces unrebarred", true, QUARTER, QUARTER + HALF - 1,
         "0:n1024~ 1024:n1024^"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case has already altered the measure, so the score is rebuilt before each
        // one.
        SetUp();
        // The end of the range comes before its start, and the measure before the staff. Swapping
        // either pair still compiles, since they are all integers.
        ClearEntriesInRange(c.to, c.from, 1, 1, true, c.deleteEntries, false);
        EXPECT_EQ(LayerRhythm(1, 1), c.expected);
        EXPECT_EQ(LayerRhythm(2, 1), "0:n4096") << "another staff stays";
    }
}

TEST_F(RegionEditsTest, ClearingWholeMeasuresOfARegionDeletesTheirFrames) {
    // A measure cleared from 0 to its end is left with no entries at all, not with a whole rest,
    // unlike the partial clearing above, which fills the gap with rests.
    ClearRegionEntries(ScoreRegion(1, 1, 0, 2, 1, kEndOfMeasure), false, false, false);
    EXPECT_EQ(LayerRhythm(1, 1), "");
    EXPECT_EQ(LayerRhythm(2, 1), "");
    EXPECT_EQ(LayerRhythm(1, 2), "0:n1024 1024:n1024 2048:n1024 3072:n1024");
}

TEST_F(RegionEditsTest, TiesAreReconciledWithinAndAcrossBarlines) {
    ScoreBuilder()
        .Layer(1, 1, 0,
               {TiedNote(HALF, 0, NoteFlag::TiedNext), Note(QUARTER, {0}), TiedNote(QUARTER, 5, NoteFlag::TiedNext)})
        .Layer(1, 2, 0, {Note(HALF, {5}), TiedNote(HALF, 3, NoteFlag::TiedNext)})
        .Layer(1, 3, 0, {Note(WHOLE, {4})});
    // Tone 0 finds its partner inside measure 1, and tone 5 finds one at the start of measure 2.
    // Tone 3 meets tone 4 in measure 3, so nothing is tied there, yet the outgoing mark at the end
    // of measure 2 stays.
    ASSERT_TRUE(ReconcileRegionTies(ScoreRegion(1, 1, 0, 1, 3, kEndOfMeasure), nullptr));
    EXPECT_EQ(LayerRhythm(1, 1), "0:n2048~ 2048:n1024^ 3072:n1024~");
    EXPECT_EQ(LayerRhythm(1, 2), "0:n2048^ 2048:n2048~") << "the tie across the barline found its note";
    EXPECT_EQ(LayerRhythm(1, 3), "0:n4096") << "another pitch is not tied from the last measure";
    ScoreBuilder().Layer(1, 2, 0, {TiedNote(HALF, 5, NoteFlag::TiedNext), Note(HALF, {4})});
    // The region is measure 2 alone, but its first note still gains the incoming mark, so the
    // measure before the region counts as well. Inside the measure, tone 5 followed by tone 4
    // loses its outgoing tie.
    ASSERT_TRUE(ReconcileRegionTies(ScoreRegion(1, 2, 0, 1, 2, kEndOfMeasure), nullptr));
    EXPECT_EQ(LayerRhythm(1, 2), "0:n2048^ 2048:n2048")
        << "a tie without its next note goes; the first note is tied from measure 1's last, which ties into it";
}

TEST_F(RegionEditsTest, LayersAreMovedAndCopiedAndTheCheckReportsOnlyMusicOverwritten) {
    const int16_t toSecond[kLayerCount] = {1, 1, 2, 3};
    const uint8_t first[kLayerCount] = {1, 0, 0, 0};
    const SCVREGION measure1 = ScoreRegion(1, 1, 0, 1, 1, kEndOfMeasure);
    // With the fourth argument true the call only reports whether music would be overwritten. The
    // answer turns true once the next line puts a whole note in the destination layer.
    EXPECT_FALSE(MoveCopyLayers(measure1, toSecond, first, true, true)) << "layer 2 is empty";
    ScoreBuilder().Layer(1, 1, 1, {Note(WHOLE, {9})});
    EXPECT_TRUE(MoveCopyLayers(measure1, toSecond, first, true, true));
    const std::string before = ScoreBuilder::Dump();
    MoveCopyLayers(measure1, toSecond, first, true, true);
    EXPECT_EQ(ScoreBuilder::Dump(), before) << "a check changes nothing";

    const SCVREGION measure2 = ScoreRegion(1, 2, 0, 1, 2, kEndOfMeasure);
    // The last argument chooses between copy (false) and move (true). Here the source layer must
    // survive; in the move further down it must end up empty.
    MoveCopyLayers(measure2, toSecond, first, false, false);
    EXPECT_EQ(LayerRhythm(1, 2, 0), "0:n1024 1024:n1024 2048:n1024 3072:n1024");
    EXPECT_EQ(LayerRhythm(1, 2, 1), "0:n1024 1024:n1024 2048:n1024 3072:n1024") << "copied";
    MoveCopyLayers(measure1, toSecond, first, false, true);
    EXPECT_EQ(LayerRhythm(1, 1, 0), "") << "moved away";
    EXPECT_EQ(LayerRhythm(1, 1, 1), "0:n2048 2048:n2048") << "the moved layer took the place of the one there";
}

TEST_F(RegionEditsTest, MusicIsCopiedOntoOtherMeasuresAndStavesReplacingTheirs) {
    // Source and destination overlap: measures 1 and 2 go to 2 and 3. Were measure 1 written
    // before measure 2 had been read, measure 3 would receive the two half notes instead of the
    // four quarters.
    ASSERT_TRUE(CopyRegionMusic(ScoreRegion(1, 1, 0, 2, 2, kEndOfMeasure), {kScoreIUList, 1, 2, 0}));
    EXPECT_EQ(LayerRhythm(1, 2), "0:n2048 2048:n2048") << "measure 1 of staff 1 replaced measure 2";
    EXPECT_EQ(LayerRhythm(1, 3), "0:n1024 1024:n1024 2048:n1024 3072:n1024") << "measure 2 copied before it changed";
    EXPECT_EQ(LayerRhythm(2, 2), "0:n4096");
    EXPECT_EQ(LayerRhythm(2, 3), "") << "an empty source layer empties the destination";
    EXPECT_NE(LoadedLayer(1, 2, 0).entries[0].entnum, LoadedLayer(1, 1, 0).entries[0].entnum) << "new entries";
    // Two measures starting at measure 3 would need a fourth, and the score has three.
    EXPECT_FALSE(CopyRegionMusic(ScoreRegion(1, 1, 0, 1, 2, kEndOfMeasure), {kScoreIUList, 1, 3, 0}))
        << "the destination runs past the last measure";
}

TEST_F(RegionEditsTest, MirroredMeasuresShowTheSourceAndBecomeMusicOfTheirOwn) {
    const SCVREGION source = ScoreRegion(1, 2, 0, 1, 2, kEndOfMeasure);
    // False is not a failure here: the mirror exists right afterwards, as the holder for measure 3
    // shows.
    EXPECT_FALSE(CreateMirrorFrames(source, {kScoreIUList, 1, 3, 0}, nullptr, 0));
    GFHOLD holder(1, 3);
    EXPECT_TRUE(holder.IsMirror());
    UnmirrorRegion(ScoreRegion(1, 3, 0, 1, 3, kEndOfMeasure));
    EXPECT_FALSE(GFHOLD(1, 3).IsMirror());
    EXPECT_EQ(LayerRhythm(1, 3), LayerRhythm(1, 2));
    // Clearing the source, measure 2, proves the separation: a measure 3 that still mirrored it
    // would lose its notes too.
    ClearEntriesInRange(kEndOfMeasure, 0, 2, 1, true, true, false);
    EXPECT_EQ(LayerRhythm(1, 3), "0:n1024 1024:n1024 2048:n1024 3072:n1024") << "the music is its own";
}

TEST_F(RegionEditsTest, DetailsAreClearedByKindAndASharedBitStaysWithTheOtherKind) {
    const int32_t entry = LoadedLayer(1, 1, 0).entries[0].entnum;
    const int16_t dot[5] = {1, 2, 3, 4, 5};
    ASSERT_GE(AppendEntryDetailInci(DetailTag::DotOffset, entry, dot), 0);
    ASSERT_GE(AppendEntryDetailInci(DetailTag::TieAlterStart, entry, dot), 0);
    {
        TGRAF graph = LoadedLayer(1, 1, 0);
        // Dot offsets and tie alterations share this one entry flag. It may be cleared only when
        // neither kind of detail is left, so the flag outlives the first clearing and goes with
        // the second.
        graph.entries[0].ef |= EntryFlag::DotsOrTies;
        graph.SaveFrame(1, 1, 0, nullptr, 0, false, false, 1);
    }
    EntryDetailKind kinds[2] = {EntryDetailKinds[kKindDotOffsets], {}};
    ClearEntryDetailsByKinds(ScoreRegion(1, 1, 0, 1, 1, kEndOfMeasure), kinds);
    EXPECT_FALSE(EntryDetailInciExists(DetailTag::DotOffset, entry, 0));
    EXPECT_TRUE(EntryDetailInciExists(DetailTag::TieAlterStart, entry, 0));
    EXPECT_TRUE(LoadedLayer(1, 1, 0).entries[0].ef & EntryFlag::DotsOrTies);
    kinds[0] = EntryDetailKinds[kKindTieAlterations];
    ClearEntryDetailsByKinds(ScoreRegion(1, 1, 0, 1, 1, kEndOfMeasure), kinds);
    EXPECT_FALSE(EntryDetailInciExists(DetailTag::TieAlterStart, entry, 0));
    EXPECT_FALSE(LoadedLayer(1, 1, 0).entries[0].ef & EntryFlag::DotsOrTies);
}

// Four eighths of common time share one beam only with the beaming option; grace notes (before the first beat or
// the third) take no part in the count.
TEST_F(RegionEditsTest, FourEighthsShareABeamOnlyWithTheBeamingOption) {
    const EntrySpec eighth = Note(EIGHTH, {0}), grace = Note(EIGHTH, {2}, EntryFlag::Grace);
    struct Case {
        const char* name;
        int16_t option;
        std::vector<int> graces; // indexes among the eight eighths before which a grace note stands
        bool joined;
    };
    const Case cases[] = {{"without the option", 0, {}, false},
                          {"with it", kBeamFourEighths, {}, true},
                          {"a grace note first", kBeamFourEighths, {0}, true},
                          {"a grace note on the third beat", kBeamFourEighths, {4}, true},
                          {"both, without the option", 0, {0, 4}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<EntrySpec> entries;
        std::vector<int> real;
        for (int k = 0; k < 8; ++k) {
            if (std::find(c.graces.begin(), c.graces.end(), k) != c.graces.end())
                entries.push_back(grace);
            // Graces shift the later entries, so the position of each real eighth is recorded.
            // With graces before 0 and 4, eighth 0 stands at index 1 and eighth 4 at index 6.
            real.push_back(static_cast<int>(entries.size()));
            entries.push_back(eighth);
        }
        TGRAF graph = MakeGraph(entries);
        // The option is set for each case, zero included, so that a value from the case before
        // does not carry over.
        GetDocOptions().beamFlags = c.option;
        TimeSig common;
        RebeamFrameByTimeSig(graph, common, 0, kEndOfMeasure, true, false);
        // Eighths 2, 4 and 6 begin beats two, three and four. Joining removes the breaks at 2 and
        // 6, while the one at 4 remains in all the cases.
        const auto breaks = [&](int k) { return (graph.entries[real[static_cast<size_t>(k)]].ef & kBeamBreak) != 0; };
        EXPECT_EQ(!breaks(2), c.joined) << "beats 1-2";
        EXPECT_EQ(!breaks(6), c.joined) << "beats 3-4";
        EXPECT_TRUE(breaks(4)) << "the third beat starts a beam";
        EXPECT_FALSE(breaks(1));
    }
}

TEST_F(RegionEditsTest, RegionsAndLayersFromCallersAreCheckedBeforeUse) {
    const std::string before = ScoreBuilder::Dump();
    const int16_t moves[kLayerCount] = {7, 1, 2, 3};
    const uint8_t first[kLayerCount] = {1, 0, 0, 0};
    // In order: a start in measure 0, an end in measure 9 of three, a last staff of 5 where two
    // exist, and a region whose end lies before its start.
    const SCVREGION outside[] = {ScoreRegion(1, 0, 0, 1, 1, kEndOfMeasure), ScoreRegion(1, 2, 0, 1, 9, kEndOfMeasure),
                                 ScoreRegion(1, 2, 0, 5, 2, kEndOfMeasure), ScoreRegion(2, 2, 0, 1, 1, kEndOfMeasure)};
    for (const SCVREGION& region : outside) {
        EXPECT_FALSE(IsValidEditRegion(region));
        ClearRegionEntries(region, false, true, false);
        ResaveRegionFrames(region);
        RebeamRegion(region, {}, 0);
    }
    // Here the region is valid and the layer is not: selected layer 0 is sent to index 7. The next
    // calls pass a layer one past the last index and a measure that does not exist.
    MoveCopyLayers(ScoreRegion(1, 1, 0, 1, 1, kEndOfMeasure), moves, first, false, true);
    RebeamRegion(ScoreRegion(1, 1, 0, 1, 1, kEndOfMeasure), {}, kLayerCount);
    ClearEntriesInRange(kEndOfMeasure, 0, 9, 1, true, true, false);
    EXPECT_EQ(ScoreBuilder::Dump(), before);
}

TEST_F(RegionEditsTest, ARegionEditIsOneUndoStep) {
    const std::string before = ScoreBuilder::Dump();
    const int16_t toSecond[kLayerCount] = {1, 1, 2, 3};
    const uint8_t first[kLayerCount] = {1, 0, 0, 0};
    ASSERT_NE(StartEditTransaction(kRegionEditCaption), 0u);
    // The three edits touch different places, measure 2 of staff 1, then the layers of measure 1
    // on both staves, then ties throughout, so a single undo has to take back all of them.
    ClearEntriesInRange(kEndOfMeasure, QUARTER, 2, 1, true, false, false);
    MoveCopyLayers(ScoreRegion(1, 1, 0, 2, 1, kEndOfMeasure), toSecond, first, false, true);
    ReconcileRegionTies(ScoreRegion(1, 1, 0, 2, 3, kEndOfMeasure), nullptr);
    ASSERT_TRUE(EndEditTransaction(true, true));
    const std::string after = ScoreBuilder::Dump();
    // Without a real change the undo comparison below would pass while proving nothing.
    ASSERT_NE(after, before);
    ExpectUndoneToStartAndRedone(before, after);
}

} // namespace
