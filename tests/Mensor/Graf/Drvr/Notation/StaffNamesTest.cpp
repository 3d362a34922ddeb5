#include "PageLayoutFixture.h"

#include "Mensor/File/Fonts/DefaultFontRecords.h"
#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Staves/MultiStaffInstGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Notation/StaffNameDraw.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Nutx/TextInserts.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Util/Uuid.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kFluteUuid = "5b4dd3b6-3a3f-4f4e-9a30-0d1a4b7e6e01";
const char* const kOboeUuid = "5b4dd3b6-3a3f-4f4e-9a30-0d1a4b7e6e02";

// A staff of the instrument named "Flute" (or "Oboe"), numbered in the style when style >= 0.
void Instrument(int16_t staff, const char* uuid, const char16_t* name, int style) {
    StaffSpec spec;
    spec.LoadRecord(staff);
    ASSERT_TRUE(spec.SetInstrumentUuid(uuid));
    spec.fullName = PageLayoutTest::SaveTextBlockFor(name);
    spec.autoNum = style < 0 ? 0 : static_cast<int16_t>(AutoNumberStyle::On | style);
    ASSERT_TRUE(spec.Save(staff));
}

std::string Utf8(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

} // namespace

TEST_F(PageLayoutTest, StavesOfOneInstrumentAreNumberedInTheirStyle) {
    struct Case {
        const char* name;
        int style;
        int flutes; // flute staves 1..n, then an oboe
        std::vector<std::string> expected;
    } cases[] = {
        {"decimal", AutoNumberStyle::Decimal, 2, {"Flute 1", "Flute 2", "Oboe"}},
        {"alone", AutoNumberStyle::Decimal, 1, {"Flute", "Oboe"}},
        {"roman", AutoNumberStyle::Roman, 3, {"Flute I", "Flute II", "Flute III", "Oboe"}},
        {"ordinal", AutoNumberStyle::Ordinal, 2, {"1st Flute", "2nd Flute", "Oboe"}},
        {"letter", AutoNumberStyle::Letter, 2, {"Flute A", "Flute B", "Oboe"}},
        {"period", AutoNumberStyle::DecimalPeriod, 2, {"1. Flute", "2. Flute", "Oboe"}},
        {"thirteen", AutoNumberStyle::Ordinal, 13, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ScoreBuilder builder;
        builder.Measures(1);
        for (int16_t s = 1; s <= c.flutes + 1; ++s)
            builder.Staff(s);
        for (int16_t s = 1; s <= c.flutes; ++s)
            Instrument(s, kFluteUuid, u"Flute", c.style);
        Instrument(static_cast<int16_t>(c.flutes + 1), kOboeUuid, u"Oboe", c.style);
        std::vector<std::string> names;
        for (int16_t s = 1; s <= c.flutes + 1; ++s)
            names.push_back(Utf8(GetStaffNameText(s, false)));
        if (c.expected.empty()) {
            EXPECT_EQ(names[10], "11th Flute");
            EXPECT_EQ(names[11], "12th Flute");
            EXPECT_EQ(names[12], "13th Flute");
        } else {
            EXPECT_EQ(names, c.expected);
        }
    }
}

TEST_F(PageLayoutTest, AMultiStaffInstrumentCountsOnceForItsOwnStaves) {
    ScoreBuilder builder;
    builder.Measures(1);
    for (int16_t s = 1; s <= 5; ++s) {
        builder.Staff(s);
        Instrument(s, kFluteUuid, u"Harp", AutoNumberStyle::Decimal);
    }
    // Staves 1-2 and 3-4 are two harps of two staves each; staff 5 a harp of one staff.
    for (int16_t first : {1, 3}) {
        MultiStaffInstGroup harp;
        harp.AddStaff(first);
        harp.AddStaff(static_cast<int16_t>(first + 1));
        harp.Save(GetFreeMultiStaffInstGroupNumber());
    }
    const int expected[] = {1, 1, 2, 2, 5}; // a staff of no multi-staff instrument counts every staff
    for (int16_t s = 1; s <= 5; ++s)
        EXPECT_EQ(CountAutoNumber(StaffSpec(s), s), expected[s - 1]) << s;
    // Names of a multi-staff instrument are not numbered by the name itself.
    EXPECT_EQ(Utf8(GetStaffNameText(2, false)), "Harp");
    EXPECT_EQ(Utf8(GetStaffNameText(5, false)), "Harp 5");
}

TEST_F(PageLayoutTest, NamesShowWhereTheirSwitchesSay) {
    ScoreBuilder().Measures(1).Staff(1).Staff(2);
    NameStaff(1, u"Violin");
    StaffSpec hiddenInScore(2);
    hiddenInScore.fullName = SaveTextBlockFor(u"Viola");
    hiddenInScore.instflag |= StaffInstFlag::NamesHidden;
    ASSERT_TRUE(hiddenInScore.Save(2));
    NamePos hidden;
    hidden.SetDefaults(OtherTag::StaffFullNamePos);
    hidden.SetHidden(true);
    ASSERT_TRUE(hidden.SaveStaffFull(1));

    struct WindowView : ApplicationServices {
        int32_t mode = 0;
        int32_t GetCurrentViewMode() override { return mode; }
    } window;
    RegisterSubsystem<ApplicationServices>(&window);
    // The pass's view mode, or the window's when no pass set one (-1).
    struct Case {
        const char* name;
        int16_t output;
        int16_t viewMode;
        int32_t windowMode;
        bool showDefault;
        size_t names;
        bool hidden;
    } cases[] = {
        {"screen", OutputType::Screen, 0, 3, true, 1, true},
        {"printer", OutputType::Printer, 0, 0, true, 0, false},
        {"third view", OutputType::Screen, 3, 0, true, 0, false},
        {"third view of the window", OutputType::Screen, -1, 3, true, 0, false},
        {"scroll view of the window", OutputType::Screen, -1, 1, true, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.mode = c.windowMode;
        BeginBitmap(72);
        GetGState().SetOutputType(c.output);
        IMTReportTable& table = GetCurrentReportTable();
        table.DrawPage(1, 0, nullptr, true, 0, nullptr, true);
        ASSERT_FALSE(table.systems.empty());
        table.staffNames.clear();
        table.viewModeOverride = c.viewMode;
        StaffSystemInfo& system = table.systems.front();
        system.DrawStaffName(1, system.leftX, system.StaffTop(0), false, kNewMarker);
        system.DrawStaffName(2, system.leftX, system.StaffTop(1), false, kNewMarker);
        ASSERT_EQ(table.staffNames.size(), c.names);
        if (c.names) {
            EXPECT_EQ(table.staffNames[0].hidden, c.hidden);
        }
        table.viewModeOverride = -1;
        GetGState().EndDrawing();
    }
}

TEST_F(PageLayoutTest, AStaffWithoutANameShowsItsDefaultNameOnlyOnTheScreen) {
    ScoreBuilder().Measures(1).Staff(4);
    struct Case {
        int16_t output;
        bool option;
        bool shown;
    } cases[] = {
        {OutputType::Screen, true, true},
        {OutputType::Screen, false, false},
        {OutputType::Printer, true, false},
    };
    BeginBitmap(72);
    StaffSpec spec(4);
    for (const Case& c : cases) {
        GetGState().SetOutputType(c.output);
        SetShowDefaultStaffNames(c.option);
        ALIGNED_TEXT_BLOCK block;
        bool hidden = true, expanded = false;
        EXPECT_EQ(LayOutStaffNameFor(block, 4, 1000, 2000, false, spec, hidden, expanded, c.option, nullptr, true),
                  c.shown);
        EXPECT_FALSE(hidden);
        EXPECT_TRUE(expanded);
        if (c.shown) {
            EXPECT_EQ(Utf8(GetShownText(block)), "Staff 4");
            // Right-aligned three staff spaces left of the anchor.
            EXPECT_EQ(block.originX + block.bounds.right, 1000 - 72);
        }
    }
}

// A page shows on the screen as it prints; only the scroll view labels an unnamed staff with its default name.
TEST_F(PageLayoutTest, ADefaultNameLabelsTheScrollViewOnly) {
    ScoreBuilder().Measures(1).Staff(1);
    RespaceDocument();
    SetShowDefaultStaffNames(true);
    BeginBitmap(72);
    IMTReportTable& table = GetCurrentReportTable();
    table.DrawPage(1, 0, nullptr, true, 0, nullptr, true);
    ASSERT_FALSE(table.systems.empty());
    EXPECT_TRUE(table.staffNames.empty()) << "the page";
    table.DrawScrollView(1, nullptr, true, 0, 100);
    ASSERT_EQ(table.staffNames.size(), 1u) << "the scroll view";
    EXPECT_EQ(table.staffNames[0].staff, 1);
    GetGState().EndDrawing();
}

// The beat staff and the third view's special staff are not numbered like the others.
TEST_F(PageLayoutTest, TheBeatAndSpecialStavesHaveDefaultNamesOfTheirOwn) {
    ScoreBuilder().Measures(1).Staff(1);
    StaffSpec special;
    special.SetSpecial(1);
    ASSERT_TRUE(special.Save(32000));
    EXPECT_EQ(GetDefaultStaffName(1, false), u"Staff 1");
    EXPECT_EQ(GetDefaultStaffName(1, true), u"St. 1");
    EXPECT_EQ(GetDefaultStaffName(kBeatStaff, false), u"Beat Staff");
    EXPECT_EQ(GetDefaultStaffName(32000, false), u"Special Staff");
}

TEST_F(PageLayoutTest, StaffNameInsertsShowTheNamesOfTheStaves) {
    ScoreBuilder().Measures(1).Staff(1).Staff(2);
    Instrument(1, kFluteUuid, u"Flute", AutoNumberStyle::Decimal);
    Instrument(2, kFluteUuid, u"Flute", AutoNumberStyle::Decimal);
    // A name that names itself ends with the insert's fallback instead of running forever.
    StaffSpec self(2);
    self.abbrvName = SaveTextBlockFor(u"Fl. ^staffname(2)");
    ASSERT_TRUE(self.Save(2));
    FORMATTED_TEXT_BLOCK block;
    block.SetFromCaretText(u"Part: ^staffname(2)", {1, 12, 0}, TextColor{}, 0, true);
    EXPECT_EQ(Utf8(GetShownText(block)), "Part: Flute 2");
    std::u16string selfName;
    ASSERT_TRUE(GetTextInsertSources().StaffName(2, true, selfName));
    EXPECT_EQ(Utf8(selfName), "Fl. E 2");
}

// The first system shows full names, later ones the abbreviated names at their own position; a staff without the name
// shows none on the page, as it prints; none runs off the page's left edge.
TEST_F(PageLayoutTest, LaterSystemsShowAbbreviatedNamesWithinThePage) {
    ScoreBuilder b;
    b.Measures(4).Staff(1).Staff(2).Staff(3);
    MSPEC start(3);
    start.meflag |= MeasureFlag::NewSystem;
    ASSERT_TRUE(start.Save());
    NameStaff(1, u"Flute", u"Fl.");
    NameStaff(2, u"Oboe");
    NamePos own;
    own.Set(-40, -10, true, 1, 1, false);
    ASSERT_TRUE(own.SaveStaffAbbreviated(1));
    RespaceDocument();

    BeginBitmap(72);
    SetShowDefaultStaffNames(true);
    const std::string dump = DrawAndDump(1);
    std::string names;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);)
        if (line.find("MARKER_SYSTEM") != std::string::npos || line.find("DRAWUSTRING") != std::string::npos)
            names += line.substr(line.find("DLDATA")) + "\n";
    ExpectMatchesFile(names, "Mensor/Graf/Drvr/Notation/expected/StaffNamesOfLaterSystems.txt");
    const IMTReportTable& table = GetCurrentReportTable();
    ASSERT_EQ(table.staffNames.size(), 3u);
    for (const StaffNameReport& report : table.staffNames)
        EXPECT_GE(report.bounds.left, 0) << "system " << report.system << " staff " << report.staff;
}

