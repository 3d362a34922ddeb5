/*
 * Checks the record that gives one staff its own key, time signature and displayed time signature
 * in one measure. The tests fill a FLOATS, save it under staff and measure, and read it back
 * directly or through GetStaffKey, GetStaffTimeSig and GetStaffDisplayTimeSig, which use it only
 * where the staff's spec switches the item on. A composite signature lives in records of its own,
 * whose number stands in beats or dispBeats. The last test follows who owns those records through
 * copying, assigning, loading and releasing.
 */
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureFloats.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

class MeasureFloatsTest : public ScoreTest {};

TEST_F(MeasureFloatsTest, TheRecordRoundTripsAndKeepsTheBitsItDoesNotSet) {
    ScoreBuilder().Measures(2).Staff(1);
    FLOATS floats;
    EXPECT_FALSE(floats.Load(1, 2));
    EXPECT_EQ(floats.flag, 0);
    // The bits are set before the setters run, to show which ones each setter touches: the
    // displayed signature leaves all three alone, while a plain actual signature clears
    // CompositeBeats.
    floats.flag = FloatsFlag::OwnTime | FloatsFlag::OwnKey | FloatsFlag::CompositeBeats;
    TimeSig shown;
    shown.beats = 6, shown.beatDuration = EIGHTH, shown.flags = TimeSig::kAbbreviated | (2 << TimeSig::kStyleShift);
    floats.SetDisplayTimeSig(shown);
    EXPECT_EQ(floats.flag & (FloatsFlag::OwnTime | FloatsFlag::OwnKey | FloatsFlag::CompositeBeats),
              FloatsFlag::OwnTime | FloatsFlag::OwnKey | FloatsFlag::CompositeBeats);
    EXPECT_EQ(floats.GetDisplayTimeSig(), shown);
    TimeSig actual;
    actual.beats = 3, actual.beatDuration = QUARTER;
    floats.SetTimeSig(actual);
    EXPECT_EQ(floats.GetTimeSig(), actual);
    EXPECT_EQ(floats.flag & FloatsFlag::CompositeBeats, 0);
    ASSERT_TRUE(floats.Save(1, 2));
    FLOATS loaded;
    ASSERT_TRUE(loaded.Load(1, 2));
    EXPECT_EQ(std::memcmp(static_cast<FLOATSDATA*>(&loaded), static_cast<FLOATSDATA*>(&floats), 20), 0);
    // Swapping happens in memory after the save. The stored record is unaffected, and beats 3,
    // which is 0x0003, reads as 0x0300.
    loaded.SwapBytes();
    EXPECT_EQ(loaded.beats, 0x0300);
    EXPECT_TRUE(FLOATS::Exists(1, 2));
    EXPECT_TRUE(FLOATS::Delete(1, 2));
    EXPECT_FALSE(FLOATS::Exists(1, 2));
}

TEST_F(MeasureFloatsTest, AStaffUsesItsOwnSignaturesOnlyWhileItsSpecSwitchesThemOn) {
    ScoreBuilder().Measures(2).Staff(1);
    MSPEC spec(2);
    // The measure has key 2 and four beats, the staff's record key -3 and six beats, so each
    // expected value tells which source was used.
    spec.key = 2;
    ASSERT_TRUE(spec.Save());
    FLOATS floats;
    floats.key = -3;
    TimeSig own;
    own.beats = 6, own.beatDuration = EIGHTH;
    floats.SetTimeSig(own);
    // Both bits stay set for all cases; only the staff's instflag changes. With Key alone the
    // result is the staff's -3 but the measure's 4 beats.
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

TEST_F(MeasureFloatsTest, CopiesOwnTheirCompositeMetersAndReleasingLeavesPlainValues) {
    ScoreBuilder().Measures(2).Staff(1);
    auto upperRecords = [](int16_t id) { return CountOtherIncis(OtherTag::CompositeTimeUpper, uint16_t(id)); };
    FLOATS floats;
    floats.SetTimeSig(TimeSig(8)); // 2+3 over an eighth, in records of its own
    floats.SetDisplayTimeSig(TimeSig(9));
    floats.flag |= FloatsFlag::OwnTime | FloatsFlag::OwnDisplayTime;
    ASSERT_TRUE(floats.Save(1, 2));

    FLOATS copy(floats);
    EXPECT_NE(copy.beats, floats.beats);
    EXPECT_NE(copy.dispBeats, floats.dispBeats);
    EXPECT_EQ(copy.flag, floats.flag);
    EXPECT_TRUE(copy.GetTimeSig().Equals(floats.GetTimeSig()));
    // 2+3 eighths make five eighths, which is a half plus an eighth.
    EXPECT_EQ(copy.GetTimeSig().GetMeasureDuration(), HALF + EIGHTH);
    FLOATS& same = copy;
    // Assignment releases the target's meters before copying, so assigning a record to itself must
    // not free the very records it is about to read.
    copy = same;
    EXPECT_GT(upperRecords(copy.beats), 0);

    // An assignment gives the target's own meters back first.
    const int16_t copied = copy.beats, copiedShown = copy.dispBeats;
    FLOATS plain;
    TimeSig common;
    plain.SetTimeSig(common);
    copy = plain;
    EXPECT_EQ(upperRecords(copied), 0);
    EXPECT_EQ(upperRecords(copiedShown), 0);
    // The same object answers differently as the option changes, so the abbreviation is worked out
    // on each read and not stored in the record.
    GetDocOptions().abbreviateCommonTime = true;
    EXPECT_NE(copy.GetTimeSig().flags & TimeSig::kAbbreviated, 0) << "the actual time signature is normalised";
    GetDocOptions().abbreviateCommonTime = false;
    EXPECT_EQ(copy.GetTimeSig().flags & TimeSig::kAbbreviated, 0);

    // Loading over a loaded record leaves that record's meters alone.
    FLOATS loaded;
    ASSERT_TRUE(loaded.Load(1, 2));
    // Measure 1 has no record, so this load fails. The object still held the numbers of the meters
    // saved for measure 2, and freeing them would leave that saved record pointing at nothing.
    EXPECT_FALSE(loaded.Load(1, 1));
    EXPECT_GT(upperRecords(floats.beats), 0);

    const int16_t own = floats.beats, ownShown = floats.dispBeats;
    floats.ReleaseTimeSig();
    floats.ReleaseDisplayTimeSig();
    EXPECT_EQ(upperRecords(own), 0);
    EXPECT_EQ(upperRecords(ownShown), 0);
    // The numerators fall back to a plain 4 and the composite bits go with them, since the fields
    // are no longer record numbers. The beat unit is still an eighth, and the staff keeps its own
    // signatures switched on.
    EXPECT_EQ(floats.beats, 4);
    EXPECT_EQ(floats.dispBeats, 4);
    EXPECT_EQ(floats.divBeat, EIGHTH);
    EXPECT_EQ(floats.flag & (FloatsFlag::CompositeBeats | FloatsFlag::DispCompositeBeats), 0);
    EXPECT_EQ(floats.flag & (FloatsFlag::OwnTime | FloatsFlag::OwnDisplayTime),
              FloatsFlag::OwnTime | FloatsFlag::OwnDisplayTime);
}
