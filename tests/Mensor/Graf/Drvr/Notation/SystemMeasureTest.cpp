#include "PageLayoutFixture.h"

#include "Mensor/Graf/Drvr/Layout/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Notation/SystemMeasure.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int16_t kResizedStaff = 2;

// Two staves with the same quarter notes in each measure, the second at a percentage of its size in system 1.
void ResizedStaffScore(ScoreBuilder& b, int16_t percent) {
    b.Measures(2).Staff(1).Staff(kResizedStaff);
    for (int16_t m = 1; m <= 2; ++m)
        for (int16_t staff : {int16_t{1}, kResizedStaff})
            b.Layer(staff, m, 0, {Note(QUARTER, {0}), Note(QUARTER, {32}), Note(HALF, {64})});
    StaffSystemSpec system;
    system.InitFromFormat(1, 1, 0, GetCurrentPageFormat());
    system.SetStaffPercent(kResizedStaff, percent);
    ASSERT_TRUE(system.Save(1));
}

// The x of every music character drawn inside the staff measure's marker, as recorded.
std::vector<double> StaffMeasureCharacters(const std::string& dump, int16_t measure, int16_t staff) {
    const std::string start =
        "DLDATA_MARKER_INST_MEAS: meas = " + std::to_string(measure) + ", inst = " + std::to_string(staff);
    std::vector<double> xs;
    std::istringstream lines(dump);
    bool inside = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("DLDATA_MARKER_INST_MEAS:") != std::string::npos)
            inside = line.find(start) != std::string::npos;
        else if (line.find("DLDATA_MARKER_MEAS:") != std::string::npos ||
                 line.find("MARKER_SYSTEM") != std::string::npos)
            inside = false;
        const size_t at = line.find(" at ");
        if (inside && line.find("DLDATA_DRAWCHAR") != std::string::npos && at != std::string::npos)
            xs.push_back(std::stod(line.substr(at + 4)));
    }
    return xs;
}

} // namespace

// The staff's places are divided by its percentage and the zoom multiplied by it: recorded at twice the page
// coordinates, its noteheads land in the measure where the full-size staff has its own.
TEST_F(PageLayoutTest, AStaffAtHalfSizeDrawsItsMeasureInItsPlace) {
    ScoreBuilder builder;
    ResizedStaffScore(builder, 50);
    RespaceDocument();
    BeginBitmap(96);
    const std::string dump = DrawAndDump(1);
    ExpectMatchesFile(dump, "Mensor/Graf/Drvr/Notation/expected/ResizedStaff.txt");

    const StaffSystemInfo& system = GetCurrentReportTable().systems.at(0);
    ASSERT_EQ(system.spec.GetStaffPercent(kResizedStaff), 50);
    EXPECT_NE(dump.find("DLDATA_SCALE_XY: horz = 50.00%, vert = 50.00%, staff = 50.00%"), std::string::npos);
    EXPECT_NE(dump.find("DLDATA_FONT_SCALING: 50.00%"), std::string::npos);
    const MeasureReport* first = system.FindMeasureReport(1);
    ASSERT_NE(first, nullptr);
    const std::vector<double> full = StaffMeasureCharacters(dump, 1, 1);
    const std::vector<double> half = StaffMeasureCharacters(dump, 1, kResizedStaff);
    ASSERT_EQ(full.size(), 3u);
    ASSERT_EQ(half.size(), full.size());
    for (size_t i = 0; i < full.size(); ++i) {
        const double page = half[i] / 2;
        EXPECT_GE(page, first->x);
        EXPECT_LT(page, first->x + first->width);
        // Centred on the same place: half the notehead's width apart at most.
        EXPECT_LE(std::abs(page - full[i]), 10) << "note " << i;
    }
    // Back at full size after the staff.
    EXPECT_EQ(GetGState().uniformZoom, 100);
    EXPECT_EQ(GetGState().fontScaling, 100);
}

TEST_F(PageLayoutTest, AStaffSizeScopeScalesPlacesAndPutsTheZoomBack) {
    ScoreBuilder().Measures(1).Staff(1);
    BeginBitmapOfTop(72, 100);
    GState& g = GetGState();
    const float zoom = g.uniformZoom, font = g.fontScaling;
    struct Case {
        int32_t percent;
        int32_t place, expected;
    } cases[] = {
        {100, 301, 301}, {50, 301, 602}, {75, -100, -133}, {75, 101, 135}, {0, 301, 301}, {-20, 301, 301},
    };
    for (const Case& c : cases) {
        {
            const StaffSizeScope size(c.percent);
            EXPECT_EQ(size.Place(c.place), c.expected) << c.percent;
            const bool resized = c.percent > 0 && c.percent != kFullStaffPercent;
            EXPECT_EQ(size.IsResized(), resized);
            EXPECT_EQ(size.FullFontScale(), resized ? font : 0);
            EXPECT_EQ(g.uniformZoom, resized ? zoom * c.percent / 100 : zoom);
            EXPECT_EQ(g.fontScaling, resized ? font * c.percent / 100 : font);
        }
        EXPECT_EQ(g.uniformZoom, zoom);
        EXPECT_EQ(g.fontScaling, font);
    }
}
