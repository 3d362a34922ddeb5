/*
 * Checks how linked parts hold values of their own over the score's detail records. Each part has
 * a mask for each incident: a set bit means the part owns that bit of the record, a clear one that
 * it reads the score's. Some tests work on the masks through the record manager, others save and
 * load as a part and then look at the masks this left. The current part is shared state that stays
 * until it is changed, so a test goes back to part 0 before it edits the score.
 */
#include "DatabaseFixture.h"

#include "Mensor/File/Stores/DetailEntryItems.h"

namespace {

constexpr int16_t kOverriddenTag = DetailTag::ArticAssign;
// Records of this tag hold items of ten words, each stored as two incidents of five, so item k
// takes the incidents 2k and 2k + 1.
constexpr int16_t kItems = DetailTag::ChorusLyricAssign;
constexpr uint16_t kAll = 0xFFFF;

class DetailPartOverridesTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // Linked parts 1 to 3.
        for (uint16_t p = 1; p <= 3; ++p)
            PutOther(OtherTag::PartDefinition, p, 0, {1});
    }
    // Works only for tags whose manager is of the partially shared kind, since the mask calls
    // exist on that class.
    DetailCmperMapPartialSharedMgr& Mgr(int16_t tag = kOverriddenTag) {
        return *dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(tag));
    }
    // The result of the load is left out on purpose of the comparison: a part without a mask gives
    // zeros, the same as a part that is linked throughout. The first number of the pair is fixed
    // at 0.
    Inci10 Mask(uint16_t part, int16_t inci, int16_t tag = kOverriddenTag, uint16_t c2 = 1) {
        Inci10 m{};
        Mgr(tag).LoadMaskInci(0, c2, static_cast<int16_t>(part), inci, m.data(), nullptr);
        return m;
    }
    void SaveMask(uint16_t part, int16_t inci, Inci10 mask) {
        ASSERT_TRUE(Mgr().SaveMaskInci(eDetailKey(kOverriddenTag, 0, 1, static_cast<int16_t>(part), inci), mask.data(),
                                       Mgr().GetUndoTarget()));
    }
    // Compares the part's mask with the pattern, leaving out the bits that are set in the
    // selector. With a zero pattern, a bit that differs is one the part owns.
    int State(uint16_t part, Inci10 pattern, Inci10 selector, int16_t inci = 0) {
        return Mgr().GetLinkState(0, 1, static_cast<int16_t>(part), inci, pattern.data(), selector.data());
    }
    UndoTransactionList& Undo() { return eDocList::GetCurrentDocRec(true)->undoList; }
};

// The states are 0 when all compared bits differ from the pattern, 1 when some do, 2 when none
// does and 3 when nothing was compared. The mask 0x000F with a selector word of 0 gives 1, while
// the selector 0xFFF0 narrows it to the four owned bits and gives 0. Part 0 asks about all linked
// parts together.
TEST_F(DetailPartOverridesTest, LinkStatesTellWhichSelectedBitsAPartOverrides) {
    PutDetail(kOverriddenTag, 0, 1, 0, {1, 2, 3, 4, 5});
    SaveMask(1, 0, {0x000F});
    struct Case {
        uint16_t part;
        Inci10 selector;
        int state;
    };
    const Case cases[] = {
        {1, {0, -1, -1, -1, -1}, 1}, // bits 0-3 differ from the zero pattern, bits 4-15 equal
        {1, {static_cast<int16_t>(0xFFF0), -1, -1, -1, -1}, 0}, // only bits 0-3 compared: all overridden
        {1, {-1, -1, -1, -1, -1}, 3},                           // nothing compared
        {1, {-1, 0, -1, -1, -1}, 2},                            // word 1 is linked
        {2, {0, 0, 0, 0, 0}, 2},                                // part 2 has no mask incident
        {0, {static_cast<int16_t>(0xFFF0), -1, -1, -1, -1}, 1}, // part 1 overrides, parts 2 and 3 do not
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.part) + "/" + std::to_string(c.state));
        EXPECT_EQ(State(c.part, {}, c.selector), c.state);
    }
    // A pair without a record has nothing to compare either.
    EXPECT_EQ(Mgr().GetLinkState(0, 9, 1, 0, Inci10{}.data(), Inci10{}.data()), 3);
    Inci10 patterns[2] = {}, selectors[2] = {{0, -1, -1, -1, -1}, {0, -1, -1, -1, -1}};
    PutDetail(kOverriddenTag, 0, 1, 1, {1});
    // One state for both incidents: incident 0 is mixed already, so the whole is mixed.
    EXPECT_EQ(Mgr().GetLinkStates(0, 1, 1, 0, 2, patterns, selectors), 1);
}

