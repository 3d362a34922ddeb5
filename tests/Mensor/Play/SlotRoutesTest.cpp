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

// A document style opened to make a new score from keeps none of its routes: a staff style's entries on them become
// unset, a route that no record uses goes too, and the staves play through fresh routes on the first channels.
TEST_F(SlotRoutes, AnOpenedStylesRoutesMakeWayForFreshOnes) {
    ASSERT_TRUE(CreatePlaySpecWithRoute(4, true, 1));
    ASSERT_TRUE(SaveRouteName(7, u"Unused"));
    EXPECT_EQ(PrepareDocumentPlaybackData(), 4);
    EXPECT_EQ(GetPlaySpecCommonRoute(4, true), kRouteUnset);
    EXPECT_FALSE(RouteExists(7));
    EXPECT_FALSE(RouteExists(3));
    for (uint16_t staff = 1; staff <= 3; ++staff) {
        SCOPED_TRACE(staff);
        const int16_t route = GetPlaySpecCommonRoute(staff, false);
        ASSERT_GE(route, 0);
        EXPECT_EQ(LoadRoute(route).channel, staff - 1);
        EXPECT_EQ(LoadRoute(route).soundId[0], 0) << "the style's sounds are not kept";
        EXPECT_EQ(Name(route), u"") << "a fresh route";
    }
}

} // namespace
