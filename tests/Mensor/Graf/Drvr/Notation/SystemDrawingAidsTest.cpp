/*
 * Draws small scores into a bitmap and checks the aids that surround the music: handles of the
 * layout tool, layout icons, staff distances, one-line staves, the record of systems on each page,
 * and aligned strings. Most tests build a score, save breaks or other specs, call RespaceDocument
 * to form the systems, and then open a bitmap before drawing. What was drawn is read back from the
 * text dump, the report table of the last page or the handle list. The tool, icon and distance
 * switches, the handle list and the registered services are global, so the tests set them around
 * the drawing.
 */
#include "PageLayoutFixture.h"

#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/SystemDrawingAids.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/EGraphicsContextHard.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Util/ScvString.h"

#include <string>
#include <vector>

namespace {

std::vector<EntrySpec> FourQuarters() {
    std::vector<EntrySpec> entries;
    for (int16_t step : {0, 2, 4, 7})
        entries.push_back(Note(QUARTER, {static_cast<int16_t>(step * 16)}));
    return entries;
}

// Adds every staff before any music and leaves the layout undone: callers that need breaks save
// them first and then call RespaceDocument themselves.
void FourMeasures(ScoreBuilder& b, int16_t staves) {
    b.Measures(4);
    for (int16_t s = 1; s <= staves; ++s)
        b.Staff(s);
    for (int16_t s = 1; s <= staves; ++s)
        for (int16_t m = 1; m <= 4; ++m)
            b.Layer(s, m, 0, FourQuarters());
}

// Distances in sixteenths of an inch, as the program's unit would show them.
class SixteenthsOfAnInch : public ApplicationServices {
public:
    // An inch is 288 units, so a sixteenth is 18: 144 with 2 decimals gives "8/16 (2)". The number
    // of decimals is printed too, which lets the test see what the drawing code asked for.
    std::string FormatDistance(double mvpu, int decimals) override {
        return std::to_string(static_cast<int>(mvpu / 18)) + "/16 (" + std::to_string(decimals) + ")";
    }
};

} // namespace

class SystemDrawingAidsTest : public PageLayoutTest {
protected:
    void TearDown() override {
        // The handle lists are locals of the tests, so the global pointer is cleared here, even
        // after a failed assertion, before anything else can follow it to a dead list.
        SetHandleList(nullptr);
        PageLayoutTest::TearDown();
    }
};

