// Loading the entries of a layer into a frame graph: through the frame holder and frame record, with elapsed
// positions, actual durations and tuplets.
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/Edit/Entr/FrameRecord.h"
#include "Mensor/File/Undo/EditTransactions.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <iterator>
#include <vector>

namespace {

constexpr int16_t kStaff = 1;
constexpr int16_t kMeasure = 1;

TupletDef Triplet(int16_t symbol = EIGHTH) {
    TupletDef def;
    def.tupNum = 3;
    def.tupSymDur = symbol;
    def.refNum = 2;
    def.refDur = symbol;
    return def;
}

class FrameLoadTest : public ScoreTest {};

TEST_F(FrameLoadTest, ALayerWithoutAFrameLoadsEmpty) {
    StoreLayer(kStaff, kMeasure, 0, {Note(QUARTER)});
    TGRAF graph;
    GFHOLD holder;
    EXPECT_EQ(graph.LoadFrame(kStaff, kMeasure, 1, false, &holder, false, false, nullptr), 0);
    EXPECT_EQ(graph.GetEntryCount(), 0);
    EXPECT_EQ(graph.entries.GetSize(), 1);
    EXPECT_FALSE(graph.entries[0].IsValid());
    EXPECT_EQ(holder.GetFrame(0), 1);
    EXPECT_EQ(graph.LoadFrame(kStaff, 2, 0, false, &holder, false, false, nullptr), 0);
    EXPECT_EQ(holder.CountFrames(), 0);
}

TEST_F(FrameLoadTest, AMirrorLoadsOnlyWhenAskedForButAlwaysAsALayer) {
    int16_t frame = StoreLayer(kStaff, kMeasure, 0, {Note(HALF), Rest(HALF)});
    GFHOLD holder(kStaff, kMeasure);
    holder.data.flag |= HolderFlag::Mirror;
    holder.Save(kStaff, kMeasure);
    TGRAF graph;
    EXPECT_EQ(graph.LoadFrame(kStaff, kMeasure, 0, false, nullptr, false, false, nullptr), 0);
    EXPECT_EQ(graph.GetEntryCount(), 0);
    EXPECT_EQ(graph.entries.GetSize(), 1);
    EXPECT_EQ(graph.LoadFrame(kStaff, kMeasure, 0, true, nullptr, false, false, nullptr), frame);
    EXPECT_EQ(graph.GetEntryCount(), 2);
    TGRAF layer;
    EXPECT_TRUE(layer.LoadLayer(kStaff, kMeasure, 0));
    EXPECT_EQ(layer.GetEntryCount(), 2);
}

TEST_F(FrameLoadTest, AStartIncidentPlacesTheMusicLaterInTheMeasure) {
    StoreLayer(kStaff, kMeasure, 0, {Note(QUARTER), Note(QUARTER)}, HALF);
    TGRAF graph;
    ASSERT_TRUE(graph.LoadLayer(kStaff, kMeasure, 0));
    EXPECT_EQ(graph.GetEntry(0)->elldur, HALF);
    EXPECT_EQ(graph.GetEntry(1)->elldur, HALF + QUARTER);
    EXPECT_EQ(graph.GetDuration(), WHOLE);
}

TEST_F(FrameLoadTest, ARecordSplitOverTwoIncidentsLoadsBothRunsInOrder) {
    std::vector<int32_t> first = StoreEntryRun({Note(QUARTER, {1}), Note(QUARTER, {2})});
    std::vector<int32_t> second = StoreEntryRun({Note(HALF, {3})});
    int16_t frame = StoreFrame(kStaff, kMeasure, 0, first);
    FRAMEREC more;
    more.first = more.last = second[0];
    ASSERT_TRUE(more.Save(frame, 1));
    TGRAF graph;
    ASSERT_TRUE(graph.LoadLayer(kStaff, kMeasure, 0));
    ASSERT_EQ(graph.GetEntryCount(), 3);
    EXPECT_EQ(graph.GetEntry(2)->notes[0].tcd, 3);
    EXPECT_EQ(graph.GetEntry(2)->elldur, HALF);
}

TEST_F(FrameLoadTest, TripletsGraceNotesAndVoiceTwoGetTheirPositions) {
    std::vector<int32_t> run = StoreEntryRun({
        Note(QUARTER, {0}, EntryFlag::Voice2Launch),
        Note(EIGHTH, {5}, EntryFlag::Voice2 | EntryFlag::TupletStart),
        Note(EIGHTH, {6}, EntryFlag::Voice2),
        Note(EIGHTH, {7}, EntryFlag::Voice2),
        Note(EIGHTH, {1}, EntryFlag::Grace | EntryFlag::StemUp),
        Note(QUARTER, {2}),
        Note(HALF, {3}),
    });
    ASSERT_TRUE(Triplet().Save(run[1], 0));
    StoreFrame(kStaff, kMeasure, 0, run);
    TGRAF graph;
    ASSERT_TRUE(graph.LoadLayer(kStaff, kMeasure, 0));
    ExpectMatchesFile(DumpFrame(graph), "Mensor/Edit/Entr/expected/TripletGraceVoice2.txt");
}

TEST_F(FrameLoadTest, ATripletOfEighthsTakesOneQuarterExactly) {
    std::vector<int32_t> run = StoreEntryRun({Note(EIGHTH, {0}, EntryFlag::TupletStart), Note(EIGHTH), Note(EIGHTH)});
    ASSERT_TRUE(Triplet().Save(run[0], 0));
    StoreFrame(kStaff, kMeasure, 0, run);
    TGRAF graph;
    ASSERT_TRUE(graph.LoadLayer(kStaff, kMeasure, 0));
    const int32_t positions[] = {0, 341, 683}, actual[] = {341, 342, 341};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(graph.GetEntry(i)->elldur, positions[i]) << i;
        EXPECT_EQ(graph.GetEntry(i)->actdur, actual[i]) << i;
        EXPECT_TRUE(graph.GetEntry(i)->xef & ExtraFlag::InTuplet);
    }
    ASSERT_EQ(graph.GetTupletCount(), 1);
    TupletRec t;
    ASSERT_TRUE(graph.GetTuplet(0, t));
    EXPECT_EQ(t.stoff, 0);
    EXPECT_EQ(t.enoff, 2);
    EXPECT_EQ(t.tupPeriod, QUARTER);
    EXPECT_FALSE(graph.GetTuplet(1, t));
    int first = -1;
    EXPECT_TRUE(graph.FindTupletCovering(2, first));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(graph.GetDuration(), QUARTER);
}

