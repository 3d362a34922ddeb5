/*
 * Checks the order in which walks over stored Others and Details incidents step, and the key they
 * leave when they run out. Most Others cases store incidents with PutOther and pass a key to Walk,
 * which collects the hits and leaves the final key in a static member that the next Walk
 * overwrites. The cursor cases step OtherTagCursor through its own key and compare it with the key
 * walk or with a list built by hand. Details cases step their key directly, and the last ones
 * cover entry numbers, free cmpers, copies and sharing. For unshared and partially shared tags the
 * current part decides what is seen, so it is set before the access.
 */
#include "DatabaseFixture.h"
#include "SampleTags.h"

#include <utility>

namespace {

using Hit = std::pair<int, int>; // cmper, inci

// WalksAcrossTags expects kOption before kShared, so this tag must stay the lower number of the
// two.
constexpr int16_t kOption = OtherTag::OptionBlock06;
constexpr int16_t kDetail = DetailTag::BeamStartList;

class RecordIterationTest : public DatabaseTest {
protected:
    // The key is passed by value, so the caller's key does not move. With skipRest the incident is
    // pushed to kInciToEnd after a hit, which makes a forward step go on to the next cmper. A
    // filter of 0 lets every cmper through; another value keeps the walk to that cmper.
    static std::vector<Hit> Walk(int16_t tag, eOtherKey key, bool forward, bool skipRest, uint16_t filter = 0) {
        std::vector<Hit> hits;
        while (forward ? NextOtherInciOf(key, tag, filter) : PreviousOtherInciOf(key, tag, filter)) {
            // The key holds the cmper as a signed number; without the cast 0x8000 would be
            // recorded as -32768 and not as 32768.
            hits.push_back({static_cast<uint16_t>(key.cmper), key.inci});
            if (skipRest)
                key.inci = kInciToEnd;
        }
        last = key;
        return hits;
    }
    // Tag 0 belongs to no record, so this key stands for a walk that has not begun.
    static eOtherKey Fresh() {
        eOtherKey key;
        key.tag = 0;
        return key;
    }
    static inline eOtherKey last;
};

TEST_F(RecordIterationTest, ForwardAndBackwardWithinATag) {
    PutOther(kShared, 3, 0, {1});
    PutOther(kShared, 3, 1, {1});
    PutOther(kShared, 7, 0, {1});
    EXPECT_EQ(Walk(kShared, Fresh(), true, false), (std::vector<Hit>{{3, 0}, {3, 1}, {7, 0}}));
    // A forward walk that runs out does not stay on its last hit, {7, 0}; it resets the key to
    // cmper 0 and incident -1. The backward walk below ends at the opposite extreme, 0xFFFF and
    // kInciToEnd.
    EXPECT_EQ(last.cmper, 0);
    EXPECT_EQ(last.inci, -1);
    EXPECT_EQ(Walk(kShared, Fresh(), true, true), (std::vector<Hit>{{3, 0}, {7, 0}}));
    EXPECT_EQ(Walk(kShared, Fresh(), true, false, 7), (std::vector<Hit>{{7, 0}}));

    // Cmper 8 is not stored. The start key need not exist: the backward walk goes to the nearest
    // lower one, 7.
    eOtherKey from(kShared, 8, 0, kInciToEnd);
    EXPECT_EQ(Walk(kShared, from, false, false), (std::vector<Hit>{{7, 0}, {3, 1}, {3, 0}}));
    EXPECT_EQ(static_cast<uint16_t>(last.cmper), 0xFFFF);
    EXPECT_EQ(last.inci, kInciToEnd);
    // A backward walk from a zero key finds nothing unless cmper 0 exists.
    EXPECT_TRUE(Walk(kShared, Fresh(), false, false).empty());
}

TEST_F(RecordIterationTest, CmpersRunInUnsignedOrder) {
    // Read as signed numbers, 0x8000 and 0xFFFF are -32768 and -1 and would come before 1. The
    // walk and GetLastOtherCmper must both treat them as the highest.
    for (uint16_t c : {0x8000, 0x7FFF, 0xFFFF, 1})
        PutOther(kShared, c, 0, {1});
    EXPECT_EQ(Walk(kShared, Fresh(), true, true), (std::vector<Hit>{{1, 0}, {0x7FFF, 0}, {0x8000, 0}, {0xFFFF, 0}}));
    int16_t lastCmper = 0;
    ASSERT_TRUE(GetLastOtherCmper(kShared, lastCmper));
    EXPECT_EQ(static_cast<uint16_t>(lastCmper), 0xFFFF);
}

TEST_F(RecordIterationTest, UnsharedAndPartiallySharedWalksByPart) {
    SetCurrentPart(2, false);
    PutOther(kUnshared, 3, 0, {1});
    SetCurrentPart(1, false);
    EXPECT_TRUE(Walk(kUnshared, Fresh(), true, false).empty());
    SetCurrentPart(2, false);
    EXPECT_EQ(Walk(kUnshared, Fresh(), true, false), (std::vector<Hit>{{3, 0}}));

    SetCurrentPart(0, false);
    // The score gets three incidents and part 1 then saves only the first. The walk from part 1
    // must still see all three, so a part's save of one incident may not hide the others.
    for (int16_t i = 0; i < 3; ++i)
        PutOther(kPartial, 4, i, {i});
    SetCurrentPart(1, false);
    PutOther(kPartial, 4, 0, {9});
    EXPECT_EQ(Walk(kPartial, Fresh(), true, false), (std::vector<Hit>{{4, 0}, {4, 1}, {4, 2}}));
}

TEST_F(RecordIterationTest, WalksAcrossTags) {
    PutOther(kOption, 1, 0, {1});
    PutOther(kShared, 2, 0, {1});
    PutOther(kShared, 2, 1, {1});
    std::vector<std::pair<int, Hit>> hits;
    eOtherKey key = Fresh();
    while (NextOtherInciAllTags(key))
        hits.push_back({key.tag, {key.cmper, key.inci}});
    EXPECT_EQ(hits, (std::vector<std::pair<int, Hit>>{{kOption, {1, 0}}, {kShared, {2, 0}}, {kShared, {2, 1}}}));
    hits.clear();
    // Across all tags a fresh key starts a backward walk from the very end, unlike the backward
    // walk within one tag, which finds nothing from it.
    key = Fresh();
    while (PreviousOtherInciAllTags(key))
        hits.push_back({key.tag, {key.cmper, key.inci}});
    EXPECT_EQ(hits, (std::vector<std::pair<int, Hit>>{{kShared, {2, 1}}, {kShared, {2, 0}}, {kOption, {1, 0}}}));
    // kNoTag serves twice: passed in, it asks for the first tag that has records; as an answer, it
    // says that none follows.
    EXPECT_EQ(GetNextOtherTagWithRecords(kNoTag), kOption);
    EXPECT_EQ(GetNextOtherTagWithRecords(kOption), kShared);
    EXPECT_EQ(GetPreviousOtherTagWithRecords(kShared), kOption);
    EXPECT_EQ(GetNextOtherTagWithRecords(kShared), kNoTag);
}

TEST_F(RecordIterationTest, CursorVisitsEveryCmperOnce) {
    for (uint16_t c : {2, 5, 9})
        for (int16_t i = 0; i < 3; ++i)
            PutOther(kShared, c, i, {1});
    std::vector<int> cmpers;
    OtherTagCursor cursor(kShared, -1);
    while (cursor.Next()) {
        cmpers.push_back(cursor.key.cmper);
        // The cursor reads its public key at the next step, so moving the incident to the end
        // skips incidents 1 and 2 of this cmper.
        cursor.key.inci = kInciToEnd;
    }
    EXPECT_EQ(cmpers, (std::vector<int>{2, 5, 9}));
}

// The cursor finds the lists of the next cmpers ahead in one pass of the map; across leaves and inner nodes of
// the map, and past more cmpers than one pass finds, it must still step exactly as the key walk does.
TEST_F(RecordIterationTest, CursorWalksAcrossMapNodesLikeTheKeyWalk) {
    std::vector<uint16_t> cmpers;
    // This gives 136 cmpers, 1 to 4996, and the three high ones make 139. Each gets c % 3 + 1
    // incidents, for example two for 1, three for 38 and one for 75, which comes to 278 incidents
    // in all.
    for (int c = 1; c < 5000; c += 37)
        cmpers.push_back(static_cast<uint16_t>(c));
    cmpers.insert(cmpers.end(), {0x7FFF, 0x8000, 0xFFFF});
    for (uint16_t c : cmpers)
        for (int16_t i = 0; i <= c % 3; ++i)
            PutOther(kShared, c, i, {static_cast<int16_t>(c), i});
    // The key walk serves as the reference, so the cursor is held to the same order, signedness
    // and incident counts. The assertion after it makes sure that some cmpers really have more
    // than one incident.
    std::vector<Hit> expected = Walk(kShared, Fresh(), true, false);
    ASSERT_GT(expected.size(), cmpers.size());

    std::vector<Hit> seen;
    OtherTagCursor cursor(kShared, -1);
    while (cursor.Next()) {
        Inci12 v{};
        // Each incident stores its own cmper and index, so this proves that the data loaded
        // belongs to the key the cursor shows, and not to a neighbour found ahead.
        ASSERT_TRUE(cursor.Load(v.data()));
        EXPECT_EQ(v[0], cursor.key.cmper);
        EXPECT_EQ(v[1], cursor.key.inci);
        seen.push_back({static_cast<uint16_t>(cursor.key.cmper), cursor.key.inci});
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(cursor.key.cmper, 0);
    EXPECT_EQ(cursor.key.inci, -1);
}

// Writes between steps: the next step starts again from the key, as the key walk does.
TEST_F(RecordIterationTest, CursorSeesWritesMadeDuringTheWalk) {
    for (uint16_t c = 10; c <= 400; c += 10)
        PutOther(kShared, c, 0, {1});
    std::vector<int> cmpers;
    OtherTagCursor cursor(kShared, -1);
    while (cursor.Next()) {
        uint16_t c = static_cast<uint16_t>(cursor.key.cmper);
        cmpers.push_back(c);
        // This block runs twice, because the incident 1 it adds makes the cursor visit cmper 20
        // again. The second time it stores the same values and deletes what is already gone, so no
        // further hit arises.
        if (c == 20) {
            PutOther(kShared, 25, 0, {1});   // a new cmper just ahead
            DeleteOtherInci(kShared, 30, 0); // and one that goes away
            PutOther(kShared, 20, 1, {1});   // one more incident of the cmper the cursor stands on
        }
        if (c == 200)
            DeleteOtherInci(kShared, 210, 0);
    }
    // Cmper 20 appears once for each of its two incidents, 25 was added ahead of the cursor, and
    // 30 and 210 were deleted before it reached them.
    std::vector<int> expected{10, 20, 20, 25};
    for (int c = 40; c <= 400; c += 10)
        if (c != 210)
            expected.push_back(c);
    EXPECT_EQ(cmpers, expected);
}

TEST_F(RecordIterationTest, DetailWalksInPairOrderWithFilters) {
    // The pairs are stored out of order on purpose. Cmper1 decides first and cmper2 second, both
    // unsigned, so 0xFFFF comes last and not before 0.
    PutDetail(kDetail, 1, 5, 0, {1});
    PutDetail(kDetail, 1, 7, 0, {1});
    PutDetail(kDetail, 0xFFFF, 0, 0, {1});
    PutDetail(kDetail, 0, 3, 0, {1});
    std::vector<std::pair<int, int>> pairs;
    eDetailKey key;
    key.tag = 0;
    while (NextDetailInci(key, kDetail))
        pairs.push_back({static_cast<uint16_t>(key.cmper1), static_cast<uint16_t>(key.cmper2)});
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{0, 3}, {1, 5}, {1, 7}, {0xFFFF, 0}}));
    EXPECT_EQ(key.cmper1, 0);
    EXPECT_EQ(key.inci, -1);

    pairs.clear();
    key = eDetailKey();
    key.tag = 0;
    while (NextDetailInciOfCmper1(key, kDetail, 1))
        pairs.push_back({static_cast<uint16_t>(key.cmper1), static_cast<uint16_t>(key.cmper2)});
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{1, 5}, {1, 7}}));

    // Only incident 1 is written, yet the walk below finds 1 and then 0: a write beyond the end
    // also creates the incidents before it.
    PutDetail(kDetail, 3, 4, 1, {1});
    eDetailKey back(kDetail, 0xFFFF, 0xFFFF, 0, kInciToEnd);
    std::vector<int> incis;
    DetailRecMgr* mgr = GetDetailRecMgr(kDetail);
    while (mgr->PreviousInci(3, 4, 0, back))
        incis.push_back(back.inci);
    EXPECT_EQ(incis, (std::vector<int>{1, 0}));
    EXPECT_EQ(static_cast<uint16_t>(back.cmper1), 0xFFFF);
}

