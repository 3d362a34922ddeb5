// The rules in which the Others and Details managers differ, though one record store serves both: each case
// does the same thing to a record of each family and states what each answers.

#include "DatabaseFixture.h"
#include "SampleTags.h"

#include "Mensor/File/Stores/DetailTransfer.h"
#include "Mensor/File/Stores/OtherBlocks.h"

#include <functional>

namespace {

// The sharing class is what matters in these three tags: ExpressionOrder is shared by all parts,
// BeatChart is unshared and MeasureExpression is partially shared. A replacement must keep the
// class, as the cases below rest on it.
constexpr int16_t kOtherShared = OtherTag::ExpressionOrder;
constexpr int16_t kOtherUnshared = OtherTag::BeatChart;
constexpr int16_t kOtherPartial = OtherTag::MeasureExpression;

// Both closures return int, so a bool answer is cast: 1 is true and 0 is false. The expected
// answers are kept per family because they differ on purpose.
struct Rule {
    const char* name;
    std::function<int()> others;
    std::function<int()> details;
    int othersAnswer;
    int detailsAnswer;
};

class RecordFamilyRulesTest : public DatabaseTest {
protected:
    // The cast result is dereferenced at once, so kOtherPartial must stay a tag whose manager is
    // an OtherCmperMapPartialSharedMgr.
    static OtherCmperMapPartialSharedMgr& OtherPartial() {
        return *dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherRecMgr(kOtherPartial));
    }
    static DetailCmperMapPartialSharedMgr& DetailPartial() {
        return *dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(kDetailPartial));
    }
    // A record of part 2 whose incidents were all deleted: its part list stays, empty.
    static void EmptyOtherPart(uint16_t cmper) {
        // An unshared record is written for the current part, hence the switch to part 2 first.
        // Part 0, the score, is current again on return, so a caller that wants to work on part 2
        // must select it once more.
        SetCurrentPart(2, false);
        PutOther(kOtherUnshared, cmper, 0, {1});
        DeleteOtherIncis(kOtherUnshared, cmper, 0, kInciToEnd);
        SetCurrentPart(0, false);
    }
    static void EmptyDetailPart(uint16_t c2) {
        SetCurrentPart(2, false);
        PutDetail(kDetailUnshared, 0, c2, 0, {1});
        DeleteDetailIncis(kDetailUnshared, 0, c2, 0, kInciToEnd);
        SetCurrentPart(0, false);
    }
};

