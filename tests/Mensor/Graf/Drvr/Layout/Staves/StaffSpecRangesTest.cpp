// A staff measure cut where staff styles change the staff record.
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpecRanges.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr uint8_t kBassClefIndex = 3;

// A style that gives the staff a bass clef from `from` to the end of measure `last`.
void BassClefFrom(int16_t styleId, MeasPoint from, int16_t last) {
    // The style is stored before the assignment names it, and the mask makes its clef count. The
    // function returns void because the ASSERT macros need that.
    StaffStyle style;
    style.mask1 = StyleMask1::Clef;
    style.spec.clefs[0] = kBassClefIndex;
    ASSERT_TRUE(style.Save(styleId));
    StaffStyleAssign assign;
    assign.style = styleId;
    assign.range = {from, {last, kEndOfMeasure}};
    ASSERT_GE(AppendStaffStyleAssign(1, assign), 0);
    // The staff record carries a flag that says it has styles. It is updated after the assignment
    // is added and then saved, so that the stored record agrees with the assignments.
    StaffSpec spec(1);
    spec.UpdateHasStylesFlag(1);
    ASSERT_TRUE(spec.Save(1));
}

// Keeps just the bounds and the clef of a staff range, so that whole lists can be compared with
// one expectation.
struct Range {
    int16_t startMeasure;
    int32_t startPosition;
    int16_t endMeasure;
    int32_t endPosition;
    uint8_t clef;
    bool operator==(const Range&) const = default;
};

std::vector<Range> RangesOf(const StaffSpecRangeList& list) {
    std::vector<Range> out;
    for (const StaffSpecRange& r : list)
        out.push_back({r.startMeasure, r.startPosition, r.endMeasure, r.endPosition, r.spec.clefs[0]});
    return out;
}

} // namespace

class StaffSpecRangesTest : public ScoreTest {};

TEST_F(StaffSpecRangesTest, AStyleInsideAMeasureCutsItInTwo) {
    ScoreBuilder().Measures(4).Staff(1);
    // The style runs from the middle of measure 2 to the end of measure 3. Both ends of a range
    // are inclusive, so the first piece of measure 2 stops at HALF - 1.
    BassClefFrom(1, {2, HALF}, 3);
    struct Case {
        int16_t measure;
        std::vector<Range> expected;
    } cases[] = {
        {1, {{1, 0, 1, kEndOfMeasure, 0}}},
        {2, {{2, 0, 2, HALF - 1, 0}, {2, HALF, 2, kEndOfMeasure, kBassClefIndex}}},
        {3, {{3, 0, 3, kEndOfMeasure, kBassClefIndex}}},
        {4, {{4, 0, 4, kEndOfMeasure, 0}}},
    };
    for (const Case& c : cases) {
        StaffSpecRangeList list;
        EXPECT_FALSE(list.BuildForStaff(1, c.measure)) << "a shown staff";
        EXPECT_EQ(RangesOf(list), c.expected) << "measure " << c.measure;
    }
    StaffSpecRangeList list;
    // The state at measure 4 begins after the style has ended, so it says nothing about measure 2.
    // Build answers true and leaves the list empty.
    EXPECT_TRUE(list.Build(StaffSpec(1, MeasPoint{4, 0}), 2)) << "a state that starts after the measure";
    EXPECT_TRUE(list.empty());
}
