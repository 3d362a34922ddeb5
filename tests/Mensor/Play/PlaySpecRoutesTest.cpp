// The whole-score route utilities over the play records: the routes, channels and patches the staves and styles
// play through, shared routes, cleared records, and the entries found by sound identity or by slot and program.
#include "Mensor/Play/ChannelPlaySpec.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Play/PlaybackState.h"

#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Gives each test a score whose staves share one route and differ on another, with the routes
// saved before the play records that refer to them.
class PlaySpecRoutes : public ScoreTest {
protected:
    // Staves 1 and 2 share route 0 (channel 2, program 40); staff 3 plays route 1 (channel 17, program 73) on its
    // layers and route 0 on its chords.
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder builder;
        builder.Measures(1).Staff(1).Staff(2).Staff(3);
        const int16_t channels[] = {2, 17};
        const uint8_t programs[] = {40, 73};
        for (int route = 0; route < 2; ++route) {
            PlaybackRoute record;
            record.channel = channels[route];
            record.patch.Set(PatchType::kProgramOnly, programs[route], 0, 0);
            // Route 0 gets map 7 and route 1 gets -2, whose 16 bits are 0xFFFE; the negative one
            // shows how the id is widened later.
            record.percussionMap = static_cast<int16_t>(route == 1 ? -2 : 7);
            record.soundId[0] = static_cast<uint8_t>(0x50 + route);
            ASSERT_TRUE(SaveRoute(route, record));
        }
        ASSERT_TRUE(CreatePlaySpecWithRoute(1, false, 0));
        ASSERT_TRUE(CreatePlaySpecWithRoute(2, false, 0));
        ASSERT_TRUE(CreatePlaySpecWithRoute(3, false, 1));
        // Must follow the creation of staff 3's record, which puts route 1 on its entries; this
        // then moves the chords alone to route 0.
        ASSERT_TRUE(SetPlaySpecRoute(3, false, PlaySpecEntry::kChords, 0));
    }
};

TEST_F(PlaySpecRoutes, TheScoresRoutesChannelsAndPatchesAreCollectedOnce) {
    std::vector<int16_t> routes;
    CollectRoutesOfAllStaves(routes, 0, false, true);
    EXPECT_EQ(routes, (std::vector<int16_t>{0, 1}));
    routes.clear();
    // The second argument names a staff to leave out, 0 leaving out none. Route 1 is played by
    // staff 3 only, so it disappears here.
    CollectRoutesOfAllStaves(routes, 3, false, false);
    EXPECT_EQ(routes, (std::vector<int16_t>{0})) << "staff 3 left out";

    uint8_t table[kVirtualChannelCount] = {};
    MarkChannelsOfAllStaves(table);
    // All three staves reach channel 2, yet its entry is a mark of 1 and not a count of 3.
    EXPECT_EQ(table[2] + table[17], 2);
    EXPECT_EQ(std::count(std::begin(table), std::end(table), 1), 2);

    // Both tables are indexed by channel. No staff plays channel 3, so its mark stays 0.
    uint8_t done[kVirtualChannelCount] = {};
    ScvPatch patches[kVirtualChannelCount];
    CollectPatchesOfAllStaves(done, patches);
    EXPECT_EQ(patches[2].GetProgram(), 40);
    EXPECT_EQ(patches[17].GetProgram(), 73);
    EXPECT_EQ(done[3], 0);
}

// Sharing is judged from the staff's common route against the single entries of other staves. That
// is why staff 1 still shares route 0 after staff 2 is cleared: staff 3's chords alone are enough,
// until they are cleared too.
TEST_F(PlaySpecRoutes, ASharedRouteIsKnownAndAClearedRecordPlaysNothing) {
    EXPECT_TRUE(IsRouteShared(1, false)) << "staff 2 plays route 0 too";
    EXPECT_FALSE(IsRouteShared(3, false)) << "staff 3's entries differ: no common route";
    EXPECT_EQ(GetStaffChordOrExpressionChannel(3, 1, StaffPlaybackMode::kChords), 2);
    EXPECT_EQ(GetStaffChordOrExpressionChannel(3, 1, StaffPlaybackMode::kExpressions), 17);
    // Only the chord and expression modes have a channel here; mode 2 gives -1.
    EXPECT_EQ(GetStaffChordOrExpressionChannel(3, 1, 2), -1);
    ASSERT_TRUE(ClearPlaySpecRoutes(2, false));
    EXPECT_EQ(GetPlaySpecCommonRoute(2, false), kRouteUnset);
    EXPECT_TRUE(IsRouteShared(1, false)) << "staff 3's chords still play route 0";
    ASSERT_TRUE(ClearPlaySpecRoutes(3, false));
    EXPECT_FALSE(IsRouteShared(1, false));
}

