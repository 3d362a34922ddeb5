/*
 * Checks how keys step through Others and Details records, forwards and backwards, and what each
 * part sees. A test puts a few records on the DatabaseTest fixture, then advances one key in a
 * loop. The key is both position and result, so changing it between steps changes where the walk
 * goes on. Walk does this for Others within one tag and leaves the final key in last. Later tests
 * cover entry numbers as cmper pairs, free cmpers, the incident limit, copies and moves, and part
 * masks.
 */
#include "DatabaseFixture.h"

#include <utility>

namespace {

using Hit = std::pair<int, int>; // cmper, inci

class RecordIterationTest : public DatabaseTest {
protected:
    // Takes the key by value, so the caller's key does not move; the end position is readable only
    // through last. A filter of 0 lets every cmper through.
    static std::vector<Hit> Walk(int16_t tag, eOtherKey key, bool forward, bool skipRest, uint16_t filter = 0) {
        std::vector<Hit> hits;
        while (forward ? NextOtherInciOf(key, tag, filter) : PreviousOtherInciOf(key, tag, filter)) {
            hits.push_back({static_cast<uint16_t>(key.cmper), key.inci});
            if (skipRest)
                key.inci = kInciToEnd;
        }
        last = key;
        return hits;
    }
    static eOtherKey Fresh() {
        eOtherKey key;
        key.tag = 0;
        return key;
    }
    // Static and overwritten by each Walk, so read it before the next call.
    static inline eOtherKey last;
};

TEST_F(RecordIterationTest, ForwardAndBackwardWithinATag) {
    PutOther(300, 3, 0, {1});
    PutOther(300, 3, 1, {1});
    PutOther(300, 7, 0, {1});
    EXPECT_EQ(Walk(300, Fresh(), true, false), (std::vector<Hit>{{3, 0}, {3, 1}, {7, 0}}));
    // A finished forward walk does not stay on the last hit (7, 0): the key goes back to cmper 0,
    // inci -1.
    EXPECT_EQ(last.cmper, 0);
    EXPECT_EQ(last.inci, -1);
    EXPECT_EQ(Walk(300, Fresh(), true, true), (std::vector<Hit>{{3, 0}, {7, 0}}));
    EXPECT_EQ(Walk(300, Fresh(), true, false, 7), (std::vector<Hit>{{7, 0}}));

    // Cmper 8 lies above the highest stored cmper, 7, so the backward walk meets every record.
    eOtherKey from(300, 8, 0, kInciToEnd);
    EXPECT_EQ(Walk(300, from, false, false), (std::vector<Hit>{{7, 0}, {3, 1}, {3, 0}}));
    // The mirror image of the forward end: the key is left at the highest cmper and kInciToEnd.
    EXPECT_EQ(static_cast<uint16_t>(last.cmper), 0xFFFF);
    EXPECT_EQ(last.inci, kInciToEnd);
    // A backward walk from a zero key finds nothing unless cmper 0 exists.
    EXPECT_TRUE(Walk(300, Fresh(), false, false).empty());
}

// As int16_t, 0x8000 is -32768 and 0xFFFF is -1, so a signed comparison would put both before 1.
TEST_F(RecordIterationTest, CmpersRunInUnsignedOrder) {
    for (uint16_t c : {0x8000, 0x7FFF, 0xFFFF, 1})
        PutOther(300, c, 0, {1});
    EXPECT_EQ(Walk(300, Fresh(), true, true), (std::vector<Hit>{{1, 0}, {0x7FFF, 0}, {0x8000, 0}, {0xFFFF, 0}}));
    int16_t lastCmper = 0;
    ASSERT_TRUE(GetLastOtherCmper(300, lastCmper));
    EXPECT_EQ(static_cast<uint16_t>(lastCmper), 0xFFFF);
}

TEST_F(RecordIterationTest, UnsharedAndPartiallySharedWalksByPart) {
    SetCurrentPart(2, false);
    PutOther(122, 3, 0, {1});
    SetCurrentPart(1, false);
    EXPECT_TRUE(Walk(122, Fresh(), true, false).empty());
    SetCurrentPart(2, false);
    EXPECT_EQ(Walk(122, Fresh(), true, false), (std::vector<Hit>{{3, 0}}));

    SetCurrentPart(0, false);
    for (int16_t i = 0; i < 3; ++i)
        PutOther(177, 4, i, {i});
    SetCurrentPart(1, false);
    PutOther(177, 4, 0, {9});
    // Part 1 sees the score's three incidents plus its own version of inci 0, and inci 0 is still
    // reported once.
    EXPECT_EQ(Walk(177, Fresh(), true, false), (std::vector<Hit>{{4, 0}, {4, 1}, {4, 2}}));
}

TEST_F(RecordIterationTest, WalksAcrossTags) {
    PutOther(20, 1, 0, {1});
    PutOther(300, 2, 0, {1});
    PutOther(300, 2, 1, {1});
    std::vector<std::pair<int, Hit>> hits;
    eOtherKey key = Fresh();
    while (NextOtherInciAllTags(key))
        hits.push_back({key.tag, {key.cmper, key.inci}});
    EXPECT_EQ(hits, (std::vector<std::pair<int, Hit>>{{20, {1, 0}}, {300, {2, 0}}, {300, {2, 1}}}));
    hits.clear();
    // Across all tags a fresh key also serves as the backward start: the walk begins at the last
    // tag. Within one tag the same key finds nothing.
    key = Fresh();
    while (PreviousOtherInciAllTags(key))
        hits.push_back({key.tag, {key.cmper, key.inci}});
    EXPECT_EQ(hits, (std::vector<std::pair<int, Hit>>{{300, {2, 1}}, {300, {2, 0}}, {20, {1, 0}}}));
    EXPECT_EQ(GetNextOtherTagWithRecords(0), 20);
    EXPECT_EQ(GetNextOtherTagWithRecords(20), 300);
    EXPECT_EQ(GetPreviousOtherTagWithRecords(300), 20);
    // The tag passed in is itself excluded, and 0 means that no further tag has records.
    EXPECT_EQ(GetNextOtherTagWithRecords(300), 0);
}

TEST_F(RecordIterationTest, CursorVisitsEveryCmperOnce) {
    for (uint16_t c : {2, 5, 9})
        for (int16_t i = 0; i < 3; ++i)
            PutOther(300, c, i, {1});
    std::vector<int> cmpers;
    OtherTagCursor cursor(300, -1);
    while (cursor.Next()) {
        cmpers.push_back(cursor.key.cmper);
        // The cursor goes on from its public key, so moving inci to the end skips incidents 1 and
        // 2: nine records give three visits.
        cursor.key.inci = kInciToEnd;
    }
    EXPECT_EQ(cmpers, (std::vector<int>{2, 5, 9}));
}

TEST_F(RecordIterationTest, DetailWalksInPairOrderWithFilters) {
    PutDetail(1020, 1, 5, 0, {1});
    PutDetail(1020, 1, 7, 0, {1});
    PutDetail(1020, 0xFFFF, 0, 0, {1});
    PutDetail(1020, 0, 3, 0, {1});
    std::vector<std::pair<int, int>> pairs;
    eDetailKey key;
    key.tag = 0;
    while (NextDetailInci(key, 1020))
        pairs.push_back({static_cast<uint16_t>(key.cmper1), static_cast<uint16_t>(key.cmper2)});
    // Pairs sort by cmper1, then cmper2, both unsigned. Cmper1 0 is an ordinary value here and
    // comes first.
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{0, 3}, {1, 5}, {1, 7}, {0xFFFF, 0}}));
    EXPECT_EQ(key.cmper1, 0);
    EXPECT_EQ(key.inci, -1);

    pairs.clear();
    key = eDetailKey();
    key.tag = 0;
    while (NextDetailInciOfCmper1(key, 1020, 1))
        pairs.push_back({static_cast<uint16_t>(key.cmper1), static_cast<uint16_t>(key.cmper2)});
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{1, 5}, {1, 7}}));

    // Only inci 1 is written, yet the walk below also finds inci 0: a pair's incidents run without
    // gaps.
    PutDetail(1020, 3, 4, 1, {1});
    eDetailKey back(1020, 0xFFFF, 0xFFFF, 0, kInciToEnd);
    std::vector<int> incis;
    DetailRecMgr* mgr = GetDetailRecMgr(1020);
    while (mgr->PreviousInci(3, 4, 0, back))
        incis.push_back(back.inci);
    EXPECT_EQ(incis, (std::vector<int>{1, 0}));
    EXPECT_EQ(static_cast<uint16_t>(back.cmper1), 0xFFFF);
}

