#include "PageLayoutFixture.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Measures/RepeatRecords.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Util/Rounding.h"

#include <sstream>
#include <vector>

namespace {

std::vector<EntrySpec> Quarters(int count) {
    std::vector<EntrySpec> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back(Note(QUARTER, {static_cast<int16_t>((i % 8) * 16)}));
    return entries;
}

// Split positions of a measure, six to an incident.
void SaveSplitPositions(int16_t measure, const std::vector<int16_t>& positions) {
    for (size_t at = 0, incident = 0; at < positions.size(); at += 6, ++incident) {
        int16_t words[6] = {};
        for (size_t k = 0; k < 6 && at + k < positions.size(); ++k)
            words[k] = positions[at + k];
        ASSERT_TRUE(SaveOtherInci(OtherTag::SplitPoints, static_cast<uint16_t>(measure), static_cast<int16_t>(incident),
                                  words));
    }
}

void MaySplit(int16_t measure) {
    MSPEC spec(measure);
    spec.auxflag |= MeasureAuxFlag::Splittable;
    ASSERT_TRUE(spec.Save());
}

// What a laid-out system holds: its measures and its split record, widths in units of the test's measure unit.
struct SystemSplit {
    int16_t mestart, mend;
    int16_t preMeas, preWidth;
    int16_t postMeas, postStart, postWidth;
    bool operator==(const SystemSplit&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SystemSplit& s) {
    return out << "{" << s.mestart << "-" << s.mend << " pre " << s.preMeas << ":" << s.preWidth << " post "
               << s.postMeas << ":" << s.postStart << "+" << s.postWidth << "}";
}

} // namespace

class SplitMeasureTest : public PageLayoutTest {
protected:
    // Each line of the dump inside a staff-measure of measure 2, with the number of the system it lies in.
    template <class Visit> static void ForEachLineOfMeasure2(const std::string& dump, Visit visit) {
        int system = 0;
        bool inSplit = false;
        std::istringstream lines(dump);
        for (std::string line; std::getline(lines, line);) {
            if (line.find("MARKER_SYSTEM") != std::string::npos ||
                line.find("MARKER_MEAS: meas") != std::string::npos) {
                system += line.find("MARKER_SYSTEM") != std::string::npos;
                inSplit = false;
            }
            if (line.find("MARKER_INST_MEAS: meas = ") != std::string::npos)
                inSplit = line.find("meas = 2,") != std::string::npos;
            if (inSplit)
                visit(system, line);
        }
    }
    // A wide first measure and two measures of twelve quarters; the first system ends inside measure 2, after its
    // seventh quarter (it may split halfway between any two quarters, as the spacing places them).
    static void TwelveQuartersSplitInTwo() {
        ScoreBuilder builder;
        builder.Measures(3).Staff(1);
        builder.Layer(1, 1, 0, Quarters(4));
        for (int16_t m = 2; m <= 3; ++m) {
            MSPEC spec(m);
            TimeSig twelve;
            twelve.beats = 12;
            spec.SetTimeSig(twelve);
            spec.SetDisplayTimeSig(twelve);
            ASSERT_TRUE(spec.Save());
            builder.Layer(1, m, 0, Quarters(12));
        }
        RespaceDocument();
        MSPEC first(1);
        first.measpace = static_cast<int16_t>(first.measpace * 3);
        ASSERT_TRUE(first.Save());
        MSPEC split(2);
        const int32_t front = GetMeasureFrontSpace(split), music = split.measpace - front - GetMeasureBackSpace(split);
        std::vector<int16_t> positions;
        for (int k = 1; k < 12; ++k)
            positions.push_back(static_cast<int16_t>(front + music * (2 * k - 1) / 24));
        MaySplit(2);
        SaveSplitPositions(2, positions);
    }
    // Lays out every page without drawing; the systems as the records keep them, widths divided by unit.
    static std::vector<SystemSplit> LayOutAll(int32_t unit, int32_t layoutMode) {
        for (int16_t page = 1; GetCurrentReportTable().DrawPage(page, 0, nullptr, false, layoutMode, nullptr, false);
             ++page)
            if (page > 20)
                break;
        std::vector<SystemSplit> systems;
        for (int16_t n = 1; StaffSystemSpec::Exists(n); ++n) {
            const StaffSystemSpec spec(n);
            FrozenSplit split;
            split.Load(n);
            EXPECT_EQ((spec.staveflag & SystemFlagMore::Split) != 0,
                      split.preSplitMeas != 0 || split.postSplitMeas != 0)
                << "system " << n << " flags its split";
            auto units = [unit](int16_t width) { return static_cast<int16_t>(width / unit); };
            systems.push_back({spec.mestart, spec.mend, split.preSplitMeas, units(split.preSplitWidth),
                               split.postSplitMeas, units(split.postSplitStart), units(split.postSplitWidth)});
        }
        return systems;
    }
    // An eighth of the room the first system leaves for music, from a layout of the score as built; the layout's
    // records are then removed so that the real one starts afresh.
    static int32_t MeasureUnit() {
        GetCurrentReportTable().DrawPage(1, 0, nullptr, false, 0, nullptr, false);
        if (GetCurrentReportTable().systems.empty())
            return 0;
        StaffSystemInfo& first = GetCurrentReportTable().systems[0];
        const int32_t room = first.rightX - first.leftX - first.GetStartWidths(1).Sum();
        for (int16_t n = 1; StaffSystemSpec::Exists(n); ++n) {
            DeleteOtherRecords(OtherTag::StaffSystemSpec, static_cast<uint16_t>(n));
            FrozenSplit::Delete(n);
        }
        for (int16_t p = 1; PageSpec::Exists(p); ++p)
            DeleteOtherRecords(OtherTag::PageSpec, static_cast<uint16_t>(p));
        return room / 8;
    }
};

TEST_F(SplitMeasureTest, AMeasureThatMaySplitGoesOnInTheNextSystemsFromWhereTheLastEnded) {
    // Widths and split positions in units of an eighth of a system's room for music.
    struct Case {
        const char* name;
        std::vector<int16_t> widths;    // of measures 1, 2, ...
        int16_t splittable;             // the measure that may be split (0: none)
        std::vector<int16_t> positions; // its split positions
        int16_t frozenAt, frozenEnd;    // a frozen system from measure frozenAt to frozenEnd (0: none)
        std::vector<SystemSplit> systems;
    } cases[] = {
        {"split at the last position that fits, then twice more",
         {4, 12, 4},
         2,
         {2, 3, 5, 8, 10},
         0,
         0,
         {{1, 2, 2, 3, 0, 0, 0}, {2, 2, 0, 0, 2, 3, 7}, {2, 4, 0, 0, 2, 10, 2}}},
        {"positions in stored order: the walk stops at the first past the room",
         {4, 8, 4},
         2,
         {2, 6, 3},
         0,
         0,
         {{1, 2, 2, 2, 0, 0, 0}, {2, 3, 0, 0, 2, 2, 6}, {3, 4, 0, 0, 0, 0, 0}}},
        {"no position within the room: the system ends before the measure",
         {4, 12, 4},
         2,
         {6},
         0,
         0,
         {{1, 2, 0, 0, 0, 0, 0}, {2, 2, 2, 6, 0, 0, 0}, {2, 3, 0, 0, 2, 6, 6}, {3, 4, 0, 0, 0, 0, 0}}},
        {"a measure that may not be split starts the next system whole",
         {4, 12, 4},
         0,
         {},
         0,
         0,
         {{1, 2, 0, 0, 0, 0, 0}, {2, 3, 0, 0, 0, 0, 0}, {3, 4, 0, 0, 0, 0, 0}}},
        {"a first measure wider than the system is split at its first position past the room",
         {20, 4},
         1,
         {9, 15},
         0,
         0,
         {{1, 1, 1, 9, 0, 0, 0}, {1, 1, 0, 0, 1, 9, 6}, {1, 2, 0, 0, 1, 15, 5}, {2, 3, 0, 0, 0, 0, 0}}},
        {"a frozen system takes the part its split record keeps",
         {2, 12, 4},
         2,
         {5},
         1,
         2,
         {{1, 2, 2, 5, 0, 0, 0}, {2, 3, 0, 0, 2, 5, 7}, {3, 4, 0, 0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ScoreBuilder builder;
        builder.Measures(static_cast<int16_t>(c.widths.size())).Staff(1);
        const int32_t unit = MeasureUnit();
        ASSERT_GT(unit, 100) << "a unit leaves room for rounding and the time signature";
        for (size_t k = 0; k < c.widths.size(); ++k) {
            MSPEC spec(static_cast<int16_t>(k + 1));
            spec.measpace = static_cast<int16_t>(c.widths[k] * unit);
            ASSERT_TRUE(spec.Save());
        }
        if (c.splittable) {
            MaySplit(c.splittable);
            std::vector<int16_t> positions;
            for (int16_t p : c.positions)
                positions.push_back(static_cast<int16_t>(p * unit));
            SaveSplitPositions(c.splittable, positions);
        }
        if (c.frozenAt) {
            const int16_t frozen[6] = {c.frozenEnd};
            ASSERT_TRUE(SaveOtherInci(OtherTag::FrozenMeasures, static_cast<uint16_t>(c.frozenAt), 0, frozen));
        }
        EXPECT_EQ(LayOutAll(unit, 0), c.systems);
        // Re-fitting the stored systems keeps their measures and their splits.
        EXPECT_EQ(LayOutAll(unit, 2), c.systems) << "re-fitted";
    }
}

// A long measure of twelve quarters after a wide first measure: the first system ends inside it at a split
// position between two notes, the second system goes on with the rest of it, without a time signature, and then
// with the third measure.
TEST_F(SplitMeasureTest, AMeasureSplitAcrossTwoSystemsIsDrawnInTwoParts) {
    TwelveQuartersSplitInTwo();
    const MSPEC split(2);

    BeginBitmap(96);
    const std::string dump = DrawAndDump(1);
    ExpectMatchesFile(dump, "Mensor/Graf/Drvr/Notation/expected/SplitMeasure.txt");
    // Kept in the test folder to be looked at.
    dc->WritePng("layout-SplitMeasure.png");

    const auto& systems = GetCurrentReportTable().systems;
    ASSERT_EQ(systems.size(), 2u);
    const StaffSystemInfo &one = systems[0], &two = systems[1];
    ASSERT_EQ(one.measures.size(), 2u);
    const MeasureReport& pre = one.measures[1];
    EXPECT_EQ(pre.measure, 2);
    EXPECT_EQ(pre.flags & (MeasureReportFlag::PreSplit | MeasureReportFlag::Drawn),
              MeasureReportFlag::PreSplit | MeasureReportFlag::Drawn);
    EXPECT_NEAR(pre.x + pre.width, one.rightX, 2) << "the first part fills the system";
    EXPECT_EQ(one.lastMeasure, 2);
    ASSERT_GE(two.measures.size(), 2u);
    const MeasureReport& post = two.measures[0];
    EXPECT_EQ(post.measure, 2);
    EXPECT_EQ(post.flags & (MeasureReportFlag::ContinuesSplit | MeasureReportFlag::FirstOfSystem),
              MeasureReportFlag::ContinuesSplit | MeasureReportFlag::FirstOfSystem);
    EXPECT_EQ(two.split.postSplitStart, one.split.preSplitWidth);
    EXPECT_EQ(two.split.postSplitStart + two.split.postSplitWidth, split.measpace);
    EXPECT_EQ(two.measures[1].measure, 3);
    // Each part is clipped to its place, and measure 2's marker appears only in the second system.
    EXPECT_NE(dump.find("CLIP"), std::string::npos);
    const std::string marker = "DLDATA_MARKER_MEAS: meas = 2\n";
    const size_t second = dump.find("DLDATA_MARKER_SYSTEM", dump.find("DLDATA_MARKER_SYSTEM") + 1);
    EXPECT_GT(dump.find(marker), second);
    EXPECT_EQ(dump.find(marker, dump.find(marker) + 1), std::string::npos);
    // Each part draws only the entries of its range: every quarter of the measure once over the two systems.
    int entries = 0;
    bool inSplit = false;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("MARKER_INST_MEAS: meas = ") != std::string::npos)
            inSplit = line.find("meas = 2,") != std::string::npos;
        entries += inSplit && line.find("\tENTRY") != std::string::npos;
    }
    EXPECT_EQ(entries, 12);
}

// An empty measure split across two systems gets its rest once: in the part that reaches the measure's end.
TEST_F(SplitMeasureTest, AnEmptySplitMeasureShowsItsRestOnlyInItsLastPart) {
    ScoreBuilder builder;
    builder.Measures(3).Staff(1);
    builder.Layer(1, 1, 0, Quarters(4));
    builder.Layer(1, 3, 0, Quarters(4));
    RespaceDocument();
    const int32_t unit = MeasureUnit();
    ASSERT_GT(unit, 0);
    for (int16_t m = 1; m <= 2; ++m) {
        MSPEC spec(m);
        spec.measpace = static_cast<int16_t>(unit * (m == 1 ? 4 : 8));
        ASSERT_TRUE(spec.Save());
    }
    MaySplit(2);
    SaveSplitPositions(
        2, {static_cast<int16_t>(unit * 2), static_cast<int16_t>(unit * 3), static_cast<int16_t>(unit * 5)});
    BeginBitmap(72);
    const std::string dump = DrawAndDump(1);
    const auto& systems = GetCurrentReportTable().systems;
    ASSERT_GE(systems.size(), 2u);
    ASSERT_NE(systems[0].split.preSplitMeas, 0) << "the first system ends inside measure 2";
    // The glyphs drawn in the staff-measures of measure 2, and in which system.
    std::vector<int> glyphSystems;
    ForEachLineOfMeasure2(dump, [&](int system, const std::string& line) {
        if (line.find("DRAWCHAR") != std::string::npos)
            glyphSystems.push_back(system);
    });
    EXPECT_EQ(glyphSystems, std::vector<int>{2}) << dump;
}

// The bracket of a backward repeat hangs from the repeat barline at the measure's end: of a split measure only the
// second system, which holds that end, draws it.
TEST_F(SplitMeasureTest, ABackwardRepeatsBracketIsDrawnByThePartThatEndsTheMeasure) {
    TwelveQuartersSplitInTwo();
    RepeatBack back;
    back.line1() = 48;
    ASSERT_TRUE(back.Save(2));
    MSPEC spec(2);
    spec.meflag |= MeasureFlag::BackwardRepeat | MeasureRepeatFlag::Ending;
    ASSERT_TRUE(spec.Save());
    BeginBitmap(72);
    const std::string dump = DrawAndDump(1);
    ASSERT_EQ(GetCurrentReportTable().systems.size(), 2u);
    ASSERT_EQ(CountOccurrences(dump, "OBJECT:\tREPEAT_BRACKET"), 1);
    const size_t secondSystem = dump.find("MARKER_SYSTEM", dump.find("MARKER_SYSTEM") + 1);
    ASSERT_NE(secondSystem, std::string::npos);
    EXPECT_GT(dump.find("OBJECT:\tREPEAT_BRACKET"), secondSystem);
}

// Measure texts and clefs of a split measure are drawn by the part that shows their place: a text and a clef
// change of the last quarters, a text at the measure's very end and the courtesy clef of the next measure at its
// end, only by the second system.
TEST_F(SplitMeasureTest, EachPartOfASplitMeasureDrawsTheTextsAndClefsThatStandInIt) {
    TwelveQuartersSplitInTwo();
    constexpr int16_t kLateQuarter = 9, kEnd = 12;
    const struct {
        const char16_t* text;
        int16_t quarter;
    } texts[] = {{u"early", 1}, {u"late", kLateQuarter}, {u"end", kEnd}};
    for (const auto& t : texts) {
        MeasTextAssign text;
        text.block = SaveTextBlockFor(t.text);
        text.position = static_cast<int16_t>(t.quarter * QUARTER);
        AttachMeasureText(1, 2, text);
    }
    SetClefChanges(1, 2, {{kTrebleClef, 0}, {kAltoClef, static_cast<int16_t>(kLateQuarter * QUARTER)}});
    SetClef(1, 3, kBassClef);

    BeginBitmap(72);
    const std::string dump = DrawAndDump(1);
    ExpectMatchesFile(dump, "Mensor/Graf/Drvr/Notation/expected/SplitMeasureItems.txt");
    ASSERT_EQ(GetCurrentReportTable().systems.size(), 2u);
    ASSERT_EQ(GetCurrentReportTable().systems[0].split.preSplitMeas, 2);

    // Per system: the clefs and texts drawn in measure 2's staff-measure.
    std::vector<int> clefs(3);
    std::vector<std::string> drawn[3];
    ForEachLineOfMeasure2(dump, [&](int system, const std::string& line) {
        ASSERT_LE(system, 2);
        clefs[static_cast<size_t>(system)] += line.find("\tCLEF") != std::string::npos;
        const std::string text = "DRAWUSTRING: '";
        const size_t quote = line.find(text);
        if (quote != std::string::npos) {
            const size_t from = quote + text.size();
            drawn[system].push_back(line.substr(from, line.find('\'', from) - from));
        }
    });
    EXPECT_EQ(drawn[1], std::vector<std::string>{"early"});
    EXPECT_EQ(drawn[2], (std::vector<std::string>{"late", "end"}));
    EXPECT_EQ(clefs[1], 0) << "neither the late change nor the courtesy clef";
    EXPECT_EQ(clefs[2], 2) << "the late change and the courtesy clef";
    // Every text reported once, each by the system that shows it.
    EXPECT_EQ(GetCurrentReportTable().measureTexts.size(), 3u);
}
