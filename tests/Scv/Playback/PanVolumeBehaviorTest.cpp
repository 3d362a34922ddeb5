// The pan and volume processors on stereo blocks: the gains of each pan mode, cross-feed, centre and volume cubes.

#include "Scv/Playback/PanVolumeBehavior.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Stereo {
    std::vector<float> left, right;
    AudioChannelBuffer buffers[2];
    Stereo(std::vector<float> l, std::vector<float> r) : left(std::move(l)), right(std::move(r)) {
        buffers[0] = {left.data(), static_cast<int32_t>(left.size())};
        buffers[1] = {right.data(), static_cast<int32_t>(right.size())};
    }
};

TEST(PanBehaviorTest, EachModeAppliesItsGains) {
    struct Case {
        int mode;
        float pan;
        std::vector<float> left, right;
    };
    // Input left 1, right 0.5 in every case.
    const Case cases[] = {
        {PanBehavior::kBalance, -0.5f, {1, 1}, {0.25f, 0.25f}},
        {PanBehavior::kBalance, 0.25f, {0.75f, 0.75f}, {0.5f, 0.5f}},
        // Cross-feed: the right half of the far side goes into the left.
        {PanBehavior::kCrossFeed, -0.5f, {1.25f, 1.25f}, {0.25f, 0.25f}},
        {PanBehavior::kCrossFeed, 0.5f, {0.5f, 0.5f}, {1, 1}},
        {PanBehavior::kSummed, -0.5f, {1.5f, 1.5f}, {0.25f, 0.25f}},
        {PanBehavior::kSummed, 0.5f, {0.5f, 0.5f}, {0.75f, 0.75f}},
        // Centre changes nothing in any mode.
        {PanBehavior::kCrossFeed, 0, {1, 1}, {0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        PanBehavior pan(0);
        pan.SetPanMode(c.mode);
        pan.SetPan(c.pan);
        EXPECT_EQ(pan.GetPan(), c.pan);
        Stereo block({1, 1}, {0.5f, 0.5f});
        pan.Process(block.buffers, 2);
        EXPECT_EQ(block.left, c.left) << "mode " << c.mode << " pan " << c.pan;
        EXPECT_EQ(block.right, c.right) << "mode " << c.mode << " pan " << c.pan;
    }
}

TEST(PanBehaviorTest, OneBufferOrANearCentrePanIsLeftAlone) {
    PanBehavior pan(-1);
    EXPECT_TRUE(pan.IsActive());
    Stereo block({1}, {1});
    pan.Process(block.buffers, 1);
    EXPECT_EQ(block.right[0], 1) << "a single buffer has no pair to pan";
    pan.Process(block.buffers, 2);
    EXPECT_EQ(block.right[0], 0);
    pan.SetPan(1e-8f);
    EXPECT_FALSE(pan.IsActive());
    // A cross-feed over a right buffer shorter than the left stays inside it.
    PanBehavior cross(0.5f);
    cross.SetPanMode(PanBehavior::kCrossFeed);
    Stereo uneven({1, 1, 1}, {0});
    cross.Process(uneven.buffers, 2);
    EXPECT_EQ(uneven.right, std::vector<float>{0.5f});
    EXPECT_EQ(uneven.left, (std::vector<float>{0.5f, 0.5f, 0.5f}));
}

TEST(VolumeBehaviorTest, TheGainIsTheProductOfTheCubes) {
    VolumeBehavior volume(0.5f, 1);
    EXPECT_EQ(volume.GetGain(), 0.125f);
    EXPECT_TRUE(volume.IsActive());
    Stereo block({1, -0.5f}, {0.25f});
    volume.Process(block.buffers, 2);
    EXPECT_EQ(block.left, (std::vector<float>{0.125f, -0.0625f}));
    EXPECT_EQ(block.right, std::vector<float>{0.03125f});
    EXPECT_FALSE(volume.SetVolume(1)) << "unity gain is inactive";
    EXPECT_EQ(volume.GetPan(), 0.5f) << "answers the volume it was made with";
    volume.Process(block.buffers, 2);
    EXPECT_EQ(block.right, std::vector<float>{0.03125f});
    EXPECT_TRUE(volume.SetVolumeScale(2));
    EXPECT_EQ(volume.GetGain(), 8);
}

} // namespace