TEST_F(RecordIterationTest, EntryNumbersSplitIntoCmperPairs) {
    // The high 16 bits become cmper1 and the low 16 bits cmper2, so this entry is stored under (1,
    // 0x2345). Entry 0x00010002 shares cmper1 and differs only in cmper2.
    const int32_t entry = 0x00012345;
    ASSERT_GE(AppendEntryDetailInci(1020, entry, Inci10{5}.data()), 0);
    ASSERT_GE(AppendEntryDetailInci(1020, entry, Inci10{6}.data()), 0);
    ASSERT_GE(AppendEntryDetailInci(1020, 0x00010002, Inci10{7}.data()), 0);
    EXPECT_EQ(Detail(1020, 1, 0x2345, 1)[0], 6);
    EXPECT_EQ(CountEntryDetailIncis(1020, entry), 2);
    eDetailKey key;
    key.tag = 0;
    std::vector<int> incis;
    while (NextEntryDetailInciOf(key, 1020, entry))
        incis.push_back(key.inci);
    EXPECT_EQ(incis, (std::vector<int>{0, 1}));
    Inci10 out{};
    EXPECT_EQ(FindEntryDetailByValue(1020, entry, 6, out.data()), 1);
    EXPECT_EQ(FindEntryDetailByValue(1020, entry, 99, out.data()), -1);
    // After a miss the buffer holds zeros, so the return value is what tells a miss from a record.
    EXPECT_EQ(out, Inci10{});
    // No incident starts with 9, so a new one is added at inci 2. The value replaces the first
    // word given: {1, 2} is stored as {9, 2}.
    EXPECT_EQ(SaveEntryDetailByValue(1020, entry, 9, Inci10{1, 2}.data()), 2);
    EXPECT_EQ(Detail(1020, 1, 0x2345, 2), (Inci10{9, 2}));
    // Entry number 0 is no entry: saves do nothing, appends fail.
    EXPECT_FALSE(SaveEntryDetailInci(1020, 0, 0, Inci10{1}.data()));
    EXPECT_EQ(AppendEntryDetailInci(1020, 0, Inci10{1}.data()), -1);
    DeleteAllEntryDetails(1020, entry);
    EXPECT_EQ(CountEntryDetailIncis(1020, entry), 0);
    EXPECT_EQ(CountEntryDetailIncis(1020, 0x00010002), 1);
}

