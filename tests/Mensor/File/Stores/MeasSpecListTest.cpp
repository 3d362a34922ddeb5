/*
 * Checks a list of 26-byte measure records in which the score and its parts share most bytes,
 * while five fields are kept separately for each part. The tests usually build a list through
 * Populate, choose the current part, run an edit through the manager and compare what View or
 * State reads before and after. The current part, the current document and the undo recording
 * state are globals that steer the manager's calls, so View restores the part it found and
 * Populate ends in part 0. Further tests cover the recorded undo steps, the 12-byte incidents of a
 * file and the walks over records and part entries.
 */
#include "DatabaseFixture.h"
#include "SampleTags.h"

#include "Mensor/File/Stores/MeasSpecListMgr.h"
#include "Mensor/File/Stores/OtherBlocks.h"
#include "support/Mensor/File/ScoreRecords.h"

#include <functional>

namespace {

using Record = std::array<uint8_t, kMeasureSpecSize>;

// Takes the low byte first whatever the machine's own byte order: bytes 0xEB and 0x03 give 0x03EB,
// which is 1003.
uint16_t WordAt(const Record& r, int at) {
    return static_cast<uint16_t>(r[at] | (r[at + 1] << 8));
}
void PutWord(Record& r, int at, uint16_t v) {
    r[at] = static_cast<uint8_t>(v);
    r[at + 1] = static_cast<uint8_t>(v >> 8);
}

// A record whose every byte tells its measure and position; the five part fields get values of their own.
Record Numbered(int seed) {
    Record r{};
    // The value wraps at 256, so seeds 16 apart share their filler: 5 and 21 both start at 80.
    // Their part fields still differ, with 1005 and 1021 in word 0.
    for (int i = 0; i < kMeasureSpecSize; ++i)
        r[i] = static_cast<uint8_t>(seed * 16 + i);
    // Words 0, 22 and 24 belong to the part as a whole. Of word 8 it owns the low three bits and
    // of word 16 the bit 0x800; the other bits are shared. Seed 21 gives 1021, 0x5A55, 0x0815,
    // 2221 and 2421.
    PutWord(r, 0, static_cast<uint16_t>(1000 + seed));
    PutWord(r, 8, static_cast<uint16_t>(0x5A50 | (seed & 7)));
    PutWord(r, 16, static_cast<uint16_t>(0x0800 | seed));
    PutWord(r, 22, static_cast<uint16_t>(2200 + seed));
    PutWord(r, 24, static_cast<uint16_t>(2400 + seed));
    return r;
}

// Part 0 is the score. Populate gives part 3 neither a definition nor an entry, which makes it the
// example of a part that has stored nothing.
class MeasSpecListTest : public DatabaseTest {
protected:
    MeasSpecListMgr& Mgr() { return *GetMeasSpecListMgr(); }
    UndoTransactionList& Undo() { return eDocList::GetCurrentDocRec(true)->undoList; }

    // LoadMeasure takes the part from the global, so it is switched for this call and put back
    // afterwards. Without the restore, a look at one part would redirect the edits that follow it
    // in a test.
    Record View(int m, uint16_t part) {
        uint16_t saved = GetCurrentPartId();
        SetCurrentPart(part, false);
        Record r{};
        Mgr().LoadMeasure(m, r.data());
        SetCurrentPart(saved, false);
        return r;
    }

    // Four measures; part 1 has its own values in measures 2 and 3, part 2 in measure 3.
    void Populate() {
        ASSERT_TRUE(ScoreRecords()
                        .Other(OtherTag::PartDefinition, 1, 0, {0, 1, 1, 0x0101, -1, 0})
                        .Other(OtherTag::PartDefinition, 2, 0, {0, 2, 1, 0x0102, -1, 0})
                        .ok);
        // Recording is off while the list is built, so that the setup leaves no undo steps among
        // those the tests inspect or undo.
        int32_t saved = UndoRecordingState;
        UndoRecordingState = kUndoRecordingOff;
        // The result of an append is the number of the new measure, so this also shows that the
        // list was empty at the start.
        for (int m = 1; m <= 4; ++m)
            ASSERT_EQ(Mgr().AppendMeasure(Numbered(m).data(), false), m);
        // A store under a part replaces the shared bytes for everyone and the five fields for that
        // part alone. Measure 3 therefore ends with the shared bytes of seed 32, while its word 0
        // reads 1003 in the score, 1031 in part 1 and 1032 in part 2.
        SetCurrentPart(1, false);
        ASSERT_TRUE(Mgr().StoreMeasure(2, Numbered(21).data()));
        ASSERT_TRUE(Mgr().StoreMeasure(3, Numbered(31).data()));
        SetCurrentPart(2, false);
        ASSERT_TRUE(Mgr().StoreMeasure(3, Numbered(32).data()));
        SetCurrentPart(0, false);
        UndoRecordingState = saved;
    }

