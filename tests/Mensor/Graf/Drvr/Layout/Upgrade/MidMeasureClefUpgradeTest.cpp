// The mid-measure clef lists of the layouts before 3.0: each begins with the clef in effect before its measure and
// places its changes by duration; a list whose changes all stand at the start is folded into its holder's clef.

#include "Mensor/Graf/Drvr/Layout/Upgrade/MidMeasureClefUpgrade.h"

#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Upgrade/UpgradeMeasureItems.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Words = std::array<int16_t, kOtherInciWords>;
using HolderWords = std::array<int16_t, kDetailInciWords>;

constexpr uint16_t kClefListFlag = 0x0400;

void StoreOldHolder(int16_t measure, HolderWords words) {
    ASSERT_TRUE(SaveDetailInci(DetailTag::FrameHolder, 1, static_cast<uint16_t>(measure), 0, words.data()));
}

HolderWords OldHolder(int16_t measure) {
    HolderWords w{};
    EXPECT_TRUE(LoadDetailInci(DetailTag::FrameHolder, 1, static_cast<uint16_t>(measure), 0, w.data()));
    return w;
}

void StoreList(uint16_t list, const std::vector<Words>& items) {
    for (size_t k = 0; k < items.size(); ++k)
        ASSERT_TRUE(SaveOtherInci(OtherTag::ClefList, list, static_cast<int16_t>(k), items[k].data()));
}

std::vector<Words> List(uint16_t list) {
    std::vector<Words> out;
    Words w{};
    for (int16_t k = 0; LoadOtherInci(OtherTag::ClefList, list, k, w.data()); ++k)
        out.push_back(w);
    return out;
}

} // namespace

TEST_F(ScoreTest, OldMidMeasureClefListsBeginWithTheClefBeforeTheirMeasure) {
    ScoreBuilder().Measures(3).Staff(1);
    int16_t spec[kUpgradeMeasureSpecWords] = {};
    ASSERT_TRUE(LoadMeasureSpecForUpgrade(3, spec));
    spec[0] = 600;
    ASSERT_TRUE(SaveMeasureSpecForUpgrade(3, spec));
    StoreOldHolder(1, {1, 0, 0, 0, 0});
    // Measure 2: its only change stands at the start. Measure 3: a change in the middle of the measure.
    StoreOldHolder(2, {5, kClefListFlag, 0, 0, 0});
    StoreList(5, {{3, 0, 0, 0, 0, 0}});
    StoreOldHolder(3, {6, kClefListFlag, 0, 0, 0});
    StoreList(6, {{2, 300, 0, 0, 0, 0x0001}});
    StoreList(9, {{1, 100, 0, 0, 0, 0x0003}}); // no holder names it

    ConvertMidMeasureClefLists();

    EXPECT_EQ(OldHolder(2), (HolderWords{3, 0, 0, 0, 0}));
    EXPECT_TRUE(List(5).empty());
    EXPECT_EQ(OldHolder(3), (HolderWords{6, kClefListFlag, 0, 0, 0}));
    const std::vector<Words> list = List(6);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], (Words{3, 0, 0, 0, 0, 0x0001})); // measure 2's clef, now its holder's own
    EXPECT_EQ(list[1][0], 2);
    EXPECT_GT(list[1][1], 0);
    EXPECT_LT(list[1][1], 4096); // within the 4/4 measure
    EXPECT_EQ(list[1][5], 0x0001);
    EXPECT_EQ(List(9), (std::vector<Words>{{1, 100, 0, 0, 0, 0x0002}}));
}
