// The drum set's layout that the program builds in: made in a score that lacks it, with the kit's notes where a
// drummer reads them, found again rather than made twice, and taken by the instrument set-up; other names make
// nothing.

#include "Mensor/Graf/Drvr/Layout/Percussion/GeneralMidiPercussion.h"

#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapUpkeep.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMaps.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class DrumSetLayoutTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(1).Staff(1);
        ASSERT_TRUE(LoadPercNoteTypes());
    }
    static int MapCount() {
        int count = 0;
        for (int16_t id = 0; GetNextPercussionMapId(id);)
            ++count;
        return count;
    }
};

constexpr uint32_t kRound = 207, kCross = 192;

TEST_F(DrumSetLayoutTest, TheKitStandsWhereADrummerReadsIt) {
    ASSERT_TRUE(ProvideBuiltInPercussionLayout(ScvUString(kDrumSetLayoutName)));
    int16_t id = 0;
    ASSERT_TRUE(FindPercussionMapByName(ScvUString(u"Drum Set"), id));
    PercussionMap map;
    map.Load(id);
    // Positions count steps from below the bottom line: 2 the bottom line, 10 the top line.
    const struct {
        const char* type;
        int16_t position;
        uint32_t head;
    } cases[] = {
        {"Bass Drum", 3, kRound},          // bottom space
        {"Acoustic Bass Drum", 2, kRound}, // bottom line
        {"Snare Drum", 7, kRound},         // third space
        {"Side Stick", 7, kCross},         //
        {"Low Floor Tom", 4, kRound},      // the toms from the second line up to the top line
        {"High Floor Tom", 5, kRound},     //
        {"Low Tom", 6, kRound},            //
        {"Low-Mid Tom", 8, kRound},        //
        {"Hi-Mid Tom", 9, kRound},         //
        {"High Tom", 10, kRound},          //
        {"Closed Hi-Hat", 11, kCross},     // the space above the staff
        {"Open Hi-Hat", 11, kCross},       //
        {"Pedal Hi-Hat", 1, kCross},       // the space below the staff
        {"Ride Cymbal%g", 10, kCross},     // top line
        {"Crash Cymbal%g", 12, kCross},    // the ledger line above
        {"Chinese Cymbal", 13, kCross},    //
        {"Splash Cymbal", 13, kCross},     //
    };
    for (const auto& c : cases) {
        const uint16_t type = FindPercNoteTypeByName(c.type);
        ASSERT_NE(type, 0) << c.type;
        PercussionNoteInfo e;
        ASSERT_TRUE(map.FindEntryByType(type, e)) << c.type;
        EXPECT_EQ(e.staffPosition, c.position) << c.type;
        EXPECT_EQ(e.noteheads[0], c.head) << c.type;
        EXPECT_EQ(e.noteheads[1], c.head == kRound ? 250u : kCross) << c.type;
    }
    // Keys 35-59: the kit, without the Latin percussion above it.
    EXPECT_EQ(map.GetEntryCount(), 25);
    PercussionNoteInfo bongo;
    EXPECT_FALSE(map.FindEntryByType(FindPercNoteTypeByName("Hi Bongo"), bongo));
}

TEST_F(DrumSetLayoutTest, ANotePutWhereSeveralShareAPlaceIsTheOneWrittenMost) {
    ASSERT_TRUE(ProvideBuiltInPercussionLayout(ScvUString(kDrumSetLayoutName)));
    int16_t id = 0;
    ASSERT_TRUE(FindPercussionMapByName(ScvUString(kDrumSetLayoutName), id));
    PercussionMap map;
    map.Load(id);
    const auto firstAt = [&map](int16_t position) {
        for (int k = 0; k < map.GetEntryCount(); ++k) {
            PercussionNoteInfo e;
            if (map.GetEntry(k, e) && e.staffPosition == position)
                return e.noteType;
        }
        return uint16_t{0};
    };
    EXPECT_EQ(firstAt(7), FindPercNoteTypeByName("Snare Drum")) << "not the side stick";
    EXPECT_EQ(firstAt(10), FindPercNoteTypeByName("Ride Cymbal%g")) << "not the high tom";
    EXPECT_EQ(firstAt(11), FindPercNoteTypeByName("Closed Hi-Hat"));
    EXPECT_EQ(firstAt(12), FindPercNoteTypeByName("Crash Cymbal%g"));
    EXPECT_EQ(firstAt(6), FindPercNoteTypeByName("Low Tom")) << "not the hand clap";
}

TEST_F(DrumSetLayoutTest, TheLayoutIsMadeOnceAndTheInstrumentTakesIt) {
    ASSERT_TRUE(ProvideBuiltInPercussionLayout(ScvUString(u"Drum Set")));
    ASSERT_TRUE(ProvideBuiltInPercussionLayout(ScvUString(u"\"Drum Set\"")));
    EXPECT_EQ(MapCount(), 1) << "the second call finds the first one's layout";
    ScvUString list;
    AssignPercussionLayout(1, false, ScvUString(u"Drum Set"), ScvUString(u""), ScvUString(u"Drum Set"), &list);
    int16_t id = 0;
    ASSERT_TRUE(FindPercussionMapByName(ScvUString(u"Drum Set"), id));
    EXPECT_EQ(GetDrumStaffMapId(false, 1), id);
    EXPECT_TRUE(!list.GetText() || std::u16string(list.GetText()).empty());
}

TEST_F(DrumSetLayoutTest, OtherNamesMakeNothing) {
    EXPECT_FALSE(ProvideBuiltInPercussionLayout(ScvUString(u"Gong")));
    EXPECT_FALSE(ProvideBuiltInPercussionLayout(ScvUString(u"")));
    EXPECT_FALSE(ProvideBuiltInPercussionLayout(ScvUString(u"drum set"))) << "names are compared as they stand";
    EXPECT_EQ(MapCount(), 0);
}

TEST_F(DrumSetLayoutTest, TheCataloguesSingleSoundsNameNoteTypesTheLookupFinds) {
    // The catalogue names the stored note-type names, as the instrument set-up looks them up.
    EXPECT_EQ(FindPercNoteTypeByName("Crash Cymbal%g"), 15);
    EXPECT_EQ(FindPercNoteTypeByName("Triangle%g"), 47);
    EXPECT_EQ(FindPercNoteTypeByName("Crash Cymbal"), 0);
    ScvUString list;
    AssignPercussionLayout(1, false, ScvUString(u"Cymbals"), ScvUString(u"Crash Cymbal%g"), ScvUString(u"Cymbals"),
                           &list);
    int16_t id = 0;
    ASSERT_TRUE(FindPercussionMapByName(ScvUString(u"Cymbals"), id));
    EXPECT_EQ(GetDrumStaffMapId(false, 1), id);
    ScvString shown;
    PercussionNoteInfo e;
    ASSERT_TRUE(LoadPercussionEntry(id, 0, e));
    GetPercNoteTypeName(shown, e.noteType);
    EXPECT_STREQ(shown.GetText(), "Crash Cymbal") << "users read the first member's name";
}

} // namespace
