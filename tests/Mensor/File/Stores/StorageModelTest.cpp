/*
 * Saves records in a document through the database's free functions and reads them back, checking
 * what the score and its parts see, which changes reach the undo list and which mark the document
 * changed. The merge test feeds a table of operations through Apply and ReadAs; later tests write
 * with the fixture's PutOther and check with Other and the counting functions. The current part,
 * current document and undo recording state are shared by these calls, so the helpers set the part
 * back to 0, the score, when done.
 */
#include "DatabaseFixture.h"
#include "SampleTags.h"

#include "Mensor/File/Stores/DatabaseObject.h"
#include "Mensor/File/Stores/TagLists.h"
#include "Mensor/Util/LibraryStringIds.h"

namespace {

using Words = std::array<uint32_t, 3>;

constexpr uint16_t kCmper = 5;

struct Op {
    enum Kind { Value, Mask } kind;
    uint16_t part;
    Words words;
};

struct Read {
    bool found;
    Words words;
};

struct MergeCase {
    const char* name;
    int16_t tag;
    std::vector<Op> ops;
    Read expected[3]; // score, part 1, part 2
};

class StorageModelTest : public DatabaseTest {
protected:
    static void Apply(int16_t tag, const Op& op) {
        SetCurrentPart(op.part, false);
        if (op.kind == Op::Value) {
            ASSERT_TRUE(SaveOtherInci(tag, kCmper, 0, op.words.data()));
        } else {
            // The mask is saved through the partial store's manager itself; for a tag kept by
            // another kind of manager the cast gives null and the assertion fails.
            auto* mgr = dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherRecMgr(tag));
            ASSERT_NE(mgr, nullptr);
            ASSERT_TRUE(mgr->SaveOtherInciMask(eOtherKey(tag, kCmper, static_cast<int16_t>(op.part), 0),
                                               op.words.data(), mgr->GetUndoTarget()));
        }
        SetCurrentPart(0, false);
    }
    static Read ReadAs(int16_t tag, uint16_t part) {
        SetCurrentPart(part, false);
        // Zeroed first, so that a read that finds nothing compares equal to Zero unless the load
        // writes into the buffer.
        Read r{};
        r.found = LoadOtherInci(tag, kCmper, 0, r.words.data());
        SetCurrentPart(0, false);
        return r;
    }
};

const Words A = {0x11111111, 0x22222222, 0x33333333};
const Words B = {0xAAAAAAAA, 0xBBBBBBBB, 0xCCCCCCCC};
const Words C = {0x0C0C0C0C, 0x0D0D0D0D, 0x0E0E0E0E};
// A set bit belongs to the part, a clear bit stays linked to the score: here the low 16 bits of
// word 0 are the part's, and words 1 and 2 are wholly linked.
const Words LowHalfOfWord0 = {0x0000FFFF, 0, 0};
const Words V = {0x12345678, 0x9ABCDEF0, 0x0F0F0F0F};
const Words Zero = {0, 0, 0};