TEST_F(SystemDrawingAidsTest, TheLayoutToolShowsHandlesOfTheMarginsAndOfEverySystemItDraws) {
    ScoreBuilder builder;
    FourMeasures(builder, 1);
    // Two systems on page 1, one on page 2.
    MSPEC second(3), page2(4);
    // Measures 1 and 2 form the first system, measure 3 the second, and measure 4 opens page 2.
    second.meflag |= MeasureFlag::NewSystem;
    page2.newflag |= MeasureNewFlag::NewPage;
    ASSERT_TRUE(second.Save());
    ASSERT_TRUE(page2.Save());
    RespaceDocument();
    SelectionHandleList handles;
    SetHandleList(&handles);
    // A handle of a system that this pass does not draw, left from before, and a page handle of another page.
    handles.AddHandle(0, 7, OtherTag::StaffSystemSpec, 0, 0);
    SetPageLayoutToolActive(true);
    BeginBitmap(72);
    GetCurrentReportTable().DrawPage(1, 0, nullptr, true, 0, nullptr, true);
    SetPageLayoutToolActive(false);

    // After DrawPage the report table describes page 1, so its systems give the places where the
    // handles must stand.
    const auto& systems = GetCurrentReportTable().systems;
    ASSERT_EQ(systems.size(), 2u);
    for (const StaffSystemInfo& system : systems) {
        SCOPED_TRACE(system.system);
        for (int16_t corner : {0, 1}) {
            SELECTIONS h;
            // The search begins after the index given, so -1 covers the whole list. The argument 2
            // asks for shown handles, and 1, used further down, for handles not shown.
            ASSERT_GE(handles.FindHandle(-1, 0, system.system, OtherTag::StaffSystemSpec, corner, 0, &h, 2, 0), 0);
            // Corner 0 is the top left of the system and corner 1 its bottom right. x2 and y2 keep
            // page coordinates, while x is the device column worked out from x2.
            EXPECT_EQ(h.x2, corner == 0 ? system.leftX : system.rightX);
            EXPECT_EQ(h.y2, corner == 0 ? system.topY : system.bottomY);
            EXPECT_EQ(h.x, GetGState().PageRectToDevice(FRECT{float(h.x2), 0, float(h.x2), 0}).left);
        }
    }
    EXPECT_GE(handles.FindHandle(-1, 0, 7, OtherTag::StaffSystemSpec, 0, 0, nullptr, 1, 0), 0)
        << "a system not drawn keeps its handle, not shown";
    int marginHandles = 0;
    // Each index found is fed back as the start of the next search, until a negative result ends
    // the loop. kAnyKey lets one search take in all the margin handles of page 1.
    for (int i = -1; (i = handles.FindHandle(i, 0, 1, OtherTag::PageSpec, kAnyKey, 0, nullptr, 2, kAnyKey)) >= 0;)
        ++marginHandles;
    EXPECT_EQ(marginHandles, 8) << "two handles on each side of the margins";
    GetGState().EndDrawing();

    // Drawing page 2 alone drops the shown handles of page 1.
    handles.AddHandle(0, 1, OtherTag::PageSpec, 1, 0);
    SetPageLayoutToolActive(true);
    BeginBitmap(72);
    GetCurrentReportTable().DrawPage(2, 0, nullptr, true, 0, nullptr, true);
    SetPageLayoutToolActive(false);
    EXPECT_EQ(handles.FindHandle(-1, 0, 1, OtherTag::PageSpec, kAnyKey, 0, nullptr, 0, kAnyKey), -1);
    EXPECT_GE(handles.FindHandle(-1, 0, 2, OtherTag::PageSpec, kAnyKey, 0, nullptr, 2, kAnyKey), 0);
}

// The five keys together identify a handle. Adding the same five again returns the old index and
// makes the handle visible, so the count stays at 2; one differing key makes a new handle.
TEST_F(SystemDrawingAidsTest, AHandleAddedAgainWithItsKeysIsShownAgainInItsPlace) {
    SelectionHandleList handles;
    const int first = handles.AddHandle(1, 2, 223, 0, 0);
    const int second = handles.AddHandle(1, 2, 223, 1, 0);
    EXPECT_NE(first, second);
    handles[first].visible = false;
    EXPECT_EQ(handles.AddHandle(1, 2, 223, 0, 0), first);
    EXPECT_TRUE(handles[first].visible);
    EXPECT_EQ(handles.GetCount(), 2);
    handles[second].selected = true;
    // The first handle is visible but not selected, so the search for selected ones passes over
    // it.
    EXPECT_EQ(handles.NextHandleIndex(-1, true, nullptr, true), second);
    // The search starts after the index it is given, so the second handle does not find itself
    // again.
    EXPECT_EQ(handles.NextHandleIndex(second, false, nullptr, true), -1);
    // A handle of kind 0 ends the used part of the list.
    handles[first].kind = 0;
    // The end mark is on the first handle, so the second is not reached although it is still
    // visible and selected.
    EXPECT_EQ(handles.NextHandleIndex(-1, false, nullptr, false), -1);
}

