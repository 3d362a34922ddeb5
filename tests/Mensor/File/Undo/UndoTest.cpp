/*
 * Makes edits through the store's own calls and checks the undo history they leave, mostly by
 * comparing dumps of the store taken before and after. Writes made between StartEditTransaction
 * and EndEditTransaction gather as records in one open step, which the end puts into the
 * document's list; a write outside such a bracket makes a step of its own. Undo and redo replay
 * those records and move the position. Set-up that must not show in the history runs with
 * recording switched off. Steps are named by number, whereas a list index is only a place, and the
 * two part ways once steps are cut, deleted or limited.
 */
#include "DatabaseFixture.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "RandomEdits.h"
#include "SampleTags.h"

#include "Mensor/File/Stores/MeasSpecListMgr.h"

namespace {

// Adds the history accessor and two shared scripts to the database fixture. Edit() relies on what
// Populate() leaves behind, such as the incidents of cmper 3 and entries 1 and 2, so the two must
// be changed together.
class UndoTest : public DatabaseTest {
protected:
    // Looks up the current document on each call, so after SetCurrentDocument it gives another
    // document's list. A test that needs the first list has to switch back before it asks.
    UndoTransactionList& List() { return eDocList::GetCurrentDocRec(true)->undoList; }

    // A store holding records of every kind, made without recording.
    void Populate() {
        // The old recording state is put back at the end, so the first step in the list is the one
        // the test itself makes.
        int32_t saved = UndoRecordingState;
        UndoRecordingState = kUndoRecordingOff;
        for (int16_t i = 0; i < 4; ++i) {
            PutOther(kShared, 3, i, {i, 1, 2, 3, 4, 5});
            PutOther(kUnshared, 3, i, {i, 9, 9, 9, 9, 9});
            PutOther(kPartial, 3, i, {i, 7, 7, 7, 7, 7});
            PutDetail(kDetailShared, 1, 2, i, {i, 5, 5, 5, 5});
            PutDetail(kDetailPartial, 0, 8, i, {i, 6, 6, 6, 6});
        }
        // Part 1 gets its own values in the unshared and the partially shared record, so a dump
        // also shows whether undo keeps the parts apart.
        SetCurrentPart(1, false);
        PutOther(kUnshared, 3, 0, {100});
        PutOther(kPartial, 3, 1, {101});
        SetCurrentPart(0, false);
        // The three entries differ in count (1, 2 and 3), so a mix-up between them shows in the
        // dump.
        for (int i = 0; i < 3; ++i) {
            ENTRYREC r{};
            r.count = static_cast<int16_t>(i + 1);
            r.flags = kEntryValidFlag;
            r.notes[0].words[2] = 0x8000;
            ASSERT_GT(SaveOrCreateEntry(r), 0);
        }
        UndoRecordingState = saved;
    }

    // One user action touching every kind of record, every list operation and every storage class.
    void Edit() {
        // These three calls depend on their order: the insert at 0 moves the incident just
        // overwritten from 1 to 2, and the delete at 2 then removes it. Undo gets the old value
        // back only if it replays the records in reverse order.
        PutOther(kShared, 3, 1, {-1, -1, -1, -1, -1, -1});
        ASSERT_TRUE(InsertOtherInci(kShared, 3, 0, Inci12{55}.data()));
        ASSERT_TRUE(DeleteOtherInci(kShared, 3, 2));
        // Populate() makes no record for cmper 8, so the append creates one and its first incident
        // is number 0.
        ASSERT_EQ(AppendOtherInci(kShared, 8, Inci12{8}.data()), 0);
        PutOther(kUnshared, 3, 2, {22});
        SetCurrentPart(2, false);
        // Part 2 has no incidents of this tag yet, so a write at 5 begins well past the end.
        PutOther(kUnshared, 3, 5, {25});
        PutOther(kPartial, 3, 2, {202});
        // The masked save is reached through the manager class itself, so the cast must succeed.
        // The mask sets only the second word, which makes this a change to a piece of an incident,
        // not to a whole one.
        auto* partial = dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherRecMgr(kPartial));
        ASSERT_TRUE(
            partial->SaveOtherInciMask(eOtherKey(kPartial, 3, 2, 3), Inci12{0, -1}.data(), partial->GetUndoTarget()));
        // Writes the incident that the masked save has just changed, so one step holds a partial
        // and a full change of the same data.
        PutOther(kPartial, 3, 3, {303, 303});
        PutDetail(kDetailPartial, 0, 8, 1, {-6});
        // Back in part 0, the delete below takes an incident out of a record in which parts 1 and
        // 2 have values of their own.
        SetCurrentPart(0, false);
        ASSERT_TRUE(DeleteOtherInci(kPartial, 3, 0));
        PutDetail(kDetailShared, 1, 2, 0, {42});
        ASSERT_TRUE(InsertDetailInci(kDetailShared, 1, 2, 1, Inci10{43}.data()));
        // The insert made the four incidents five, and cutting from 3 to the end leaves three.
        ASSERT_TRUE(DeleteDetailIncis(kDetailShared, 1, 2, 3, kInciToEnd));
        ASSERT_GE(AppendEntryDetailInci(kDetailShared, 0x00020003, Inci10{7}.data()), 0);
        ENTRYREC r;
        ASSERT_TRUE(LoadEntry(2, r));
        r.wordA = 77;
        r.count = 3;
        ASSERT_TRUE(SaveEntry(r));
        ASSERT_TRUE(DeleteEntry(1));
        ASSERT_GT(CreateEntry(), 0);
    }
};