TEST_F(RecordIterationTest, FreeDetailCmpers) {
    for (uint16_t c2 : {1, 2, 5})
        PutDetail(1020, 4, c2, 0, {1});
    // The search includes its start value: 1 and 2 are taken, so 3 is returned, and below a free
    // start of 10 comes back as it is.
    EXPECT_EQ(GetFreeDetailCmp2(1020, 4, 1), 3);
    for (uint16_t c1 : {1, 2, 7})
        PutDetail(1020, c1, 9, 0, {1});
    EXPECT_EQ(GetFreeDetailCmp1(1020, 1, 9), 3);
    EXPECT_EQ(GetFreeDetailCmp1(1020, 10, 9), 10);
}

TEST_F(RecordIterationTest, DetailLimitsAndCopies) {
    UndoRecordingState = 0;
    std::vector<Inci10> many(32765);
    ASSERT_EQ(AppendDetailIncis(1020, 1, 1, static_cast<int16_t>(many.size()), many.data()), 0);
    Inci10 three[3] = {{1}, {2}, {3}};
    // The append fails partway: one of the three records still goes in, taking the count from
    // 32765 to 32766. A result of -1 therefore does not mean that nothing was written.
    EXPECT_EQ(AppendDetailIncis(1020, 1, 1, 3, three), -1);
    EXPECT_EQ(CountDetailIncis(1020, 1, 1), 32766);

    PutDetail(1020, 2, 0, 0, {1});
    PutDetail(1020, 2, 0, 1, {2});
    for (int16_t i = 0; i < 3; ++i)
        PutDetail(1020, 3, 0, i, {30});
    ASSERT_TRUE(CopyDetailAppend(1020, 2, 0, 3, 0));
    EXPECT_EQ(CountDetailIncis(1020, 3, 0), 5);
    EXPECT_EQ(Detail(1020, 3, 0, 4)[0], 2);
    ASSERT_TRUE(CopyDetailReplace(1020, 2, 0, 3, 0));
    EXPECT_EQ(CountDetailIncis(1020, 3, 0), 2);
    // The pair (2, 0) holds only incidents 0 and 1, so there is no inci 4 to copy.
    EXPECT_EQ(CopyDetailInci(1020, 2, 0, 4, 6, 0), -1);
    // Moving inci 1 within its own pair takes it out and adds it at the end, which is inci 1
    // again.
    EXPECT_EQ(MoveDetailInci(1020, 2, 0, 1, 2, 0), 1);
    // A move onto the same pair is refused and must leave the records alone; the next move still
    // finds both.
    EXPECT_FALSE(MoveDetailAppend(1020, 2, 0, 2, 0));
    ASSERT_TRUE(MoveDetailAppend(1020, 2, 0, 6, 0));
    EXPECT_EQ(CountDetailIncis(1020, 2, 0), 0);
    EXPECT_EQ(CountDetailIncis(1020, 6, 0), 2);
}