TEST_F(StorageModelTest, ScoreAndTwoLinkedPartsReadByStorageClass) {
    // With the mask 0x0000FFFF, part 1's write of 0x12345678 splits: 1234 goes to the score, which
    // turns 0x11111111 into 0x12341111, and 5678 stays with the part. Part 2 has no mask and reads
    // what the score reads. When the score then writes 0x0C0C0C0C, part 1 takes the high half from
    // it and keeps its low half, giving 0x0C0C5678. A mask alone gives a part no value, so it
    // still reads A.
    const MergeCase cases[] = {
        {"shared: one copy for all", kShared, {{Op::Value, 0, A}}, {{true, A}, {true, A}, {true, A}}},
        {"shared: a part writes for all",
         kShared,
         {{Op::Value, 0, A}, {Op::Value, 1, B}},
         {{true, B}, {true, B}, {true, B}}},
        {"unshared: parts do not fall back to the score",
         kUnshared,
         {{Op::Value, 0, A}},
         {{true, A}, {false, Zero}, {false, Zero}}},
        {"unshared: each part its own copy",
         kUnshared,
         {{Op::Value, 0, A}, {Op::Value, 1, B}, {Op::Value, 2, C}},
         {{true, A}, {true, B}, {true, C}}},
        {"partial: parts follow the score", kPartial, {{Op::Value, 0, A}}, {{true, A}, {true, A}, {true, A}}},
        {"partial: a part write without mask links every bit",
         kPartial,
         {{Op::Value, 0, A}, {Op::Value, 2, B}},
         {{true, B}, {true, B}, {true, B}}},
        {"partial: masked bits stay the part's own, linked bits reach the score",
         kPartial,
         {{Op::Value, 0, A}, {Op::Mask, 1, LowHalfOfWord0}, {Op::Value, 1, V}},
         {{true, {0x12341111, 0x9ABCDEF0, 0x0F0F0F0F}}, {true, V}, {true, {0x12341111, 0x9ABCDEF0, 0x0F0F0F0F}}}},
        {"partial: a later score write leaves the part's masked bits",
         kPartial,
         {{Op::Value, 0, A}, {Op::Mask, 1, LowHalfOfWord0}, {Op::Value, 1, V}, {Op::Value, 0, C}},
         {{true, C}, {true, {0x0C0C5678, 0x0D0D0D0D, 0x0E0E0E0E}}, {true, C}}},
        {"partial: a mask without an own value reads the score",
         kPartial,
         {{Op::Value, 0, A}, {Op::Mask, 2, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}}},
         {{true, A}, {true, A}, {true, A}}},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases use the same document and cmper, so the records of the case before must be
        // gone, or an unshared part could find a copy that its own case never wrote.
        DeleteAllOthersOfTag(c.tag);
        ClearDocument(document);
        for (const Op& op : c.ops)
            Apply(c.tag, op);
        for (uint16_t part = 0; part < 3; ++part) {
            Read r = ReadAs(c.tag, part);
            EXPECT_EQ(r.found, c.expected[part].found) << "part " << part;
            EXPECT_EQ(r.words, c.expected[part].words) << "part " << part;
        }
    }
}

TEST_F(StorageModelTest, StorageClassesByTag) {
    struct Row {
        int16_t tag;
        int sharing;
        const char* name;
    };
    const Row rows[] = {{kShared, kSharingShared, "Other Shared"},
                        {kUnshared, kSharingUnshared, "Other Not Shared"},
                        {OtherTag::MultiStaffGroupId, kSharingUnshared, "Other Not Shared"},
                        {kPartial, kSharingPartial, "Other Partial Shared"},
                        {OtherTag::TextRepeatAssign, kSharingPartial, "Other Partial Shared"},
                        {OtherTag::MeasureSpec, kSharingMeasureSpec, "MSPEC Partial Shared"}};
    for (const Row& r : rows) {
        ASSERT_NE(GetOtherRecMgr(r.tag), nullptr);
        EXPECT_EQ(GetOtherTagSharing(r.tag), r.sharing) << r.tag;
        EXPECT_STREQ(GetOtherTagStoreName(r.tag).GetText(), r.name);
    }
    EXPECT_EQ(GetOtherRecClassicMgr(OtherTag::MeasureSpec), nullptr);
    EXPECT_NE(GetMeasSpecListMgr(), nullptr);
    // The first access to a tag creates the managers of every tag up to it.
    EXPECT_EQ(GetOtherTagSharing(OtherTag::TagrO), kSharingShared);
    EXPECT_EQ(DetailTagSharing(DetailTag::ArticAssign), kSharingPartial);
    EXPECT_EQ(DetailTagSharing(DetailTag::SmartShapeCenter), kSharingUnshared);
    EXPECT_EQ(DetailTagSharing(DetailTag::Tag_M), kSharingShared);
}