// Every system leaves its staves' and groups' names the room they need: none starts left of the page's left
// margin, and each ends before its staff begins, in the first system with its full names and in the later ones with
// their abbreviated names, which the page format gives no indent of their own. The group's names, longer than the
// staves', stand at the document's default position.
TEST_F(PageLayoutTest, EverySystemLeavesItsNamesRoomInsideThePage) {
    ScoreBuilder b;
    b.Measures(6).Staff(1).Staff(2);
    for (int16_t m : {3, 5}) {
        MSPEC start(m);
        start.meflag |= MeasureFlag::NewSystem;
        ASSERT_TRUE(start.Save());
    }
    NameStaff(1, u"First Violin", u"Vln. I");
    NameStaff(2, u"Violoncello", u"Vc.");
    GroupSpec strings;
    strings.startInst = 1, strings.endInst = 2;
    strings.bracket = {BracketKind::Beaked, kDefaultBracketPos};
    strings.fullNameID = SaveTextBlockFor(u"The String Section");
    strings.abrvNameID = SaveTextBlockFor(u"The Strings");
    ASSERT_TRUE(strings.Save(1, kScoreIUList));
    RespaceDocument();
    BeginBitmap(72, OutputType::Printer);
    DrawAndDump(1);
    const IMTReportTable& table = GetCurrentReportTable();
    const PageSpec page(1);
    ASSERT_EQ(table.systems.size(), 3u);
    ASSERT_EQ(table.staffNames.size(), 6u);
    ASSERT_EQ(table.groupNames.size(), 3u);
    auto expectInside = [&](const RECT& bounds, int16_t number) {
        const StaffSystemInfo* system = nullptr;
        for (const StaffSystemInfo& s : table.systems)
            if (s.system == number)
                system = &s;
        ASSERT_NE(system, nullptr);
        EXPECT_GE(bounds.left, page.margLeft * 64);
        EXPECT_LE(bounds.right, system->leftX * 64);
    };
    for (const StaffNameReport& name : table.staffNames) {
        SCOPED_TRACE(testing::Message() << "system " << name.system << " staff " << name.staff);
        expectInside(name.bounds, name.system);
    }
    for (const GroupNameReport& name : table.groupNames) {
        SCOPED_TRACE(testing::Message() << "group name of system " << name.system);
        expectInside(name.bounds, name.system);
    }
}