TEST_F(UndoTest, UndoRestoresTheStoreExactlyAndRedoReappliesTheEdit) {
    Populate();
    // Gives the undo a known state to bring back: the document must read as unchanged again after
    // the undo and as changed after the redo.
    SetDocumentDirty(kDocumentUnchanged);
    std::string before = Dump();
    ASSERT_NE(StartEditTransaction(kCaption), 0u);
    Edit();
    ASSERT_TRUE(EndEditTransaction(false, true));
    std::string after = Dump();
    // Guards the test itself: if the edit changed nothing, the comparisons below would pass
    // without proving anything.
    ASSERT_NE(before, after);
    EXPECT_EQ(List().GetSize(), 1);
    EXPECT_EQ(GetDocumentDirty(), kDocumentChanged);

    // An argument of 0 takes back just the latest done step. The position is the number of the
    // last step still done, so it falls to 0 here.
    ASSERT_TRUE(UndoToStep(0));
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(GetUndoPosition(), 0);
    EXPECT_EQ(GetDocumentDirty(), kDocumentUnchanged);

    ASSERT_TRUE(RedoToStep(0));
    EXPECT_EQ(Dump(), after);
    EXPECT_EQ(GetUndoPosition(), 1);
    EXPECT_EQ(GetDocumentDirty(), kDocumentChanged);

    // The second undo shows that a redo leaves the records fit to be replayed again.
    ASSERT_TRUE(UndoToStep(0));
    EXPECT_EQ(Dump(), before);
}

// Steps of many sizes, one after another: each step's records start in room that earlier steps gave back, and
// some steps outgrow it or cancel records. Every step must undo and redo to exactly the store it recorded.
TEST_F(UndoTest, StepsOfManySizesUndoAndRedoExactly) {
    Populate();
    // The first state is the store before any step, so states[t] is the store after t steps. The
    // loops below use that index in both directions.
    std::vector<std::string> states{Dump()};
    for (int t = 0; t < 40; ++t) {
        ASSERT_NE(StartEditTransaction(kCaption), 0u);
        // Sizes run from 1 to 37 and jump about: t = 5 gives 1 + 35 = 36 changes, and t = 6 gives
        // 1 + 42 % 37 = 6. Large steps are thus followed by small ones.
        int changes = 1 + (t * 7) % 37;
        for (int k = 0; k < changes; ++k) {
            // Within a step the cmper repeats after 12 changes, since 12 * 5 = 60, and the
            // incident repeats too, since 12 is a multiple of 3. With t fixed, k = 0 and k = 12
            // write the same incident, so steps of more than 12 changes record one incident
            // several times.
            auto cmper = static_cast<uint16_t>(1 + (t * 13 + k * 5) % 60);
            PutOther(kShared, cmper, static_cast<int16_t>((t + k) % 3),
                     {static_cast<int16_t>(t), static_cast<int16_t>(k), 0, 0, 0, static_cast<int16_t>(cmper)});
        }
        if (t % 4 == 0) {
            // A change made and taken back within the step leaves no record of it.
            Inci12 old = Other(kShared, 3, 0);
            // The value put back is the one read after the loop, which may belong to this step. At
            // t = 4 the loop has already written this incident (k = 2, 14 and 26), so only the
            // detour may vanish and the loop's own change must stay recorded.
            PutOther(kShared, 3, 0, {-9, -9});
            PutOther(kShared, 3, 0, old);
        }
        if (t % 6 == 0) {
            // The cmpers from 200 up lie outside the loop's range of 1 to 60 and are used once
            // each, so the append makes a new record and returns incident 0.
            ASSERT_EQ(AppendOtherInci(kShared, static_cast<uint16_t>(200 + t), Inci12{1}.data()), 0);
        }
        ASSERT_TRUE(EndEditTransaction(false, true));
        states.push_back(Dump());
    }
    ASSERT_EQ(List().GetSize(), 40);
    // Undoing step t + 1 must lead to states[t]; checking after each step names the first one that
    // goes wrong.
    for (int t = 39; t >= 0; --t) {
        UndoStep();
        ASSERT_EQ(Dump(), states[static_cast<size_t>(t)]) << "after undoing step " << t + 1;
    }
    for (int t = 1; t <= 40; ++t) {
        RedoStep();
        ASSERT_EQ(Dump(), states[static_cast<size_t>(t)]) << "after redoing step " << t;
    }
}

// Measure data is recorded in states of 26 and 8 bytes, longer and shorter than one incident. Such records keep
// both states when the step's list grows and is moved, when the history is copied and when steps merge.
TEST_F(UndoTest, LongAndShortRecordStatesSurviveGrowthCopiesAndMerges) {
    // Builds a recognisable byte pattern from a seed. As 7 is odd, two different seeds below 256
    // never give the same first byte: seed 1 starts with 7 and seed 101 with 707 % 256 = 195. The
    // largest seed used here is 240.
    auto state = [](int length, int seed) {
        std::vector<uint8_t> bytes(static_cast<size_t>(length));
        for (int i = 0; i < length; ++i)
            bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(seed * 7 + i);
        return bytes;
    };
    // Puts a record straight into the open step without touching the store, so this test looks at
    // the history's own data and never replays it. Both vectors die when the lambda returns, so
    // the list must have copied their bytes by then.
    auto record = [&](uint16_t cmper, int16_t part, int length, int from, int to) {
        std::vector<uint8_t> a = state(length, from), b = state(length, to);
        return List().RecordOtherChange(kUndoModify, eOtherKey(OtherTag::MeasureSpec, cmper, part, 0), 0, length,
                                        a.data(), b.data());
    };
    constexpr uint16_t kMeasures = 40;
    ASSERT_NE(StartEditTransaction(kCaption), 0u);
    // Eighty records of mixed length go into one step, so the list has to grow while it already
    // holds long states.
    for (uint16_t c = 1; c <= kMeasures; ++c) {
        ASSERT_TRUE(record(c, 0, 26, c, c + 100));
        ASSERT_TRUE(record(c, 1, 8, c, c + 100));
    }
    ASSERT_TRUE(EndEditTransaction(false, true));
    ASSERT_NE(StartEditTransaction(kCaption), 0u);
    for (uint16_t c = 1; c <= kMeasures; ++c) {
        // Each second step starts from the state in which the first one ended. Merged, part 0 goes
        // from c through c + 100 to c + 200 and must keep only the two ends.
        ASSERT_TRUE(record(c, 0, 26, c + 100, c + 200));
        // Part 1 goes back to its state from before the first step.
        ASSERT_TRUE(record(c, 1, 8, c + 100, c));
    }
    ASSERT_TRUE(EndEditTransaction(false, true));

    // Compares one step with the patterns it should hold. secondSeed is the distance from the
    // first state's seed to the second's for part 0, and partsKept tells whether part 1 still has
    // its 40 records beside those of part 0.
    auto check = [&](const UndoTransaction& step, int secondSeed, bool partsKept) {
        const OtherUndoRecordList& records = step.others;
        ASSERT_EQ(records.GetSize(), partsKept ? 2 * kMeasures : kMeasures);
        for (int i = 0; i < records.GetSize(); ++i) {
            const OtherUndoRecord& r = *records.GetPointer(i);
            int c = static_cast<uint16_t>(r.key.cmper);
            int length = r.key.part == 0 ? 26 : 8;
            ASSERT_EQ(r.Length(), length);
            EXPECT_EQ(std::vector<uint8_t>(r.First(), r.First() + length), state(length, c)) << c;
            EXPECT_EQ(std::vector<uint8_t>(r.Second(), r.Second() + length),
                      state(length, r.key.part == 0 ? c + secondSeed : c + 100))
                << c;
        }
    };
    // The copy is made before the merge and checked again after it, which shows that it shares no
    // record with the list it came from.
    UndoTransactionList copy(List());
    ASSERT_EQ(copy.GetSize(), 2);
    check(*copy.GetPointer(0), 100, true);

    // Part 1 went from c to c + 100 and back to c, so merging leaves it without a change and its
    // records drop out: 80 records become 40.
    List().MergeSteps(List().GetPointer(0)->header.number, List().GetPointer(1)->header.number, 0);
    ASSERT_EQ(List().GetSize(), 1);
    check(*List().GetPointer(0), 200, false);
    check(*copy.GetPointer(0), 100, true);
}

