// Heights of staff systems and of the systems of a page, and which systems show full staff names.
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"

namespace {

// Checks the heights of systems, alone and summed over a page, and what depends on a system's
// place: full staff names and staff sizes. Heights are negative, as distances go down from the
// top. SaveSystem puts each system over one measure, so system and measure numbers agree.
class SystemHeightTest : public ScoreTest {};

// System n with margins top = bottom = margin over measure n, showing list 0's staves.
void SaveSystem(int16_t n, int16_t margin) {
    StaffSystemSpec system;
    system.top = system.bottom = margin;
    system.mestart = n;
    // The end is exclusive: the measure after the last one.
    system.mend = static_cast<int16_t>(n + 1);
    ASSERT_TRUE(system.Save(n));
}

TEST_F(SystemHeightTest, APagesSystemsAddUpUntilTheNextPage) {
    ScoreBuilder().Measures(3).Staff(1);
    SaveSystem(1, -24);
    PageSpec page;
    page.stavestr = 1;
    // The one staff lies at 0, so just the margins count: -24 without the top margin, -48 with it.
    EXPECT_EQ(page.GetTotalSystemHeight(nullptr, false, false), -24);
    EXPECT_EQ(page.GetTotalSystemHeight(nullptr, false, true), -48);
    SaveSystem(2, -24);
    EXPECT_EQ(page.GetTotalSystemHeight(nullptr, false, true), -96);
    SaveSystem(3, -24);
    PageSpec next;
    next.stavestr = 3;
    // With the second argument true, the sum stops before the next page's first system, 3: two
    // systems of -48 make -96. With false the third counts too, giving -144.
    EXPECT_EQ(page.GetTotalSystemHeight(&next, true, true), -96);
    EXPECT_EQ(page.GetTotalSystemHeight(&next, false, true), -144);
    // No system 9 exists, so there is nothing to add.
    page.stavestr = 9;
    EXPECT_EQ(page.GetTotalSystemHeight(nullptr, false, true), 0);
}

TEST_F(SystemHeightTest, TheLowestShownStaffAndTheStaffScale) {
    ScoreBuilder().Measures(1).Staff(1).Staff(2).Staff(3);
    StaffSystemSpec system;
    system.top = -10;
    system.bottom = -100;
    system.mestart = 1;
    system.mend = 2;
    system.ssysPercent = 50;
    system.Save(1);
    // Staves at 0, -320 and -640; the hidden third one does not count.
    StaffSpec hidden;
    hidden.SetHideMode(kHideAlways);
    hidden.Save(3);
    // The second staff at -320 plus the bottom margin of -100 gives -420; the top margin adds -10.
    // The 50 percent has no effect until the flag is set.
    EXPECT_EQ(system.GetSystemHeight(false), -420);
    EXPECT_EQ(system.GetSystemHeight(true), -430);
    system.staveflag |= SystemFlag::ScalesWithStaff;
    // Staff distance and bottom margin are halved, the top margin is not: -220 in all.
    EXPECT_EQ(system.GetSystemHeight(true), -10 - 50 - 160);
}

TEST_F(SystemHeightTest, FullStaffNamesOnTheFirstSystemAndOnNewPages) {
    ScoreBuilder().Measures(3).Staff(1);
    SaveSystem(1, 0);
    SaveSystem(2, 0);
    SaveSystem(3, 0);
    // System 3 begins with measure 3, so the page break there makes it show full names.
    MSPEC third(3);
    third.newflag |= MeasureNewFlag::NewPage;
    third.Save();
    EXPECT_TRUE(StaffSystemSpec::UsesFullStaffNames(1));
    EXPECT_FALSE(StaffSystemSpec::UsesFullStaffNames(2));
    EXPECT_TRUE(StaffSystemSpec::UsesFullStaffNames(3));
    // The top bit set on system 2 yields true where plain 2 gives false. System 4 does not exist
    // and gives false.
    EXPECT_TRUE(StaffSystemSpec::UsesFullStaffNames(static_cast<int16_t>(0x8002)));
    EXPECT_FALSE(StaffSystemSpec::UsesFullStaffNames(4));
}

TEST_F(SystemHeightTest, DistancesScaleWithTheStaffsSizeInTheSystemOfTheMeasure) {
    ScoreBuilder().Measures(3).Staff(1).Staff(2);
    SaveSystem(1, 0);
    SaveSystem(2, 0);
    StaffSystemSpec second(2);
    second.SetStaffPercent(2, 75);
    second.Save(2);
    EXPECT_EQ(GetSystemStaffPercent(2, 2), 75);
    // A staff without its own size, or a system that does not exist, counts as 100 percent.
    EXPECT_EQ(GetSystemStaffPercent(2, 1), 100);
    EXPECT_EQ(GetSystemStaffPercent(9, 2), 100);
    EXPECT_EQ(GetMeasureStaffPercent(2, 2), 75);
    EXPECT_EQ(GetMeasureStaffPercent(1, 2), 100);
    // 75 percent of 30 is 22.5; halves go away from zero, so both signs give the same size.
    // Measure 1 is in system 1, where the staff has full size.
    EXPECT_EQ(ScaleByStaffPercent(-30, 2, 2), -23);
    EXPECT_EQ(ScaleByStaffPercent(30, 2, 2), 23);
    EXPECT_EQ(ScaleByStaffPercent(30, 1, 2), 30);
}

TEST_F(SystemHeightTest, TheStaffGroupPassFlag) {
    // The flag is off until it is set.
    EXPECT_FALSE(GetStaffGroupPassFlag());
    SetStaffGroupPassFlag(true);
    EXPECT_TRUE(GetStaffGroupPassFlag());
}

} // namespace