TEST_F(StorageModelTest, SavingBeyondTheEndGrowsWithZeroIncidentsAndRecordsThem) {
    StartEditTransaction(LibraryString::LibraryName);
    Inci12 v = {1, 2, 3, 4, 5, 6};
    PutOther(kShared, 9, 5, v);
    eDocRec* doc = eDocList::GetCurrentDocRec(false);
    const UndoTransaction* step = doc->undoList.GetPointer(doc->undoList.current);
    ASSERT_NE(step, nullptr);
    // Writing incident 5 of an empty record makes incidents 0 to 4 as zeros and then 5 itself, and
    // each of the six gets an undo record.
    EXPECT_EQ(step->others.GetSize(), 6);
    EndEditTransaction(false, true);
    EXPECT_EQ(CountOtherIncis(kShared, 9), 6);
    EXPECT_EQ(Other(kShared, 9, 4), Inci12{});
    EXPECT_EQ(Other(kShared, 9, 5), v);
}

TEST_F(StorageModelTest, UnchangedWriteNeitherMarksNorRecords) {
    Inci12 v = {7, 7, 7, 7, 7, 7};
    PutOther(kShared, 1, 0, v);
    SetDocumentDirty(kDocumentUnchanged);
    eDocRec* doc = eDocList::GetCurrentDocRec(false);
    int steps = doc->undoList.GetSize();
    PutOther(kShared, 1, 0, v);
    EXPECT_EQ(GetDocumentDirty(), kDocumentUnchanged);
    EXPECT_EQ(doc->undoList.GetSize(), steps);
    // One differing word out of six is enough to count as a change, and outside a transaction it
    // makes a step of its own.
    v[5] = 8;
    PutOther(kShared, 1, 0, v);
    EXPECT_EQ(GetDocumentDirty(), kDocumentChanged);
    EXPECT_EQ(doc->undoList.GetSize(), steps + 1);
}

TEST_F(StorageModelTest, ScratchTagsRecordNothingAndNeverMarkChanged) {
    eDocRec* doc = eDocList::GetCurrentDocRec(true);
    for (int16_t tag : {OtherTag::RenumberScratch1, OtherTag::Tag_M, OtherTag::Tag_x}) {
        PutOther(tag, 1, 3, {1, 1, 1, 1, 1, 1});
        AppendOtherInci(tag, 1, Inci12{2}.data());
        DeleteOtherInci(tag, 1, 0);
        EXPECT_EQ(GetDocumentDirty(), kDocumentUnchanged) << tag;
    }
    PutDetail(DetailTag::RenumberScratch, 1, 1, 0, {1, 2, 3, 4, 5});
    EXPECT_EQ(GetDocumentDirty(), kDocumentUnchanged);
    EXPECT_EQ(doc->undoList.GetSize(), 0);
    // The kept file header is never marked changed but is recorded.
    PutOther(OtherTag::FileHeader, 0, 0, {1, 0, 0, 0, 0, 0});
    EXPECT_EQ(GetDocumentDirty(), kDocumentUnchanged);
    EXPECT_EQ(doc->undoList.GetSize(), 1);
}

TEST_F(StorageModelTest, InsertPadsAppendsAndRefusesAFullRecord) {
    for (int16_t i = 0; i < 3; ++i)
        ASSERT_EQ(AppendOtherInci(kShared, 2, Inci12{i}.data()), i);
    // Three incidents exist, so inserting at 10 fills 3 to 9 with zeros and leaves eleven.
    ASSERT_TRUE(InsertOtherInci(kShared, 2, 10, Inci12{10}.data()));
    EXPECT_EQ(CountOtherIncis(kShared, 2), 11);
    EXPECT_EQ(Other(kShared, 2, 7), Inci12{});
    EXPECT_EQ(Other(kShared, 2, 10)[0], 10);
    ASSERT_TRUE(InsertOtherInci(kShared, 2, 1, Inci12{99}.data()));
    EXPECT_EQ(Other(kShared, 2, 1)[0], 99);
    EXPECT_EQ(Other(kShared, 2, 2)[0], 1);
    ASSERT_TRUE(DeleteOtherIncis(kShared, 2, 0, kInciToEnd));
    EXPECT_FALSE(OtherInciExists(kShared, 2, 0));
    EXPECT_EQ(CountOtherCmpers(kShared, 0, false), 0);

    UndoRecordingState = kUndoRecordingOff;
    std::vector<Inci12> many(kMaxInsertIncidents - 1);
    ASSERT_EQ(AppendOtherIncis(kShared, 3, static_cast<int16_t>(many.size()), many.data()), 0);
    // The record holds kMaxInsertIncidents - 1 incidents, so one more fits and takes the last
    // index; from then on append answers -1 and insert false.
    EXPECT_EQ(AppendOtherInci(kShared, 3, Inci12{}.data()), kMaxInsertIncidents - 1);
    EXPECT_EQ(AppendOtherInci(kShared, 3, Inci12{}.data()), -1);
    EXPECT_FALSE(InsertOtherInci(kShared, 3, 0, Inci12{}.data()));
    // The limit binds append and insert but not a save by index, which still grows the record by
    // one.
    PutOther(kShared, 3, kMaxInsertIncidents, {4});
    EXPECT_EQ(CountOtherIncis(kShared, 3), kMaxInsertIncidents + 1);
}