TEST_F(UndoTest, CancelRollsBackExactlyAndLeavesNoStep) {
    Populate();
    std::string before = Dump();
    StartEditTransaction(kCaption);
    Edit();
    CancelEditTransaction();
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(List().GetSize(), 0);
    // The depth and the open number must both fall back to 0, or the next bracket would count as
    // nested and never make a step.
    EXPECT_EQ(GetOpenUndoTransactionNumber(), 0u);
    EXPECT_EQ(GetEditTransactionDepth(), 0);
}

TEST_F(UndoTest, NestedBracketsMakeOneStep) {
    uint32_t outer = StartEditTransaction(kCaption);
    PutOther(kShared, 1, 0, {1});
    // A nested start opens nothing: it returns the number of the outer step and its caption is not
    // used for a new one.
    EXPECT_EQ(StartEditTransaction(kCaption + 1, true, 0, nullptr, nullptr), outer);
    PutOther(kShared, 2, 0, {2});
    // The inner end only lowers the depth from 2 to 1. The step stays open and takes the third
    // write as well.
    EXPECT_TRUE(EndEditTransaction(false, true));
    EXPECT_EQ(GetOpenUndoTransactionNumber(), outer);
    PutOther(kShared, 3, 0, {3});
    EXPECT_TRUE(EndEditTransaction(false, true));
    EXPECT_EQ(GetOpenUndoTransactionNumber(), 0u);
    ASSERT_EQ(List().GetSize(), 1);
    EXPECT_EQ(List().GetPointer(0)->others.GetSize(), 3);
    // An unbalanced end is harmless.
    EXPECT_TRUE(EndEditTransaction(false, true));
}

TEST_F(UndoTest, IdenticalWriteInsideABracketLeavesNoStep) {
    PutOther(kShared, 1, 0, {1});
    SetDocumentDirty(kDocumentUnchanged);
    // Counted after the first write, which lies outside a bracket and has already made a step of
    // its own.
    int steps = List().GetSize();
    StartEditTransaction(kCaption);
    PutOther(kShared, 1, 0, {1});
    // False means that no step was kept. The write matched the stored value, so nothing was
    // recorded and the document stays unchanged.
    EXPECT_FALSE(EndEditTransaction(false, true));
    EXPECT_EQ(List().GetSize(), steps);
    EXPECT_EQ(GetDocumentDirty(), kDocumentUnchanged);
    StartEditTransaction(kCaption);
    // With true as the first argument, a step is kept even though it is empty.
    EXPECT_TRUE(EndEditTransaction(true, true));
    EXPECT_EQ(List().GetSize(), steps + 1);
}

TEST_F(UndoTest, ChangeAndChangeBackCancelsTheRecord) {
    PutOther(kShared, 1, 0, {1});
    StartEditTransaction(kCaption);
    PutOther(kShared, 1, 0, {2});
    PutOther(kShared, 1, 0, {1});
    // Incident 0 exists, so the append returns 1. Deleting that incident again cancels the
    // append's record, just as the second write cancelled the first, and the step ends up empty.
    ASSERT_EQ(AppendOtherInci(kShared, 1, Inci12{5}.data()), 1);
    ASSERT_TRUE(DeleteOtherInci(kShared, 1, 1));
    EXPECT_FALSE(EndEditTransaction(false, true));
}

TEST_F(UndoTest, WhileAFileIsReadBracketsDoNothing) {
    // In this state a start returns 0 and leaves the depth at 0, so the end and the cancel below
    // meet no open bracket. They must leave the state as it is, or recording would come on in the
    // middle of a read.
    EditRecordingState = kUndoRecordingBulk;
    EXPECT_EQ(StartEditTransaction(kCaption, true, 0, nullptr, nullptr), 0u);
    EXPECT_EQ(GetEditTransactionDepth(), 0);
    PutOther(kShared, 1, 0, {1});
    EXPECT_FALSE(EndEditTransaction(false, true));
    CancelEditTransaction();
    EXPECT_EQ(EditRecordingState, kUndoRecordingBulk);
    EXPECT_EQ(List().GetSize(), 0);
}