TEST_F(FrameLoadTest, NestedTupletsCloseInnerFirst) {
    // Three quarters in the time of two, the first of them a triplet of eighths.
    std::vector<int32_t> run = StoreEntryRun(
        {Note(EIGHTH, {0}, EntryFlag::TupletStart), Note(EIGHTH), Note(EIGHTH), Note(QUARTER), Note(QUARTER)});
    ASSERT_TRUE(Triplet(QUARTER).Save(run[0], 0));
    ASSERT_TRUE(Triplet(EIGHTH).Save(run[0], 1));
    StoreFrame(kStaff, kMeasure, 0, run);
    TGRAF graph;
    ASSERT_TRUE(graph.LoadLayer(kStaff, kMeasure, 0));
    ExpectMatchesFile(DumpFrame(graph), "Mensor/Edit/Entr/expected/NestedTuplets.txt");
    EXPECT_EQ(graph.GetDuration(), HALF);
}

TEST_F(FrameLoadTest, AnEntrysTupletsAreOrderedLargestFirst) {
    std::vector<int32_t> run = StoreEntryRun({Note(EIGHTH, {0}, EntryFlag::TupletStart)});
    // Stored smallest first: a triplet of sixteenths, of eighths, of quarters; then one of eighths again.
    for (int16_t symbol : {SIXTEENTH, EIGHTH, QUARTER, EIGHTH})
        ASSERT_GE(Triplet(symbol).Append(run[0]), 0);
    int16_t indexes[8] = {};
    EXPECT_EQ(GetEntryTupletOrder(run[0], indexes, 8), 4);
    EXPECT_EQ(std::vector<int16_t>(indexes, indexes + 4), (std::vector<int16_t>{2, 1, 3, 0}));
    // Fewer indexes than definitions when max is smaller; the count stays that of the definitions.
    int16_t two[3] = {-1, -1, -1};
    EXPECT_EQ(GetEntryTupletOrder(run[0], two, 2), 4);
    EXPECT_EQ(std::vector<int16_t>(two, two + 3), (std::vector<int16_t>{2, 1, -1}));
    EXPECT_EQ(GetEntryTupletOrder(run[0] + 1, indexes, 8), 0);
}

TEST_F(FrameLoadTest, ATupletNumberOfZeroIsCorrectedWithoutAnUndoStep) {
    std::vector<int32_t> run = StoreEntryRun({Note(EIGHTH, {0}, EntryFlag::TupletStart), Note(EIGHTH)});
    TupletDef def = Triplet();
    def.tupNum = 0;
    def.refNum = 1;
    ASSERT_TRUE(def.Save(run[0], 0));
    StoreFrame(kStaff, kMeasure, 0, run);
    uint32_t lastStep = GetLastUndoStepNumber();
    TGRAF graph;
    ASSERT_TRUE(graph.LoadLayer(kStaff, kMeasure, 0));
    TupletDef stored;
    ASSERT_TRUE(stored.Load(run[0], 0));
    EXPECT_EQ(stored.tupNum, 1);
    EXPECT_EQ(GetLastUndoStepNumber(), lastStep);
    EXPECT_EQ(graph.GetEntry(1)->elldur, EIGHTH);
}

