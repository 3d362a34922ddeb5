// Writing frame graphs back into the entry chain, the frame record and the frame holder; undo of frame edits.
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/Edit/Entr/EntryOptions.h"
#include "Mensor/Edit/Entr/FrameDelete.h"
#include "Mensor/Edit/Entr/FrameRecord.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"

#include <array>
#include <cstring>
#include <functional>

namespace {

constexpr int32_t kCaption = 4100;

class FrameSaveTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        score.Measures(3);
    }
    ScoreBuilder score;
};

TEST_F(FrameSaveTest, LayersOfStavesAndMeasuresFormOneChainPerStaffAndLayer) {
    score.Layer(1, 1, 0, {Note(HALF, {0}), Note(HALF, {2, -3})})
        .Layer(1, 3, 0, {Rest(WHOLE)})
        .Layer(1, 2, 0, {Note(QUARTER, {4}), Rest(QUARTER), Note(HALF, {1})})
        .Layer(1, 2, 1, {Note(WHOLE, {7})})
        .Layer(2, 1, 0, {Note(WHOLE, {-2})});
    ExpectMatchesFile(DumpEntryRecords(), "Mensor/Edit/Entr/expected/ChainsOfTwoStaves.txt");
    TGRAF middle = LoadedLayer(1, 2, 0);
    ExpectMatchesFile(DumpFrame(middle), "Mensor/Edit/Entr/expected/MiddleFrame.txt");
}

TEST_F(FrameSaveTest, SavingAnUnchangedFrameWritesNothing) {
    score.Layer(1, 1, 0, {Note(QUARTER, {0}, EntryFlag::TupletStart), Note(QUARTER), Note(HALF)});
    TupletDef def;
    def.tupNum = 3;
    def.tupSymDur = QUARTER;
    def.refNum = 2;
    def.refDur = QUARTER;
    ASSERT_TRUE(def.Save(LoadedLayer(1, 1, 0).GetEntry(0)->entnum, 0));
    // The first save after the tuplet came stores the in-tuplet flags that loading worked out.
    LoadedLayer(1, 1, 0).SaveFrame(1, 1, 0, nullptr, 0, false, false, 0);
    std::string before = DumpEntryRecords();
    ASSERT_NE(StartEditTransaction(kCaption), 0u);
    SetDocumentDirty(kDocumentUnchanged);
    TGRAF graph = LoadedLayer(1, 1, 0);
    graph.SaveFrame(1, 1, 0, nullptr, 0, false, false, 0);
    EXPECT_EQ(CountCurrentStepChanges(), 0);
    EXPECT_EQ(GetDocumentDirty(), kDocumentUnchanged);
    EndEditTransaction(false, true);
    EXPECT_EQ(DumpEntryRecords(), before);
}

// Ids taken from the notes after the load are given back by the save, as they were: nothing is written.
TEST_F(FrameSaveTest, NoteIdsClearedInAGraphComeBackAndTheSaveWritesNothing) {
    score.Layer(1, 1, 0, {Note(HALF, {0, 32}), Note(HALF, {2, 4, 6})});
    std::string before = DumpEntryRecords();
    TGRAF graph = LoadedLayer(1, 1, 0);
    graph.ClearNoteIds();
    ASSERT_NE(StartEditTransaction(kCaption), 0u);
    graph.SaveFrame(1, 1, 0, nullptr, 0, false, false, 0);
    EXPECT_EQ(CountCurrentStepChanges(), 0);
    EndEditTransaction(false, true);
    EXPECT_EQ(DumpEntryRecords(), before);
    for (int e = 0; e < graph.GetEntryCount(); ++e)
        for (int n = 0; n < graph.GetEntry(e)->numNotes; ++n)
            EXPECT_EQ(graph.GetEntry(e)->notes[n].GetNoteID(), n + 1) << e << " " << n;
}

// A stored chord whose notes do not all keep an id is loaded with ids; a graph then made to hold the stored notes
// again is not taken for stored as it is: the save gives the notes their ids and writes them.
TEST_F(FrameSaveTest, NotesWithoutIdsAreGivenThemThoughTheGraphHoldsTheStoredNotes) {
    const struct Case {
        const char* name;
        // The second note is not in use (else: both notes keep no ids).
        bool secondNotInUse;
    } cases[] = {{"notes without ids", false}, {"a note not in use inside the chord", true}};
    int16_t measure = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++measure;
        score.Layer(1, measure, 0, {Note(HALF, {0, 32}), Note(HALF, {2})});
        // Saved once more as loaded, the entries are stored as a save writes them.
        LoadedLayer(1, measure, 0).SaveFrame(1, measure, 0, nullptr, 0, false, false, 0);
        const int32_t number = LoadedLayer(1, measure, 0).GetEntry(0)->entnum;
        ENTRYREC record;
        ASSERT_TRUE(LoadEntry(number, record));
        NoteRec stored[2];
        std::memcpy(static_cast<void*>(stored), record.notes, sizeof stored);
        // The first note keeps its id when the second is not in use: only the note not loaded has none.
        if (!c.secondNotInUse)
            stored[0].SetNoteID(kNoNoteId);
        stored[1].SetNoteID(kNoNoteId);
        if (c.secondNotInUse)
            stored[1].flags &= ~NoteFlag::Present;
        std::memcpy(record.notes, static_cast<const void*>(stored), sizeof stored);
        ASSERT_TRUE(SaveEntry(record));
        TGRAF graph = LoadedLayer(1, measure, 0);
        TENTRY& chord = *graph.GetEntry(0);
        ASSERT_EQ(chord.numNotes, c.secondNotInUse ? 1 : 2);
        chord.numNotes = 2;
        chord.notes[0] = stored[0];
        chord.notes[1] = stored[1];
        graph.SaveFrame(1, measure, 0, nullptr, 0, false, false, 0);
        ENTRYREC after;
        ASSERT_TRUE(LoadEntry(number, after));
        NoteRec saved[2];
        std::memcpy(static_cast<void*>(saved), after.notes, sizeof saved);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(saved[i].GetNoteID(), i + 1) << i;
            const uint32_t savedFlags = saved[i].flags, storedFlags = stored[i].flags;
            EXPECT_EQ(savedFlags & ~NoteFlag::IdMask, storedFlags & ~NoteFlag::IdMask) << i;
        }
    }
}