TEST_F(RecordIterationTest, DetailsByStorageClass) {
    // Unshared: a part writes its own element; the score has none.
    SetCurrentPart(3, false);
    PutDetail(1030, 1, 1, 0, {3});
    SetCurrentPart(0, false);
    EXPECT_FALSE(DetailInciExists(1030, 1, 1, 0));
    // Partial: 16-bit words merge.
    PutDetail(1009, 1, 1, 0, {0x1111, 0x2222});
    auto* mgr = dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(1009));
    ASSERT_NE(mgr, nullptr);
    // Mask bits that are set belong to part 1, and the clear ones stay shared with the score. Here
    // the part owns the low byte of the first word.
    ASSERT_TRUE(mgr->SaveMaskInci(eDetailKey(1009, 1, 1, 1, 0), Inci10{0x00FF}.data(), mgr->GetUndoTarget()));
    SetCurrentPart(1, false);
    PutDetail(1009, 1, 1, 0, {0x3344, 0x5555});
    EXPECT_EQ(Detail(1009, 1, 1, 0), (Inci10{0x3344, 0x5555}));
    SetCurrentPart(0, false);
    // The part's save of 0x3344 reached the score only outside the mask: 0x33 is new, while 0x11
    // remains from 0x1111. The second word has no mask bits, so 0x5555 went through whole.
    EXPECT_EQ(Detail(1009, 1, 1, 0), (Inci10{0x3311, 0x5555}));
    // Part 1 gives 1 when the last array is zero in the word that holds the mask, and 3 when that
    // array is all ones. Part 2, for which no mask was saved here, gives 2.
    EXPECT_EQ(mgr->GetLinkState(1, 1, 1, 0, Inci10{}.data(), Inci10{0, -1, -1, -1, -1}.data()), 1);
    EXPECT_EQ(mgr->GetLinkState(1, 1, 1, 0, Inci10{}.data(), Inci10{-1, -1, -1, -1, -1}.data()), 3);
    EXPECT_EQ(mgr->GetLinkState(1, 1, 2, 0, Inci10{}.data(), Inci10{}.data()), 2);
}

} // namespace