TEST_F(FrameLoadTest, APendingAccidentalRecomputationIsClearedOnLoad) {
    EntrySpec pending = Note(WHOLE, {4});
    pending.xflags = ExtraFlag::RecomputeAccidentals | ExtraFlag::PlainOrder;
    StoreLayer(kStaff, kMeasure, 0, {pending});
    TGRAF graph;
    ASSERT_TRUE(graph.LoadLayer(kStaff, kMeasure, 0));
    EXPECT_EQ(graph.GetEntry(0)->xef, ExtraFlag::PlainOrder);
}

// Damaged records end the load with what could be read, never with a read past the data or an endless walk.
TEST_F(FrameLoadTest, DamagedChainsAndRecordsEndTheLoadSafely) {
    // A chain whose last entry links back to its first and whose run names an entry outside it.
    std::vector<int32_t> loop = StoreEntryRun({Note(QUARTER), Note(QUARTER)});
    ENTRYREC last;
    LoadEntry(loop[1], last);
    last.next = loop[0];
    SaveEntry(last);
    FRAMEREC run;
    run.first = loop[0];
    run.last = CreateEntry();
    run.Save(1, 0);
    GFHOLD holder;
    holder.SetFrame(0, 1);
    holder.Save(kStaff, kMeasure);
    TGRAF graph;
    EXPECT_TRUE(graph.LoadLayer(kStaff, kMeasure, 0));
    EXPECT_LE(graph.GetEntryCount(), CountEntries());

    // A start incident with nothing after it.
    FRAMEREC start;
    start.first = HALF;
    start.flags = FRAMEREC::kStartIncident;
    start.Save(2, 0);
    holder.SetFrame(1, 2);
    holder.Save(kStaff, kMeasure);
    EXPECT_FALSE(graph.LoadLayer(kStaff, kMeasure, 1));
    EXPECT_EQ(graph.GetEntryCount(), 0);

    // A tuplet definition without length scales nothing.
    std::vector<int32_t> odd = StoreEntryRun({Note(EIGHTH, {0}, EntryFlag::TupletStart), Note(EIGHTH)});
    TupletDef empty = Triplet();
    empty.tupSymDur = 0;
    empty.Save(odd[0], 0);
    StoreFrame(2, kMeasure, 0, odd);
    ASSERT_TRUE(graph.LoadLayer(2, kMeasure, 0));
    EXPECT_EQ(graph.GetEntry(1)->elldur, EIGHTH);
    EXPECT_EQ(graph.GetTupletCount(), 0);
}