TEST_F(RecordIterationTest, EntryNumbersSplitIntoCmperPairs) {
    // The upper 16 bits become cmper1 and the lower 16 cmper2, so this entry is stored under 1 and
    // 0x2345. Entry 0x00010002 shares cmper1 and differs only in cmper2, which shows that the
    // calls below match the whole number.
    const int32_t entry = 0x00012345;
    ASSERT_GE(AppendEntryDetailInci(kDetail, entry, Inci10{5}.data()), 0);
    ASSERT_GE(AppendEntryDetailInci(kDetail, entry, Inci10{6}.data()), 0);
    ASSERT_GE(AppendEntryDetailInci(kDetail, 0x00010002, Inci10{7}.data()), 0);
    EXPECT_EQ(Detail(kDetail, 1, 0x2345, 1)[0], 6);
    EXPECT_EQ(CountEntryDetailIncis(kDetail, entry), 2);
    eDetailKey key;
    key.tag = 0;
    std::vector<int> incis;
    while (NextEntryDetailInciOf(key, kDetail, entry))
        incis.push_back(key.inci);
    EXPECT_EQ(incis, (std::vector<int>{0, 1}));
    Inci10 out{};
    // The value is matched against the first word of an incident, and the answer is the incident's
    // index. A search that fails answers -1 and leaves the buffer all zero.
    EXPECT_EQ(FindEntryDetailByValue(kDetail, entry, 6, out.data()), 1);
    EXPECT_EQ(FindEntryDetailByValue(kDetail, entry, 99, out.data()), -1);
    EXPECT_EQ(out, Inci10{});
    // No incident starts with 9, so one is appended at index 2. Its first word becomes the value
    // searched for, which turns {1, 2} into {9, 2}.
    EXPECT_EQ(SaveEntryDetailByValue(kDetail, entry, 9, Inci10{1, 2}.data()), 2);
    EXPECT_EQ(Detail(kDetail, 1, 0x2345, 2), (Inci10{9, 2}));
    // Entry number 0 is no entry: saves do nothing, appends fail.
    EXPECT_FALSE(SaveEntryDetailInci(kDetail, 0, 0, Inci10{1}.data()));
    EXPECT_EQ(AppendEntryDetailInci(kDetail, 0, Inci10{1}.data()), -1);
    DeleteAllEntryDetails(kDetail, entry);
    EXPECT_EQ(CountEntryDetailIncis(kDetail, entry), 0);
    EXPECT_EQ(CountEntryDetailIncis(kDetail, 0x00010002), 1);
}

