#include "Mensor/File/Options/LayerVisibility.h"
#include "DatabaseFixture.h"
#include "Mensor/File/Stores/RecordTags.h"

using LayerVisibilityTest = DatabaseTest;

namespace {
LayerAttributes Hiding(bool hide) {
    LayerAttributes a{};
    a.visibility = hide ? kLayerHiddenBit : 0;
    return a;
}
} // namespace

TEST_F(LayerVisibilityTest, StartState) {
    EXPECT_EQ(GetCurrentLayer(), 0);
    EXPECT_FALSE(GetShowCurrentLayerOnly());
    for (int layer = 0; layer < kLayerCount; ++layer)
        EXPECT_TRUE(IsLayerShown(layer, nullptr)) << layer;
    EXPECT_FALSE(IsLayerShown(4, nullptr));
    EXPECT_FALSE(IsLayerShown(-1, nullptr));
}

TEST_F(LayerVisibilityTest, CurrentLayerIsShownEvenWhenItsRecordHidesIt) {
    ASSERT_TRUE(SaveLayerAttributes(Hiding(true), 2));
    EXPECT_FALSE(IsLayerShown(2, nullptr));
    SetCurrentLayer(2);
    EXPECT_TRUE(IsLayerShown(2, nullptr));
    LayerAttributes hides = Hiding(true);
    EXPECT_TRUE(IsLayerShown(2, &hides));
    // Given attributes win over the stored record.
    LayerAttributes shows = Hiding(false);
    SetCurrentLayer(0);
    EXPECT_TRUE(IsLayerShown(2, &shows));
    EXPECT_FALSE(IsLayerShown(1, &hides));
}

TEST_F(LayerVisibilityTest, ShowFlagsAndCurrentLayerOnly) {
    SetLayerShown(3, false);
    SetLayerShown(7, false); // ignored
    EXPECT_FALSE(IsLayerShown(3, nullptr));
    SetCurrentLayer(3);
    EXPECT_TRUE(IsLayerShown(3, nullptr));
    SetShowCurrentLayerOnly(true);
    for (int layer = 0; layer < kLayerCount; ++layer)
        EXPECT_EQ(IsLayerShown(layer, nullptr), layer == 3) << layer;
    SetShowCurrentLayerOnly(false);
    SetAllLayersShown(false);
    EXPECT_FALSE(IsLayerShown(0, nullptr));
    SetAllLayersShown(true);
    EXPECT_TRUE(IsLayerShown(0, nullptr));
}

TEST_F(LayerVisibilityTest, AttributeRecordsRoundTrip) {
    LayerAttributes out[kLayerCount];
    for (int layer = 0; layer < kLayerCount; ++layer) {
        out[layer] = Hiding(layer % 2 == 1);
        out[layer].words[0] = static_cast<int16_t>(layer + 10);
    }
    ASSERT_TRUE(SaveAllLayerAttributes(out));
    LayerAttributes in[kLayerCount];
    ASSERT_TRUE(LoadAllLayerAttributes(in));
    EXPECT_EQ(std::memcmp(in, out, sizeof in), 0);
    LayerAttributes filled;
    std::memset(&filled, 0x5A, sizeof filled);
    ASSERT_TRUE(DeleteOtherInci(OtherTag::LayerAttributes, 1, 0));
    EXPECT_FALSE(LoadLayerAttributesInto(filled, 1));
    EXPECT_EQ(filled.words[0], 0);
    EXPECT_EQ(filled.visibility, 0);
}