TEST_F(UndoTest, ForcedBracketWhileRecordingIsOffCanBeCancelledButLeavesNoStep) {
    PutOther(kShared, 1, 0, {1});
    EditRecordingState = kUndoRecordingOff;
    int steps = List().GetSize();
    StartEditTransaction(kCaption, true, 0, nullptr, nullptr);
    // The bracket turns recording on for its own length, because a cancel needs records to roll
    // back from. Both ways out must restore the state found at the start.
    EXPECT_EQ(EditRecordingState, kUndoRecordingOn);
    PutOther(kShared, 1, 0, {2});
    EndEditTransaction(false, true);
    EXPECT_EQ(EditRecordingState, kUndoRecordingOff);
    // Ending throws the records away but keeps the change, so the value stays 2. Cancelling the
    // second bracket replays them, so 3 goes back to 2.
    EXPECT_EQ(List().GetSize(), steps);
    EXPECT_EQ(Other(kShared, 1, 0)[0], 2);

    StartEditTransaction(kCaption, true, 0, nullptr, nullptr);
    PutOther(kShared, 1, 0, {3});
    CancelEditTransaction();
    EXPECT_EQ(Other(kShared, 1, 0)[0], 2);
    EXPECT_EQ(EditRecordingState, kUndoRecordingOff);
}

TEST_F(UndoTest, ChangesOutsideABracketBecomeHiddenStepsOfTheirOwn) {
    PutOther(kShared, 1, 0, {1});
    PutOther(kShared, 2, 0, {1});
    ASSERT_EQ(List().GetSize(), 2);
    // This type marks a step as hidden. The search skips such steps unless its second argument is
    // true, yet they still count for the position.
    EXPECT_EQ(List().GetPointer(0)->header.type, LibraryString::ChangeCaption);
    EXPECT_EQ(FindUndoStepAfter(0, false), 0u);
    EXPECT_EQ(FindUndoStepAfter(0, true), 1u);
    EXPECT_EQ(GetUndoPosition(), 2);
}

TEST_F(UndoTest, StepNumbersCaptionsAndTheMergeOfHiddenSteps) {
    // Ten characters, which is the length GetCaption has to report when the buffer is large
    // enough.
    const WCHAR name[] = u"Move notes";
    StartEditTransaction(0, false, 17, nullptr, name);
    PutOther(kShared, 1, 0, {1});
    EndEditTransaction(false, true);
    // A hidden step ended by a bracket is merged into the visible step before it.
    StartEditTransaction(LibraryString::ChangeCaption);
    PutOther(kShared, 2, 0, {2});
    EXPECT_TRUE(EndEditTransaction(false, true));
    ASSERT_EQ(List().GetSize(), 1);
    EXPECT_EQ(List().GetPointer(0)->others.GetSize(), 2);
    EXPECT_EQ(GetUndoPosition(), 1);

    DocUndoInfo info;
    ASSERT_TRUE(info.LoadCurrentStep(false));
    EXPECT_EQ(info.header.number, 1u);
    EXPECT_EQ(info.header.userValue, 17);
    WCHAR caption[64];
    EXPECT_EQ(info.GetCaption(caption, 64), 10);
    EXPECT_EQ(std::u16string(caption), u"Move notes");
    // A buffer of 5 holds four characters and the terminator, so the text is cut to "Move" and the
    // length returned is that of the cut text.
    EXPECT_EQ(info.GetCaption(caption, 5), 4);
    EXPECT_EQ(std::u16string(caption), u"Move");

    // One undo takes back both writes, since the hidden step now belongs to the visible one.
    ASSERT_TRUE(UndoToStep(0));
    EXPECT_EQ(Other(kShared, 2, 0), Inci12{});
    // At position 0 there is no current step. The step just undone is found as the next one
    // instead.
    EXPECT_FALSE(info.LoadCurrentStep(true));
    ASSERT_TRUE(info.LoadNextStep(false));
    EXPECT_EQ(info.header.number, 1u);
}

TEST_F(UndoTest, ANewEditCutsTheRedoTail) {
    for (int16_t i = 1; i <= 5; ++i) {
        StartEditTransaction(kCaption);
        PutOther(kShared, 1, 0, {i});
        EndEditTransaction(false, true);
    }
    // The step named is undone too: steps 5 and 4 go, the position is 3 and the value is the one
    // step 3 wrote.
    ASSERT_TRUE(UndoToStep(4));
    EXPECT_EQ(GetUndoPosition(), 3);
    EXPECT_EQ(List().current, 3);
    EXPECT_EQ(Other(kShared, 1, 0)[0], 3);
    StartEditTransaction(kCaption);
    PutOther(kShared, 1, 0, {9});
    EndEditTransaction(false, true);
    ASSERT_EQ(List().GetSize(), 4);
    // Steps 4 and 5 are cut from the list, but their numbers are not given out again, so the new
    // step is number 6 at index 3. From here on current, which counts done steps, is 4 while the
    // step's number is 6.
    EXPECT_EQ(List().GetPointer(3)->header.number, 6u);
    EXPECT_EQ(List().current, 4);
    EXPECT_FALSE(RedoToStep(0));
    ASSERT_TRUE(UndoToStep(0));
    EXPECT_EQ(Other(kShared, 1, 0)[0], 3);
}

// Steps live in storage that the history reuses: once a history was dropped, recording as many steps again takes
// nothing new from the heap, only the blocks that the dropped steps left, so that a long session records its steps
// in memory it has used before.
TEST_F(UndoTest, ADroppedHistoryLeavesItsStorageToTheNextSteps) {
    // Records 50 steps of 10 changes each. The cmpers run from 1 to 19, since c is at most 10 and
    // t % 10 at most 9, and both rounds write the same incidents.
    auto edits = [](int16_t value) {
        for (int16_t t = 0; t < 50; ++t) {
            StartEditTransaction(kCaption);
            for (uint16_t c = 1; c <= 10; ++c)
                PutOther(kShared, static_cast<uint16_t>(c + t % 10), 0, {value, t});
            EndEditTransaction(false, true);
        }
    };
    edits(1);
    ASSERT_EQ(List().GetSize(), 50);
    ASSERT_TRUE(eDocList::ClearAllUndoLists());
    // From here a request to the heap fails, so the second round can record its 50 steps only in
    // storage that the dropped history gave back. The failing is switched off again before the
    // checks.
    HeapFailNextAllocations(1000000);
    edits(2);
    HeapFailNextAllocations(0);
    ASSERT_EQ(List().GetSize(), 50);
    // Naming the oldest step undoes all 50, so the store returns to the values of the first round.
    // The number is read from the step, as the test does not assume where numbering goes on after
    // the history is dropped.
    ASSERT_TRUE(UndoToStep(List().GetPointer(0)->header.number));
    EXPECT_EQ(GetUndoPosition(), 0);
    for (uint16_t c = 1; c <= 19; ++c)
        EXPECT_EQ(Other(kShared, c, 0)[0], 1) << c;
}