TEST_F(RecordIterationTest, FreeDetailCmpers) {
    for (uint16_t c2 : {1, 2, 5})
        PutDetail(kDetail, 4, c2, 0, {1});
    // The search begins at the number given and answers the first one not taken: 1 and 2 are used,
    // so 3. The start itself can be the answer, as the call from 10 shows.
    EXPECT_EQ(GetFreeDetailCmp2(kDetail, 4, 1), 3);
    for (uint16_t c1 : {1, 2, 7})
        PutDetail(kDetail, c1, 9, 0, {1});
    EXPECT_EQ(GetFreeDetailCmp1(kDetail, 1, 9), 3);
    EXPECT_EQ(GetFreeDetailCmp1(kDetail, 10, 9), 10);
}

TEST_F(RecordIterationTest, DetailLimitsAndCopies) {
    UndoRecordingState = kUndoRecordingOff;
    std::vector<Inci10> many(32765);
    ASSERT_EQ(AppendDetailIncis(kDetail, 1, 1, static_cast<int16_t>(many.size()), many.data()), 0);
    Inci10 three[3] = {{1}, {2}, {3}};
    // The answer is -1, yet the count below rises from 32765 to 32766: the first of the three was
    // stored. A caller must not take -1 to mean that nothing changed.
    EXPECT_EQ(AppendDetailIncis(kDetail, 1, 1, 3, three), -1);
    EXPECT_EQ(CountDetailIncis(kDetail, 1, 1), 32766);

    PutDetail(kDetail, 2, 0, 0, {1});
    PutDetail(kDetail, 2, 0, 1, {2});
    for (int16_t i = 0; i < 3; ++i)
        PutDetail(kDetail, 3, 0, i, {30});
    // The target's three incidents stay and the source's two follow, so index 4 holds the second
    // source incident. The replacing copy then leaves just the two from the source.
    ASSERT_TRUE(CopyDetailAppend(kDetail, 2, 0, 3, 0));
    EXPECT_EQ(CountDetailIncis(kDetail, 3, 0), 5);
    EXPECT_EQ(Detail(kDetail, 3, 0, 4)[0], 2);
    ASSERT_TRUE(CopyDetailReplace(kDetail, 2, 0, 3, 0));
    EXPECT_EQ(CountDetailIncis(kDetail, 3, 0), 2);
    // Pair (2, 0) has incidents 0 and 1, so a copy of incident 4 fails. A move of incident 1 onto
    // its own pair answers 1 and loses nothing, whereas a move of the whole record onto itself is
    // refused.
    EXPECT_EQ(CopyDetailInci(kDetail, 2, 0, 4, 6, 0), -1);
    EXPECT_EQ(MoveDetailInci(kDetail, 2, 0, 1, 2, 0), 1);
    EXPECT_FALSE(MoveDetailAppend(kDetail, 2, 0, 2, 0));
    ASSERT_TRUE(MoveDetailAppend(kDetail, 2, 0, 6, 0));
    EXPECT_EQ(CountDetailIncis(kDetail, 2, 0), 0);
    EXPECT_EQ(CountDetailIncis(kDetail, 6, 0), 2);
}

