// An apply run of the expressive playback against the program itself: the notes of every staff that sounds are read
// and take the performance-data flag; a staff none of whose layers sounds (muted, or without a route) is left as it
// is; the entries a former run generated leave the score.

#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/ApplyDriver.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Progress.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

namespace {

class VivenzaApplyRunTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        SetUpPageLayoutDocument();
        ScoreBuilder b;
        b.Measures(1).Staff(1).Staff(2).Staff(3).Staff(4);
        for (int16_t staff = 1; staff <= 4; ++staff)
            StoreLayer(staff, 1, 0, {Note(HALF, {0}), Note(HALF, {2})});
        PlaybackRoute route;
        route.channel = 1;
        ASSERT_TRUE(SaveRoute(0, route));
        for (int16_t staff = 1; staff <= 4; ++staff)
            ASSERT_TRUE(CreatePlaySpecWithRoute(staff, false, 0));
    }
    static void Change(int16_t staff, void (*edit)(SV_PlaySpec&)) {
        SV_PlaySpec spec = SV_PlaySpec::LoadOrDefault(staff, false);
        edit(spec);
        ASSERT_TRUE(spec.Save(staff, false));
    }
    static bool Read(int16_t staff) {
        const TGRAF layer = LoadedLayer(staff, 1, 0);
        return layer.GetEntryCount() > 0 && (layer.GetEntry(0)->ef & vzp::EntryBit::kPerformanceData) != 0;
    }
};

TEST_F(VivenzaApplyRunTest, StavesThatSoundAreReadAndSilentOnesLeftAsTheyAre) {
    Change(2, [](SV_PlaySpec& spec) { spec.MuteAll(); });
    Change(3, [](SV_PlaySpec& spec) {
        spec.MuteAll();
        spec.SetSolo(1, true);
    });
    Change(4, [](SV_PlaySpec& spec) { spec.SetAllRoutes(kRouteUnset); });
    ASSERT_FALSE(Read(1));
    vzp::ForgetEscapePress();
    vzp::RunApply(nullptr);
    EXPECT_TRUE(Read(1)) << "a staff that plays";
    EXPECT_FALSE(Read(2)) << "every layer muted";
    EXPECT_TRUE(Read(3)) << "muted but one layer soloed";
    EXPECT_FALSE(Read(4)) << "no layer routed";
}

TEST_F(VivenzaApplyRunTest, TheEntriesAFormerRunGeneratedLeaveTheScore) {
    StoreLayer(1, 1, 0, {Note(QUARTER, {0}), Note(QUARTER, {1}, vzp::EntryBit::kGenerated), Note(HALF, {2})});
    ASSERT_EQ(LoadedLayer(1, 1, 0).GetEntryCount(), 3);
    vzp::ForgetEscapePress();
    EXPECT_TRUE(vzp::RunApply(nullptr));
    const TGRAF layer = LoadedLayer(1, 1, 0);
    ASSERT_EQ(layer.GetEntryCount(), 2) << "the frame was saved without the generated entry";
    EXPECT_EQ(layer.GetEntry(1)->dura, HALF);
    EXPECT_EQ(layer.GetEntry(1)->ef & vzp::EntryBit::kGenerated, 0u);
}

} // namespace