// A cancelled dialog's steps go and the user's step before the dialog stays; a confirmed dialog's steps become one.
TEST_F(UndoTest, StepsSinceAStepAreDroppedOrJoinedAndThatStepStays) {
    const auto step = [](int16_t value) {
        StartEditTransaction(kCaption);
        PutOther(kShared, 1, 0, {value});
        EndEditTransaction(false, true);
    };
    step(1);
    const uint32_t before = GetLastUndoStepNumber();
    DropStepsSince(before);
    EXPECT_EQ(Other(kShared, 1, 0)[0], 1) << "no step since: nothing goes";
    step(2);
    step(3);
    // Dropping also takes the changes back: the value returns from 3 to 1, and the step whose
    // number was passed remains the last one.
    DropStepsSince(before);
    EXPECT_EQ(Other(kShared, 1, 0)[0], 1);
    ASSERT_EQ(List().GetSize(), 1);
    EXPECT_EQ(GetLastUndoStepNumber(), before);
    step(4);
    step(5);
    // Steps 4 and 5 become one step after the first, so the list holds two and a single undo goes
    // from 5 straight to 1, never stopping at 4.
    JoinStepsSince(before, kCaption);
    ASSERT_EQ(List().GetSize(), 2);
    ASSERT_TRUE(UndoToStep(0));
    EXPECT_EQ(Other(kShared, 1, 0)[0], 1) << "one undo takes both joined steps back";
}

TEST_F(UndoTest, DeletingStepsMovesThePosition) {
    struct Case {
        int32_t current;
        int32_t expected;
    };
    // Of steps 1 to 6, numbers 2 to 4 are deleted. With five steps done, three done ones go and 2
    // remain; with three done, only 2 and 3 count and 1 remains.
    for (Case c : {Case{5, 2}, Case{3, 1}}) {
        // Both rounds expect step 5 at index 1, so the numbering has to begin at 1 again for each
        // case.
        ClearDocument(document);
        for (int16_t i = 1; i <= 6; ++i) {
            StartEditTransaction(kCaption);
            PutOther(kShared, 1, 0, {i});
            EndEditTransaction(false, true);
        }
        // Moves only the mark. The store is not replayed, as this test looks at nothing but the
        // count of done steps.
        List().current = c.current;
        ASSERT_TRUE(DeleteUndoSteps(document, 2, 4));
        ASSERT_EQ(List().GetSize(), 3);
        EXPECT_EQ(List().GetPointer(1)->header.number, 5u);
        EXPECT_EQ(List().current, c.expected);
    }
    EXPECT_FALSE(DeleteUndoStep(document, 99));
    // The last case left current at 1, so deleting the only done step brings it to 0.
    EXPECT_TRUE(DeleteUndoStep(document, 1));
    EXPECT_EQ(List().current, 0);
}

TEST_F(UndoTest, MergingStepsKeepsTheFirstStepsNumber) {
    for (int16_t i = 1; i <= 6; ++i) {
        StartEditTransaction(kCaption);
        PutOther(kShared, static_cast<uint16_t>(i), 0, {i});
        EndEditTransaction(false, true);
    }
    // The position lies inside the range to be merged. The joined step counts as done, so the
    // position becomes 3, the number the merged step keeps.
    SetUndoPosition(4);
    MergeUndoSteps(3, 5, kCaption + 9);
    ASSERT_EQ(List().GetSize(), 4);
    EXPECT_EQ(List().GetPointer(2)->header.number, 3u);
    EXPECT_EQ(List().GetPointer(2)->header.type, kCaption + 9);
    // Each step wrote a different cmper, so no records combine and the merged step holds all
    // three.
    EXPECT_EQ(List().GetPointer(2)->others.GetSize(), 3);
    EXPECT_EQ(GetUndoPosition(), 3);
    EXPECT_EQ(List().current, 3);
}

TEST_F(UndoTest, NumberingOverflowEmptiesTheHistoryAndRestartsAtOne) {
    StartEditTransaction(kCaption);
    PutOther(kShared, 1, 0, {1});
    EndEditTransaction(false, true);
    // Puts the last step at the highest 32-bit number. The next one would wrap to 0, which a start
    // returns when it opens no step, so the history is emptied and begins again at 1.
    List().GetPointer(0)->header.number = 0xFFFFFFFFu;
    EXPECT_EQ(StartEditTransaction(kCaption), 1u);
    PutOther(kShared, 1, 0, {2});
    EndEditTransaction(false, true);
    ASSERT_EQ(List().GetSize(), 1);
    EXPECT_EQ(List().GetPointer(0)->header.number, 1u);
}

TEST_F(UndoTest, AWriteIntoAnotherDocumentWhileAStepIsOpenIsRefusedWhole) {
    Populate();
    int16_t second = CreateDocumentSlot();
    ASSERT_GT(second, 0);
    // The new slot is already the current document, so this write goes into the second document
    // and gives the refused calls something they could damage.
    PutOther(kShared, 3, 0, {1});
    std::string untouched = Dump();
    ASSERT_EQ(SetCurrentDocument(document), second);
    StartEditTransaction(kCaption);
    PutOther(kShared, 3, 0, {2});
    SetCurrentDocument(second);
    Inci12 twelve[3] = {{7}, {8}, {9}};
    // Each kind of write must fail before it changes anything, including the save of three
    // incidents at once. The single dump comparison after the calls would show a write that was
    // only partly refused.
    EXPECT_FALSE(SaveOtherIncis(kShared, 3, 0, 3, twelve));
    EXPECT_FALSE(SaveOtherInci(kPartial, 3, 0, twelve));
    EXPECT_FALSE(InsertOtherInci(kShared, 3, 0, twelve));
    EXPECT_FALSE(DeleteOtherInci(kShared, 3, 0));
    EXPECT_FALSE(SaveDetailInci(kDetailShared, 1, 1, 0, Inci10{1}.data()));
    EXPECT_EQ(AppendDetailInci(kDetailShared, 1, 1, Inci10{1}.data()), -1);
    EXPECT_EQ(CreateEntry(), 0);
    EXPECT_EQ(Dump(), untouched);
    // Scratch tags record nothing, so they are not refused.
    EXPECT_TRUE(SaveOtherInci(OtherTag::RenumberScratch1, 1, 0, twelve));
    SetCurrentDocument(document);
    // The refusals do not disturb the step in the first document: it is still open and still holds
    // its one change.
    EXPECT_TRUE(EndEditTransaction(false, true));
}

