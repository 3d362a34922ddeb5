/*
 * Checks the record that holds a staff's own key and time signatures for one measure, first as
 * stored data and then through the signatures a staff ends up with. Records are addressed by staff
 * and then measure. The setters share one flag word with the switches, so the first test follows
 * which bits each setter leaves or clears before saving. The second shows that a record alone
 * changes nothing: the staff's instflag must switch on key or time as well, otherwise the
 * measure's values hold.
 */
#include "Mensor/Graf/Drvr/MeasureFloats.h"
#include "Mensor/Graf/Drvr/StaffSpec.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

class MeasureFloatsTest : public ScoreTest {};

TEST_F(MeasureFloatsTest, TheRecordRoundTripsAndKeepsTheBitsItDoesNotSet) {
    ScoreBuilder().Measures(2).Staff(1);
    FLOATS floats;
    EXPECT_FALSE(floats.Load(1, 2));
    EXPECT_EQ(floats.flag, 0);
    floats.flag = FloatsFlag::OwnTime | FloatsFlag::OwnKey | FloatsFlag::CompositeBeats;
    TimeSig shown;
    shown.beats = 6, shown.beatDuration = 512, shown.flags = TimeSig::kAbbreviated | (2 << TimeSig::kStyleShift);
    // The display signature is set first, while CompositeBeats is still on, to show that this
    // setter leaves the bit alone; SetTimeSig below clears it.
    floats.SetDisplayTimeSig(shown);
    EXPECT_EQ(floats.flag & (FloatsFlag::OwnTime | FloatsFlag::OwnKey | FloatsFlag::CompositeBeats),
              FloatsFlag::OwnTime | FloatsFlag::OwnKey | FloatsFlag::CompositeBeats);
    EXPECT_EQ(floats.GetDisplayTimeSig(), shown);
    TimeSig actual;
    actual.beats = 3, actual.beatDuration = 1024;
    floats.SetTimeSig(actual);
    EXPECT_EQ(floats.GetTimeSig(), actual);
    EXPECT_EQ(floats.flag & FloatsFlag::CompositeBeats, 0);
    ASSERT_TRUE(floats.Save(1, 2));
    FLOATS loaded;
    ASSERT_TRUE(loaded.Load(1, 2));
    EXPECT_EQ(std::memcmp(static_cast<FLOATSDATA*>(&loaded), static_cast<FLOATSDATA*>(&floats), 20), 0);
    // Swapping comes after the comparison because it changes the record in place: 3 beats, 0x0003,
    // become 0x0300.
    loaded.SwapBytes();
    EXPECT_EQ(loaded.beats, 0x0300);
    EXPECT_TRUE(FLOATS::Exists(1, 2));
    EXPECT_TRUE(FLOATS::Delete(1, 2));
    EXPECT_FALSE(FLOATS::Exists(1, 2));
}

TEST_F(MeasureFloatsTest, AStaffUsesItsOwnSignaturesOnlyWhileItsSpecSwitchesThemOn) {
    ScoreBuilder().Measures(2).Staff(1);
    MSPEC spec(2);
    // The measure says key 2 and four beats, the record key -3 and six beats, so each result shows
    // which source it came from.
    spec.key = 2;
    ASSERT_TRUE(spec.Save());
    FLOATS floats;
    floats.key = -3;
    TimeSig own;
    own.beats = 6, own.beatDuration = 512;
    floats.SetTimeSig(own);
    floats.flag |= FloatsFlag::OwnTime | FloatsFlag::OwnKey;
    ASSERT_TRUE(floats.Save(1, 2));
    struct Case {
        uint16_t instflag;
        int16_t key;
        int16_t beats;
    } cases[] = {
        {0, 2, 4},
        {IndependentFlag::Key, -3, 4},
        {IndependentFlag::Time, 2, 6},
        {IndependentFlag::Key | IndependentFlag::Time, -3, 6},
    };
    for (const Case& c : cases) {
        StaffSpec staff(1);
        staff.instflag = c.instflag;
        ASSERT_TRUE(staff.Save(1));
        EXPECT_EQ(GetStaffKey(1, 2), c.key) << c.instflag;
        EXPECT_EQ(GetStaffTimeSig(1, 2).beats, c.beats) << c.instflag;
        EXPECT_EQ(GetStaffDisplayTimeSig(1, 2).beats, c.beats) << "without its own display, the staff's time shows";
        EXPECT_EQ(GetStaffKey(0, 2), 2) << "staff 0 is the measure's";
    }
}