// A graph counts its entries in 16 bits: a run of more than it can hold fails the load and leaves the graph empty.
TEST_F(FrameLoadTest, ARunLongerThanAGraphHoldsFailsTheLoad) {
    constexpr int kMost = INT16_MAX - 1;
    std::vector<int32_t> run = StoreEntryRun(std::vector<EntrySpec>(kMost + 1, Rest(EIGHTH)));
    const struct Case {
        const char* name;
        int entries;
        bool loads;
    } cases[] = {{"as many as it holds", kMost, true}, {"one more", kMost + 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFrame(kStaff, kMeasure, 0, std::vector<int32_t>(run.begin(), run.begin() + c.entries));
        TGRAF graph;
        EXPECT_EQ(graph.LoadLayer(kStaff, kMeasure, 0), c.loads);
        EXPECT_EQ(graph.GetEntryCount(), c.loads ? c.entries : 0);
        EXPECT_EQ(graph.entries.GetSize(), graph.GetEntryCount() + 1);
    }
}

TEST_F(FrameLoadTest, EntryCountsAndCopiesKeepTheEndMarker) {
    TGRAF graph;
    EXPECT_EQ(graph.AppendEntries(3), 0);
    EXPECT_EQ(graph.GetEntryCount(), 3);
    graph.entries[2].ef = EntryFlag::Valid;
    graph.entries[2].noteOrigins.Ensure(1)->entries[0] = 7;
    TGRAF copy(graph);
    EXPECT_EQ(copy.GetEntry(2)->noteOrigins.Get()->entries[0], 7);
    EXPECT_NE(copy.GetEntry(2)->noteOrigins.Get(), graph.GetEntry(2)->noteOrigins.Get());
    ASSERT_TRUE(graph.SetEntryCount(2));
    EXPECT_FALSE(graph.entries[2].IsValid());
    EXPECT_EQ(graph.entries[2].noteOrigins.Get(), nullptr);
}

// Whether an entry holds what a new one holds (the members a graph's users read).
bool IsNewEntry(const TENTRY& entry) {
    const TENTRY fresh;
    bool same =
        entry.entnum == 0 && entry.ef == 0 && entry.xef == 0 && entry.dura == 0 && entry.elldur == 0 &&
        entry.numNotes == 0 && entry.display == fresh.display && entry.respelled == 0 && entry.noteMarks == 0 &&
        entry.layout.flags == fresh.layout.flags && entry.layout.widthUnit == fresh.layout.widthUnit &&
        entry.layout.clef == 0 &&
        std::equal(std::begin(entry.layout.bounds), std::end(entry.layout.bounds), std::begin(fresh.layout.bounds)) &&
        entry.tablature.Get() == nullptr && entry.noteOrigins.Get() == nullptr &&
        entry.tablaturePositions.Get() == nullptr && entry.noteDetails.Get() == nullptr;
    for (int i = 0; i < kMaxEntryNotes; ++i)
        same = same && entry.notes[i].flags == 0 && entry.notes[i].tcd == 0 && entry.storedNotes[i].flags == 0 &&
               entry.layout.notePositions[i] == 0;
    return same;
}

TEST_F(FrameLoadTest, GraphsMadeAfterOthersStartFromNewEntries) {
    // Graphs of every size filled with everything an entry holds, then dropped; their blocks may serve again.
    for (int size : {1, 8, 40, 100}) {
        std::vector<TGRAF> graphs(3);
        for (TGRAF& graph : graphs) {
            ASSERT_EQ(graph.AppendEntries(size), 0);
            for (int i = 0; i <= size; ++i) {
                TENTRY& entry = graph.entries[i];
                entry.entnum = 99;
                entry.ef = EntryFlag::Valid | EntryFlag::Note;
                entry.ReserveNotes(kMaxEntryNotes);
                entry.layout.flags = 0;
                entry.layout.bounds[0] = 5;
                entry.layout.notePositions[3] = 8;
                entry.respelled = 3;
                entry.tablature.Ensure(2);
            }
        }
    }
    for (int size : {0, 8, 20}) {
        TGRAF graph;
        ASSERT_EQ(graph.AppendEntries(size), 0);
        for (int i = 0; i <= size; ++i)
            EXPECT_TRUE(IsNewEntry(graph.entries[i])) << size << " " << i;
    }
    StoreLayer(kStaff, kMeasure, 0, {Note(QUARTER), Rest(HALF)});
    TGRAF loaded;
    ASSERT_TRUE(loaded.LoadLayer(kStaff, kMeasure, 0));
    ASSERT_EQ(loaded.GetEntryCount(), 2);
    EXPECT_TRUE(IsNewEntry(loaded.entries[2]));
    EXPECT_EQ(loaded.entries[1].notes[1].flags, 0u);
    EXPECT_EQ(loaded.entries[0].layout.bounds[0], TENTRY().layout.bounds[0]);
}

// Staves 1 to staves of a score of the given measures, each with a frame of one whole note in layer 0 of every
// measure (its tone code the measure's number).
void StoreWholeNoteStaves(int16_t staves, int16_t measures) {
    ScoreBuilder score;
    score.Measures(measures);
    for (int16_t staff = 1; staff <= staves; ++staff) {
        for (int16_t m = 1; m <= measures; ++m)
            StoreFrame(staff, m, 0, StoreEntryRun({Note(WHOLE, {m})}));
    }
}

// Frame after frame loaded and saved, each holder and frame record is read once; a change to the records since
// is seen by the next load and the next save's neighbour search. One staff for each case.
TEST_F(FrameLoadTest, AFrameRunKnownFromAnEarlierLookIsReadAgainOnceTheRecordsChange) {
    const struct Case {
        const char* name;
        std::function<void(int16_t staff, std::vector<int32_t>& run)> edit;
        int16_t entries;
        int32_t start;
    } cases[] = {
        {"another run",
         [](int16_t staff, std::vector<int32_t>& run) {
             run = StoreEntryRun({Rest(HALF), Note(HALF)});
             StoreFrame(staff, 2, 0, run);
         },
         2, 0},
        {"a start incident", [](int16_t staff, std::vector<int32_t>& run) { StoreFrame(staff, 2, 0, run, HALF); }, 1,
         HALF},
        {"a mirror",
         [](int16_t staff, std::vector<int32_t>&) {
             GFHOLD holder(staff, 2);
             holder.data.flag |= HolderFlag::Mirror;
             holder.Save(staff, 2);
         },
         0, 0},
        {"no frame",
         [](int16_t staff, std::vector<int32_t>&) {
             GFHOLD holder(staff, 2);
             holder.SetFrame(0, 0);
             holder.Save(staff, 2);
         },
         0, 0},
    };
    StoreWholeNoteStaves(static_cast<int16_t>(std::size(cases)), 3);
    int16_t staff = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++staff;
        std::vector<int32_t> run;
        for (int16_t m = 1; m <= 3; ++m)
            LoadedLayer(staff, m, 0).SaveFrame(staff, m, 0, nullptr, 0, false, false, 0);
        run = {LoadedLayer(staff, 2, 0).GetEntry(0)->entnum};
        c.edit(staff, run);
        TGRAF graph;
        graph.LoadFrame(staff, 2, 0, false, nullptr, false, false, nullptr);
        ASSERT_EQ(graph.GetEntryCount(), c.entries);
        int32_t first = 0, last = 0;
        EXPECT_EQ(FindFrameRunAt(staff, 2, 0, &first, &last), c.entries > 0);
        if (c.entries == 0)
            continue;
        EXPECT_EQ(graph.GetEntry(0)->entnum, run.front());
        EXPECT_EQ(graph.GetEntry(0)->elldur, c.start);
        EXPECT_EQ(first, run.front());
        EXPECT_EQ(last, run.back());
    }
}