// A bracketed group's name stands left of the staff names at its height, a staff space clear of them (to the unit
// its drawn letters may differ from their laid-out box): a group of three strings named beside its middle staff and a
// group of one horn named beside that staff.
TEST_F(PageLayoutTest, AGroupsNameStandsClearOfTheStaffNamesBesideIt) {
    ScoreBuilder b;
    b.Measures(2).Staff(1).Staff(2).Staff(3).Staff(4);
    NameStaff(1, u"Violin I");
    NameStaff(2, u"Violin II");
    NameStaff(3, u"Viola");
    NameStaff(4, u"Horn");
    GroupSpec strings;
    strings.startInst = 1, strings.endInst = 3;
    strings.bracket = {BracketKind::Beaked, kDefaultBracketPos};
    strings.fullNameID = SaveTextBlockFor(u"Strings");
    ASSERT_TRUE(strings.Save(1, kScoreIUList));
    GroupSpec horns;
    horns.startInst = horns.endInst = 4;
    horns.bracket = {BracketKind::Beaked, kDefaultBracketPos};
    horns.fullNameID = SaveTextBlockFor(u"Horns in F");
    ASSERT_TRUE(horns.Save(2, kScoreIUList));
    RespaceDocument();
    BeginBitmap(72, OutputType::Printer);
    DrawAndDump(1);
    const IMTReportTable& table = GetCurrentReportTable();
    ASSERT_EQ(table.groupNames.size(), 2u);
    constexpr int32_t kStaffSpace = 24 * 64, kUnit = 64;
    std::vector<int16_t> besideStaves;
    for (const GroupNameReport& group : table.groupNames)
        for (const StaffNameReport& name : table.staffNames) {
            if (std::max(group.bounds.bottom, name.bounds.bottom) >= std::min(group.bounds.top, name.bounds.top))
                continue;
            SCOPED_TRACE(testing::Message() << "group " << group.group << " staff " << name.staff);
            besideStaves.push_back(name.staff);
            EXPECT_LE(group.bounds.right + kStaffSpace - kUnit, name.bounds.left);
            EXPECT_GE(group.bounds.left, PageSpec(1).margLeft * 64) << "the system leaves the name its room";
        }
    EXPECT_EQ(besideStaves, (std::vector<int16_t>{2, 4})) << "each name beside its middle staff's name";
}