TEST_F(RecordFamilyRulesTest, EachFamilyAnswersByItsOwnRule) {
    UndoRecordingState = kUndoRecordingOff;
    const Inci12 o{7};
    const Inci10 d{7};
    // These runs leave room for one more incident. The three appended after them therefore cross
    // the limit inside the run, not before it.
    std::vector<Inci12> otherRun(kMaxInsertIncidents - 1);
    std::vector<Inci10> detailRun(kMaxInsertIncidents - 1);
    std::vector<Rule> rules = {
        {"a run of inserts that reaches the incident limit: the first position, or -1",
         [&] {
             // The first append fills indexes 0 to kMaxInsertIncidents - 2, so the next run begins
             // at kMaxInsertIncidents - 1. Others answers that position even though the run does
             // not fit; Details answers -1 for the same run.
             AppendOtherIncis(kOtherShared, 1, static_cast<int16_t>(otherRun.size()), otherRun.data());
             Inci12 three[3] = {};
             return AppendOtherIncis(kOtherShared, 1, 3, three);
         },
         [&] {
             AppendDetailIncis(kDetailShared, 0, 1, static_cast<int16_t>(detailRun.size()), detailRun.data());
             Inci10 three[3] = {};
             return AppendDetailIncis(kDetailShared, 0, 1, 3, three);
         },
         kMaxInsertIncidents - 1, -1},
        {"a save of no incidents", [&] { return int(SaveOtherIncis(kOtherShared, 2, 0, 0, o.data())); },
         [&] { return int(SaveDetailIncis(kDetailShared, 0, 2, 0, 0, d.data())); }, 1, 0},
        {"a partially shared insert for a negative part goes to the score, or is refused",
         [&] { return OtherPartial().InsertOtherInci(eOtherKey(kOtherPartial, 3, -1, -1), o.data(), nullptr); },
         [&] { return DetailPartial().InsertInci(eDetailKey(kDetailPartial, 0, 3, -1, -1), d.data(), nullptr); }, 0,
         -1},
        {"a raw save into the part lists of a negative part",
         [&] {
             return int(OtherPartial().SaveOtherIncisRaw(eOtherKey(kOtherPartial, 4, -1, 0), 1, o.data(), nullptr));
         },
         [&] {
             return int(
                 DetailPartial().SavePartValueIncis(eDetailKey(kDetailPartial, 0, 4, -1, 0), 1, d.data(), nullptr));
         },
         1, 0},
        {"a raw save of no incidents",
         [&] {
             return int(OtherPartial().SaveOtherIncisMaskRaw(eOtherKey(kOtherPartial, 4, 1, 0), 0, o.data(), nullptr));
         },
         [&] {
             return int(DetailPartial().SaveMaskIncis(eDetailKey(kDetailPartial, 0, 4, 1, 0), 0, d.data(), nullptr));
         },
         1, 0},
        {"a replacing copy of a part list that holds no incidents: whether it copied, or true",
         [&] {
             // EmptyOtherPart ends with the score current, so part 2 is selected again; the copy
             // has to run in the part that owns the empty list.
             EmptyOtherPart(5);
             SetCurrentPart(2, false);
             return int(CopyOtherCmper(kOtherUnshared, 5, 6));
         },
         [&] {
             EmptyDetailPart(5);
             SetCurrentPart(2, false);
             return int(CopyDetailReplace(kDetailUnshared, 0, 5, 0, 6));
         },
         0, 1},
        {"the walk after the last block: the key it started from, or the last key it passed",
         [&] {
             // Cmper 7 belongs to the score, while cmper 9 has just an empty list of part 2.
             // Neither walk finds a further record, but the Details walk leaves its key on the 9
             // it passed.
             PutOther(kOtherUnshared, 7, 0, {1});
             EmptyOtherPart(9);
             OtherRec block;
             block.key = eOtherKey(kOtherUnshared, 7, 0, 0);
             GetOtherRecMgr(kOtherUnshared)->NextBlockAfter(block);
             return int(block.key.cmper);
         },
         [&] {
             PutDetail(kDetailUnshared, 0, 7, 0, {1});
             EmptyDetailPart(9);
             DetailRec record;
             record.key = eDetailKey(kDetailUnshared, 0, 7, 0, 0);
             GetDetailRecMgr(kDetailUnshared)->NextRecordAfter(record);
             return int(record.key.cmper2);
         },
         7, 9},
        {"the backward walk from a negative part: the key before, or the parts of its own key",
         [&] {
             // Part -1 lies before the parts of cmper 11. Others steps back to cmper 10, while
             // Details still finds the record of 11 itself.
             PutOther(kOtherUnshared, 10, 0, {1});
             PutOther(kOtherUnshared, 11, 0, {1});
             OtherRec block;
             block.key = eOtherKey(kOtherUnshared, 11, -1, kInciToEnd);
             GetOtherRecMgr(kOtherUnshared)->PreviousBlock(block);
             return int(block.key.cmper);
         },
         [&] {
             PutDetail(kDetailUnshared, 0, 10, 0, {1});
             PutDetail(kDetailUnshared, 0, 11, 0, {1});
             DetailRec record;
             record.key = eDetailKey(kDetailUnshared, 0, 11, -1, kInciToEnd);
             GetDetailRecMgr(kDetailUnshared)->PreviousRecord(record);
             return int(record.key.cmper2);
         },
         10, 11},
        {"the load of a part outside a partially shared record: nothing, or the score's record",
         [&] {
             // The answer packs two results: 100 if the load succeeded, plus the length. Others
             // gives 0 + 0; Details gives 100 + 10, the length of the single incident stored.
             PutOther(kOtherPartial, 12, 0, {1});
             OtherRec block;
             block.key = eOtherKey(kOtherPartial, 12, 3, 0);
             return int(OtherPartial().LoadBlock(block)) * 100 + block.Length();
         },
         [&] {
             PutDetail(kDetailPartial, 0, 12, 0, {1});
             DetailRec record;
             record.key = eDetailKey(kDetailPartial, 0, 12, 3, 0);
             return int(DetailPartial().LoadRecord(record)) * 100 + record.Length();
         },
         0, 110},
    };
    // The rules share one database, so their order counts: the forward walk from cmper 7 must run
    // before the next rule stores 10 and 11, or it would find 10. Some closures leave part 2
    // current, hence the return to part 0 after each one.
    for (const Rule& rule : rules) {
        SCOPED_TRACE(rule.name);
        EXPECT_EQ(rule.others(), rule.othersAnswer);
        SetCurrentPart(0, false);
        EXPECT_EQ(rule.details(), rule.detailsAnswer);
        SetCurrentPart(0, false);
    }
}

} // namespace