// A look at one layer's run reads those of every layer of the holder, and the holders of the next two measures
// ahead: a pass over layer 0 of measures 1 and 2 knows measure 3's runs and the holders of measures 4 and 5. A
// change to any of them since is seen by the next look. One staff for each case.
TEST_F(FrameLoadTest, RunsOfOtherLayersAndTheHolderReadAheadAreReadAgainOnceTheRecordsChange) {
    const struct Case {
        const char* name;
        int16_t measure;
        int layer;
        std::vector<EntrySpec> stored; // the layer's new run; none: the holder is made a mirror
    } cases[] = {
        {"a frame added in another layer", 3, 2, {Note(HALF), Rest(HALF)}},
        {"another run in another layer", 3, 1, {Rest(QUARTER), Note(QUARTER), Note(HALF)}},
        {"another run in the holder read ahead", 4, 0, {Rest(HALF), Note(HALF)}},
        {"a frame added to the holder read ahead", 4, 2, {Note(WHOLE, {7})}},
        {"the holder read ahead made a mirror", 4, 0, {}},
        {"another run in the holder read two ahead", 5, 0, {Note(HALF), Note(HALF)}},
        {"a frame added to the holder read two ahead", 5, 3, {Rest(WHOLE)}},
    };
    StoreWholeNoteStaves(static_cast<int16_t>(std::size(cases)), 5);
    int16_t staff = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++staff;
        StoreFrame(staff, 3, 1, StoreEntryRun({Note(WHOLE, {9})}));
        // Saved once as loaded, the records stay as they are through the pass.
        for (int16_t m = 1; m <= 5; ++m)
            LoadedLayer(staff, m, 0).SaveFrame(staff, m, 0, nullptr, 0, false, false, 0);
        LoadedLayer(staff, 3, 1).SaveFrame(staff, 3, 1, nullptr, 0, false, false, 0);
        for (int16_t m = 1; m <= 2; ++m) {
            TGRAF pass;
            pass.LoadFrame(staff, m, 0, false, nullptr, false, true, nullptr);
            pass.SaveFrame(staff, m, 0, nullptr, 0, false, false, 0);
        }
        // Known without a look of its own.
        int16_t knownFrame = 0;
        int32_t knownFirst = 0, knownLast = 0;
        ASSERT_TRUE(FindKnownOnlyRun(staff, 3, 1, &knownFrame, &knownFirst, &knownLast));
        std::vector<int32_t> run;
        if (c.stored.empty()) {
            GFHOLD holder(staff, c.measure);
            holder.data.flag |= HolderFlag::Mirror;
            holder.Save(staff, c.measure);
        } else {
            run = StoreEntryRun(c.stored);
            StoreFrame(staff, c.measure, c.layer, run);
        }
        int32_t first = 0, last = 0;
        EXPECT_EQ(FindFrameRunAt(staff, c.measure, c.layer, &first, &last), !run.empty());
        TGRAF graph;
        graph.LoadFrame(staff, c.measure, c.layer, false, nullptr, false, false, nullptr);
        ASSERT_EQ(graph.GetEntryCount(), static_cast<int16_t>(run.size()));
        if (run.empty())
            continue;
        EXPECT_EQ(first, run.front());
        EXPECT_EQ(last, run.back());
        EXPECT_EQ(graph.GetEntry(0)->entnum, run.front());
    }
}

bool RespelledForKey(const TENTRY& entry) {
    return (entry.layout.flags & TENTRYLAYOUT::kRespelledForKey) != 0;
}