TEST_F(PlaySpecRoutes, EntriesAreFoundBySoundOrBySlotAndProgramAndTakeTheirRoutesMaps) {
    // The loaded record is a copy. A later SetPlaySpecRoute changes the stored record, so the test
    // has to load it again to see the effect.
    SV_PlaySpec spec = SV_PlaySpec::LoadOrDefault(3, false);
    const uint8_t second[16] = {0x51};
    const uint8_t first[16] = {0x50};
    // The second argument is the entry to pass over in the search: without entry 0 the next layer
    // is found, but without the chords nothing else has sound 0x50.
    EXPECT_EQ(spec.FindEntryWithSound(second, 0), 1) << "another layer has route 1";
    EXPECT_EQ(spec.FindEntryWithSound(first, PlaySpecEntry::kChords), kRouteUnset) << "only the chords have route 0";
    ScvPatch patch;
    patch.Set(PatchType::kProgramOnly, 73, 0, 0);
    // A slot covers 16 channels, so channel 17 falls in slot 1 (17 / 16 = 1). Program and slot
    // must both agree.
    EXPECT_EQ(spec.FindEntryWithRouteKind(patch, 1, 0), 1);
    EXPECT_EQ(spec.FindEntryWithRouteKind(patch, 0, 0), kRouteUnset) << "channel 17 lies in slot 1";
    uint8_t sound[16] = {};
    ASSERT_TRUE(spec.GetEntrySound(0, sound));
    EXPECT_EQ(sound[0], 0x51);
    EXPECT_FALSE(spec.GetCommonSound(sound)) << "the chords play another sound than the layers";
    // With the chords on route 1 too, the entries agree and a common sound exists.
    ASSERT_TRUE(SetPlaySpecRoute(3, false, PlaySpecEntry::kChords, 1));
    spec = SV_PlaySpec::LoadOrDefault(3, false);
    ASSERT_TRUE(spec.GetCommonSound(sound));
    EXPECT_EQ(sound[0], 0x51);
    // Changes only the copy, and the reload below discards it. One entry without a route is enough
    // to leave the record without a common sound.
    spec.SetRoute(2, kRouteUnset);
    EXPECT_FALSE(spec.GetCommonSound(sound)) << "layer 3 has no route";
    EXPECT_FALSE(spec.GetEntrySound(2, sound));
    ASSERT_TRUE(SetPlaySpecRoute(3, false, PlaySpecEntry::kChords, 0));
    spec = SV_PlaySpec::LoadOrDefault(3, false);
    // Map ids read -1 until ResolvePercMaps fetches them from the routes.
    EXPECT_EQ(spec.GetPercMap(0), -1);
    spec.ResolvePercMaps();
    // Zero-extension gives 65534 for the stored -2, so a stored id cannot be mistaken for the -1
    // that means none.
    EXPECT_EQ(spec.GetPercMap(0), 0xFFFE) << "the 16-bit id zero-extended";
    EXPECT_EQ(spec.GetPercMap(PlaySpecEntry::kChords), 7);
    EXPECT_EQ(spec.GetPercMap(6), -1);
}

} // namespace

namespace {

TEST_F(PlaySpecRoutes, ARemovedRouteLeavesEveryEntryThatPlayedIt) {
    // The result counts play records, not entries: staves 1 and 2 count once each although several
    // of their entries had the route, and staff 3 counts for its chords. A second call finds
    // nothing left to change.
    EXPECT_EQ(RemoveRouteEverywhere(0), 3);
    EXPECT_EQ(GetPlaySpecCommonRoute(1, false), kRouteUnset);
    EXPECT_EQ(GetPlaySpecCommonRoute(2, false), kRouteUnset);
    EXPECT_EQ(GetPlaySpecRoute(3, false, PlaySpecEntry::kChords), kRouteUnset);
    EXPECT_EQ(GetPlaySpecRoute(3, false, 0), 1) << "the layers keep route 1";
    EXPECT_EQ(RemoveRouteEverywhere(0), 0);
}

// Volume 101 stands for full scale, and the product is truncated: 100 x 50 / 101 = 49. A channel
// volume that is off does not scale, and the master counts only when useMaster is set, so the last
// case leaves 100 alone despite a master of 50.
TEST(ChannelPlaySpecScaling, AScoreControllerIsScaledByTheChannelAndTheMaster) {
    struct Case {
        const char* name;
        int16_t volume;
        bool volumeOn;
        int16_t master;
        bool useMaster;
        uint8_t input, expected;
        bool changed;
    };
    for (const Case c : {Case{"full scale", 101, true, 101, true, 100, 100, false},
                         Case{"channel at half", 50, true, 101, true, 100, 49, true},
                         Case{"channel off, master at half", 101, false, 50, true, 100, 49, true},
                         Case{"both off", 101, false, 50, false, 100, 100, false}}) {
        SV_ChannelPlaySpec spec, master;
        spec.volume.Init(c.volume, c.volumeOn, false);
        master.SetMasterDefaults();
        master.volume.Init(c.master, true, false);
        uint8_t value = c.input;
        // The value is scaled in place, and the result tells whether it changed.
        EXPECT_EQ(spec.ScaleChannelController(kVolumeController, value, master, c.useMaster), c.changed) << c.name;
        EXPECT_EQ(value, c.expected) << c.name;
        // The record keeps the value as the score sent it, before scaling.
        EXPECT_EQ(spec.volume.lastInput, c.input) << c.name;
    }
    SV_ChannelPlaySpec spec, master;
    // The stored pan is on at 64. The matching value has to be sent first, because the differing
    // one switches the stored pan off.
    spec.pan.Init(64, true, true);
    uint8_t pan = 64;
    spec.ScaleChannelController(kPanController, pan, master, true);
    EXPECT_TRUE(IsOn(spec.pan)) << "the score's pan agrees with the stored one";
    pan = 30;
    // The differing pan passes through unscaled, so the call reports no change even though it
    // alters the record.
    EXPECT_FALSE(spec.ScaleChannelController(kPanController, pan, master, true));
    EXPECT_FALSE(IsOn(spec.pan)) << "a score pan of its own switches the stored pan off";
    EXPECT_EQ(pan, 30);
}

} // namespace