// Default names take the document's default fonts of full and abbreviated staff names; a table that start-up has
// not filled gives those kinds no size, and the names take the font start-up gives them.
TEST_F(PageLayoutTest, DefaultNamesTakeTheDocumentsStaffNameFonts) {
    constexpr int kFullNameKind = 31, kAbbrvNameKind = 32;
    const MENSORFONT fullFont{2, 14, FontEffect::Bold}, abbrvFont{3, 9, 0}, none{0, 0, 0};
    struct Case {
        const char* name;
        MENSORFONT full, abbreviated;
        bool abbreviatedName;
        MENSORFONT expected;
    } cases[] = {
        {"full name", fullFont, abbrvFont, false, fullFont},
        {"abbreviated name", fullFont, abbrvFont, true, abbrvFont},
        {"full name, no table entry", none, abbrvFont, false, StartUpTextFont()},
        {"abbreviated name, no table entry", fullFont, none, true, StartUpTextFont()},
    };
    ScoreBuilder().Measures(1).Staff(4);
    BeginBitmap(72);
    GetGState().SetOutputType(OutputType::Screen);
    const StaffSpec spec(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(StoreDefaultFont(kFullNameKind, c.full));
        ASSERT_TRUE(StoreDefaultFont(kAbbrvNameKind, c.abbreviated));
        EXPECT_EQ(GetDefaultStaffNameFont(c.abbreviatedName), c.expected);
        ALIGNED_TEXT_BLOCK block;
        bool hidden = false, expanded = false;
        ASSERT_TRUE(
            LayOutStaffNameFor(block, 4, 1000, 2000, c.abbreviatedName, spec, hidden, expanded, true, nullptr, true));
        TextStyle style;
        ASSERT_TRUE(block.GetStyleAt(0, &style));
        EXPECT_EQ(style.font, c.expected);
    }
}