// A note respelled for the key is written in its stored spelling; after every save the respellings the notes ask
// for are made again and every entry is marked respelled for the key, whether anything was written or not.
TEST_F(FrameSaveTest, RespellingsForTheKeyAreTakenBackForASaveAndMadeAgain) {
    score.Layer(1, 1, 0, {Note(HALF, {2 << 4}), Note(HALF, {4 << 4})});
    TGRAF graph = LoadedLayer(1, 1, 0);
    ASSERT_EQ(graph.GetEntry(0)->ToggleNoteRespell(graph.GetEntry(0)->notes[0].GetNoteID(), true), 0);
    graph.SaveFrame(1, 1, 0, nullptr, 0, false, false, 0);
    const int16_t stored = 2 << 4;
    const int16_t respelledTone = (3 << 4) | 2;
    auto expectRespelledAsStored = [&](const TGRAF& saved) {
        EXPECT_EQ(saved.GetEntry(0)->notes[0].tcd, stored);
        EXPECT_EQ(saved.GetEntry(0)->respelled, 1);
        EXPECT_EQ(saved.GetEntry(1)->respelled, 0);
        for (int i = 0; i < saved.GetEntryCount(); ++i)
            EXPECT_TRUE(saved.GetEntry(i)->layout.flags & TENTRYLAYOUT::kRespelledForKey) << i;
        EXPECT_EQ(LoadedLayer(1, 1, 0).GetEntry(0)->notes[0].tcd, stored);
    };
    {
        SCOPED_TRACE("unchanged");
        TGRAF loaded = LoadedLayer(1, 1, 0);
        ASSERT_EQ(loaded.GetEntry(0)->respelled, 1);
        // The key's owner spells the note in the key.
        loaded.GetEntry(0)->notes[0].tcd = respelledTone;
        std::string before = DumpEntryRecords();
        ASSERT_NE(StartEditTransaction(kCaption), 0u);
        loaded.SaveFrame(1, 1, 0, nullptr, 0, false, false, 0);
        EXPECT_EQ(CountCurrentStepChanges(), 0);
        EndEditTransaction(false, true);
        EXPECT_EQ(DumpEntryRecords(), before);
        expectRespelledAsStored(loaded);
    }
    {
        SCOPED_TRACE("another entry changed");
        TGRAF loaded = LoadedLayer(1, 1, 0);
        loaded.GetEntry(0)->notes[0].tcd = respelledTone;
        loaded.GetEntry(1)->dura = QUARTER;
        loaded.SaveFrame(1, 1, 0, nullptr, 0, false, false, 0);
        EXPECT_EQ(LoadedLayer(1, 1, 0).GetEntry(1)->dura, QUARTER);
        expectRespelledAsStored(loaded);
    }
    {
        SCOPED_TRACE("loaded without the key's respellings");
        TGRAF loaded;
        ASSERT_NE(loaded.LoadFrame(1, 1, 0, false, nullptr, false, false, nullptr), 0);
        ASSERT_FALSE(loaded.GetEntry(1)->layout.flags & TENTRYLAYOUT::kRespelledForKey);
        loaded.SaveFrame(1, 1, 0, nullptr, 0, false, false, 0);
        expectRespelledAsStored(loaded);
    }
}

TEST_F(FrameSaveTest, AnEntryChangedAfterLoadingIsSaved) {
    score.Layer(1, 1, 0, {Note(HALF, {0}), Note(HALF, {2})});
    TGRAF graph = LoadedLayer(1, 1, 0);
    graph.GetEntry(1)->notes[0].tcd = 5 << 4;
    graph.SaveFrame(1, 1, 0, nullptr, 0, false, false, 0);
    EXPECT_EQ(LoadedLayer(1, 1, 0).GetEntry(1)->notes[0].tcd, 5 << 4);
    // Changed back, the graph is saved again.
    graph.GetEntry(1)->notes[0].tcd = 2 << 4;
    graph.SaveFrame(1, 1, 0, nullptr, 0, false, false, 0);
    EXPECT_EQ(LoadedLayer(1, 1, 0).GetEntry(1)->notes[0].tcd, 2 << 4);
}

