// Tuplet definitions: numbered per entry, walked in document order, ratios from durations, the placement groups a
// linked part takes over when it changes them, the metatool copy, and the records through a score file.
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"

#include "Mensor/Edit/Entr/TupletDef.h"
#include "Mensor/File/ScoreFiles/ScoreFile.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DetailRecMgr.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/RecordTags.h"

namespace {

// Tuplet definitions are stored under an entry and an index from 0, and this entry number serves
// as the key throughout. The tests save definitions made by Ratio, then read them back with Load,
// the walks, a linked part's view or a reopened score file.
constexpr int32_t kTupletEntry = 0x00010002;

class TupletDefTest : public ScoreTest {};

// Sets n symbols in the time of m references. The other fields keep the defaults, such as tupOffY
// 24, which later checks rely on.
TupletDef Ratio(int16_t n, int16_t symbol, int16_t m, int16_t reference) {
    TupletDef d;
    d.tupNum = n, d.tupSymDur = symbol, d.refNum = m, d.refDur = reference;
    return d;
}

TEST_F(TupletDefTest, AnEntryNumbersItsTuplets) {
    ASSERT_TRUE(Ratio(3, EIGHTH, 2, EIGHTH).Save(kTupletEntry, 0));
    ASSERT_TRUE(Ratio(5, SIXTEENTH, 4, SIXTEENTH).Save(kTupletEntry, 1));
    TupletDef second;
    int16_t count = 0;
    ASSERT_TRUE(second.Load(kTupletEntry, 1, &count));
    EXPECT_EQ(second.tupNum, 5);
    EXPECT_EQ(count, 2);
    int16_t n = 0;
    // The walk within an entry goes on from the index passed in, so starting at 0 yields 1. At the
    // end it returns false and leaves n where it was.
    EXPECT_TRUE(TupletDef::NextForEntry(kTupletEntry, n));
    EXPECT_EQ(n, 1);
    EXPECT_FALSE(TupletDef::NextForEntry(kTupletEntry, n));
    EXPECT_EQ(n, 1);
    EXPECT_FALSE(TupletDef(kTupletEntry, 2).tupNum);
    // After the failed load the object shows default values, not the 5 of the tuplet loaded
    // before.
    EXPECT_FALSE(second.Load(kTupletEntry, 2));
    EXPECT_EQ(second.tupOffY, 24);
    EXPECT_EQ(second.flag, 0x6711);
}

TEST_F(TupletDefTest, TheWalkVisitsTupletsInDocumentOrder) {
    // Saved out of order on purpose: the walk must follow entry and index, not the order of
    // saving.
    Ratio(3, EIGHTH, 2, EIGHTH).Save(kTupletEntry + 1, 0);
    Ratio(3, EIGHTH, 2, EIGHTH).Save(kTupletEntry, 0);
    Ratio(3, EIGHTH, 2, EIGHTH).Save(kTupletEntry, 1);
    std::vector<std::pair<int32_t, int16_t>> forward, backward;
    int32_t entry = 0;
    int16_t n = 0;
    while (TupletDef::Next(entry, n))
        forward.push_back({entry, n});
    // Entry 0 stands for no position yet, so Previous begins at the last tuplet.
    entry = 0;
    while (TupletDef::Previous(entry, n))
        backward.push_back({entry, n});
    const std::vector<std::pair<int32_t, int16_t>> order{{kTupletEntry, 0}, {kTupletEntry, 1}, {kTupletEntry + 1, 0}};
    EXPECT_EQ(forward, order);
    EXPECT_EQ(backward, (std::vector<std::pair<int32_t, int16_t>>(order.rbegin(), order.rend())));
}

TEST_F(TupletDefTest, RatiosComeFromTheLowestBitOfEachTotal) {
    struct Case {
        int32_t a, b;
        int16_t n, symbol, m, reference;
    } cases[] = {{1536, 1024, 3, 512, 2, 512}, {0, 0, 0, 64, 0, 64},           {1280, 1024, 5, 256, 4, 256},
                 {768, 2048, 3, 256, 8, 256},  {4096, 3072, 2, 2048, 3, 1024}, {96, 64, 3, 32, 2, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        TupletDef d;
        d.SetRatioFromDurations(c.a, c.b);
        EXPECT_EQ(d.tupNum, c.n);
        EXPECT_EQ(d.tupSymDur, c.symbol);
        EXPECT_EQ(d.refNum, c.m);
        EXPECT_EQ(d.refDur, c.reference);
    }
}

TEST_F(TupletDefTest, ANegativeIndexWritesNothing) {
    EXPECT_FALSE(Ratio(3, EIGHTH, 2, EIGHTH).Save(kTupletEntry, -1, false, 0));
    EXPECT_FALSE(TupletDef::Exists(kTupletEntry, 0));
    EXPECT_EQ(CountEntryDetailIncis(DetailTag::TupletDef, kTupletEntry), 0);
}

TEST_F(TupletDefTest, PlacementFlagsAndStylesAreReadWithinTheirRanges) {
    TupletDef d;
    EXPECT_EQ(d.NumberStyle(), 1);
    EXPECT_EQ(d.Placement(), 1);
    EXPECT_EQ(d.Shape(), 2);
    // The field can hold 7, but that is no valid placement and reads as 0; 4 is in range and comes
    // back unchanged.
    d.flag = static_cast<uint16_t>((d.flag & ~TupletDef::kPlacementMask) | (7 << TupletDef::kPlacementShift));
    EXPECT_EQ(d.Placement(), 0);
    d.flag = static_cast<uint16_t>((d.flag & ~TupletDef::kPlacementMask) | (4 << TupletDef::kPlacementShift));
    EXPECT_EQ(d.Placement(), 4);
    // The first short of the definition is tupNum, so the field's place at the start of the struct
    // matters.
    EXPECT_EQ(StoreFirstShort(d, 7), 7);
    EXPECT_EQ(d.tupNum, 7);
}

TEST_F(TupletDefTest, ALinkedPartTakesOverOnlyThePlacementGroupsItChanges) {
    Ratio(3, EIGHTH, 2, EIGHTH).Save(kTupletEntry, 0);
    auto* manager = dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(DetailTag::TupletDef));
    ASSERT_TRUE(manager);
    auto mask = [&] {
        std::array<uint16_t, 15> m{};
        // Reads part 1's mask for the entry, whose low and high halves are 2 and 1: three
        // incidents of five words, hence the 15. A set bit marks what the part holds for itself.
        manager->LoadMaskIncis(1, 2, 1, 0, 3, m.data(), nullptr);
        return m;
    };
    SetCurrentPart(1, false);
    // State 2 is the fully linked state; the part leaves it with its first changed save.
    EXPECT_EQ(TupletDef::GetLinkState(kTupletEntry, 0), 2);
    TupletDef d(kTupletEntry, 0);
    d.tupOffY = 40;
    ASSERT_TRUE(d.Save(kTupletEntry, 0, false, 0));
    std::array<uint16_t, 15> m = mask();
    // Changing tupOffY alone claims the whole position group, words 5 to 8 and 14, while the other
    // words checked stay linked.
    for (int w : {5, 6, 7, 8, 14})
        EXPECT_EQ(m[w], 0xFFFF) << w;
    for (int w : {0, 4, 9, 10, 11, 12, 13})
        EXPECT_EQ(m[w], 0) << w;
    EXPECT_NE(TupletDef::GetLinkState(kTupletEntry, 0), 2);

    // Flipping one bit of the placement field claims all three of its bits, 0x0070. Hiding claims
    // only 0x0020 in word 4.
    d.flag ^= 0x0010;
    d.tuplFlag |= TupletDef::kHidden;
    ASSERT_TRUE(d.Save(kTupletEntry, 0, false, 0));
    m = mask();
    EXPECT_EQ(m[9], 0x0070);
    EXPECT_EQ(m[4], 0x0020);
    EXPECT_EQ(m[10], 0);

    d.leftHookLen = -20;
    // With true as the third argument the save does not extend the mask: the hook length changed,
    // but word 10 stays 0.
    ASSERT_TRUE(d.Save(kTupletEntry, 0, true, 0));
    EXPECT_EQ(mask()[10], 0);
    SetCurrentPart(0, false);
    // The score still has its default 24; the part's 40 did not reach it.
    EXPECT_EQ(TupletDef(kTupletEntry, 0).tupOffY, 24);
}

TEST_F(TupletDefTest, ANewTupletIsKeptAsTheMetatool) {
    Ratio(3, EIGHTH, 2, EIGHTH).Save(kTupletEntry, 0);
    // Index 0 is taken, so the new tuplet is stored at 1, the value returned.
    EXPECT_EQ(Ratio(5, SIXTEENTH, 4, SIXTEENTH).SaveWithMetatool(kTupletEntry), 1);
    TupletDef tool;
    ASSERT_TRUE(tool.LoadMetatool());
    EXPECT_EQ(tool.tupNum, 5);
    EXPECT_EQ(tool.refDur, SIXTEENTH);
}

TEST_F(TupletDefTest, DefinitionsTravelThroughAScoreFile) {
    ScoreBuilder().Measures(1);
    TupletDef fancy = Ratio(5, SIXTEENTH, 4, SIXTEENTH);
    // Unusual values in several fields, so that one left out of the file would show in the
    // comparison.
    fancy.flag = 0x2042;
    fancy.slope = -7;
    fancy.rightHookExt = 3;
    fancy.Save(kTupletEntry, 0);
    Ratio(3, EIGHTH, 2, EIGHTH).Save(kTupletEntry, 1);
    ScratchFolder folder;
    MENSORFILE file(folder.File("tuplets.mus").c_str());
    ASSERT_EQ(file.Open(1), 0);
    ASSERT_EQ(SaveScoreFile(file, nullptr), 0);
    file.Close();
    // The definitions are removed and a new document slot is made, so what is read below can come
    // only from the file.
    TupletDef::DeleteAll(kTupletEntry);
    ASSERT_FALSE(TupletDef::Exists(kTupletEntry, 0));

    int16_t slot = CreateDocumentSlot();
    ASSERT_GT(slot, 0);
    MENSORFILE again(folder.File("tuplets.mus").c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenScoreFile(nullptr, again, &kind, false, false, true), 0);
    TupletDef read;
    int16_t count = 0;
    ASSERT_TRUE(read.Load(kTupletEntry, 0, &count));
    EXPECT_EQ(count, 2);
    // Compares the whole struct byte by byte, which covers the fields not set above too.
    EXPECT_EQ(std::memcmp(&read, &fancy, sizeof read), 0);
    ASSERT_TRUE(read.Load(kTupletEntry, 1));
    EXPECT_EQ(read.tupNum, 3);
}

} // namespace