// A failed read still clears the caller's buffer, so stale words cannot pass for mask bits, but it
// leaves the count as it was. Part 6 is not defined, and pair 44 has no record.
TEST_F(DetailPartOverridesTest, MaskReadsOfMissingPartsOrPairsAreZero) {
    PutDetail(kOverriddenTag, 0, 1, 0, {1});
    Inci10 m{1, 1, 1, 1, 1};
    int16_t count = 77;
    EXPECT_FALSE(Mgr().LoadMaskInci(0, 1, 6, 0, m.data(), &count));
    EXPECT_EQ(m, Inci10{});
    EXPECT_EQ(count, 77);
    int16_t several[15];
    std::fill(std::begin(several), std::end(several), 5);
    EXPECT_EQ(Mgr().LoadMaskIncis(0, 44, 1, 0, 3, several, nullptr), 0);
    EXPECT_TRUE(std::all_of(std::begin(several), std::end(several), [](int16_t v) { return v == 0; }));
    SCVLIST<DETAILBLOCK> blocks;
    // Given two elements beforehand to show that the copy empties the list when there are no
    // masks.
    blocks.SetSize(2, false);
    Mgr().CopyMasksToBlockList(0, 1, 6, blocks);
    EXPECT_EQ(blocks.GetSize(), 0);
}

// The Apply calls replay a step, so they must not record a new one: the transaction around the
// call ends with nothing to keep. Saving for part 3 first also makes room for parts 1 and 2, whose
// masks must come out zero.
TEST_F(DetailPartOverridesTest, ReplayedMaskSavesGrowThePairListAndRecordNothing) {
    PutDetail(kOverriddenTag, 0, 1, 0, {1});
    StartEditTransaction(4100);
    Mgr().ApplySaveInci(eDetailKey(kOverriddenTag, 0, 1, 3, 0), 1, Inci10{7}.data());
    EXPECT_FALSE(EndEditTransaction(false, true));
    EXPECT_EQ(Mask(3, 0), (Inci10{7}));
    EXPECT_EQ(Mask(1, 0), Inci10{});
    EXPECT_EQ(Mask(2, 0), Inci10{});
    // Part 3 now owns bits 0 to 2 of the first word and still reads the score's 1.
    SetCurrentPart(3, false);
    EXPECT_EQ(Detail(kOverriddenTag, 0, 1, 0)[0], 1);
    // A negative part is refused with -1.
    EXPECT_EQ(Mgr().ApplyInsertInci(eDetailKey(kOverriddenTag, 0, 1, -1, 0), 1, Inci10{}.data()), -1);
}

