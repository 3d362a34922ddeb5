// The routes of one instrument slot (channel values slot x 16 to slot x 16 + 15) follow the slot's plug-in: an
// emptied slot takes its routes and the play records' entries on them along, a new plug-in renames them and
// clears their sounds (the software synthesizer's slot keeps its sounds); the other slots' routes stay as they were.
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackRoute.h"

#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

namespace {

class SlotRoutes : public ScoreTest {
protected:
    // Staff n plays through route n - 1 on the channel value; every route has a sound and a name.
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder builder;
        builder.Measures(1).Staff(1).Staff(2).Staff(3);
        const int16_t channels[] = {2, 17, 5};
        for (int route = 0; route < 3; ++route) {
            PlaybackRoute record;
            record.channel = channels[route];
            record.soundId[0] = 0x5A;
            ASSERT_TRUE(SaveRoute(route, record));
            ASSERT_TRUE(SaveRouteName(route, u"Piano"));
            ASSERT_TRUE(CreatePlaySpecWithRoute(static_cast<uint16_t>(route + 1), false, static_cast<int16_t>(route)));
        }
    }
    static std::u16string Name(int route) {
        std::u16string name;
        return LoadRouteName(route, name) ? name : u"(none)";
    }
};

TEST_F(SlotRoutes, AnEmptiedSlotTakesItsRoutesAndTheirPlayEntriesAlong) {
    EXPECT_EQ(DeleteSlotRoutes(0), 2);
    EXPECT_FALSE(RouteExists(0));
    EXPECT_FALSE(RouteExists(2));
    EXPECT_EQ(GetPlaySpecCommonRoute(1, false), kRouteUnset);
    EXPECT_EQ(GetPlaySpecCommonRoute(3, false), kRouteUnset);
    // Slot 1's route (channel value 17) and its staff are untouched.
    EXPECT_TRUE(RouteExists(1));
    EXPECT_EQ(GetPlaySpecCommonRoute(2, false), 1);
    EXPECT_EQ(DeleteSlotRoutes(0), 0);
}

TEST_F(SlotRoutes, ANewPlugInNamesTheSlotsRoutesAndClearsTheirSounds) {
    EXPECT_EQ(UpdateSlotRoutes(0, u"synthv1", false), 2);
    EXPECT_EQ(Name(0), u"synthv1");
    EXPECT_EQ(Name(2), u"synthv1");
    EXPECT_EQ(LoadRoute(0).soundId[0], 0);
    EXPECT_EQ(LoadRoute(0).channel, 2);
    EXPECT_EQ(Name(1), u"Piano");
    EXPECT_EQ(LoadRoute(1).soundId[0], 0x5A);

    // The software synthesizer's slot keeps the sounds it plays.
    EXPECT_EQ(UpdateSlotRoutes(1, u"Soft Synth", true), 1);
    EXPECT_EQ(Name(1), u"Soft Synth");
    EXPECT_EQ(LoadRoute(1).soundId[0], 0x5A);
    EXPECT_EQ(GetPlaySpecCommonRoute(2, false), 1);
}

} // namespace