TEST_F(StorageModelTest, EmptiedUnsharedAndPartialCmpersStayInTheMap) {
    PutOther(kUnshared, 4, 0, {1});
    PutOther(kPartial, 4, 0, {1});
    PutOther(kShared, 4, 0, {1});
    for (int16_t tag : {kShared, kUnshared, kPartial})
        ASSERT_TRUE(DeleteOtherIncis(tag, 4, 0, kInciToEnd));
    // The shared store drops a cmper with its last incident, while the other two keep the empty
    // cmper and go on counting it.
    EXPECT_EQ(CountOtherCmpers(kShared, 0, false), 0);
    EXPECT_EQ(CountOtherCmpers(kUnshared, 0, false), 1);
    EXPECT_EQ(CountOtherCmpers(kPartial, 0, false), 1);
    eOtherKey key;
    key.tag = 0;
    EXPECT_FALSE(NextOtherInci(key, kPartial));
}

TEST_F(StorageModelTest, PartialDeleteRemovesTheIncidentFromEveryPair) {
    for (int16_t i = 0; i < 3; ++i)
        PutOther(kPartial, 6, i, {i, 0, 0, 0, 0, 0});
    SetCurrentPart(1, false);
    // No mask is set, so the 42 written as part 1 reaches the score as well.
    PutOther(kPartial, 6, 2, {42, 0, 0, 0, 0, 0});
    // Deleting incident 1 moves incident 2 down into its place, for the part and the score alike;
    // were one of them left out, their indexes would no longer match.
    ASSERT_TRUE(DeleteOtherInci(kPartial, 6, 1));
    EXPECT_EQ(CountOtherIncis(kPartial, 6), 2);
    EXPECT_EQ(Other(kPartial, 6, 1)[0], 42);
    SetCurrentPart(0, false);
    EXPECT_EQ(Other(kPartial, 6, 1)[0], 42);
}

TEST_F(StorageModelTest, FreeCmperSearchAndCmperCounts) {
    for (uint16_t c : {1, 2, 3, 7})
        PutOther(kShared, c, 0, {1});
    // Cmpers 1, 2, 3 and 7 are taken. With true the search gives the first gap, 4; with false it
    // gives the number after the highest, 8, and turns to the gap when 8 lies above the limit of
    // 7.
    EXPECT_EQ(GetFreeOtherCmper(kShared, 1, 100, true), 4);
    EXPECT_EQ(GetFreeOtherCmper(kShared, 1, 100, false), 8);
    EXPECT_EQ(GetFreeOtherCmper(kShared, 1, 7, false), 4);
    EXPECT_EQ(GetFreeOtherCmper(kShared, 5, 100, true), 5);
    // The flag leaves out the starting cmper itself: from 1 exclusive, as from 2 inclusive, the
    // count takes in 2, 3 and 7.
    EXPECT_EQ(CountOtherCmpers(kShared, 1, true), 3);
    EXPECT_EQ(CountOtherCmpers(kShared, 2, false), 3);
    for (uint16_t c = 4; c <= 10; ++c)
        PutOther(kShared, c, 0, {1});
    EXPECT_EQ(GetFreeOtherCmper(kShared, 1, 10, true), 0);
    // Listing a range without cmpers succeeds and leaves the list with the one entry it already
    // had.
    SCVLIST<short> list;
    list.Append(99, false);
    EXPECT_TRUE(ListOtherCmpers(kShared, 20, 30, list));
    EXPECT_EQ(list.GetSize(), 1);
}

