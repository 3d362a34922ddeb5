// The staves a take with one staff per input channel records: the armed staves of the score order, each with its
// input channel, the whole staff into the current layer or each armed layer on its own channel.
#include "Scv/RealTimeEntry/KeyflowInputMap.h"

#include "Mensor/File/Options/LayerVisibility.h"
#include "Scv/Edits/StaffLayerSettings.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

namespace {

constexpr uint16_t kArmed = 1, kNotArmed = 0;

class KeyflowInputMapTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(1).Staff(1).Staff(2).Staff(3).Staff(4);
    }
    // Item 0 is the whole staff, items 1-4 its layers.
    static void Arm(uint16_t staff, int item, int16_t channel, uint16_t armed = kArmed) {
        StaffLayerSettings record{};
        LoadStaffLayerSettings(record, staff);
        // Item 0 reads the current layer's value: a whole staff's channel is given to every layer.
        if (item == 0)
            for (int layer = 1; layer <= 4; ++layer)
                SetStaffLayerItem(record, StaffLayerItem{channel, kNotArmed}, layer);
        SetStaffLayerItem(record, StaffLayerItem{channel, armed}, item);
        ASSERT_TRUE(SaveStaffLayerSettings(record, staff));
    }
};

} // namespace

TEST_F(KeyflowInputMapTest, NothingArmedRecordsNothing) {
    EXPECT_TRUE(BuildInputMap().empty());
    Arm(2, 0, 5, kNotArmed);
    EXPECT_TRUE(BuildInputMap().empty()) << "a channel alone does not arm the staff";
}

TEST_F(KeyflowInputMapTest, ArmedStavesAndLayersInScoreOrder) {
    SetCurrentLayer(1);
    Arm(1, 0, 4);
    // Staff 2: layers 1 and 3 on channels 7 and 9; staff 3 unarmed; staff 4 armed on a channel past the last.
    Arm(2, 1, 7);
    Arm(2, 3, 9);
    Arm(4, 0, 128);
    const std::vector<INPUTMAP_INFO> map = BuildInputMap();
    ASSERT_EQ(map.size(), 3u);
    struct Expected {
        int16_t staff, layer, channel;
    };
    const Expected expected[] = {{1, 1, 4}, {2, 0, 7}, {2, 2, 9}};
    for (size_t i = 0; i < map.size(); ++i) {
        EXPECT_EQ(map[i].staff, expected[i].staff) << "entry " << i;
        EXPECT_EQ(map[i].layer, expected[i].layer) << "entry " << i << ": the whole staff goes to the current layer";
        EXPECT_EQ(map[i].channel, expected[i].channel) << "entry " << i;
    }
}