// The graph's leading valid entries take their positions and the key's respelling, those after an entry that is
// not valid are left as stored; alike when the graph has tuplets, and none of them when loaded raw.
TEST_F(FrameLoadTest, OnlyTheLeadingValidEntriesTakePositionsAndTheKeysRespelling) {
    const struct Case {
        const char* name;
        uint32_t firstFlags;
        bool raw;
        int32_t secondAt;
    } cases[] = {
        {"plain", 0, false, EIGHTH},
        {"tuplet", EntryFlag::TupletStart, false, 341},
        {"raw", 0, true, 0},
    };
    int16_t staff = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++staff;
        std::vector<int32_t> run =
            StoreEntryRun({Note(EIGHTH, {0}, c.firstFlags), Note(EIGHTH), Note(EIGHTH), Note(QUARTER), Rest(QUARTER)});
        if (c.firstFlags & EntryFlag::TupletStart) {
            ASSERT_TRUE(Triplet().Save(run[0], 0));
        }
        ENTRYREC invalid;
        ASSERT_TRUE(LoadEntry(run[3], invalid));
        invalid.flags &= ~EntryFlag::Valid;
        ASSERT_TRUE(SaveEntry(invalid));
        StoreFrame(staff, kMeasure, 0, run);
        TGRAF graph;
        ASSERT_TRUE(c.raw ? graph.LoadLayerRaw(staff, kMeasure, 0) : graph.LoadLayer(staff, kMeasure, 0));
        ASSERT_EQ(graph.GetEntryCount(), 5);
        EXPECT_EQ(graph.GetEntry(1)->elldur, c.secondAt);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(RespelledForKey(*graph.GetEntry(i)), !c.raw) << i;
        for (int i = 3; i < 5; ++i) {
            EXPECT_EQ(graph.GetEntry(i)->elldur, 0) << i;
            EXPECT_EQ(graph.GetEntry(i)->actdur, 0) << i;
            EXPECT_FALSE(RespelledForKey(*graph.GetEntry(i))) << i;
        }
        EXPECT_FALSE(graph.entries[5].IsValid());
    }
}

// A frame's entries appended to a graph that holds entries: the whole graph takes its positions afresh.
TEST_F(FrameLoadTest, EntriesAppendedToAGraphTakeTheirPositionsAfterThoseBefore) {
    int16_t frame = StoreLayer(kStaff, kMeasure, 0, {Note(HALF, {4})});
    TGRAF graph;
    ASSERT_TRUE(graph.LoadLayer(kStaff, kMeasure, 0));
    ASSERT_TRUE(graph.LoadFrameEntries(kStaff, kMeasure, frame, false, false, true, nullptr));
    ASSERT_EQ(graph.GetEntryCount(), 2);
    EXPECT_EQ(graph.GetEntry(1)->elldur, HALF);
    EXPECT_TRUE(RespelledForKey(*graph.GetEntry(1)));
    EXPECT_EQ(graph.entries.GetSize(), 3);
    EXPECT_FALSE(graph.entries[2].IsValid());
}

// Notes stored without their ids take them in the graph, a rest's slot none; the stored entry is left as it is.
TEST_F(FrameLoadTest, NotesStoredWithoutIdsTakeThemOnLoad) {
    const struct Case {
        const char* name;
        EntrySpec entry;
        std::vector<int> storedIds;
        std::vector<int> loadedIds;
    } cases[] = {
        {"settled chord", Note(QUARTER, {0, 32, 64}), {2, 3, 1}, {2, 3, 1}},
        {"chord without ids", Note(QUARTER, {0, 32, 64}), {0, 2, 0}, {1, 2, 3}},
        {"rest slot with an id", Rest(QUARTER), {1}, {kSlotWithoutId}},
    };
    int16_t staff = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++staff;
        EntrySpec spec = c.entry;
        if (spec.notes.empty())
            spec.notes = {0};
        std::vector<int32_t> run = StoreEntryRun({spec});
        ENTRYREC record;
        ASSERT_TRUE(LoadEntry(run[0], record));
        record.flags = c.entry.notes.empty() ? record.flags & ~EntryFlag::Note : record.flags;
        for (size_t i = 0; i < c.storedIds.size(); ++i) {
            NoteRec note;
            std::memcpy(static_cast<void*>(&note), &record.notes[i], sizeof note);
            note.SetNoteID(c.storedIds[i]);
            std::memcpy(&record.notes[i], &note, sizeof note);
        }
        ASSERT_TRUE(SaveEntry(record));
        StoreFrame(staff, kMeasure, 0, run);
        TGRAF graph;
        ASSERT_TRUE(graph.LoadLayer(staff, kMeasure, 0));
        const TENTRY& loaded = *graph.GetEntry(0);
        ASSERT_EQ(loaded.numNotes, static_cast<int16_t>(c.loadedIds.size()));
        for (size_t i = 0; i < c.loadedIds.size(); ++i)
            EXPECT_EQ(loaded.notes[i].GetNoteID(), c.loadedIds[i]) << i;
        ENTRYREC after;
        ASSERT_TRUE(LoadEntry(run[0], after));
        EXPECT_EQ(std::memcmp(&after, &record, sizeof after), 0);
    }
}