    // What the score and parts 1-3 see of every measure, and the stored part entries.
    std::string State() {
        std::string out = std::to_string(Mgr().GetMeasureCount()) + "|";
        for (int m = 1; m <= Mgr().GetMeasureCount(); ++m) {
            for (uint16_t p = 0; p <= 3; ++p) {
                Record r = View(m, p);
                out.append(reinterpret_cast<const char*>(r.data()), r.size());
            }
            // The entries are added raw because a part without an entry reads the same as one
            // whose entry holds the defaults, so the views alone would miss an entry left behind
            // by an undo. Entries are indexed by part number and index 0 is skipped.
            const SCVLIST<MeasSpecPartData>& parts = Mgr().GetMeasurePointer(m)->parts;
            for (int q = 1; q < parts.GetSize(); ++q)
                out += "e" + std::to_string(q) + ":" + std::to_string(parts.GetPointer(q)->A) + "," +
                       std::to_string(parts.GetPointer(q)->flags) + "," + std::to_string(parts.GetPointer(q)->C);
            out += "|";
        }
        return out;
    }
};

TEST_F(MeasSpecListTest, APartWithoutEntryReadsTheDefaultPartFields) {
    Populate();
    Record score = View(3, 0);
    Record part3 = View(3, 3);
    EXPECT_EQ(WordAt(part3, 0), 600);
    // Word 8 mixes both kinds of bits. The shared 0x5A50 comes from the last store into measure 3;
    // the score adds its own 3 and reads 0x5A53, while part 3 adds the default 4 and reads 0x5A54.
    EXPECT_EQ(WordAt(part3, 8) & 7, 4);
    EXPECT_EQ(WordAt(part3, 8) & ~7, WordAt(score, 8) & ~7);
    // The score reads 0x0820 here and part 3 reads 0x0020: the default clears the part's bit and
    // leaves the shared ones.
    EXPECT_EQ(WordAt(part3, 16) & 0x800, 0);
    EXPECT_EQ(WordAt(part3, 16) & ~0x800, WordAt(score, 16) & ~0x800);
    EXPECT_EQ(WordAt(part3, 22), 0);
    EXPECT_EQ(WordAt(part3, 24), 0);
    EXPECT_EQ(part3[4], score[4]);
    EXPECT_EQ(part3[12], score[12]);
    EXPECT_EQ(part3[20], score[20]);
}

TEST_F(MeasSpecListTest, APartWritesTheSharedBytesForAllAndKeepsItsFiveFields) {
    Populate();
    Record scoreBefore = View(1, 0);
    Record part1Before = View(1, 1);
    // The part must be current before the store, since it decides where the five fields go.
    SetCurrentPart(2, false);
    Record written = Numbered(9);
    ASSERT_TRUE(Mgr().StoreMeasure(1, written.data()));
    SetCurrentPart(0, false);

    Record score = View(1, 0);
    Record part2 = View(1, 2);
    Record part1 = View(1, 1);
    EXPECT_EQ(part2, written);
    // These words are shared in full. Words 8 and 16 are left out because they also carry part
    // bits, and are compared by mask further down.
    for (int at : {2, 4, 6, 10, 12, 14, 18, 20}) {
        EXPECT_EQ(WordAt(score, at), WordAt(written, at)) << at;
        EXPECT_EQ(WordAt(part1, at), WordAt(written, at)) << at;
    }
    for (int at : {0, 22, 24})
        EXPECT_EQ(WordAt(score, at), WordAt(scoreBefore, at)) << at;
    EXPECT_EQ(WordAt(score, 8) & 7, WordAt(scoreBefore, 8) & 7);
    EXPECT_EQ(WordAt(score, 16) & 0x800, WordAt(scoreBefore, 16) & 0x800);
    // Part 1 had no entry and gets the default part data: its own fields read as before.
    EXPECT_EQ(WordAt(part1, 0), WordAt(part1Before, 0));
    EXPECT_EQ(WordAt(part1, 22), 0);
    // Storing for part 2 needs indices 0 to 2, so the slot of part 1 comes into being on the way
    // and must hold the defaults, not zeros.
    ASSERT_GE(Mgr().GetMeasurePointer(1)->parts.GetSize(), 3);
    EXPECT_EQ(Mgr().GetMeasurePointer(1)->parts.GetPointer(1)->A, 600);
    EXPECT_EQ(Mgr().GetMeasurePointer(1)->parts.GetPointer(1)->flags, 4);
}

TEST_F(MeasSpecListTest, EditsUndoAndRedoExactly) {
    struct Case {
        const char* name;
        // The part that is current while the edit runs; the states are compared from part 0.
        uint16_t part;
        std::function<bool(MeasSpecListMgr&)> edit;
    };
    const Record given = Numbered(7);
    // Populate leaves four measures, so 6 lies beyond the end and an append must return 5. In the
    // last case the insert moves measure 3 to position 4, so the delete takes away the measure
    // with entries for both parts, all within one transaction.
    const std::vector<Case> cases = {
        {"insert default in the middle", 0, [](MeasSpecListMgr& m) { return m.InsertMeasure(2, nullptr, true); }},
        {"insert record in a part", 1, [&](MeasSpecListMgr& m) { return m.InsertMeasure(3, given.data(), true); }},
        {"insert beyond the end", 2, [&](MeasSpecListMgr& m) { return m.InsertMeasure(6, given.data(), true); }},
        {"delete the first", 0, [](MeasSpecListMgr& m) { return m.DeleteMeasure(1, true); }},
        {"delete one with entries", 0, [](MeasSpecListMgr& m) { return m.DeleteMeasure(3, true); }},
        {"delete the last", 0, [](MeasSpecListMgr& m) { return m.DeleteMeasure(4, true); }},
        {"copy in the score", 0, [](MeasSpecListMgr& m) { return m.CopyMeasure(3, 1, true); }},
        {"copy in a part", 1, [](MeasSpecListMgr& m) { return m.CopyMeasure(2, 4, true); }},
        {"copy beyond the end", 2, [](MeasSpecListMgr& m) { return m.CopyMeasure(3, 6, true); }},
        {"save in a new part", 3, [&](MeasSpecListMgr& m) { return m.SaveMeasure(2, given.data(), true); }},
        {"append in a part", 2, [&](MeasSpecListMgr& m) { return m.AppendMeasure(given.data(), true) == 5; }},
        {"insert then delete", 1,
         [&](MeasSpecListMgr& m) { return m.InsertMeasure(2, given.data(), true) && m.DeleteMeasure(4, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each case keeps earlier edits out of both the list and the undo
        // steps, so step 0 is the case's own transaction.
        ResetAllGlobals();
        document = CreateDocumentSlot();
        Populate();
        std::string before = State();
        SetCurrentPart(c.part, false);
        StartEditTransaction(kCaption);
        ASSERT_TRUE(c.edit(Mgr()));
        EndEditTransaction(false, true);
        SetCurrentPart(0, false);
        std::string after = State();
        // An edit that changed nothing would pass the comparisons below without proving anything.
        ASSERT_NE(before, after);
        ASSERT_TRUE(UndoToStep(0));
        EXPECT_EQ(State(), before);
        ASSERT_TRUE(RedoToStep(0));
        EXPECT_EQ(State(), after);
        // The second undo shows that the redo left steps that can be undone again, not just the
        // right values.
        ASSERT_TRUE(UndoToStep(0));
        EXPECT_EQ(State(), before);
    }
}

TEST_F(MeasSpecListTest, AnInsertedMeasureHoldsTheDefaultRecordAfterRedoToo) {
    Populate();
    Record second = View(2, 0);
    StartEditTransaction(kCaption);
    ASSERT_TRUE(Mgr().InsertMeasure(2, nullptr, true));
    EndEditTransaction(false, true);
    Record blank{};
    // The default record is zero except for word 16, which holds 240. A redo that brought back a
    // zeroed measure would fail on this word.
    PutWord(blank, 16, 240);
    EXPECT_EQ(View(2, 0), blank);
    EXPECT_EQ(View(3, 0), second);
    ASSERT_TRUE(UndoToStep(0));
    EXPECT_EQ(View(2, 0), second);
    ASSERT_TRUE(RedoToStep(0));
    EXPECT_EQ(View(2, 0), blank);
    EXPECT_EQ(View(3, 0), second);
}

TEST_F(MeasSpecListTest, DeletingAMeasureRecordsChangedStepsForTheShiftAndRemovalsAtTheEnd) {
    Populate();
    SetCurrentPart(1, false);
    // This store also replaces the shared bytes of measure 4, so the snapshots below have to be
    // taken after it.
    Mgr().StoreMeasure(4, Numbered(41).data());
    SetCurrentPart(0, false);
    Record first = View(1, 0), third = View(3, 0), fourth = View(4, 0);
    StartEditTransaction(kCaption);
    ASSERT_TRUE(Mgr().DeleteMeasure(2, true));
    EndEditTransaction(false, true);
    EXPECT_EQ(Mgr().GetMeasureCount(), 3);
    EXPECT_EQ(View(1, 0), first);
    EXPECT_EQ(View(2, 0), third);
    EXPECT_EQ(View(3, 0), fourth);

    std::vector<std::string> steps;
    const OtherUndoRecordList& records = Undo().GetPointer(Undo().GetSize() - 1)->others;
    for (int i = 0; i < records.GetSize(); ++i) {
        const OtherUndoRecord& r = *records.GetPointer(i);
        // Written as measure/part:kind:length. In the expected list kind 1 is an added block, 2 a
        // removed one and 3 a changed one; a record has 26 bytes and a part entry 8. Thus 2/2:1:8
        // is the entry for part 2, which position 2 did not have before the shift.
        steps.push_back(std::to_string(r.key.cmper) + "/" + std::to_string(r.key.part) + ":" + std::to_string(r.kind) +
                        ":" + std::to_string(r.Length()));
    }
    // Position 2 takes measure 3 (entries 1 and 2), position 3 takes measure 4 (entry 1 only), measure 4
    // goes with its entry.
    std::vector<std::string> expected = {"2/0:3:26", "2/1:3:8", "2/2:1:8",  "3/0:3:26",
                                         "3/1:3:8",  "3/2:2:8", "4/0:2:26", "4/1:2:8"};
    EXPECT_EQ(steps, expected);
}

TEST_F(MeasSpecListTest, InsertingBeyondTheEndAppendsDefaultOrGivenRecords) {
    Populate();
    // With four measures in the list, an insert at 6 must create measure 5 as well, and the gap
    // gets the same record as the target. The given record is treated alike: the insert at 8 fills
    // both 7 and 8.
    ASSERT_TRUE(Mgr().InsertMeasure(6, nullptr, false));
    EXPECT_EQ(Mgr().GetMeasureCount(), 6);
    EXPECT_EQ(WordAt(View(5, 0), 16), 240);
    EXPECT_EQ(View(6, 0), View(5, 0));
    Record given = Numbered(8);
    ASSERT_TRUE(Mgr().InsertMeasure(8, given.data(), false));
    EXPECT_EQ(View(7, 0), given);
    EXPECT_EQ(View(8, 0), given);
    // Measures count from 1, so position 0 is refused.
    EXPECT_FALSE(Mgr().InsertMeasure(0, nullptr, false));
}

TEST_F(MeasSpecListTest, MeasureOperationsRefuseMeasuresOutsideTheList) {
    Populate();
    uint8_t first[12] = {1, 2, 3};
    // Zero, the first number past the four measures, and a negative one.
    for (int m : {0, 5, -1}) {
        SCOPED_TRACE(m);
        EXPECT_FALSE(Mgr().LoadFirstIncident(m, first));
        EXPECT_FALSE(Mgr().StoreFirstIncident(m, first));
        EXPECT_FALSE(Mgr().StoreMeasure(m, Numbered(1).data()));
        EXPECT_FALSE(Mgr().DeleteMeasure(m, true));
        EXPECT_FALSE(Mgr().CopyMeasure(m, 1, true));
    }
    // Both measures exist here; the copy is refused because source and target are the same.
    EXPECT_FALSE(Mgr().CopyMeasure(2, 2, true));
    EXPECT_EQ(Mgr().GetMeasureCount(), 4);
    uint8_t put[12] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    ASSERT_TRUE(Mgr().StoreFirstIncident(4, put));
    ASSERT_TRUE(Mgr().LoadFirstIncident(4, first));
    EXPECT_EQ(0, std::memcmp(first, put, 12));
    // The first incident covers bytes 0 to 11, so byte 12 keeps the value 76 that Numbered(4) gave
    // it.
    EXPECT_EQ(View(4, 0)[12], Numbered(4)[12]);
}

TEST_F(MeasSpecListTest, FileRecordsCarryThreeIncidentsPerMeasureAndRebuildTheRecords) {
    for (int m = 1; m <= 3; ++m)
        Mgr().AppendMeasure(Numbered(m).data(), false);
    std::vector<OtherRecPre2007> records;
    OtherRecPre2007 r{};
    // An incident of -1 starts the walk and a negative result ends it. The measure reached is
    // carried in r alone, so r must go back into the next call unchanged.
    for (int inci = Mgr().NextFileRecord(r, -1); inci >= 0; inci = Mgr().NextFileRecord(r, inci)) {
        EXPECT_EQ(inci, static_cast<int>(records.size() % 3));
        records.push_back(r);
    }
    ASSERT_EQ(records.size(), 9u);
    for (int m = 1; m <= 3; ++m) {
        // A record splits into 12 + 12 + 2 bytes, so the third incident of measure m is at index
        // 3m - 1, which is 5 for measure 2. The five words after its data are zero padding.
        const OtherRecPre2007& third = records[static_cast<size_t>(3 * m - 1)];
        EXPECT_EQ(third.cmper, m);
        EXPECT_EQ(std::memcmp(third.inci, Numbered(m).data() + 24, 2), 0);
        for (int w = 1; w < 6; ++w)
            EXPECT_EQ(third.inci[w], 0);
    }

    // A file lists its measures in order: a record past the next measure is refused and makes none. Measures 1 to
    // 4 from their first incidents keep the rest of the default record; measure 5 is read from three records.
    ResetAllGlobals();
    document = CreateDocumentSlot();
    Record want = Numbered(5);
    EXPECT_EQ(Mgr().StoreFromFile(eOtherKey(OtherTag::MeasureSpec, 5, 0, 0), want.data(), kOtherInciSize,
                                  kCurrentDataVersion),
              -1);
    EXPECT_EQ(Mgr().GetMeasureCount(), 0);
    const uint8_t zeros[12] = {};
    for (int16_t m = 1; m <= 4; ++m)
        EXPECT_EQ(
            Mgr().StoreFromFile(eOtherKey(OtherTag::MeasureSpec, m, 0, 0), zeros, kOtherInciSize, kCurrentDataVersion),
            0);
    // The key names incident 0 in all three calls, yet the results count 0, 1, 2: the place in the
    // record follows from the order of arrival. The last copy takes 2 bytes because want ends
    // after 26.
    for (int k = 0; k < 3; ++k) {
        uint8_t incident[12] = {};
        std::memcpy(incident, want.data() + 12 * k, k < 2 ? 12 : 2);
        EXPECT_EQ(Mgr().StoreFromFile(eOtherKey(OtherTag::MeasureSpec, 5, 0, 0), incident, kOtherInciSize,
                                      kCurrentDataVersion),
                  k);
    }
    EXPECT_EQ(Mgr().GetMeasureCount(), 5);
    EXPECT_EQ(View(5, 0), want);
    // Word 16 lies in the second incident, which measure 4 did not receive.
    EXPECT_EQ(WordAt(View(4, 0), 16), 240);
    EXPECT_EQ(Mgr().StoreFromFile(eOtherKey(OtherTag::MeasureSpec, 0, 0, 0), want.data(), kOtherInciSize,
                                  kCurrentDataVersion),
              -1);
}

// A file record may name measure 65535, the last one a cmper names; no measure comes after it, so that a walk over
// the measures ends.
TEST_F(MeasSpecListTest, NoMeasureComesAfterTheLastThatARecordNames) {
    const Record last = Numbered(9);
    // The list is indexed by measure and slot 0 holds none, so this size ends one short of the
    // last measure. The store below then adds that one as the next in order.
    ASSERT_TRUE(Mgr().GetMeasureList().SetSize(kMostMeasureRecords, false));
    ASSERT_EQ(Mgr().StoreFromFile(eOtherKey(OtherTag::MeasureSpec, static_cast<int16_t>(0xFFFF), 0, 0), last.data(),
                                  kOtherInciSize, kCurrentDataVersion),
              0);
    ASSERT_EQ(Mgr().GetMeasureCount(), kMostMeasureRecords);
    // The list is full now, so a whole 26-byte record, an append and an insert are each refused
    // and the count stays.
    EXPECT_EQ(Mgr().StoreFromFile(eOtherKey(OtherTag::MeasureSpec, 1, 0, 0), last.data(), kMeasureSpecSize,
                                  kCurrentDataVersion),
              -1);
    EXPECT_EQ(Mgr().AppendMeasure(last.data(), false), -1);
    EXPECT_FALSE(Mgr().InsertMeasure(2, last.data(), false));
    EXPECT_EQ(Mgr().GetMeasureCount(), kMostMeasureRecords);

    OtherRec block;
    block.key.tag = OtherTag::MeasureSpec;
    block.key.part = kInciToEnd;
    int walked = 0;
    // The bound ends the loop even if the 16-bit cmper wrapped to 0 and the walk started over;
    // walked would then be one too high and the check below would fail.
    while (walked <= kMostMeasureRecords && Mgr().NextBlock(block))
        ++walked;
    EXPECT_EQ(walked, kMostMeasureRecords);
    EXPECT_EQ(static_cast<uint16_t>(block.key.cmper), 0xFFFF);
}

TEST_F(MeasSpecListTest, BlockWalksVisitRecordsThenVisibleEntriesBothWays) {
    Populate();
    // Hides the entry of part 1 in measure 3, which the walks must then pass over.
    Mgr().GetMeasureList().GetPointer(3)->parts.GetPointer(1)->flags |= MeasSpecPartData::kHiddenBit;
    auto walk = [&](bool forward) {
        std::vector<std::string> seen;
        OtherRec block;
        block.key.tag = OtherTag::MeasureSpec;
        // The start lies before measure 1 going forward and after the last measure going backward.
        // As int16_t, 0xFFFF is -1, so the walk has to compare cmpers unsigned.
        block.key.cmper = static_cast<int16_t>(forward ? 0 : 0xFFFF);
        block.key.part = kInciToEnd;
        while (forward ? Mgr().NextBlock(block) : Mgr().PreviousBlock(block))
            seen.push_back(std::to_string(block.key.cmper) + "/" + std::to_string(block.key.part) + ":" +
                           std::to_string(block.Length()));
        return seen;
    };
    std::vector<std::string> forward = {"1/0:26", "2/0:26", "2/1:8", "3/0:26", "3/2:8", "4/0:26"};
    EXPECT_EQ(walk(true), forward);
    std::vector<std::string> backward(forward.rbegin(), forward.rend());
    EXPECT_EQ(walk(false), backward);

    OtherRec block;
    block.key.tag = OtherTag::MeasureSpec;
    block.key.cmper = 3;
    block.key.part = 1;
    // A hidden entry cannot be loaded directly either, and the block comes back empty.
    EXPECT_FALSE(Mgr().LoadBlock(block));
    EXPECT_EQ(block.Length(), 0);
    block.key.part = 2;
    ASSERT_TRUE(Mgr().LoadBlock(block));
    MeasSpecPartData entry;
    std::memcpy(static_cast<void*>(&entry), block.Values(), 8);
    // Word 0 of Numbered(32), which Populate stored for part 2.
    EXPECT_EQ(entry.A, 1032);
}

} // namespace
