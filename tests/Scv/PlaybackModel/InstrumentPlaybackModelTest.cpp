// The instrument playback model over a score of three staves, two of them on one route: slots follow the score's
// list, a change of one staff's volume reaches every staff on its channel, and play and solo switches are written
// to the staves' play records.
#include "Scv/PlaybackModel/InstrumentPlaybackModel.h"

#include "Mensor/Play/PlaybackRoute.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

namespace {

class InstrumentPlaybackModelTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder builder;
        builder.Measures(1).Staff(1).Staff(2).Staff(3);
        for (auto [route, channel] : {std::pair<int16_t, int16_t>{0, 3}, {1, 4}}) {
            PlaybackRoute record;
            record.channel = channel;
            ASSERT_TRUE(SaveRoute(route, record));
        }
        ASSERT_TRUE(CreatePlaySpecWithRoute(1, false, 0));
        ASSERT_TRUE(CreatePlaySpecWithRoute(2, false, 0));
        ASSERT_TRUE(CreatePlaySpecWithRoute(3, false, 1));
        ASSERT_TRUE(model.Rebuild(false));
    }
    InstrumentPlaybackModel& model = GetInstrumentPlaybackModel();
};

} // namespace

TEST_F(InstrumentPlaybackModelTest, SlotsRoutesAndSharedChannels) {
    ASSERT_EQ(model.SlotCount(), 3);
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(model.GetSlotStaff(slot), slot + 1);
    EXPECT_EQ(model.SlotOfStaff(3), 2);
    EXPECT_EQ(model.GetSlotRoute(1), 0);
    EXPECT_EQ(model.GetSlotChannel(2), 4);
    EXPECT_EQ(model.GetSlotVolume(0), 101) << "a channel without settings has the default volume";

    model.SetSlotVolume(1, 40);
    model.SetSlotPan(1, 0);
    EXPECT_EQ(InstrumentPlaybackModel::GetChannelVolume(3), 40);
    EXPECT_EQ(model.GetSlotVolume(0), 40) << "staff 1 shares the channel";
    EXPECT_EQ(model.GetSlotPan(0), 0);
    EXPECT_EQ(model.GetSlotVolume(2), 101);
    // A route of a staff of its own changes only that staff.
    model.SetSlotRoute(2, 0);
    EXPECT_EQ(model.GetSlotVolume(2), 40);
    EXPECT_EQ(GetPlaySpecCommonRoute(3, false), 0);
}

TEST_F(InstrumentPlaybackModelTest, PlayAndSoloSwitchesAreStored) {
    model.SetSlotPlays(0, false);
    EXPECT_EQ(model.GetSlotPlays(0), ModelValue::kPlaysNone);
    EXPECT_EQ(model.GetAllPlays(), ModelValue::kPlaysMixed);
    EXPECT_FALSE(SV_PlaySpec::LoadOrDefault(1, false).IsPlaying(0));
    model.SetEntryPlays(0, 2, true);
    EXPECT_EQ(model.GetSlotPlays(0), ModelValue::kPlaysMixed);
    // Some muted: the toggle mutes every entry; a second one makes all play.
    model.ToggleAllPlays();
    EXPECT_EQ(model.GetAllPlays(), ModelValue::kPlaysNone);
    model.ToggleAllPlays();
    EXPECT_EQ(model.GetAllPlays(), ModelValue::kPlaysAll);

    model.SetSlotSolo(2, true);
    EXPECT_EQ(model.GetSlotSolo(2), ModelValue::kSoloAll);
    EXPECT_EQ(model.GetAllSolo(), ModelValue::kSoloMixed);
    EXPECT_TRUE(SV_PlaySpec::LoadOrDefault(3, false).HasSolo());
    // A rebuild reads the same state back from the records.
    ASSERT_TRUE(model.Rebuild(false));
    EXPECT_EQ(model.GetSlotSolo(2), ModelValue::kSoloAll);
    EXPECT_EQ(model.GetAllPlays(), ModelValue::kPlaysAll);
}