TEST_F(UndoTest, BeginningInAnotherDocumentClosesTheOpenStepAsDone) {
    PutOther(kShared, 1, 0, {1});
    StartEditTransaction(kCaption);
    PutOther(kShared, 1, 0, {2});
    int16_t second = CreateDocumentSlot();
    ASSERT_GT(second, 0);
    // The second document is current here, so this opening finds a step that belongs to the first
    // one and has to close it before it starts its own.
    uint32_t opened = OpenUndoTransaction(kCaption, 0, nullptr, nullptr);
    EXPECT_NE(opened, 0u);
    EXPECT_EQ(GetOpenUndoTransactionDocument(), second);
    CloseUndoTransaction(false, true);

    SetCurrentDocument(document);
    UndoTransactionList& first = List();
    ASSERT_EQ(first.GetSize(), 2);
    // The applied change lies in a done step, not in a redo tail.
    EXPECT_EQ(first.current, 2);
    EXPECT_EQ(GetUndoPosition(), 2);
    EXPECT_FALSE(RedoToStep(0));
    // Undo takes back the bracket's write and finds the value from the step before it, which shows
    // that the closed step kept its record.
    ASSERT_TRUE(UndoToStep(0));
    EXPECT_EQ(Other(kShared, 1, 0)[0], 1);
    // The bracket that lost its step ends harmlessly.
    EndEditTransaction(false, true);
}

TEST_F(UndoTest, SpecialEditsAreKeptOncePerKind) {
    StartEditTransaction(kCaption);
    RecordSpecialEdit(3);
    RecordSpecialEdit(3);
    RecordSpecialEdit(1);
    RecordSpecialEdit(1);
    // Special edits alone do not count as a change, so the step is dropped unless the end is told
    // to keep it.
    EXPECT_FALSE(EndEditTransaction(false, true));
    StartEditTransaction(kCaption);
    RecordSpecialEdit(3);
    RecordSpecialEdit(3);
    RecordSpecialEdit(1);
    RecordSpecialEdit(1);
    EXPECT_TRUE(EndEditTransaction(true, true));
    // Four calls of two kinds leave three records, so one of the kinds drops its repeat and the
    // other does not.
    EXPECT_EQ(List().GetPointer(0)->specials.GetSize(), 3);
    // Clears what earlier work may have flagged, so the summary read below comes from this undo
    // alone.
    ClearUndoChangeFlags();
    UndoStep();
    // Starts as true so that the check for false proves the call has set it.
    bool full = true;
    EXPECT_TRUE(UndoChangeSummary::AffectsPlayback(full));
    EXPECT_FALSE(full);
}

TEST_F(UndoTest, UndoAndRedoWaitWhileAStepIsOpen) {
    StartEditTransaction(kCaption);
    PutOther(kShared, 1, 0, {1});
    EndEditTransaction(false, true);
    StartEditTransaction(kCaption);
    PutOther(kShared, 1, 0, {2});
    // The open step has changed the store but is not in the list yet. Undoing the step before it
    // now would replay records over a store they do not fit, so both calls do nothing.
    UndoStep();
    EXPECT_FALSE(UndoToStep(0));
    EXPECT_EQ(GetUndoPosition(), 1);
    EXPECT_EQ(Other(kShared, 1, 0)[0], 2);
    EndEditTransaction(false, true);
    EXPECT_EQ(GetUndoPosition(), 2);
    RedoStep();
    EXPECT_EQ(GetUndoPosition(), 2);
}

TEST_F(UndoTest, UndoPreferencesHoldTheirDefaultsUntilSet) {
    EXPECT_TRUE(GetUndoPastSave());
    EXPECT_EQ(GetMaxUndoLevels(), 0);
    // Each setter returns the value it replaces, which is why setting false yields true here.
    EXPECT_TRUE(SetUndoPastSave(false));
    EXPECT_FALSE(GetUndoPastSave());
    EXPECT_FALSE(SetUndoPastSave(true));
    EXPECT_EQ(SetMaxUndoLevels(5), 0);
    EXPECT_EQ(GetMaxUndoLevels(), 5);
    EXPECT_EQ(SetMaxUndoLevels(0), 5);
}

TEST_F(UndoTest, AMaximumNumberOfLevelsRemovesTheOldestSteps) {
    SetMaxUndoLevels(3);
    for (int16_t v = 1; v <= 5; ++v) {
        StartEditTransaction(kCaption);
        PutOther(kShared, 1, 0, {v});
        EndEditTransaction(false, true);
    }
    ASSERT_EQ(List().GetSize(), 3);
    // Five steps under a limit of 3 leave numbers 3, 4 and 5. current counts the three that
    // remain, while the position still gives the number 5.
    EXPECT_EQ(List().GetPointer(0)->header.number, 3u);
    EXPECT_EQ(List().current, 3);
    EXPECT_EQ(GetUndoPosition(), 5);
    // The oldest step left is the one that changed 2 into 3, so undo can go back to 2 and no
    // further.
    for (int16_t v = 4; v >= 2; --v) {
        ASSERT_TRUE(UndoToStep(0));
        EXPECT_EQ(Other(kShared, 1, 0)[0], v);
    }
    EXPECT_FALSE(UndoToStep(0));
    EXPECT_EQ(Other(kShared, 1, 0)[0], 2);
    // The number given to a redo is where it stops, and that step is not redone itself. 6
    // therefore replays steps 3 to 5, although no step 6 exists.
    ASSERT_TRUE(RedoToStep(6));
    EXPECT_EQ(Other(kShared, 1, 0)[0], 5);
}

