// Measure texts of files before 2001b2: the horizontal place becomes the duration at that place in the measure, and
// the vertical offset, drawn at the staff's size in its system, is scaled back to the full size (halves away from
// zero); in a system without sizes it stays. The upgrade driver runs it for older data and release versions only.
#include "Mensor/Graf/Drvr/Layout/Upgrade/AssignmentUpgrades.h"

#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureChartMapping.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Util/MensorFile.h"

#include "support/Mensor/File/OlderFiles.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <array>

namespace {

class AssignmentUpgradesTest : public ScoreTest {
protected:
    // Two measures of 4/4 on staves 1 and 2, a system for each; in the second, staff 2 drawn at 75 %.
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(2).Staff(1).Staff(2);
        for (int16_t n : {1, 2}) {
            StaffSystemSpec system;
            system.mestart = n;
            system.mend = static_cast<int16_t>(n + 1);
            ASSERT_TRUE(system.Save(n));
        }
        StaffSystemSpec second(2);
        second.SetStaffPercent(2, 75);
        ASSERT_TRUE(second.Save(2));
    }
    // A measure text of the staff and measure at the place of a duration, with the vertical offset.
    static std::array<int16_t, kDetailInciWords> Text(int16_t staff, int16_t measure, int32_t at, int16_t offset) {
        const int32_t x = MeasureMDURToX(staff, measure, at, staff, 0, 0);
        return {7, static_cast<int16_t>(x), offset, 0, 0};
    }
    static std::array<int16_t, kDetailInciWords> Stored(int16_t staff, int16_t measure) {
        std::array<int16_t, kDetailInciWords> w{};
        LoadDetailInci(DetailTag::MeasureTextAssign, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure), 0,
                       w.data());
        return w;
    }
};

TEST_F(AssignmentUpgradesTest, MeasureTextsArePlacedByTheDurationAtTheirPlace) {
    const struct {
        int16_t staff, measure;
        int32_t at;
        int16_t offset, converted;
    } cases[] = {
        {1, 1, 2048, 30, 30},                      // full size
        {2, 2, 1024, 30, 40},                      // 75 %
        {2, 2, 3072, -45, -60}, {2, 2, 0, 31, 41}, // 41.33
        {2, 2, 0, -32, -43},                       // -42.67
        {2, 1, 1024, 31, 31},                      // the first system has no sizes of its own
    };
    for (const auto& c : cases) {
        const auto text = Text(c.staff, c.measure, c.at, c.offset);
        ASSERT_TRUE(SaveDetailInci(DetailTag::MeasureTextAssign, static_cast<uint16_t>(c.staff),
                                   static_cast<uint16_t>(c.measure), 0, text.data()));
        ConvertMeasureTextPositions();
        EXPECT_EQ(Stored(c.staff, c.measure),
                  (std::array<int16_t, kDetailInciWords>{7, static_cast<int16_t>(c.at), c.converted, 0, 0}))
            << c.staff << " " << c.measure << " " << c.at;
        DeleteDetailIncis(DetailTag::MeasureTextAssign, static_cast<uint16_t>(c.staff),
                          static_cast<uint16_t>(c.measure), 0, 1);
    }
}

// The upgrade of a document read from a file converts its measure texts when both the data and the release
// version lie before 2001b2.
TEST_F(AssignmentUpgradesTest, TheUpgradeConvertsTheMeasureTextsOfOlderFiles) {
    const auto text = Text(2, 2, 1024, 30);
    const struct {
        uint32_t data, release;
        std::array<int16_t, kDetailInciWords> after;
    } cases[] = {
        {0x06000201, 0x06000201, {7, 1024, 40, 0, 0}},
        {0x06000202, 0x06000201, text},
        {0x06000201, 0x06000202, text},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(SaveDetailInci(DetailTag::MeasureTextAssign, 2, 2, 0, text.data()));
        ASSERT_EQ(OlderFiles::UpgradeCurrentDocumentAs(c.data, c.data, c.release), 0);
        EXPECT_EQ(Stored(2, 2), c.after) << std::hex << c.data << " " << c.release;
    }
}

} // namespace
