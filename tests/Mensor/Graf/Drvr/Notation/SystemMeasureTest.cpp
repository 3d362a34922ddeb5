#include "PageLayoutFixture.h"

#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/Measures/SystemMeasure.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"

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
    system.InitFromDefaults(1, 1, 0, GetCurrentPageFormat());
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

namespace {

// Every line and character an entry draws, as numbers: x relative to the entry's notehead, y relative to the staff's
// top line. The entries of the dump in order.
std::vector<std::vector<double>> EntryGeometry(const std::string& dump) {
    std::vector<std::vector<double>> entries;
    const double top = std::stod(dump.substr(dump.find(", ", dump.find("DLDATA_LINE: ", dump.find("STAFFLINES"))) + 2));
    for (size_t at = dump.find("OBJECT:\tENTRY"); at != std::string::npos; at = dump.find("OBJECT:\tENTRY", at + 1)) {
        std::istringstream lines(dump.substr(at, dump.find("MARKER_END", at) - at));
        std::vector<std::pair<char, std::vector<double>>> items;
        double headX = 0;
        for (std::string line; std::getline(lines, line);) {
            std::vector<double> v;
            const bool character = line.find("DLDATA_DRAWCHAR") != std::string::npos;
            if (!character && line.find("DLDATA_LINE") == std::string::npos)
                continue;
            std::string numbers = line.substr(line.find(character ? " at " : "LINE: ") + (character ? 4 : 6));
            for (char& c : numbers)
                if (c == ',' || c == 't' || c == 'o')
                    c = ' ';
            std::istringstream read(numbers);
            for (double d; read >> d;)
                v.push_back(d);
            if (character && line.find("#46") == std::string::npos && headX == 0)
                headX = v[0];
            items.emplace_back(character ? 'c' : 'l', v);
        }
        std::vector<double> entry;
        for (auto& [kind, v] : items)
            for (size_t i = 0; i < v.size(); ++i)
                entry.push_back(i % 2 == 0 ? v[i] - headX : v[i] - top);
        entries.push_back(entry);
    }
    return entries;
}

} // namespace

// A system reduced to half its size draws its notes at half their size: in its own units (the display list records
// them before the reduction) a chord with a second, a ledger-line note and a dotted note stand exactly as at full
// size, so on the page everything is half as far apart.
TEST_F(PageLayoutTest, AReducedSystemDrawsItsNotesAtTheReducedSize) {
    std::vector<std::vector<double>> full;
    for (int16_t percent : {100, 50}) {
        SCOPED_TRACE(percent);
        TearDown();
        SetUp();
        ScoreBuilder b;
        b.Measures(1, 5).Staff(1).Layer(
            1, 1, 0, {Note(QUARTER, {6 * 16, 7 * 16}), Note(QUARTER, {12 * 16}), Note(HALF + QUARTER, {4 * 16})});
        RespaceDocument();
        StaffSystemSpec system;
        system.InitFromDefaults(1, 1, 0, GetCurrentPageFormat());
        system.ssysPercent = percent;
        ASSERT_TRUE(system.Save(1));
        BeginBitmap(96);
        const std::string dump = DrawAndDump(1);
        const std::vector<std::vector<double>> geometry = EntryGeometry(dump);
        ASSERT_EQ(geometry.size(), 3u) << dump;
        if (percent == 100) {
            full = geometry;
            continue;
        }
        for (size_t e = 0; e < geometry.size(); ++e) {
            ASSERT_EQ(geometry[e].size(), full[e].size()) << "entry " << e;
            for (size_t i = 0; i < geometry[e].size(); ++i)
                EXPECT_NEAR(geometry[e][i], full[e][i], 0.01) << "entry " << e << " value " << i;
        }
    }
}
