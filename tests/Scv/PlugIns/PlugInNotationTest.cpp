// The notation services of the plug-in API on a region: measures of every staff deleted (for plug-ins from layout 11
// on), and the rebar and rebeam of the program run on the region a plug-in names.

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Scv/PlugIns/Host/PlugInApi.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

namespace {

class PlugInNotationTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder b;
        b.Measures(4).Staff(1).Staff(2);
        for (int16_t m = 1; m <= 4; ++m) {
            b.Layer(1, m, 0, {Note(HALF, {0}), Note(HALF, {2})});
            b.Layer(2, m, 0, {Note(WHOLE, {-7})});
        }
    }
    static PlugInRegion Measures(int16_t first, int16_t last) {
        PlugInRegion region{};
        region.start.iuSlot = 1;
        region.start.meas = first;
        region.end.iuSlot = 2;
        region.end.meas = last;
        region.end.duraPos = 0x7FFFFFFF;
        return region;
    }
};

TEST_F(PlugInNotationTest, DeletedMeasuresGoFromEveryStaffAndOlderPlugInsAreRefused) {
    EXPECT_EQ(SX_DeleteMeasures(2, 2, 1, 0x0A000000), 0) << "layout 10 plug-ins may not delete measures";
    EXPECT_EQ(MSPEC::CountMeasures(), 4);
    EXPECT_EQ(SX_DeleteMeasures(2, 2, 1, kPlugInHostVersion), 1);
    EXPECT_EQ(MSPEC::CountMeasures(), 2);
    EXPECT_EQ(SX_DeleteMeasures(5, 1, 1, kPlugInHostVersion), 0) << "past the last measure";
}

TEST_F(PlugInNotationTest, RebarAndRebeamRunOnTheNamedRegion) {
    const PlugInRegion region = Measures(1, 4);
    EXPECT_EQ(SX_RebeamRegion(&region, nullptr, kPlugInHostVersion), 1);
    const PlugInBeamPattern pattern{2, 2048, 0};
    EXPECT_EQ(SX_RebeamRegion(&region, &pattern, kPlugInHostVersion), 1);
    EXPECT_EQ(SX_RebarRegion(&region, 0, 0, 0, 1, kPlugInHostVersion), 1);
    EXPECT_EQ(MSPEC::CountMeasures(), 4) << "music that fits its measures keeps them";
    EXPECT_EQ(SX_RebeamRegion(nullptr, nullptr, kPlugInHostVersion), 0);
}

} // namespace