// Links the entries into one chain in the order given.
void LinkInOrder(const std::vector<int32_t>& order) {
    for (size_t i = 0; i < order.size(); ++i) {
        ENTRYREC record;
        ASSERT_TRUE(LoadEntry(order[i], record));
        record.previous = i == 0 ? 0 : order[i - 1];
        record.next = i + 1 == order.size() ? 0 : order[i + 1];
        ASSERT_TRUE(SaveEntry(record));
    }
}

// A chain is loaded in the order of its links, each entry with its own notes, whether its entries are numbered in
// a row (within a block of 64 entries or across one's end) or not, and up to a link to an entry that is gone;
// alike when the frame's run is read from its record and when it is known from a load before.
TEST_F(FrameLoadTest, AChainLoadsInTheOrderOfItsLinksWhateverItsNumbers) {
    const struct Case {
        const char* name;
        int fillers; // entries made before the chain's
        int entries;
        std::vector<int> order; // the chain's entries by their place among those made; empty: as made
        int gone;               // the entry deleted, by its place; -1 for none
        std::vector<int> loaded;
    } cases[] = {
        {"in a row", 0, 5, {}, -1, {0, 1, 2, 3, 4}},
        {"in a row across a block's end", 50, 9, {}, -1, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"out of order", 0, 6, {0, 2, 1, 4, 3, 5}, -1, {0, 2, 1, 4, 3, 5}},
        {"backwards", 0, 4, {3, 2, 1, 0}, -1, {3, 2, 1, 0}},
        {"up to a link to an entry gone", 0, 4, {}, 2, {0, 1}},
    };
    int16_t measure = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++measure;
        for (int i = 0; i < c.fillers; ++i)
            ASSERT_GT(CreateEntry(), 0);
        std::vector<EntrySpec> specs;
        for (int i = 0; i < c.entries; ++i)
            specs.push_back(Note(EIGHTH, {static_cast<int16_t>(16 * i)}));
        std::vector<int32_t> made = StoreEntryRun(specs);
        std::vector<int32_t> chain = made;
        if (!c.order.empty()) {
            chain.clear();
            for (int at : c.order)
                chain.push_back(made[static_cast<size_t>(at)]);
            LinkInOrder(chain);
        }
        if (c.gone >= 0) {
            ASSERT_TRUE(DeleteEntry(made[static_cast<size_t>(c.gone)]));
        }
        StoreFrame(kStaff, measure, 0, {chain.front(), chain.back()});
        for (const char* load : {"read from the record", "known from the load before"}) {
            SCOPED_TRACE(load);
            TGRAF graph;
            ASSERT_NE(graph.LoadFrame(kStaff, measure, 0, false, nullptr, false, true, nullptr), 0);
            ASSERT_EQ(graph.GetEntryCount(), static_cast<int16_t>(c.loaded.size()));
            for (size_t i = 0; i < c.loaded.size(); ++i) {
                const int at = c.loaded[i];
                EXPECT_EQ(graph.GetEntry(static_cast<int>(i))->entnum, made[static_cast<size_t>(at)]) << i;
                EXPECT_EQ(graph.GetEntry(static_cast<int>(i))->notes[0].tcd, 16 * at) << i;
                EXPECT_EQ(graph.GetEntry(static_cast<int>(i))->elldur, EIGHTH * static_cast<int32_t>(i)) << i;
            }
        }
    }
}

// An entry's per-note arrays are counted while held: lists of entries are dropped without a destructor for each
// entry only while none is held anywhere. Whatever makes, copies, assigns or drops them, the count comes back and
// nothing is left held (the sanitizers' leak check sees the rest).
TEST_F(FrameLoadTest, PerNoteArraysAreCountedWhileHeld) {
    const int64_t before = NoteSideArrayBlocks::held.load();
    {
        TGRAF graph;
        ASSERT_EQ(graph.AppendEntries(3), 0);
        graph.entries[1].noteOrigins.Ensure(1);
        graph.entries[1].noteOrigins.Ensure(4);
        graph.entries[2].tablature.Ensure(2);
        EXPECT_EQ(NoteSideArrayBlocks::held.load(), before + 2);
        EXPECT_FALSE(NoteSideArrayBlocks::NoneHeld());
        TGRAF copy(graph);
        EXPECT_EQ(NoteSideArrayBlocks::held.load(), before + 4);
        copy.entries[0] = graph.entries[2];
        copy.entries[2] = graph.entries[0];
        EXPECT_EQ(NoteSideArrayBlocks::held.load(), before + 4);
        copy.entries[1].noteOrigins.Free();
        copy.entries[1].noteOrigins.Free();
        EXPECT_EQ(NoteSideArrayBlocks::held.load(), before + 3);
        ASSERT_TRUE(graph.SetEntryCount(1));
        EXPECT_EQ(NoteSideArrayBlocks::held.load(), before + 1);
        // A load empties the graph first: the entry's array goes with it.
        StoreLayer(kStaff, kMeasure, 0, {Note(QUARTER), Rest(HALF)});
        ASSERT_TRUE(copy.LoadLayer(kStaff, kMeasure, 0));
        EXPECT_EQ(NoteSideArrayBlocks::held.load(), before);
        EXPECT_EQ(copy.GetEntryCount(), 2);
        copy.entries[1].noteDetails.Ensure(kMaxEntryNotes);
        EXPECT_EQ(NoteSideArrayBlocks::held.load(), before + 1);
    }
    EXPECT_EQ(NoteSideArrayBlocks::held.load(), before);
}