TEST_F(UndoTest, WithoutUndoPastSaveUndoStopsAtTheSavedStep) {
    for (int16_t v = 1; v <= 3; ++v) {
        StartEditTransaction(u"Edit");
        PutOther(kShared, 1, 0, {v});
        EndEditTransaction(false, true);
    }
    // Step 2 counts as saved. Undoing step 3 reaches exactly that state, so the document reads as
    // unchanged.
    SetSavedStepNumber(2);
    SetUndoPastSave(false);
    ASSERT_TRUE(UndoToStep(0));
    EXPECT_EQ(Other(kShared, 1, 0)[0], 2);
    EXPECT_EQ(GetDocumentDirty(), kDocumentUnchanged);
    WCHAR text[64];
    // At the saved step there is nothing to offer for undo, so the menu has no text and both undo
    // calls leave the store alone.
    EXPECT_FALSE(GetUndoMenuText(text, 64, false));
    EXPECT_FALSE(UndoToStep(0));
    UndoStep();
    EXPECT_EQ(Other(kShared, 1, 0)[0], 2);
    EXPECT_EQ(GetUndoPosition(), 2);
    // Redo goes on; undo from a later step stops at the saved one.
    ASSERT_TRUE(RedoToStep(0));
    EXPECT_EQ(Other(kShared, 1, 0)[0], 3);
    // Asks to go back through step 1 but is held at the saved step. The call still succeeds,
    // because step 3 was undone.
    ASSERT_TRUE(UndoToStep(1));
    EXPECT_EQ(Other(kShared, 1, 0)[0], 2);
    EXPECT_EQ(GetUndoPosition(), 2);
    SetUndoPastSave(true);
    EXPECT_TRUE(GetUndoMenuText(text, 64, false));
    ASSERT_TRUE(UndoToStep(0));
    EXPECT_EQ(Other(kShared, 1, 0)[0], 1);
}

TEST_F(UndoTest, NoDocumentGivesNeutralAnswers) {
    SetCurrentDocument(0);
    EXPECT_EQ(OpenUndoTransaction(kCaption, 0, nullptr, nullptr), 0u);
    // Even the request to keep an empty step gives false when there is no step to close.
    EXPECT_FALSE(CloseUndoTransaction(true, true));
    EXPECT_EQ(GetLastUndoStepNumber(), 0u);
    EXPECT_TRUE(IsUndoStepEmpty(1));
    EXPECT_EQ(FindUndoStepAfter(0, true), 0u);
    DocUndoInfo info;
    EXPECT_FALSE(GetUndoStepInfo(1, info));
    EXPECT_EQ(EnsureUndoTransaction(), 0u);
}