TEST_F(StorageModelTest, CopyAndMoveCmpersAndIncidents) {
    PutOther(kShared, 5, 0, {5});
    PutOther(kShared, 5, 1, {6});
    PutOther(kShared, 9, 0, {9});
    PutOther(kShared, 9, 1, {9});
    PutOther(kShared, 9, 2, {9});
    ASSERT_TRUE(CopyOtherCmper(kShared, 5, 9));
    EXPECT_EQ(CountOtherIncis(kShared, 9), 2);
    EXPECT_EQ(Other(kShared, 9, 1)[0], 6);
    EXPECT_FALSE(CopyOtherCmper(kShared, 5, 5));
    EXPECT_FALSE(CopyOtherCmper(kShared, 40, 41));
    // Moving within cmper 5 leaves the incident at index 1; moving it to the empty cmper 12 puts
    // it at index 0 and leaves one behind.
    EXPECT_EQ(MoveOtherInci(kShared, 5, 1, 5), 1);
    EXPECT_EQ(MoveOtherInci(kShared, 5, 1, 12), 0);
    EXPECT_EQ(CountOtherIncis(kShared, 5), 1);
    ASSERT_TRUE(MoveOtherCmper(kShared, 5, 13));
    EXPECT_EQ(CountOtherIncis(kShared, 5), 0);
    EXPECT_EQ(Other(kShared, 13, 0)[0], 5);
}

TEST_F(StorageModelTest, StatisticsCountIncidents) {
    eDocRec* doc = eDocList::GetCurrentDocRec(true);
    EXPECT_EQ(CountDocumentRecords(), 0);
    PutOther(kShared, 1, 0, {1});
    PutOther(kShared, 1, 1, {1});
    PutDetail(DetailTag::BeamStartList, 1, 1, 0, {1});
    EXPECT_EQ(CountOtherRecordsOfDocument(), 2);
    EXPECT_EQ(CountDetailRecordsOfDocument(), 1);
    EXPECT_EQ(CountDocumentRecords(), 3);
    EXPECT_GT(doc->GetBytesInUse(), 0);
    EXPECT_GE(doc->GetSlackBytes(), 0);
    ClearDocumentDatabase();
    EXPECT_EQ(CountDocumentRecords(), 0);
}

} // namespace

// A manager's identity with its count of changes names one state of its records: two managers, a copy included,
// never share an identity, and a copy that is assigned over counts as changed.
TEST_F(StorageModelTest, ManagersHaveIdentitiesOfTheirOwn) {
    OtherCmperMapSharedMgr first(nullptr), second(nullptr);
    EXPECT_NE(first.Identity(), second.Identity());
    const std::array<int16_t, 6> record{1, 2, 3};
    ASSERT_TRUE(first.SaveOtherInci(eOtherKey(kShared, kCmper, 0, 0), record.data(), nullptr));
    const OtherCmperMapSharedMgr copy(first);
    EXPECT_NE(copy.Identity(), first.Identity());
    EXPECT_NE(copy.Identity(), second.Identity());
    // The copy takes over the count of changes, so the identity alone tells the two apart.
    EXPECT_EQ(copy.Changes(), first.Changes());
    const uint32_t before = second.Changes();
    // Assignment brings in other records but not the identity of their source; the count must
    // move, or a holder of the old pair would take the new records for the old.
    second = first;
    EXPECT_NE(second.Changes(), before);
    EXPECT_NE(second.Identity(), first.Identity());
}