TEST_F(FrameLoadTest, ScratchEntriesVanishWithTheGraph) {
    int32_t temporary = CreateEntry();
    ASSERT_TRUE(Triplet().Save(temporary, 0));
    {
        TGRAF graph;
        graph.temporaryEntries.Append(temporary);
        graph.scratch = 1;
    }
    EXPECT_FALSE(EntryExists(temporary));
    EXPECT_FALSE(TupletDef::Exists(temporary, 0));
}

} // namespace

namespace {

class FrameNavigationTest : public ScoreTest {};

TEST_F(FrameNavigationTest, VoicesAndTimeOrderOfAGraph) {
    TGRAF graph = MakeGraph({Note(HALF, {0}, EntryFlag::Voice2Launch), Note(QUARTER, {1}, EntryFlag::Voice2),
                             Note(QUARTER, {2}, EntryFlag::Voice2), Note(HALF, {3})});
    EXPECT_EQ(graph.NextInSameVoice(0), 3);
    EXPECT_EQ(graph.NextInSameVoice(1), 2);
    EXPECT_EQ(graph.NextInSameVoice(2), -1);
    EXPECT_EQ(graph.PrevInSameVoice(3), 0);
    EXPECT_EQ(graph.PrevInSameVoice(1), -1);
    EXPECT_EQ(graph.NextInTime(0), 1);
    EXPECT_EQ(graph.NextInTime(2), 3);
    EXPECT_EQ(graph.PrevInTime(3), 2);
    EXPECT_EQ(graph.LastInTime(), 3);
    EXPECT_EQ(graph.FindEntryNearPosition(QUARTER + 1, false), graph.GetEntry(2));
    EXPECT_EQ(graph.FindEntryNearPosition(QUARTER + 2, false), nullptr);
    EXPECT_TRUE(graph.AllDurationsLegal());
    graph.GetEntry(3)->dura = QUARTER + SIXTEENTH;
    EXPECT_FALSE(graph.AllDurationsLegal());
}

TEST_F(FrameNavigationTest, GraceNotesAtOnePositionAreCountedInGroups) {
    TGRAF graph = MakeGraph({Note(EIGHTH, {0}, EntryFlag::Grace), Note(EIGHTH, {1}, EntryFlag::Grace),
                             Note(EIGHTH, {2}, EntryFlag::Grace), Note(WHOLE, {3})});
    EXPECT_EQ(graph.FindEntryByGroupIndex(0, false, true, 2), graph.GetEntry(2));
    EXPECT_EQ(graph.FindEntryByGroupIndex(0, false, false, 0), graph.GetEntry(3));
    EXPECT_EQ(graph.FindEntryByGroupIndex(0, false, true, 3), nullptr);
}

TEST_F(FrameNavigationTest, RangesSetClefsAndMarkWhatLiesOutside) {
    TGRAF graph = MakeGraph({Note(QUARTER), Note(QUARTER), Note(QUARTER), Note(QUARTER)});
    CLEFLIST changes;
    changes.Append(CLEFENUM{3, 0, 0, 0, 0, 0});
    changes.Append(CLEFENUM{5, HALF, 0, 0, 0, 0});
    changes.Save(1);
    graph.AssignClefsFromClefList(1, 0, WHOLE);
    EXPECT_EQ(graph.GetEntry(1)->layout.clef, 3);
    EXPECT_EQ(graph.GetEntry(2)->layout.clef, 5);
    graph.MarkEntriesOutside(QUARTER, 3 * QUARTER, false);
    EXPECT_TRUE(graph.GetEntry(0)->display & EntryDisplay::OutsideRange);
    EXPECT_FALSE(graph.GetEntry(1)->display & EntryDisplay::OutsideRange);
    EXPECT_TRUE(graph.GetEntry(3)->display & EntryDisplay::OutsideRange);
    graph.GetEntry(1)->ef |= EntryFlag::Hidden;
    EXPECT_FALSE(graph.AnyVisibleEntryInRange(QUARTER, QUARTER));
    graph.GetEntry(0)->SetNoteCode(5, 2);
    EXPECT_EQ(graph.GetEntry(0)->GetNoteCode(5), 2);
}

} // namespace