// Edits made through other paths between the load and the save of an unchanged graph: the graph is written as it
// is and linked into the chain, as it always was.
TEST_F(FrameSaveTest, AnUnchangedGraphIsWrittenBackOverEditsMadeSinceItsLoad) {
    score.Layer(1, 1, 0, {Note(HALF, {0}), Note(HALF, {2})}).Layer(1, 2, 0, {Note(WHOLE, {5})});
    struct Case {
        const char* name;
        std::function<void()> edit;
    };
    // The frame is deleted last: its entries come back under new numbers.
    const Case cases[] = {
        {"entry changed",
         [] {
             ENTRYREC r;
             ASSERT_TRUE(LoadEntry(LoadedLayer(1, 1, 0).GetEntry(0)->entnum, r));
             r.wordA = QUARTER;
             ASSERT_TRUE(SaveEntry(r));
         }},
        {"next frame's link cut",
         [] {
             ENTRYREC r;
             ASSERT_TRUE(LoadEntry(LoadedLayer(1, 2, 0).GetEntry(0)->entnum, r));
             r.previous = 0;
             ASSERT_TRUE(SaveEntry(r));
         }},
        {"frame deleted", [] { ASSERT_TRUE(DeleteLayerFrame(1, 1, 0)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGRAF graph = LoadedLayer(1, 1, 0);
        std::string loaded = DumpFrame(graph);
        c.edit();
        graph.SaveFrame(1, 1, 0, nullptr, 0, false, false, 0);
        TGRAF saved = LoadedLayer(1, 1, 0);
        EXPECT_EQ(DumpFrame(saved), DumpFrame(graph));
        ASSERT_EQ(saved.GetEntryCount(), 2);
        EXPECT_EQ(saved.GetEntry(0)->dura, HALF);
        ENTRYREC next;
        ASSERT_TRUE(LoadEntry(LoadedLayer(1, 2, 0).GetEntry(0)->entnum, next));
        EXPECT_EQ(next.previous, saved.GetEntry(1)->entnum);
    }
}

// A graph saved right after its load, with one stored field of one entry changed in it: the entry is written as it
// now is. Measure 2 of layer 0 of a staff for each case, between frames in measures 1 and 3.
TEST_F(FrameSaveTest, AnyStoredFieldChangedAfterTheLoadIsWritten) {
    const struct Case {
        const char* name;
        std::function<void(TENTRY&)> edit;
    } cases[] = {
        {"a flag", [](TENTRY& e) { e.ef ^= EntryFlag::Hidden; }},
        {"the duration", [](TENTRY& e) { e.dura = EIGHTH; }},
        {"the second word", [](TENTRY& e) { e.orgposi = 7; }},
        {"the third word", [](TENTRY& e) { e.xef ^= ExtraFlag::FillerB; }},
        {"a note's tone code", [](TENTRY& e) { e.notes[2].tcd = 8 << 4; }},
        {"a note's flags", [](TENTRY& e) { e.notes[1].flags ^= NoteFlag::TiedNext; }},
        {"a note fewer", [](TENTRY& e) { e.numNotes = 2; }},
        {"a note more", [](TENTRY& e) { e.ReserveNotes(4); }},
    };
    const std::vector<EntrySpec> frame = {Note(QUARTER, {0}), Note(QUARTER, {0, 2 << 4, 4 << 4}), Note(HALF, {1 << 4})};
    int16_t staff = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++staff;
        for (int16_t m = 1; m <= 3; ++m)
            score.Layer(staff, m, 0, frame);
        // Saved once more as loaded, the entries are stored as a save writes them.
        for (int16_t m = 1; m <= 3; ++m)
            LoadedLayer(staff, m, 0).SaveFrame(staff, m, 0, nullptr, 0, false, false, 0);
        TGRAF graph = LoadedLayer(staff, 2, 0);
        ASSERT_EQ(graph.GetEntryCount(), 3);
        std::string before = DumpEntryRecords();
        c.edit(*graph.GetEntry(1));
        graph.SaveFrame(staff, 2, 0, nullptr, 0, false, false, 0);
        EXPECT_NE(DumpEntryRecords(), before);
        const TENTRY& edited = *graph.GetEntry(1);
        ENTRYREC stored, expected;
        ASSERT_TRUE(LoadEntry(edited.entnum, stored));
        edited.ToRecord(expected, graph.GetEntry(0)->entnum, graph.GetEntry(2)->entnum);
        expected.number = edited.entnum;
        EXPECT_TRUE(EntryRecordsEqual(stored, expected));
        // Loaded and saved again as it now is, nothing more is written.
        TGRAF again = LoadedLayer(staff, 2, 0);
        std::string saved = DumpEntryRecords();
        again.SaveFrame(staff, 2, 0, nullptr, 0, false, false, 0);
        EXPECT_EQ(DumpEntryRecords(), saved);
    }
}

// The chain neighbours of a frame found from the runs of the measures beside it are those the full search finds.
// Layer 0 of staff 1 has frames in measures 1-4 and 6-8, measure 3's holder is a mirror, and the score ends with
// measure 7.
TEST_F(FrameSaveTest, NeighboursFromTheMeasuresBesideAFrameAreThoseTheSearchFinds) {
    score.Measures(4);
    for (int16_t m : {1, 2, 3, 4, 6, 7, 8})
        StoreLayer(1, m, 0, {Note(WHOLE, {m})});
    GFHOLD mirror(1, 3);
    mirror.data.flag |= HolderFlag::Mirror;
    ASSERT_TRUE(mirror.Save(1, 3));
    const struct Case {
        int16_t measure;
        bool adjacent; // both neighbours in the measures beside it
    } cases[] = {{1, false}, {2, false}, {3, true}, {4, false}, {5, true}, {6, false}, {7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.measure);
        int32_t previousLast = 0, nextFirst = 0;
        FindChainNeighbours(&nextFirst, nullptr, 1, c.measure, 0, &previousLast, nullptr);
        int32_t adjacentLast = -1, adjacentFirst = -1;
        ASSERT_EQ(FindAdjacentRuns(1, c.measure, 0, &adjacentLast, &adjacentFirst), c.adjacent);
        if (!c.adjacent)
            continue;
        EXPECT_NE(adjacentLast, 0);
        EXPECT_EQ(adjacentLast, previousLast);
        EXPECT_EQ(adjacentFirst, nextFirst);
    }
    // The score's last measure has no next frame, though measure 8 holds one.
    int32_t nextFirst = -1;
    FindChainNeighbours(&nextFirst, nullptr, 1, 7, 0, nullptr, nullptr);
    EXPECT_EQ(nextFirst, 0);
    // A layer outside the four has no run, though the measures around hold runs known from the lookups above.
    for (int layer : {-1, kLayerCount}) {
        int32_t first = 0, last = 0;
        EXPECT_FALSE(FindFrameRunAt(1, 6, layer, &first, &last)) << layer;
        EXPECT_FALSE(FindAdjacentRuns(1, 6, layer, &first, &last)) << layer;
    }
}

// The runs beside a frame are known from the pass that read them while the records stay as they were; a measure
// taken out of the score since is not the frame's neighbour any more: the frame's last entry is unlinked from it.
TEST_F(FrameSaveTest, ANeighbourKnownFromThePassIsDroppedWithItsMeasure) {
    for (int16_t m = 1; m <= 3; ++m)
        score.Layer(1, m, 0, {Note(WHOLE, {m})});
    for (int16_t m = 1; m <= 3; ++m)
        LoadedLayer(1, m, 0).SaveFrame(1, m, 0, nullptr, 0, false, false, 0);
    const int32_t third = LoadedLayer(1, 3, 0).GetEntry(0)->entnum;
    TGRAF second = LoadedLayer(1, 2, 0);
    const int32_t last = second.GetEntry(0)->entnum;
    std::string before = DumpEntryRecords();
    second.SaveFrame(1, 2, 0, nullptr, 0, false, false, 0);
    ASSERT_EQ(DumpEntryRecords(), before);
    int32_t previousLast = 0, nextFirst = 0;
    ASSERT_TRUE(FindAdjacentRuns(1, 2, 0, &previousLast, &nextFirst));
    EXPECT_EQ(nextFirst, third);

    ASSERT_TRUE(DeleteMeasureSpec(3));
    EXPECT_FALSE(FindAdjacentRuns(1, 2, 0, &previousLast, &nextFirst));
    TGRAF reloaded = LoadedLayer(1, 2, 0);
    reloaded.SaveFrame(1, 2, 0, nullptr, 0, false, false, 0);
    ENTRYREC r;
    ASSERT_TRUE(LoadEntry(last, r));
    EXPECT_EQ(r.next, 0);
}

TEST_F(FrameSaveTest, AnUnchangedSaveLinksAFrameThatWasStoredOutsideTheChain) {
    std::vector<int32_t> first = StoreEntryRun({Note(WHOLE, {1})});
    StoreFrame(1, 1, 0, first);
    std::vector<int32_t> second = StoreEntryRun({Note(HALF, {2}), Note(HALF, {3})});
    StoreFrame(1, 2, 0, second);
    TGRAF graph = LoadedLayer(1, 2, 0);
    graph.SaveFrame(1, 2, 0, nullptr, 0, false, false, 0);
    ENTRYREC r;
    ASSERT_TRUE(LoadEntry(first.back(), r));
    EXPECT_EQ(r.next, second.front());
    ASSERT_TRUE(LoadEntry(second.front(), r));
    EXPECT_EQ(r.previous, first.back());
}

TEST_F(FrameSaveTest, AFrameEditUndoesAndRedoesByteExactly) {
    score.Layer(1, 1, 0, {Note(HALF, {0}), Note(HALF, {2})}).Layer(1, 2, 0, {Note(WHOLE, {5})});
    int32_t first = LoadedLayer(1, 1, 0).GetEntry(0)->entnum;
    ASSERT_TRUE(SaveEntryDetailInci(DetailTag::ArticAssign, first, 0, std::array<int16_t, 5>{1, 2, 3, 4, 5}.data()));
    std::string before = DumpEntryRecords();

    ASSERT_NE(StartEditTransaction(kCaption), 0u);
    TGRAF graph = LoadedLayer(1, 1, 0);
    graph.GetEntry(1)->dura = QUARTER;
    graph.InsertEntryCopy(2, *graph.GetEntry(1));
    graph.GetEntry(2)->entnum = 0;
    graph.GetEntry(2)->notes[0].tcd = 9;
    graph.SaveFrame(1, 1, 0, nullptr, 0, false, false, 0);
    ASSERT_TRUE(EndEditTransaction(false, true));
    std::string after = DumpEntryRecords();
    EXPECT_NE(after, before);
    EXPECT_TRUE(EntryDetailInciExists(DetailTag::ArticAssign, first, 0));

    UndoStep();
    EXPECT_EQ(DumpEntryRecords(), before);
    RedoStep();
    EXPECT_EQ(DumpEntryRecords(), after);
    TGRAF reloaded = LoadedLayer(1, 1, 0);
    ASSERT_EQ(reloaded.GetEntryCount(), 3);
    EXPECT_EQ(reloaded.GetEntry(2)->elldur, HALF + QUARTER);
    // The new entry sits in the chain before the next measure's first entry.
    ENTRYREC next;
    LoadEntry(LoadedLayer(1, 2, 0).GetEntry(0)->entnum, next);
    EXPECT_EQ(next.previous, reloaded.GetEntry(2)->entnum);
}

TEST_F(FrameSaveTest, ANewFrameBetweenTwoFramesJoinsTheChain) {
    score.Layer(1, 1, 0, {Note(WHOLE, {1})}).Layer(1, 3, 0, {Note(WHOLE, {3})});
    score.Layer(1, 2, 0, {Note(HALF, {2}), Note(HALF, {2})});
    int32_t a = LoadedLayer(1, 1, 0).GetEntry(0)->entnum;
    TGRAF middle = LoadedLayer(1, 2, 0);
    int32_t c = LoadedLayer(1, 3, 0).GetEntry(0)->entnum;
    ENTRYREC r;
    LoadEntry(a, r);
    EXPECT_EQ(r.next, middle.GetEntry(0)->entnum);
    LoadEntry(middle.GetEntry(1)->entnum, r);
    EXPECT_EQ(r.next, c);
    LoadEntry(c, r);
    EXPECT_EQ(r.previous, middle.GetEntry(1)->entnum);
}

TEST_F(FrameSaveTest, AnEmptiedLayerLeavesItsHolderAndTheLastDeletesIt) {
    score.Layer(1, 1, 0, {Note(WHOLE)}).Layer(1, 1, 1, {Note(WHOLE)});
    TGRAF graph = LoadedLayer(1, 1, 0);
    graph.DeleteEntry(0, true, true, true);
    graph.SaveFrame(1, 1, 0, nullptr, 0, false, false, 0);
    GFHOLD holder(1, 1);
    EXPECT_EQ(holder.GetFrame(0), 0);
    EXPECT_NE(holder.GetFrame(1), 0);
    EXPECT_FALSE(FRAMEREC::Exists(1));
    TGRAF second = LoadedLayer(1, 1, 1);
    second.DeleteEntry(0, true, true, true);
    second.SaveFrame(1, 1, 1, nullptr, 0, false, false, 0);
    EXPECT_FALSE(GFHOLD::Exists(1, 1));
    EXPECT_EQ(CountEntries(), 0);
}

TEST_F(FrameSaveTest, APickupDropsWhatDoesNotFitAndStartsTheFrameLate) {
    score.Pickup(QUARTER);
    EXPECT_EQ(GetMeasureStartPos(1), 3 * QUARTER);
    EXPECT_EQ(GetMeasureStartPos(2), 0);
    TGRAF graph = MakeGraph({Note(QUARTER, {1}), Note(QUARTER, {2}), Note(QUARTER, {3})});
    graph.SaveFrame(1, 1, 0, nullptr, 0, true, false, 0);
    EXPECT_EQ(CountEntries(), 1);
    FRAMEREC head;
    ASSERT_TRUE(head.Load(GFHOLD(1, 1).GetFrame(0), 0));
    EXPECT_TRUE(head.IsStart());
    EXPECT_EQ(head.first, 3 * QUARTER);
    TGRAF loaded = LoadedLayer(1, 1, 0);
    ASSERT_EQ(loaded.GetEntryCount(), 1);
    EXPECT_EQ(loaded.GetEntry(0)->elldur, 3 * QUARTER);
    EXPECT_EQ(loaded.GetEntry(0)->notes[0].tcd, 3);
    // Saved again without a pickup, the start incident stays.
    score.Pickup(0);
    loaded.SaveFrame(1, 1, 0, nullptr, 0, false, false, 0);
    EXPECT_EQ(LoadedLayer(1, 1, 0).GetEntry(0)->elldur, 3 * QUARTER);
}

// A pickup as long as the measure or longer would start the music at or before the barline.
TEST_F(FrameSaveTest, APickupIsKeptShorterThanItsMeasure) {
    struct Case {
        int32_t stored;
        int32_t pickup;
        int32_t start;
    } cases[] = {{0, 0, 0}, {QUARTER, QUARTER, 3 * QUARTER}, {4095, 4095, 1}, {WHOLE, 4095, 1}, {40000, 4095, 1},
                 {-5, 0, 0}};
    for (const Case& c : cases) {
        SetPickupValueRaw(c.stored);
        EXPECT_EQ(GetPickupValue(1), c.pickup) << c.stored;
        EXPECT_EQ(GetMeasureStartPos(1), c.start) << c.stored;
        EXPECT_EQ(GetPickupValue(2), 0);
        EXPECT_EQ(MSPEC(1).GetMeasureDuration(true), c.pickup ? c.pickup : WHOLE) << c.stored;
    }
    SetPickupValueRaw(40000);
    EXPECT_EQ(GetPickupValueRaw(), 0x7FFF);
}

TEST_F(FrameSaveTest, AFrameEditedInALinkedPartIsTheScoresFrame) {
    score.Layer(1, 1, 0, {Note(WHOLE, {1})});
    SetCurrentPart(1, false);
    TGRAF graph = LoadedLayer(1, 1, 0);
    ASSERT_EQ(graph.GetEntryCount(), 1);
    graph.GetEntry(0)->notes[0].tcd = 6;
    graph.SaveFrame(1, 1, 0, nullptr, 0, false, false, 0);
    SetCurrentPart(0, false);
    EXPECT_EQ(LoadedLayer(1, 1, 0).GetEntry(0)->notes[0].tcd, 6);
}

TEST_F(FrameSaveTest, DeletingALayerFrameTakesItsEntriesAndDetails) {
    score.Layer(1, 1, 0, {Note(HALF, {1}), Note(HALF, {2})}).Layer(1, 2, 0, {Note(WHOLE, {3})});
    int32_t first = LoadedLayer(1, 1, 0).GetEntry(0)->entnum;
    SaveEntryDetailInci(DetailTag::ArticAssign, first, 0, std::array<int16_t, 5>{7}.data());
    EXPECT_TRUE(DeleteLayerFrame(1, 1, 0));
    EXPECT_FALSE(EntryExists(first));
    EXPECT_FALSE(EntryDetailInciExists(DetailTag::ArticAssign, first, 0));
    EXPECT_FALSE(GFHOLD::Exists(1, 1));
    ENTRYREC next;
    LoadEntry(LoadedLayer(1, 2, 0).GetEntry(0)->entnum, next);
    EXPECT_EQ(next.previous, 0);
    EXPECT_FALSE(DeleteLayerFrame(1, 1, 0));
}

// A new frame takes the lowest number no frame has: one freed by a deletion before those never used.
TEST_F(FrameSaveTest, ANewFrameTakesTheLowestFreeFrameNumber) {
    score.Layer(1, 1, 0, {Note(WHOLE, {1})})
        .Layer(1, 2, 0, {Note(WHOLE, {2})})
        .Layer(1, 3, 0, {Note(WHOLE, {3})})
        .Layer(2, 1, 0, {Note(WHOLE, {4})});
    EXPECT_EQ(GFHOLD(1, 1).GetFrame(0), 1);
    EXPECT_EQ(GFHOLD(1, 3).GetFrame(0), 3);
    EXPECT_EQ(GFHOLD(2, 1).GetFrame(0), 4);
    ASSERT_TRUE(DeleteLayerFrame(1, 2, 0));
    ASSERT_TRUE(DeleteLayerFrame(1, 1, 0));
    struct Case {
        int16_t staff, measure;
        int layer;
        int16_t frame;
    } cases[] = {{2, 2, 0, 1}, {2, 3, 0, 2}, {1, 3, 1, 5}, {2, 1, 1, 6}};
    for (const Case& c : cases) {
        score.Layer(c.staff, c.measure, c.layer, {Note(WHOLE, {5})});
        EXPECT_EQ(GFHOLD(c.staff, c.measure).GetFrame(c.layer), c.frame) << c.staff << "/" << c.measure;
    }
    // A frame number past the highest used one is never taken while a lower one is free.
    ASSERT_TRUE(DeleteLayerFrame(1, 3, 1));
    score.Layer(2, 3, 1, {Note(WHOLE, {6})});
    EXPECT_EQ(GFHOLD(2, 3).GetFrame(1), 5);
}

TEST_F(FrameSaveTest, ResettingEntryFlagsKeepsStemHiddenAndFloatingBits) {
    TENTRY target, source;
    target.ef = EntryFlag::Valid | EntryFlag::Voice2 | EntryFlag::Grace | EntryFlag::StemUp;
    ResetEntryFlags(target, source);
    EXPECT_EQ(target.ef, EntryFlag::Valid | EntryFlag::Voice2 | EntryFlag::StemUp);
    TENTRY down;
    down.ef = EntryFlag::Valid | EntryFlag::Note;
    source.ef = EntryFlag::Valid | EntryFlag::Note | EntryFlag::Grace | EntryFlag::StemUp;
    source.entnum = 12;
    ResetEntryFlags(down, source);
    EXPECT_EQ(down.ef, EntryFlag::Valid | EntryFlag::Note | EntryFlag::Grace);
    EXPECT_EQ(down.entnum, 12);
}

// An entry made as a copy of another takes the source's note details when it has them, else those its own side data
// hold (an unaltered notehead, no string and no note code give none), and the entry then says it has note details.
TEST_F(FrameSaveTest, ACopiedEntryTakesItsSourcesNoteDetailsOrMakesThemFromItsSideData) {
    score.Layer(1, 1, 0, {Note(WHOLE, {0, 4})});
    const int32_t source = LoadedLayer(1, 1, 0).entries[0].entnum;
    constexpr int16_t kCopiedCode = 9, kOwnCode = 5, kResized = 80;
    for (const bool sourceHasCodes : {false, true}) {
        SCOPED_TRACE(sourceHasCodes ? "from the source" : "from the side data");
        const int16_t measure = sourceHasCodes ? 2 : 3;
        const int16_t copied[5] = {1, kCopiedCode};
        if (sourceHasCodes) {
            ASSERT_GE(AppendEntryDetailInci(DetailTag::NoteCode, source, copied), 0);
        }
        TGRAF graph = MakeGraph({Note(WHOLE, {0, 4})});
        graph.entries[0].origin = source;
        graph.hasOrigins = 1;
        NoteDetailCache* side = graph.entries[0].noteDetails.Ensure(2);
        ASSERT_NE(side, nullptr);
        side[0].alteration.percent = kResized;
        side[1].noteCode = kOwnCode;
        graph.SaveFrame(1, measure, 0, nullptr, 0, false, false, 0);
        EXPECT_EQ(graph.entries[0].origin, 0) << "the copy forgets its source";
        const TGRAF saved = LoadedLayer(1, measure, 0);
        const TENTRY& entry = saved.entries[0];
        ASSERT_NE(entry.entnum, 0);
        EXPECT_TRUE(entry.ef & EntryFlag::NoteDetails);
        int16_t code[5] = {};
        ASSERT_EQ(CountEntryDetailIncis(DetailTag::NoteCode, entry.entnum), 1);
        ASSERT_TRUE(LoadEntryDetailInci(DetailTag::NoteCode, entry.entnum, 0, code));
        EXPECT_EQ(code[1], sourceHasCodes ? kCopiedCode : kOwnCode);
        EXPECT_EQ(code[0], sourceHasCodes ? 1 : entry.notes[1].GetNoteID());
        // The notehead: two incidents holding the note id, the size and eight values; the unaltered note has none.
        int16_t alteration[10] = {};
        ASSERT_EQ(CountEntryDetailIncis(DetailTag::NoteAlter, entry.entnum), 2);
        ASSERT_TRUE(LoadEntryDetailInci(DetailTag::NoteAlter, entry.entnum, 0, alteration));
        EXPECT_EQ(alteration[0], entry.notes[0].GetNoteID());
        EXPECT_EQ(alteration[1], kResized);
        EXPECT_EQ(CountEntryDetailIncis(DetailTag::StringAssign, entry.entnum), 0);
    }
}

TEST_F(FrameSaveTest, TheExtraFlagThatKeepsPlaybackAsWrittenFollowsTheHiddenFlag) {
    TENTRY entry;
    entry.xef = ExtraFlag::SmartShapes;
    entry.SetExtraFlag0400(false);
    EXPECT_EQ(entry.xef, ExtraFlag::SmartShapes | ExtraFlag::PlaybackAdjustmentsOff);
    entry.SetExtraFlag0400(true);
    EXPECT_EQ(entry.xef, ExtraFlag::SmartShapes);
}

} // namespace

namespace {

class FrameEditTest : public ScoreTest {};

TEST_F(FrameEditTest, VoiceTwoComesOutAndGoesBackUnchanged) {
    TGRAF graph = MakeGraph({Note(HALF, {0}, EntryFlag::Voice2Launch), Note(QUARTER, {1}, EntryFlag::Voice2),
                             Note(QUARTER, {2}, EntryFlag::Voice2), Note(HALF, {3})});
    std::string before = DumpFrame(graph);
    TGRAF voice2;
    EXPECT_EQ(graph.ExtractVoice2(voice2, 0), 2);
    EXPECT_EQ(graph.GetEntryCount(), 2);
    EXPECT_FALSE(voice2.GetEntry(0)->IsVoice2());
    graph.MergeVoice2(voice2, 0, true);
    graph.CalcElapsedDurations(0);
    EXPECT_EQ(DumpFrame(graph), before);
}

TEST_F(FrameEditTest, SplittingAtAPositionTiesBothHalves) {
    TGRAF graph = MakeGraph({Note(HALF + QUARTER, {4}), Note(QUARTER, {5})});
    EXPECT_EQ(graph.SplitAtPosition(HALF, true, false, 0, false, false), 1);
    ASSERT_EQ(graph.GetEntryCount(), 3);
    EXPECT_EQ(graph.GetEntry(0)->dura, HALF);
    EXPECT_EQ(graph.GetEntry(1)->dura, QUARTER);
    EXPECT_EQ(graph.GetEntry(1)->elldur, HALF);
    EXPECT_TRUE(graph.GetEntry(0)->notes[0].flags & NoteFlag::TiedNext);
    EXPECT_TRUE(graph.GetEntry(1)->notes[0].flags & NoteFlag::TiedPrevious);
    EXPECT_EQ(graph.SplitAtPosition(0, true, false, 0, false, false), 0);
}

TupletDef TupletOf(int16_t number, int16_t reference, int16_t symbol) {
    TupletDef def;
    def.tupNum = number;
    def.tupSymDur = symbol;
    def.refNum = reference;
    def.refDur = symbol;
    return def;
}

TEST_F(FrameEditTest, SplittingInsideATupletCutsItInTwoAtTheSplit) {
    struct Case {
        const char* expected;
        std::vector<EntrySpec> entries;
        std::vector<TupletDef> tuplets; // of the first entry
        int32_t position;
        int16_t firstAfter;
    };
    const Case cases[] = {
        {"TupletCutInTheMiddle",
         {Note(EIGHTH, {0}, EntryFlag::TupletStart), Note(EIGHTH, {1}), Note(EIGHTH, {2}), Note(HALF + QUARTER)},
         {TupletOf(3, 2, EIGHTH)},
         EIGHTH,
         2},
        {"TupletCutBetweenEntries",
         {Note(QUARTER, {0}, EntryFlag::TupletStart), Note(QUARTER, {1}), Note(QUARTER, {2}), Note(HALF)},
         {TupletOf(3, 2, QUARTER)},
         QUARTER + 341,
         2},
        {"NestedTupletCutAfterTheInner",
         {Note(EIGHTH, {0}, EntryFlag::TupletStart), Note(EIGHTH), Note(EIGHTH), Note(QUARTER), Note(QUARTER),
          Note(HALF)},
         {TupletOf(3, 2, QUARTER), TupletOf(3, 2, EIGHTH)},
         QUARTER,
         4},
        {"TupletBeforeTheSplit",
         {Note(EIGHTH, {0}, EntryFlag::TupletStart), Note(EIGHTH), Note(EIGHTH), Note(HALF + QUARTER, {3})},
         {TupletOf(3, 2, EIGHTH)},
         HALF,
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        std::vector<int32_t> run = StoreEntryRun(c.entries);
        for (size_t i = 0; i < c.tuplets.size(); ++i)
            ASSERT_TRUE(c.tuplets[i].Save(run[0], static_cast<int>(i)));
        StoreFrame(1, 1, 0, run);
        TGRAF graph;
        ASSERT_TRUE(graph.LoadLayer(1, 1, 0));
        EXPECT_EQ(graph.SplitAtPosition(c.position, true, false, 0, false, false), c.firstAfter);
        ExpectMatchesFile(DumpFrame(graph), std::string("Mensor/Edit/Entr/expected/") + c.expected + ".txt");
        EXPECT_EQ(graph.GetDuration(), WHOLE);
    }
}

TEST_F(FrameEditTest, ATupletCutKeepsItsTimeAndMakesTheSecondDefinitionTheTupletTool) {
    std::vector<int32_t> run = StoreEntryRun({Note(EIGHTH, {0}, EntryFlag::TupletStart), Note(EIGHTH), Note(EIGHTH)});
    ASSERT_TRUE(TupletOf(3, 2, EIGHTH).Save(run[0], 0));
    StoreFrame(1, 1, 0, run);
    TGRAF graph;
    ASSERT_TRUE(graph.LoadLayer(1, 1, 0));
    int32_t firstReal = -1, secondReal = -1;
    int16_t made = -2;
    // A cut at or after the tuplet's end, or before its start, leaves it whole and names its last entry.
    for (int32_t left : {0, QUARTER, HALF}) {
        EXPECT_EQ(graph.SplitTupletAt(0, true, true, 0, left, left, &firstReal, &secondReal, &made), 2);
        EXPECT_EQ(made, -1);
        EXPECT_EQ(graph.GetEntryCount(), 3);
        EXPECT_FALSE(graph.scratch);
    }
    EXPECT_EQ(graph.SplitTupletAt(0, true, true, 0, EIGHTH, EIGHTH, &firstReal, &secondReal, &made), 1);
    EXPECT_EQ(firstReal, EIGHTH);
    EXPECT_EQ(secondReal, EIGHTH);
    ASSERT_EQ(made, 0);
    ASSERT_EQ(graph.GetEntryCount(), 4);
    const TENTRY* second = graph.GetEntry(2);
    EXPECT_TRUE(second->ef & EntryFlag::TupletStart);
    EXPECT_TRUE(graph.GetEntry(1)->notes[0].flags & NoteFlag::TiedNext);
    // On a scratch graph the new entry is listed for deletion with the graph.
    EXPECT_TRUE(graph.scratch);
    ASSERT_EQ(graph.temporaryEntries.GetSize(), 1);
    EXPECT_EQ(graph.temporaryEntries[0], second->entnum);
    TupletDef tool;
    ASSERT_TRUE(tool.LoadMetatool());
    TupletDef stored(second->entnum, 0);
    EXPECT_EQ(tool.SymbolicLength(), stored.SymbolicLength());
    EXPECT_EQ(stored.SymbolicLength(), EIGHTH + EIGHTH / 2);
    EXPECT_EQ(stored.ReferenceLength(), EIGHTH);
    EXPECT_EQ(TupletDef(run[0], 0).SymbolicLength(), EIGHTH + EIGHTH / 2);
    EXPECT_EQ(graph.GetEntry(3)->elldur + graph.GetEntry(3)->actdur, QUARTER);
}

TEST_F(FrameEditTest, GapsFillWithMarkedRestsThatGoAgain) {
    TGRAF graph = MakeGraph({Note(QUARTER), Note(QUARTER)});
    graph.GetEntry(1)->elldur = HALF + QUARTER;
    graph.FillGapsWithRests();
    ASSERT_EQ(graph.GetEntryCount(), 3);
    EXPECT_EQ(graph.GetEntry(1)->dura, HALF);
    EXPECT_TRUE(graph.GetEntry(1)->ef & EntryFlag::FloatingRest);
    graph.RemoveFillerRests();
    EXPECT_EQ(graph.GetEntryCount(), 2);
}

TEST_F(FrameEditTest, ASplitEntryIsWrittenAtOnceUnlinked) {
    TGRAF graph = MakeGraph({Note(HALF, {2})});
    int32_t second = graph.SplitEntry(0, QUARTER, true, false);
    ASSERT_NE(second, 0);
    ENTRYREC record;
    ASSERT_TRUE(LoadEntry(second, record));
    EXPECT_EQ(record.previous, 0);
    EXPECT_EQ(record.wordA, QUARTER);
    EXPECT_EQ(graph.GetEntryCount(), 2);
    EXPECT_EQ(graph.SplitEntry(0, QUARTER, true, false), 0);
}

} // namespace

namespace {

class AdoptTest : public ScoreTest {};

TEST_F(AdoptTest, ARebuiltGraphTakesTheNumbersOfTheEntriesItReplaces) {
    ScoreBuilder().Measures(1).Layer(
        1, 1, 0, {Note(QUARTER, {0}), Note(QUARTER, {16}), Note(QUARTER, {32}), Note(QUARTER, {48})});
    TGRAF old = LoadedLayer(1, 1, 0);
    int32_t first = old.GetEntry(0)->entnum, second = old.GetEntry(1)->entnum, third = old.GetEntry(2)->entnum;
    TGRAF rebuilt = MakeGraph({Note(HALF, {0, 8}), Note(QUARTER, {32})});
    // The second note of the first chord was note 1 of the old entry, now it has id 2.
    rebuilt.GetEntry(0)->AssignNoteIds(false);
    int16_t newId = static_cast<int16_t>(rebuilt.GetEntry(0)->notes[1].GetNoteID());
    int16_t oldId = static_cast<int16_t>(old.GetEntry(0)->notes[0].GetNoteID());
    ASSERT_NE(newId, oldId);
    rebuilt.GetEntry(0)->SetNoteOrigin(1, oldId, first);
    std::array<int16_t, 10> alteration{oldId, 100, 0, 0, 4};
    ASSERT_TRUE(SaveEntryDetailIncis(DetailTag::NoteAlter, first, 0, 2, alteration.data()));

    NoteRemapTable table;
    rebuilt.AdoptEntryNumbers(old, &table);
    EXPECT_EQ(rebuilt.GetEntry(0)->entnum, first);
    EXPECT_EQ(rebuilt.GetEntry(1)->entnum, third);
    EXPECT_FALSE(EntryExists(second));
    ENTRYREC record;
    ASSERT_TRUE(LoadEntry(first, record));
    EXPECT_EQ(record.next, third);
    int16_t words[5] = {};
    ASSERT_TRUE(LoadEntryDetailInci(DetailTag::NoteAlter, first, 0, words));
    EXPECT_EQ(words[0], newId);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table.begin()->first.noteId, oldId);
    EXPECT_EQ(table.begin()->second.noteId, newId);
    EXPECT_TRUE(EntryExists(old.GetEntry(3)->entnum));
}

TEST_F(AdoptTest, TheEarlierAlterationOnAStep) {
    // Tone codes: the step in the high bits, the alteration in the low four (bit 3 its sign).
    TGRAF graph = MakeGraph({Note(QUARTER, {0x21}), Note(QUARTER, {0x30}), Note(QUARTER, {0x2A}), Rest(QUARTER)});
    EXPECT_EQ(graph.FindEarlierAlteration(3, 2, nullptr), -2);
    EXPECT_EQ(graph.FindEarlierAlteration(2, 2, nullptr), 1);
    EXPECT_EQ(graph.FindEarlierAlteration(-1, 3, nullptr), 0);
    EXPECT_EQ(graph.FindEarlierAlteration(0, 2, nullptr), 0);
    EXPECT_EQ(graph.FindEarlierAlteration(2, 5, nullptr), 0);
}

} // namespace