TEST_F(SystemDrawingAidsTest, LayoutIconsShowBesideASystemOnTheScreenOnly) {
    struct Case {
        const char* name;
        bool pageBreak, systemBreak, frozen, screen, option;
        std::vector<int> icons; // numbers, in drawing order
    } cases[] = {
        {"a system break", false, true, false, true, true, {LayoutIcon::SystemBreak}},
        {"a page break and a system break",
         true,
         true,
         false,
         true,
         true,
         {LayoutIcon::PageBreak, LayoutIcon::SystemBreak}},
        {"a frozen system", false, false, true, true, true, {LayoutIcon::FrozenSystem}},
        {"no icons on a printer", true, true, true, false, true, {}},
        {"the option off", true, true, true, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Breaks and frozen records saved by one case would otherwise remain in the document for
        // the next.
        TearDown();
        SetUp();
        ScoreBuilder builder;
        FourMeasures(builder, 1);
        // Measure 1 opens the first system, the one whose icons are checked below.
        MSPEC first(1);
        if (c.pageBreak)
            first.newflag |= MeasureNewFlag::NewPage;
        if (c.systemBreak)
            first.meflag |= MeasureFlag::NewSystem;
        ASSERT_TRUE(first.Save());
        if (c.frozen) {
            // The record is saved under number 1, the first system, before the layout is made. The
            // five values not given are zero.
            const int16_t frozen[6] = {3};
            ASSERT_TRUE(SaveOtherInci(OtherTag::FrozenMeasures, 1, 0, frozen));
        }
        RespaceDocument();
        SetShowLayoutIcons(c.option);
        BeginBitmap(72);
        // The pixels still go to the bitmap; only the output type says printer, so that alone must
        // suppress the icons.
        if (!c.screen)
            GetGState().SetOutputType(OutputType::Printer);
        const std::string dump = DrawAndDump(1);
        std::vector<int> icons;
        // The prefix is 14 characters long, so stoi starts right after the # and stops at the
        // space: "#18 at" gives 18. The dump keeps the drawing order, and so does this list.
        for (size_t at = dump.find("DLDATA_ICON: #"); at != std::string::npos; at = dump.find("DLDATA_ICON: #", at + 1))
            icons.push_back(std::stoi(dump.substr(at + 14)));
        EXPECT_EQ(icons, c.icons);
        const StaffSystemInfo& system = GetCurrentReportTable().systems.at(0);
        if (c.frozen && !icons.empty()) {
            EXPECT_NE(
                dump.find("DLDATA_ICON: #19 at " + std::to_string(system.rightX) + ", " + std::to_string(system.topY)),
                std::string::npos);
        }
        if (c.pageBreak && c.systemBreak && icons.size() == 2) {
            // The second icon stands below the first.
            const size_t a = dump.find("#17 at "), b = dump.find("#18 at ");
            // The dump writes x, a comma and then y, so the text after the first comma behind each
            // icon's number is its y.
            const int ya = std::stoi(dump.substr(dump.find(", ", a) + 2)),
                      yb = std::stoi(dump.substr(dump.find(", ", b) + 2));
            // Page y grows upwards, so the lower icon has the smaller y.
            EXPECT_LT(yb, ya);
        }
        if (!icons.empty()) {
            // The icons are drawn in ink: the break icons left of the system, the frozen-system icon from its right
            // end (where no staff name lies).
            const bool atRight = icons == std::vector<int>{LayoutIcon::FrozenSystem};
            const float iconX = float(atRight ? system.rightX : system.leftX);
            // A rectangle of no size turns the single page point at the system's top corner into
            // device pixels.
            const RECT device =
                GetGState().PageRectToDevice(FRECT{iconX, float(system.topY), iconX, float(system.topY)});
            // On the left the scan stops short of the system's edge, where the staff lines begin,
            // so that their ink is not counted as an icon's.
            const int from = atRight ? device.left : device.left - LayoutIcon::Pixels - 4;
            const int to = atRight ? device.left + LayoutIcon::Pixels : device.left - 1;
            int ink = 0;
            for (int y = device.top; y < device.top + LayoutIcon::Pixels; ++y)
                for (int x = from; x < to; ++x)
                    ink += dc->GetPixel(x, y) != 0xFFFFFF;
            // More than five pixels that are not white are wanted, so a few stray ones do not pass
            // for an icon.
            EXPECT_GT(ink, 5);
        }
        // The switch is global, so a case that turned it off must not leave it off for what runs
        // next.
        SetShowLayoutIcons(true);
    }
}

TEST_F(SystemDrawingAidsTest, StaffDistancesShowWhileBothOptionsAreOn) {
    ScoreBuilder builder;
    FourMeasures(builder, 3);
    RespaceDocument();
    SixteenthsOfAnInch unit;
    // The registry now points at a local object, and the earlier one must be registered again
    // before this function ends. The checks in between are EXPECTs, since an ASSERT could return
    // with the local still registered.
    ApplicationServices* before = RegisterSubsystem<ApplicationServices>(&unit);
    const IULIST list(kScoreIUList);
    // Places down the system are negative and fall from staff to staff, so the upper minus the
    // lower gives a positive distance.
    const int32_t first = list[0].separ - list[1].separ, second = list[1].separ - list[2].separ;
    for (bool both : {false, true}) {
        SCOPED_TRACE(both);
        // The first option is on in both rounds, so the round that shows nothing proves that it is
        // not enough by itself.
        SetShowStaffDistances(0, true);
        SetShowStaffDistances(1, both);
        BeginBitmap(72);
        const std::string dump = DrawAndDump(1);
        GetGState().EndDrawing();
        // Whole-number division matches the truncation in FormatDistance: a distance of 320 gives
        // "17/16 (2)" on both sides.
        const std::string one = std::to_string(first / 18) + "/16 (2)", two = std::to_string(second / 18) + "/16 (2)";
        // When both distances print alike, one count already finds both texts, and adding a second
        // would give 4 instead of 2.
        EXPECT_EQ(CountOccurrences(dump, "'" + one + "'") + (one == two ? 0 : CountOccurrences(dump, "'" + two + "'")),
                  both ? 2 : 0)
            << "one distance for each staff after the first";
        if (both) {
            const StaffSystemInfo& system = GetCurrentReportTable().systems.at(0);
            // The text starts 15 units right of the system's left edge and 50 above the top line
            // of the second staff, whose index is 1.
            EXPECT_NE(dump.find("'" + one + "' at " + std::to_string(system.leftX + 15) + ".00, " +
                                std::to_string(system.StaffTop(1) + 50) + ".00"),
                      std::string::npos)
                << dump;
        }
    }
    RegisterSubsystem<ApplicationServices>(before);
    EXPECT_EQ(Subsystem<ApplicationServices>().FormatDistance(144, 2), "0.50") << "inches until the program says";
}

TEST_F(SystemDrawingAidsTest, ASpecialStaffIsOneLineAcrossTheSystem) {
    ScoreBuilder builder;
    FourMeasures(builder, 2);
    RespaceDocument();
    IULIST list(kScoreIUList);
    // Index 1 is the second staff in the list, the one that the dump calls inst = 2.
    INSTUSED track = list[1];
    track.SetKind(kIUSpecialStaff);
    // The kind is changed after the staves have been laid out, and the entry goes back to the
    // place in the list it came from.
    ASSERT_TRUE(track.Save(kScoreIUList, 1, true));
    BeginBitmap(72);
    const std::string dump = DrawAndDump(1);
    const StaffSystemInfo& system = GetCurrentReportTable().systems.at(0);
    const int32_t y = system.StaffTop(1);
    // The expected text is built from the drawn system's own edges. They are whole numbers, which
    // the dump prints with .00.
    const std::string line = "DLDATA_LINE: " + std::to_string(system.leftX) + ".00, " + std::to_string(y) + ".00 to " +
                             std::to_string(system.rightX) + ".00, " + std::to_string(y) + ".00";
    EXPECT_EQ(CountOccurrences(dump, line), 1) << dump;
    EXPECT_EQ(CountOccurrences(dump, "inst = 2"), 0) << "no music is drawn on it";
}

TEST_F(SystemDrawingAidsTest, TheLayoutToolRecordsTheSystemsOfEachPageDrawn) {
    ScoreBuilder builder;
    builder.Measures(12).Staff(1);
    for (int16_t m = 1; m <= 12; ++m)
        builder.Layer(1, m, 0, FourQuarters());
    // Systems of two measures, three to a page, and a page break at measure 11.
    for (int16_t m = 3; m <= 11; m += 2) {
        MSPEC spec(m);
        // Measures 3, 5, 7, 9 and 11 open systems 2 to 6, and 7 and 11 also open pages. Page 1
        // thus holds systems 1 to 3, page 2 holds 4 and 5, and page 3 holds 6.
        spec.meflag |= MeasureFlag::NewSystem;
        if (m == 7 || m == 11)
            spec.newflag |= MeasureNewFlag::NewPage;
        ASSERT_TRUE(spec.Save());
    }
    RespaceDocument();
    BeginBitmap(72);
    GetCurrentReportTable().DrawPage(1, 0, nullptr, false, 0, nullptr, false);
    EXPECT_TRUE(GetRecordedPageSpace().empty()) << "nothing is recorded outside the tool";
    SetPageLayoutToolActive(true);
    // Passing the range with each page keeps the entry of page 1 when page 2 is drawn. The later
    // call with no range starts over and leaves one entry.
    const PageRange both{1, 2};
    for (int16_t page : {1, 2})
        GetCurrentReportTable().DrawPage(page, 0, nullptr, true, 0, &both, true);
    ASSERT_EQ(GetRecordedPageSpace().size(), 2u);
    EXPECT_EQ(GetRecordedPageSpace()[0].page, 1);
    EXPECT_EQ(GetRecordedPageSpace()[0].firstSystem, 1);
    EXPECT_EQ(GetRecordedPageSpace()[0].lastSystem, 3);
    EXPECT_EQ(GetRecordedPageSpace()[1].firstSystem, 4);
    EXPECT_EQ(GetRecordedPageSpace()[1].lastSystem, 5);
    // A single page restarts the record.
    GetCurrentReportTable().DrawPage(3, 0, nullptr, true, 0, nullptr, true);
    SetPageLayoutToolActive(false);
    ASSERT_EQ(GetRecordedPageSpace().size(), 1u);
    EXPECT_EQ(GetRecordedPageSpace()[0].page, 3);
    EXPECT_EQ(GetRecordedPageSpace()[0].firstSystem, 6);
}

TEST_F(SystemDrawingAidsTest, AStringStandsLeftRightOrCentredAtItsPoint) {
    ScoreBuilder().Measures(1).Staff(1);
    BeginBitmap(72);
    EGraphicsContext& c = *GetGState().current;
    SetCurrentFont(MENSORFONT{1, 12, 0});
    // The strings are drawn while this list records, so their places can be read as text and not
    // from pixels.
    DISPLIST list;
    list.BeginRecording(100);
    // The return value is the width of the string, from which the expected places of the other two
    // are worked out. Each string has its own y, by which it is found in the dump.
    const int32_t advance = DrawStringAt(c, ScvString("Wide"), 1000, 500, TextAlign::Left);
    DrawStringAt(c, ScvString("Wide"), 1000, 400, TextAlign::Right);
    DrawStringAt(c, ScvString("Wide"), 1000, 300, TextAlign::Centre);
    list.EndRecording();
    const std::string dump = list.Dump("strings");
    // A width above 20 keeps the three starting points at least 10 units apart, well beyond the
    // tolerance of 1 used below.
    EXPECT_GT(advance, 20);
    struct Case {
        // The x is where the string begins: with a width of 60, the right-aligned one starts at
        // 940 and the centred one at 970.
        int32_t y, x;
    } cases[] = {{500, 1000}, {400, 1000 - advance}, {300, 1000 - advance / 2}};
    for (const Case& k : cases) {
        const size_t at = dump.find(", " + std::to_string(k.y) + ".00");
        ASSERT_NE(at, std::string::npos) << dump;
        // The y is found first, and the nearest " at " before it marks where that string's x
        // begins.
        const size_t start = dump.rfind(" at ", at) + 4;
        EXPECT_NEAR(std::stod(dump.substr(start, at - start)), k.x, 1) << dump;
    }
}