TEST_F(DetailPartOverridesTest, MaskInsertsAppendAtTheScoresLengthAndCopiesReadThemBack) {
    for (int16_t i = 0; i < 3; ++i)
        PutDetail(kOverriddenTag, 0, 1, i, {i});
    // Part 2 has no mask incidents yet: the first append lands at the score's count, after zeroed masks.
    eDetailKey key(kOverriddenTag, 0, 1, 2, -1);
    // Incident -1 appends. The masks are first filled with zeros up to the score's three
    // incidents, giving 0 0 0 1 2.
    EXPECT_EQ(Mgr().InsertMaskIncis(key, 2, std::array<Inci10, 2>{Inci10{1}, Inci10{2}}.data(), nullptr), 3);
    // Appending again goes to the score's count, 3, and not behind the masks already there: 0 0 0
    // 9 1 2.
    EXPECT_EQ(Mgr().InsertMaskInci(key, Inci10{9}.data(), nullptr), 3);
    // An incident inside the list inserts there and pushes the others back: 0 8 0 0 9 1 2, the
    // list compared below.
    key.inci = 1;
    EXPECT_EQ(Mgr().InsertMaskInci(key, Inci10{8}.data(), nullptr), 1);
    key.part = -1;
    EXPECT_EQ(Mgr().InsertMaskInci(key, Inci10{9}.data(), nullptr), -1);
    SCVLIST<DETAILBLOCK> blocks;
    Mgr().CopyMasksToBlockList(0, 1, 2, blocks);
    SCVLIST<unsigned char> bytes;
    Mgr().CopyMasksToByteList(0, 1, 2, bytes);
    ASSERT_EQ(blocks.GetSize(), 7);
    ASSERT_EQ(bytes.GetSize(), 70);
    std::vector<int16_t> first;
    for (int i = 0; i < 7; ++i) {
        int16_t v;
        std::memcpy(&v, blocks.GetPointer(i)->bytes, 2);
        first.push_back(v);
    }
    EXPECT_EQ(first, (std::vector<int16_t>{0, 8, 0, 0, 9, 1, 2}));
    // Both copies hold the same seven masks of ten bytes, one as blocks and one as a flat run of
    // bytes.
    EXPECT_EQ(std::memcmp(bytes.GetPointer(0), blocks.GetPointer(0), 70), 0);
}