// Names are drawn in the display colour of staff names, lightened when hidden; the drawing colour is put back.
TEST_F(PageLayoutTest, StaffNamesTakeTheirDisplayColour) {
    constexpr int32_t kNameColorCategory = 16;
    constexpr COLORREF kNameColor = RGBColor(200, 0, 0);
    ScoreBuilder().Measures(1).Staff(1);
    NameStaff(1, u"Violin");
    SetColorDisplay(true);
    SetDisplayColorEntry(kNameColorCategory, kNameColor);
    BeginBitmap(72);
    IMTReportTable& table = GetCurrentReportTable();
    table.DrawPage(1, 0, nullptr, true, 0, nullptr, true);
    ASSERT_FALSE(table.systems.empty());
    StaffSystemInfo& system = table.systems.front();
    for (const bool hide : {false, true}) {
        SCOPED_TRACE(hide ? "hidden" : "shown");
        NamePos position;
        position.SetDefaults(OtherTag::StaffFullNamePos);
        position.SetHidden(hide);
        ASSERT_TRUE(position.SaveStaffFull(1));
        system.staffSpecs.Build(system.spec.GetIUListId(), MeasPoint{1, 0});
        const COLORREF before = GetDrawColor();
        DISPLIST list;
        list.BeginRecording(100);
        ASSERT_TRUE(system.DrawStaffName(1, system.leftX, system.StaffTop(0), false, kNewMarker));
        list.EndRecording();
        const COLORREF drawn = hide ? LightenColor(kNameColor, GetHiddenTextShade()) : kNameColor;
        char expected[96];
        std::snprintf(expected, sizeof expected, "DLDATA_COLOR: A = 1.00, R = %.2f, G = %.2f, B = %.2f",
                      RedOf(drawn) / 255.0, GreenOf(drawn) / 255.0, BlueOf(drawn) / 255.0);
        EXPECT_NE(list.Dump("name").find(expected), std::string::npos) << list.Dump("name");
        EXPECT_EQ(GetDrawColor(), before);
    }
    SetColorDisplay(false);
}
