/*
 * Checks that a store-changing call made while no edit is open becomes a single undo step, and
 * that undoing and redoing this step restores the stores exactly. A table pairs a set-up, run with
 * recording off, with one call, run with recording on. The table test compares text dumps of the
 * stores taken before the call, after it, after undo and after redo. The other tests check single
 * incidents after an undo, and how steps are counted when calls are nested, change nothing or run
 * inside an edit.
 */
#include "DatabaseFixture.h"
#include "RandomEdits.h"

#include "Mensor/File/MeasSpecListMgr.h"

namespace {

// Record tags chosen by how their stores treat the score and its parts. For 122 each part has its
// own record, so the cases that use it select a part before they touch it.
constexpr int16_t kShared = 300;
constexpr int16_t kUnshared = 122;
constexpr int16_t kPartial = 177;
constexpr int16_t kDetailShared = 1020;
constexpr int16_t kDetailPartial = 1009;

class AutomaticStepTest : public DatabaseTest {
protected:
    // Looks up the current document on each call instead of keeping a reference, because the table
    // test makes a new document, with its own undo list, for each case.
    static UndoTransactionList& List() { return eDocList::GetCurrentDocRec(true)->undoList; }
};

// One call made while no edit is open, whatever number of incidents, records or parts it changes.
struct OneCall {
    const char* name;
    // Captureless lambdas convert to these plain function pointers, so a case can pass nothing
    // from its set-up to its call except through the stores and globals.
    void (*setUp)();
    void (*call)();
};

const OneCall kCalls[] = {
    {"DeleteOtherIncis of a whole record",
     [] {
         SaveOtherInci(kShared, 1, 0, Inci12{0x11}.data());
         SaveOtherInci(kShared, 1, 1, Inci12{0x22}.data());
     },
     [] { DeleteOtherIncis(kShared, 1, 0, kInciToEnd); }},
    {"DeleteOtherIncis from the middle",
     [] {
         // Each incident holds its own index, so the dump shows which of the five were removed and
         // which stayed.
         for (int16_t i = 0; i < 5; ++i)
             SaveOtherInci(kShared, 1, i, Inci12{i, 1}.data());
     },
     [] { DeleteOtherIncis(kShared, 1, 1, 2); }},
    {"CopyOtherCmper onto a longer record",
     [] {
         // The source ends at incident 1 and the target at incident 2, so the copy has to deal
         // with a target incident that the source lacks.
         SaveOtherInci(kShared, 1, 1, Inci12{1}.data());
         SaveOtherInci(kShared, 2, 2, Inci12{2}.data());
     },
     [] { CopyOtherCmper(kShared, 1, 2); }},
    {"MoveOtherCmper of an unshared part record",
     [] {
         SetCurrentPart(2, false);
         SaveOtherInci(kUnshared, 1, 1, Inci12{1}.data());
         SaveOtherInci(kUnshared, 3, 0, Inci12{3}.data());
     },
     [] {
         // The part must be chosen again here, because the test goes back to the score between
         // set-up and call.
         SetCurrentPart(2, false);
         MoveOtherCmper(kUnshared, 1, 3);
     }},
    {"DeleteOtherRecords of every cmper",
     [] {
         // Cmpers 1 to 3 each get a record, so the one call with cmper 0 has several records to
         // bring back in one undo.
         for (uint16_t c = 1; c <= 3; ++c)
             SaveOtherInci(kShared, c, 1, Inci12{static_cast<int16_t>(c)}.data());
     },
     [] { DeleteOtherRecords(kShared, 0); }},
    {"SaveOtherInci of a part past the end of a partially shared record",
     [] { SaveOtherInci(kPartial, 1, 0, Inci12{5}.data()); },
     [] {
         // The set-up saved only incident 0, in the score, and here part 2 writes incident 3,
         // beyond the record's end.
         SetCurrentPart(2, false);
         SaveOtherInci(kPartial, 1, 3, Inci12{7}.data());
     }},
    {"CopyDetailReplace onto a longer record",
     [] {
         SaveDetailInci(kDetailShared, 1, 1, 1, Inci10{1}.data());
         SaveDetailInci(kDetailShared, 1, 2, 2, Inci10{2}.data());
     },
     [] { CopyDetailReplace(kDetailShared, 1, 1, 1, 2); }},
    {"MoveDetailAppend",
     [] {
         SaveDetailInci(kDetailShared, 1, 1, 1, Inci10{1}.data());
         SaveDetailInci(kDetailShared, 1, 2, 0, Inci10{2}.data());
     },
     [] { MoveDetailAppend(kDetailShared, 1, 1, 1, 2); }},
    {"InsertDetailInci into a partially shared record with a part's own value",
     [] {
         // The score's value is saved first and part 1 then saves -1 over it, which gives the part
         // a value of its own before the score inserts at incident 0.
         SaveDetailInci(kDetailPartial, 0, 1, 1, Inci10{1}.data());
         SetCurrentPart(1, false);
         SaveDetailInci(kDetailPartial, 0, 1, 1, Inci10{-1}.data());
     },
     [] { InsertDetailInci(kDetailPartial, 0, 1, 0, Inci10{9}.data()); }},
    {"DeleteMeasure of a measure with part data",
     [] {
         // Three measures, so the deleted one, number 2, has a neighbour on each side.
         for (int m = 1; m <= 3; ++m) {
             unsigned char record[kMeasureSpecSize] = {static_cast<unsigned char>(m)};
             GetMeasSpecListMgr()->AppendMeasure(record, false);
         }
         SetCurrentPart(1, false);
         unsigned char own[kMeasureSpecSize] = {0x40, 0, 0, 0, 0, 0, 0, 0, 3};
         GetMeasSpecListMgr()->SaveMeasure(2, own, false);
     },
     [] { GetMeasSpecListMgr()->DeleteMeasure(2, true); }},
};

TEST_F(AutomaticStepTest, OneCallOutsideAnEditIsOneStepThatUndoesAndRedoesExactly) {
    for (const OneCall& c : kCalls) {
        SCOPED_TRACE(c.name);
        // Every case starts from cleared globals and a new document; steps left by an earlier case
        // would break the count of one below.
        ResetAllGlobals();
        ASSERT_GT(CreateDocumentSlot(), 0);
        // With recording off the set-up adds no step, so the step found later can only come from
        // the call.
        UndoRecordingState = 0;
        c.setUp();
        UndoRecordingState = 1;
        // Some set-ups leave a part current. The call starts in the score unless it selects a part
        // itself.
        SetCurrentPart(0, false);
        std::string before = DumpDocumentStores();
        c.call();
        SetCurrentPart(0, false);
        std::string after = DumpDocumentStores();
        // A call that changed nothing would pass the comparisons below without testing anything.
        ASSERT_NE(after, before);
        EXPECT_EQ(GetOpenUndoTransactionNumberAnyDocument(), 0u);
        ASSERT_EQ(List().GetSize(), 1);
        ASSERT_TRUE(UndoToStep(0));
        EXPECT_EQ(DumpDocumentStores(), before);
        // The redo target is one more than the number in the header of the list's only step.
        ASSERT_TRUE(RedoToStep(List().GetPointer(0)->header.number + 1));
        EXPECT_EQ(DumpDocumentStores(), after);
        // A second undo shows that the redone step can be taken back again with the same result.
        ASSERT_TRUE(UndoToStep(0));
        EXPECT_EQ(DumpDocumentStores(), before);
    }
}

TEST_F(AutomaticStepTest, UndoOfAWholeRecordDeletedOutsideAnEditPutsBackItsIncidents) {
    UndoRecordingState = 0;
    PutOther(kShared, 1, 0, {0x11});
    PutOther(kShared, 1, 1, {0x22});
    UndoRecordingState = 1;
    ASSERT_TRUE(DeleteOtherIncis(kShared, 1, 0, kInciToEnd));
    ASSERT_TRUE(UndoToStep(0));
    EXPECT_EQ(CountOtherIncis(kShared, 1), 2);
    EXPECT_EQ(Other(kShared, 1, 0)[0], 0x11);
    EXPECT_EQ(Other(kShared, 1, 1)[0], 0x22);
    // The only step is already undone, so a further undo has nothing to do and returns false.
    EXPECT_FALSE(UndoToStep(0));
}

// Calls within one call end the automatic step only when the outermost returns; a change that records nothing
// opens none.
TEST_F(AutomaticStepTest, NestedCallsMakeOneStepAndUnchangedSavesNone) {
    PutOther(kShared, 1, 0, {1});
    ASSERT_EQ(List().GetSize(), 1);
    {
        // While this object lives, the step stays open after each save returns; it closes at the
        // end of the block. The two saves therefore share one step.
        AutomaticUndoStep oneStep;
        PutOther(kShared, 1, 1, {2});
        EXPECT_NE(GetOpenUndoTransactionNumber(), 0u);
        PutDetail(kDetailShared, 1, 1, 0, {3});
    }
    EXPECT_EQ(GetOpenUndoTransactionNumber(), 0u);
    EXPECT_EQ(List().GetSize(), 2);
    // Index 1 is the step made in the block; its two records are the Others save and the Details
    // save.
    EXPECT_EQ(List().GetPointer(1)->GetRecordCount(), 2);
    // Incident 0 already holds 1, so this save changes nothing and the count stays at two.
    PutOther(kShared, 1, 0, {1});
    EXPECT_EQ(List().GetSize(), 2);
    // Within an edit the edit's step takes every change.
    StartEditTransaction(4100, false, 0, nullptr, nullptr);
    // Two changes between start and end of the edit add one step, which takes the list from two to
    // three.
    PutOther(kShared, 1, 0, {4});
    PutOther(kShared, 1, 1, {5});
    EndEditTransaction(false, true);
    EXPECT_EQ(List().GetSize(), 3);
}

} // namespace