// One call made while no edit is open, whatever number of incidents, records or parts it changes.
struct OneCall {
    const char* name;
    // Runs with recording off, and the test returns to part 0 before call runs. These are plain
    // function pointers, so the two share nothing but the document and the global state.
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
         for (int16_t i = 0; i < 5; ++i)
             SaveOtherInci(kShared, 1, i, Inci12{i, 1}.data());
     },
     [] { DeleteOtherIncis(kShared, 1, 1, 2); }},
    {"CopyOtherCmper onto a longer record",
     [] {
         // The source ends at incident 1 and the target at 2, so the copy has to overwrite and
         // also shorten the target, all within one step.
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
         // The part chosen in the set-up is gone by now, so the call has to choose part 2 again.
         SetCurrentPart(2, false);
         MoveOtherCmper(kUnshared, 1, 3);
     }},
    {"DeleteOtherRecords of every cmper",
     [] {
         // Makes three records of one tag, which the call removes together: cmper 0 stands for
         // every cmper.
         for (uint16_t c = 1; c <= 3; ++c)
             SaveOtherInci(kShared, c, 1, Inci12{static_cast<int16_t>(c)}.data());
     },
     [] { DeleteOtherRecords(kShared, 0); }},
    {"SaveOtherInci of a part past the end of a partially shared record",
     [] { SaveOtherInci(kPartial, 1, 0, Inci12{5}.data()); },
     [] {
         // The record ends at incident 0 and part 2 writes incident 3, so the record must grow
         // before the part can hold a value there.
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
         // Incident 1 has a common value and one of part 1's own. The insert at 0 moves both, and
         // undo must bring them back together.
         SaveDetailInci(kDetailPartial, 0, 1, 1, Inci10{1}.data());
         SetCurrentPart(1, false);
         SaveDetailInci(kDetailPartial, 0, 1, 1, Inci10{-1}.data());
     },
     [] { InsertDetailInci(kDetailPartial, 0, 1, 0, Inci10{9}.data()); }},
    {"DeleteMeasure of a measure with part data",
     [] {
         // The middle one of three measures is deleted, so the one after it moves up, and part 1's
         // own data for measure 2 goes along with it.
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

TEST_F(UndoTest, OneCallOutsideAnEditIsOneStepThatUndoesAndRedoesExactly) {
    for (const OneCall& c : kCalls) {
        SCOPED_TRACE(c.name);
        // Each case starts with fresh globals and a new document, so the list must hold exactly
        // the one step made by its call.
        ResetAllGlobals();
        ASSERT_GT(CreateDocumentSlot(), 0);
        UndoRecordingState = kUndoRecordingOff;
        c.setUp();
        UndoRecordingState = kUndoRecordingOn;
        SetCurrentPart(0, false);
        std::string before = DumpDocumentStores();
        c.call();
        SetCurrentPart(0, false);
        std::string after = DumpDocumentStores();
        ASSERT_NE(after, before);
        // The step opened by the call must be closed again when the call returns, or the undo
        // below would refuse to run.
        EXPECT_EQ(GetOpenUndoTransactionNumberAnyDocument(), 0u);
        ASSERT_EQ(List().GetSize(), 1);
        ASSERT_TRUE(UndoToStep(0));
        EXPECT_EQ(DumpDocumentStores(), before);
        // Redo stops before the number it is given, so one more than the step's own number replays
        // that step.
        ASSERT_TRUE(RedoToStep(List().GetPointer(0)->header.number + 1));
        EXPECT_EQ(DumpDocumentStores(), after);
        ASSERT_TRUE(UndoToStep(0));
        EXPECT_EQ(DumpDocumentStores(), before);
    }
}

TEST_F(UndoTest, UndoOfAWholeRecordDeletedOutsideAnEditPutsBackItsIncidents) {
    UndoRecordingState = kUndoRecordingOff;
    PutOther(kShared, 1, 0, {0x11});
    PutOther(kShared, 1, 1, {0x22});
    UndoRecordingState = kUndoRecordingOn;
    ASSERT_TRUE(DeleteOtherIncis(kShared, 1, 0, kInciToEnd));
    ASSERT_TRUE(UndoToStep(0));
    EXPECT_EQ(CountOtherIncis(kShared, 1), 2);
    EXPECT_EQ(Other(kShared, 1, 0)[0], 0x11);
    EXPECT_EQ(Other(kShared, 1, 1)[0], 0x22);
    // A second undo finds nothing, so both incidents were restored by a single step.
    EXPECT_FALSE(UndoToStep(0));
}

// Calls within one call end the automatic step only when the outermost returns; a change that records nothing
// opens none.
TEST_F(UndoTest, NestedCallsMakeOneStepAndUnchangedSavesNone) {
    PutOther(kShared, 1, 0, {1});
    ASSERT_EQ(List().GetSize(), 1);
    {
        // Holds the automatic step open until the scope ends. Without it, each Put below would
        // close a step of its own and the list would hold three.
        AutomaticUndoStep oneStep;
        PutOther(kShared, 1, 1, {2});
        EXPECT_NE(GetOpenUndoTransactionNumber(), 0u);
        PutDetail(kDetailShared, 1, 1, 0, {3});
    }
    EXPECT_EQ(GetOpenUndoTransactionNumber(), 0u);
    EXPECT_EQ(List().GetSize(), 2);
    // One record for the incident and one for the detail; a step counts both kinds together.
    EXPECT_EQ(List().GetPointer(1)->GetRecordCount(), 2);
    PutOther(kShared, 1, 0, {1});
    EXPECT_EQ(List().GetSize(), 2);
    // Within an edit the edit's step takes every change.
    StartEditTransaction(4100);
    PutOther(kShared, 1, 0, {4});
    PutOther(kShared, 1, 1, {5});
    EndEditTransaction(false, true);
    EXPECT_EQ(List().GetSize(), 3);
}

TEST_F(UndoTest, ReplayedRecordsSetTheSummaryFlagsThatTheirTagsName) {
    enum Change { Create, Modify, Remove };
    struct Case {
        bool details;
        int16_t tag;
        uint16_t cmper;
        Change change;
        int flag;
    };
    // The flag follows the change as it was recorded, not what its undo does to the store: undoing
    // a Create removes the record but still sets the created flag. The same tag with another cmper
    // may set none, as OptionBlock20 does with cmper 1.
    const Case cases[] = {
        {false, OtherTag::StaffSpec, 1, Create, kSummaryStaffSpecCreated},
        {false, OtherTag::StaffSpec, 1, Modify, kSummaryStaffSpecChanged},
        {false, OtherTag::StaffSpec, 1, Remove, kSummaryStaffSpecDeleted},
        {false, OtherTag::InstrumentUseList, 2, Modify, kSummaryInstrumentUseListChanged},
        {false, OtherTag::Channel, 3, Create, kSummaryChannel},
        {false, OtherTag::TempoChange, 3, Remove, kSummaryTempoChange},
        {false, OtherTag::OptionBlock20, kOptionBlockCmper, Modify, kSummaryOptionBlock20},
        {false, OtherTag::OptionBlock39, kOptionBlockCmper, Create, kSummaryOptionBlock39},
        {false, OtherTag::OptionBlock20, 1, Modify, kSummaryNone},
        {false, OtherTag::ExpressionOrder, 1, Create, kSummaryNone},
        {true, DetailTag::TranscriptionEntry, 1, Modify, kSummaryTranscriptionEntry},
        {true, DetailTag::Transcription, 1, Remove, kSummaryTranscription},
        {true, DetailTag::AcciAlter, 1, Create, kSummaryNone},
    };
    for (const Case& c : cases) {
        // Modify and Remove need a record to work on. It is made without recording, so the step
        // holds only the change under test.
        if (c.change != Create) {
            UndoRecordingState = kUndoRecordingOff;
            c.details ? PutDetail(c.tag, c.cmper, 1, 0, {1}) : PutOther(c.tag, c.cmper, 0, {1});
            UndoRecordingState = kUndoRecordingOn;
        }
        StartEditTransaction(kCaption);
        if (c.change == Remove)
            ASSERT_TRUE(c.details ? DeleteDetailInci(c.tag, c.cmper, 1, 0) : DeleteOtherInci(c.tag, c.cmper, 0));
        else
            c.details ? PutDetail(c.tag, c.cmper, 1, 0, {2}) : PutOther(c.tag, c.cmper, 0, {2});
        ASSERT_TRUE(EndEditTransaction(false, true)) << c.tag;
        ClearUndoChangeFlags();
        UndoStep();
        // Goes through all the flags, so one set by mistake fails the case just as a missing one
        // does. For kSummaryNone, no flag may be set.
        for (int flag = 0; flag < kSummaryFlagCount; ++flag)
            EXPECT_EQ(UndoChangeSummary::Get(flag), flag == c.flag) << c.tag << " flag " << flag;
        // The undo has put the old record back for Modify and Remove. It is removed unrecorded, so
        // the next case with the same tag and cmper, as in the three StaffSpec rows, starts
        // without it.
        UndoRecordingState = kUndoRecordingOff;
        c.details ? DeleteDetailIncis(c.tag, c.cmper, 1, 0, kInciToEnd)
                  : DeleteOtherIncis(c.tag, c.cmper, 0, kInciToEnd);
        UndoRecordingState = kUndoRecordingOn;
    }
}

} // namespace
