/*
 * Checks how a changed pickup value is stored and how it alters the first measure, and how
 * durations map to button numbers and back. The pickup tests build a score before setting the
 * value; the button test needs none. One of them finds a CppUnitLite check by name in its registry
 * and runs it inside GoogleTest.
 */
#include "Scv/Pickup.h"

#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/EntryOptions.h"
#include "Mensor/Edit/Entr/FrameRecord.h"
#include "Mensor/Edit/Entr/MusicSpacing.h"
#include "support/Mensor/ScoreBuilder.h"

#include "CppUnitLiteFramework/Test.h"
#include "CppUnitLiteFramework/UnitTestRunner.h"

#include <gtest/gtest.h>
#include <string>

class PickupTest : public ScoreTest {};

TEST_F(PickupTest, ThePickupIsClampedAndMeasureOneRespacedWhenItChanges) {
    GetMusicSpacingOptions().useAllotmentTable = false;
    ScoreBuilder().Measures(2).Staff(1).Layer(1, 1, 0, {Note(HALF), Note(QUARTER), Note(QUARTER)});
    struct Case {
        int32_t value, stored;
    } cases[] = {{0, 0}, {2048, 2048}, {-1, 0}, {0x12345, 0x7FFF}};
    for (const Case& c : cases) {
        SetPickupValue(c.value);
        EXPECT_EQ(GetPickupValueRaw(), c.stored) << c.value;
    }
    // The notes start at 0, HALF and HALF + QUARTER. A pickup of one quarter leaves only the last,
    // whose start equals WHOLE - QUARTER.
    SetPickupValue(QUARTER);
    BEATCHART column;
    ASSERT_TRUE(LoadBeatChartColumn(1, 1, column));
    EXPECT_EQ(column.position, WHOLE - QUARTER) << "measure 1 holds the last quarter only and is spaced as such";
    EXPECT_FALSE(LoadBeatChartColumn(1, 2, column));
    TGRAF pickup = LoadedLayer(1, 1, 0);
    EXPECT_EQ(pickup.GetEntryCount(), 1);
    EXPECT_GT(pickup.GetEntry(0)->elldur, 0) << "no music starts at or before the barline of a pickup";
    SetPickupValue(0);
    EXPECT_EQ(GetMeasureStartPos(1), 0);
}

// The program's own self-check of the pickup runs and passes, and leaves the pickup as it was.
TEST_F(PickupTest, TheSelfCheckOfThePickupPasses) {
    ScoreBuilder().Measures(2).Staff(1);
    SetPickupValue(QUARTER);
    ::Test* check = nullptr;
    // Inside a fixture a plain Test would mean GoogleTest's own class, hence the leading colons.
    for (::Test* test = GetTestRegistry().head; test; test = test->GetNext())
        if (std::string(test->GetName().GetText()) == "ScorvoGetSetPickupValueTest")
            check = test;
    ASSERT_NE(check, nullptr);
    TestResult result{kvLib::CharString()};
    SetUnitTestsRunning(true);
    check->Run(result);
    SetUnitTestsRunning(false);
    EXPECT_EQ(result.GetFailureCount(), 0);
    EXPECT_EQ(GetPickupValueRaw(), QUARTER);
}

TEST_F(PickupTest, DurationButtonsPickTheNearestValue) {
    DurationButtonGroup group;
    // Buttons 5 to 9 halve from 2048 to 128, the dotted 13 to 17 from 3072 to 192. 1280 is 256
    // away from both 1024 and 1536, and undotted button 6 wins.
    group.Init(2048, 5, 9, 13, 17, true);
    struct Case {
        int32_t duration;
        int button;
    } cases[] = {{1280, 6}, {1792, 5}, {1536, 14}, {1024, 6}, {100, 9}, {0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(group.ButtonForDuration(c.duration), c.button) << c.duration;
    // With false only an exact duration finds a button: 1000 gives 0, not 6.
    group.Init(2048, 5, 9, 13, 17, false);
    EXPECT_EQ(group.ButtonForDuration(1536), 14);
    EXPECT_EQ(group.ButtonForDuration(1000), 0);
    EXPECT_EQ(group.ButtonForDuration(512), 7);
    EXPECT_EQ(group.DurationOfButton(15), 768);
    EXPECT_EQ(group.DurationOfButton(10), 0);
}