TEST_F(RecordIterationTest, DetailsByStorageClass) {
    // Unshared: a part writes its own element; the score has none.
    SetCurrentPart(3, false);
    PutDetail(DetailTag::SmartShapeCenter, 1, 1, 0, {3});
    SetCurrentPart(0, false);
    EXPECT_FALSE(DetailInciExists(DetailTag::SmartShapeCenter, 1, 1, 0));
    // Partial: 16-bit words merge.
    PutDetail(DetailTag::ArticAssign, 1, 1, 0, {0x1111, 0x2222});
    auto* mgr = dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(DetailTag::ArticAssign));
    ASSERT_NE(mgr, nullptr);
    // The mask marks the bits that part 1 keeps for itself, here the low byte of the first word;
    // the remaining bits stay linked to the score.
    ASSERT_TRUE(
        mgr->SaveMaskInci(eDetailKey(DetailTag::ArticAssign, 1, 1, 1, 0), Inci10{0x00FF}.data(), mgr->GetUndoTarget()));
    SetCurrentPart(1, false);
    // Saved from part 1, 0x3344 is split by the mask: 0x44 stays with the part and 0x33 goes to
    // the score, whose 0x1111 becomes 0x3311. The second word has no mask bits, so 0x5555 replaces
    // the score's value whole.
    PutDetail(DetailTag::ArticAssign, 1, 1, 0, {0x3344, 0x5555});
    EXPECT_EQ(Detail(DetailTag::ArticAssign, 1, 1, 0), (Inci10{0x3344, 0x5555}));
    SetCurrentPart(0, false);
    EXPECT_EQ(Detail(DetailTag::ArticAssign, 1, 1, 0), (Inci10{0x3311, 0x5555}));
    // The two calls for part 1 differ in word 0 of the last array, the word whose low byte the
    // part owns: 0 there answers 1, and -1 answers 3. Part 2, for which no mask was saved, answers
    // 2.
    EXPECT_EQ(mgr->GetLinkState(1, 1, 1, 0, Inci10{}.data(), Inci10{0, -1, -1, -1, -1}.data()), 1);
    EXPECT_EQ(mgr->GetLinkState(1, 1, 1, 0, Inci10{}.data(), Inci10{-1, -1, -1, -1, -1}.data()), 3);
    EXPECT_EQ(mgr->GetLinkState(1, 1, 2, 0, Inci10{}.data(), Inci10{}.data()), 2);
}

} // namespace