// A linked part writes an item: the fields it changed become its own; reading the masks back tells which, and
// relinking them gives the part the score's values again, all undoable.
TEST_F(DetailPartOverridesTest, APartsOverridesAreReadBackAndCleared) {
    const uint32_t pair = 1;
    int16_t score[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_EQ(SaveDetailPair(score, kItems, pair, static_cast<int16_t>(0x8000), false), 0);
    SetCurrentPart(2, false);
    int16_t mine[10];
    std::memcpy(mine, score, sizeof mine);
    // Word 3 lies in incident 0 and word 5 is the first word of incident 1. Ownership goes by
    // field, so changing word 3 alone marks words 2 and 3.
    mine[3] = 40;
    mine[5] = 60;
    ASSERT_EQ(SaveDetailPair(mine, kItems, pair, 0, false), 0);
    Inci10 none{};
    Inci10 first = Mask(2, 0, kItems), second = Mask(2, 1, kItems);
    EXPECT_EQ(first, (Inci10{0, 0, -1, -1, 0}));
    EXPECT_EQ(second, (Inci10{-1, 0, 0, 0, 0}));
    // Clears the selector for one word only, so the state speaks for that word: 0 when the part
    // owns it, 2 when it is linked.
    auto state = [&](int16_t inci, int word) {
        Inci10 selector{-1, -1, -1, -1, -1};
        selector[static_cast<size_t>(word)] = 0;
        return Mgr(kItems).GetLinkState(0, 1, 2, inci, none.data(), selector.data());
    };
    EXPECT_EQ(state(0, 2), 0);
    EXPECT_EQ(state(0, 3), 0);
    EXPECT_EQ(state(0, 4), 2);
    EXPECT_EQ(state(1, 0), 0);
    int16_t seen[10];
    ASSERT_TRUE(LoadDetailPair(seen, kItems, pair, 0, nullptr));
    EXPECT_EQ(std::memcmp(seen, mine, sizeof seen), 0);

    // The score changes the fields the part owns and one it does not.
    SetCurrentPart(0, false);
    score[3] = -4;
    score[5] = -6;
    score[8] = -9;
    ASSERT_EQ(SaveDetailPair(score, kItems, pair, 0, false), 0);
    SetCurrentPart(2, false);
    ASSERT_TRUE(LoadDetailPair(seen, kItems, pair, 0, nullptr));
    EXPECT_EQ(seen[3], 40);
    EXPECT_EQ(seen[5], 60);
    EXPECT_EQ(seen[8], -9);

    StartEditTransaction(4100);
    // A zero selector replaces every bit of the mask, and the zero pattern links them all.
    Inci10 keep{};
    for (int16_t inci : {0, 1})
        ASSERT_TRUE(Mgr(kItems).SetLinkMask(eDetailKey(kItems, 0, 1, 2, inci), none.data(), keep.data(),
                                            Mgr(kItems).GetUndoTarget()));
    EndEditTransaction(false, true);
    EXPECT_EQ(Mask(2, 0, kItems), none);
    EXPECT_EQ(state(0, 3), 2);
    ASSERT_TRUE(LoadDetailPair(seen, kItems, pair, 0, nullptr));
    EXPECT_EQ(std::memcmp(seen, score, sizeof seen), 0);
    SetCurrentPart(0, false);
    int16_t scoreNow[10];
    ASSERT_TRUE(LoadDetailPair(scoreNow, kItems, pair, 0, nullptr));
    EXPECT_EQ(std::memcmp(scoreNow, score, sizeof scoreNow), 0);

    // Going back one step must return both the mask and the part's own 40, which the relinking had
    // hidden behind the score's -4.
    ASSERT_TRUE(UndoToStep(FindUndoStepBefore(GetLastUndoStepNumber(), true)));
    SetCurrentPart(2, false);
    EXPECT_EQ(Mask(2, 0, kItems), first);
    ASSERT_TRUE(LoadDetailPair(seen, kItems, pair, 0, nullptr));
    EXPECT_EQ(seen[3], 40);
}

// Setting mask bits also takes over the values shown at that moment; without that, the part would
// jump to whatever it had stored before. The selector picks words 0 and 1 and leaves the mask of
// the others alone.
TEST_F(DetailPartOverridesTest, UnlinkingKeepsWhatThePartShows) {
    PutDetail(kOverriddenTag, 0, 1, 0, {1, 2, 3, 4, 5});
    SetCurrentPart(1, false);
    Inci10 before = Detail(kOverriddenTag, 0, 1, 0);
    ASSERT_TRUE(Mgr().SetLinkMask(eDetailKey(kOverriddenTag, 0, 1, 1, 0), Inci10{-1, -1}.data(),
                                  Inci10{0, 0, -1, -1, -1}.data(), nullptr));
    EXPECT_EQ(Mask(1, 0), (Inci10{-1, -1}));
    EXPECT_EQ(Detail(kOverriddenTag, 0, 1, 0), before);
    SetCurrentPart(0, false);
    PutDetail(kOverriddenTag, 0, 1, 0, {10, 20, 30, 40, 50});
    SetCurrentPart(1, false);
    // The part keeps its 1 and 2, and the linked words follow the score.
    EXPECT_EQ(Detail(kOverriddenTag, 0, 1, 0), (Inci10{1, 2, 30, 40, 50}));
    // Part 0 sets the mask of every part.
    ASSERT_TRUE(
        Mgr().SetLinkMask(eDetailKey(kOverriddenTag, 0, 1, 0, 0), Inci10{0, 0, -1}.data(), Inci10{}.data(), nullptr));
    for (uint16_t p = 1; p <= 3; ++p)
        EXPECT_EQ(Mask(p, 0), (Inci10{0, 0, -1})) << p;
    // Words 0 and 1 are linked again and show the score's 10 and 20. Word 2 now belongs to the
    // part, with the 30 it showed when it was unlinked.
    EXPECT_EQ(Detail(kOverriddenTag, 0, 1, 0), (Inci10{10, 20, 30, 40, 50}));
    // There is no incident 5 in the score's record, so there is nothing to mask.
    EXPECT_FALSE(Mgr().SetLinkMask(eDetailKey(kOverriddenTag, 0, 1, 1, 5), Inci10{}.data(), Inci10{}.data(), nullptr));
}

TEST_F(DetailPartOverridesTest, ItemsOfAPairRecord) {
    int16_t item[10] = {1};
    for (int16_t k = 0; k < 3; ++k) {
        item[0] = k;
        ASSERT_EQ(SaveDetailPair(item, kItems, 5, static_cast<int16_t>(0x8000), false), k);
    }
    // A seventh incident is only the first half of item 3.
    ASSERT_GE(AppendDetailInci(kItems, 0, 5, Inci10{3}.data()), 0);
    int16_t out[10];
    int16_t count = 0;
    // Half an item does not count: the load fails and clears the buffer. The next append completes
    // the item, and the same call then finds four.
    EXPECT_FALSE(LoadDetailPair(out, kItems, 5, 3, &count));
    EXPECT_TRUE(std::all_of(std::begin(out), std::end(out), [](int16_t v) { return v == 0; }));
    ASSERT_GE(AppendDetailInci(kItems, 0, 5, Inci10{4}.data()), 0);
    EXPECT_TRUE(LoadDetailPair(out, kItems, 5, 3, &count));
    EXPECT_EQ(count, 4);
    EXPECT_EQ(out[0], 3);

    // A linked part saving what it reads owns nothing; changing word 3 (byte 6) takes words 2 and 3, a change
    // of word 5 (byte 10) takes that one too.
    SetCurrentPart(1, false);
    // Item 1 lies in incidents 2 and 3, which is where its masks are read below.
    ASSERT_TRUE(LoadDetailPair(out, kItems, 5, 1, nullptr));
    ASSERT_EQ(SaveDetailPair(out, kItems, 5, 1, false), 1);
    EXPECT_EQ(Mask(1, 2, kItems, 5), Inci10{});
    out[3] = 99;
    ASSERT_EQ(SaveDetailPair(out, kItems, 5, 1, false), 1);
    EXPECT_EQ(Mask(1, 2, kItems, 5), (Inci10{0, 0, -1, -1, 0}));
    out[5] = 98;
    ASSERT_EQ(SaveDetailPair(out, kItems, 5, 1, false), 1);
    EXPECT_EQ(Mask(1, 3, kItems, 5), (Inci10{-1, 0, 0, 0, 0}));
    // Kept masks: the value is written for the part and no mask changes.
    out[2] = 77;
    ASSERT_EQ(SaveDetailPair(out, kItems, 5, 2, true), 2);
    EXPECT_EQ(Mask(1, 4, kItems, 5), Inci10{});
}

// These calls take a run of incidents at once, here two, so the ten words hold the mask of
// incident 0 followed by that of incident 1.
TEST_F(DetailPartOverridesTest, PartMasksAreReadZeroWhereAbsentSetPerPartAndNeverReset) {
    PutDetail(kOverriddenTag, 0, 1, 0, {1, 2});
    PutDetail(kOverriddenTag, 0, 1, 1, {3, 4});
    int16_t masks[10];
    std::fill(std::begin(masks), std::end(masks), 9);
    // The result is the number of incidents read: 0 for a part without masks, with the buffer
    // cleared all the same.
    EXPECT_EQ(Mgr().LoadPartMask(0, 1, 1, 0, 2, masks), 0);
    EXPECT_TRUE(std::all_of(std::begin(masks), std::end(masks), [](int16_t v) { return v == 0; }));
    const int16_t wanted[10] = {0, -1, 0, 0, 0, 0x0003, 0, 0, 0, 0};
    ASSERT_TRUE(Mgr().SetPartMask(eDetailKey(kOverriddenTag, 0, 1, 2, 0), 2, wanted, Mgr().GetUndoTarget()));
    EXPECT_EQ(Mgr().LoadPartMask(0, 1, 2, 0, 2, masks), 2);
    EXPECT_TRUE(std::equal(std::begin(masks), std::end(masks), std::begin(wanted)));
    EXPECT_EQ(Mask(1, 0), Inci10{}) << "another part's mask is its own";
    const int16_t all[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    // Even with every bit selected, the call must leave the stored mask as it was.
    Mgr().ResetPartOverride(eDetailKey(kOverriddenTag, 0, 1, 2, 0), 2, wanted, all);
    EXPECT_EQ(Mgr().LoadPartMask(0, 1, 2, 0, 2, masks), 2);
    EXPECT_TRUE(std::equal(std::begin(masks), std::end(masks), std::begin(wanted)));
}

} // namespace
