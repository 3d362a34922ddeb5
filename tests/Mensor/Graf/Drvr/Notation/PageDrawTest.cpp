// The page driver's own steps: the items attached to a page, the edit step it drawing joins or stays out of, the
// layout it brings up to date before drawing, and the selective drawing of staff-measures.
#include "PageLayoutFixture.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/PageAttachedItems.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Graf/Drvr/Notation/Measures/MeasureOssias.h"
#include "Mensor/Graf/Drvr/Notation/Measures/StaffMeasureEdit.h"
#include "Mensor/Graf/Drvr/Notation/PageDraw.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/LibraryStringIds.h"

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<EntrySpec> PageDrawQuarters() {
    return {Note(QUARTER, {0}), Note(QUARTER, {16}), Note(QUARTER, {32}), Note(QUARTER, {48})};
}

// Object markers of a kind name in a dump.
int CountObjects(const std::string& dump, const std::string& kind) {
    int count = 0;
    for (size_t at = dump.find("MARKER_OBJECT:\t" + kind + "\n"); at != std::string::npos;
         at = dump.find("MARKER_OBJECT:\t" + kind + "\n", at + 1))
        ++count;
    return count;
}

// The staves of the staff-measure markers of a dump.
std::set<int> DrawnStaves(const std::string& dump) {
    std::set<int> staves;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find("MARKER_INST_MEAS: meas = ");
        if (at != std::string::npos)
            staves.insert(std::stoi(line.substr(line.find("inst = ") + 7)));
    }
    return staves;
}

void SavePage(int16_t page, int16_t firstSystem) {
    PageSpec spec;
    spec.InitFromFormat(page, firstSystem, GetCurrentPageFormat());
    spec.stavestr = firstSystem;
    ASSERT_TRUE(spec.Save(page));
}

void SaveSystem(int16_t n, int16_t first, int16_t end) {
    StaffSystemSpec system;
    system.mestart = first;
    system.mend = end;
    ASSERT_TRUE(system.Save(n));
}

void Freeze(int16_t first, int16_t after) {
    const int16_t words[6] = {after};
    ASSERT_TRUE(SaveOtherInci(OtherTag::FrozenMeasures, static_cast<uint16_t>(first), 0, words));
}

} // namespace

// A page-layout handle keeps its device position from the view origin of the screen drawing state.
TEST_F(PageLayoutTest, APageLayoutHandleIsPlacedFromTheDrawingOrigin) {
    GState& g = GetGState();
    const int32_t x = g.originX, y = g.originY;
    g.SetOrigin(30, -40);
    SELECTIONS handle;
    handle.visible = false; // a handle taken up again
    InitPageLayoutHandle(handle, 7, 8);
    g.SetOrigin(x, y);
    EXPECT_EQ(handle.x, -23);
    EXPECT_EQ(handle.y, 48);
    EXPECT_TRUE(handle.visible);
}

TEST_F(PageLayoutTest, PageGraphicsShowOnThePagesOfTheirMode) {
    using namespace PageGraphicFlag;
    struct Case {
        uint16_t mode;
        int16_t start, end, page, own;
        bool shown;
    } cases[] = {
        {OnStartPage, 3, 0, 3, 3, true},  {OnStartPage, 3, 0, 4, 4, false},  {OnRange, 3, 0, 2, 2, false},
        {OnRange, 3, 0, 3, 3, true},      {OnRange, 3, 0, 40, 40, true},     {OnRange, 2, 5, 6, 6, false},
        {OnOddPages, 1, 10, 9, 9, true},  {OnOddPages, 1, 10, 8, 8, false},  {OnOddPages, 1, 10, 11, 11, false},
        {OnEvenPages, 1, 10, 8, 8, true}, {OnEvenPages, 1, 10, 8, 7, false}, // the part's own number decides
        {0, 1, 0, 1, 1, false},
    };
    for (const Case& c : cases) {
        ::PageGraphic g;
        g.displayFlags = c.mode;
        g.start = c.start, g.end = c.end;
        EXPECT_EQ(g.IsShownOn(c.page, c.own), c.shown) << c.mode << " " << c.start << "-" << c.end << " " << c.page;
    }
}

TEST_F(PageLayoutTest, PageGraphicsStandAtTheirAnchor) {
    const RECT margins{100, 2000, 2101, 50};
    const RECT page{0, 3168, 2448, 0};
    using namespace GraphicAlign;
    struct Case {
        uint16_t align, rightAlign;
        int16_t own;
        RECT place;
    } cases[] = {
        // The default of a new graphic: its top left at the margins' top left, moved by its offset.
        {0x149, 0, 1, {110, 2020, 310, 1920}},
        {0, 0, 1, {2111, 170, 2311, 70}},
        {AnchorLeft | RightEdgeOnAnchor, 0, 1, {-90, 170, 110, 70}},
        {Centred | Middle, 0, 1, {1010, 1095, 1210, 995}},
        {AnchorLeft | Top | OnPage, 0, 1, {10, 3188, 210, 3088}},
        // Odd pages take the right-page word and position once it is set.
        {AnchorLeft | Top, AnchorLeft, 2, {110, 2020, 310, 1920}},
        {AnchorLeft | Top, AnchorLeft, 3, {130, 190, 330, 90}},
    };
    for (const Case& c : cases) {
        ::PageGraphic g;
        g.width = 200, g.height = 100;
        g.left = 10, g.bottom = 20;
        g.rightPgLeft = 30, g.rightPgBottom = 40;
        g.alignFlags = c.align;
        g.rightPgAlignFlags = c.rightAlign;
        const RECT r = g.GetDrawRect(margins, page, c.own);
        EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
                  (std::vector<LONG>{c.place.left, c.place.top, c.place.right, c.place.bottom}))
            << c.align << " on page " << c.own;
    }
}

// Page 1 carries a graphic of its own, a hidden one, a graphic of pages 2 to 5 and an ossia showing measure 2; all
// but the range graphic are drawn after the systems, the hidden ones only on the screen.
TEST_F(PageLayoutTest, PageGraphicsAndOssiasAreDrawnAfterTheSystems) {
    ScoreBuilder builder;
    builder.Measures(2).Staff(1);
    builder.Layer(1, 1, 0, PageDrawQuarters());
    builder.Layer(1, 2, 0, {Note(HALF, {16}), Note(HALF, {48})});
    RespaceDocument();
    SetShowDefaultStaffNames(false);
    struct Placed {
        int16_t cmper;
        uint16_t flags;
        int16_t start, end;
    } graphics[] = {
        {1, PageGraphicFlag::OnStartPage, 1, 0},
        {1, PageGraphicFlag::OnStartPage | PageGraphicFlag::Hidden, 1, 0},
        {0, PageGraphicFlag::OnRange, 2, 5},
    };
    int16_t n[2] = {};
    for (const Placed& p : graphics) {
        ::PageGraphic g;
        g.width = 400, g.height = 200;
        g.bottom = static_cast<int16_t>(-300 * (n[0] + n[1]));
        g.alignFlags = 0x149;
        g.displayFlags = p.flags;
        g.start = p.start, g.end = p.end;
        ASSERT_TRUE(g.Save(p.cmper, n[p.cmper]++));
    }
    OssiaMusic music;
    music.qinst = 1, music.qmeasure = 2;
    ASSERT_TRUE(music.Save(1, 0));
    PageOssiaAssign ossia;
    ossia.arbnum = 1;
    ossia.topadd = -1200;
    ossia.leftadd = 800;
    ossia.mwidth = 624;
    ASSERT_TRUE(ossia.Save(1, 0));
    ossia.flags = PageOssiaFlag::Hidden;
    ossia.leftadd = 1600;
    ASSERT_TRUE(ossia.Save(1, 1));

    BeginBitmap(72);
    const std::string dump = DrawAndDump(1);
    ExpectMatchesFile(dump, "Mensor/Graf/Drvr/Notation/expected/PageAttachedItems.txt");
    EXPECT_EQ(CountObjects(dump, "GRAPHIC"), 2);
    EXPECT_EQ(CountObjects(dump, "PAGE_OSSIA"), 2);
    // After the last system.
    EXPECT_GT(dump.find("PAGE_OSSIA"), dump.rfind("MARKER_SYSTEM"));
    EXPECT_GT(dump.find("GRAPHIC"), dump.rfind("MARKER_SYSTEM"));
    const auto& reports = GetCurrentReportTable().pageOssias;
    ASSERT_EQ(reports.size(), 2u);
    for (int16_t k = 0; k < 2; ++k) {
        EXPECT_EQ(reports[k].page, 1);
        EXPECT_EQ(reports[k].index, k);
        EXPECT_NE(reports[k].marker, 0u);
        EXPECT_GT(reports[k].bounds.right, reports[k].bounds.left) << "the ossia drew its staff";
    }
    EXPECT_LT(reports[0].bounds.right, reports[1].bounds.left) << "each at its own offset";

    GetGState().SetOutputType(OutputType::Printer);
    const std::string printed = DrawAndDump(1);
    EXPECT_EQ(CountObjects(printed, "GRAPHIC"), 1);
    EXPECT_EQ(CountObjects(printed, "PAGE_OSSIA"), 1);
    EXPECT_EQ(GetCurrentReportTable().pageOssias.size(), 1u);
}

// On a page reduced to 80 percent a graphic is drawn reduced with the page unless its alignment word keeps its size;
// either way its top left corner stays on the top left corner of the margins as the page shows them.
TEST_F(PageLayoutTest, AGraphicThatKeepsItsSizeIsNotReducedWithItsPage) {
    ScoreBuilder builder;
    builder.Measures(1).Staff(1);
    builder.Layer(1, 1, 0, PageDrawQuarters());
    RespaceDocument();
    SetShowDefaultStaffNames(false);
    BeginBitmap(72);
    DrawAndDump(1);
    PageSpec reduced(1);
    constexpr int16_t kReduction = 80;
    reduced.percent = kReduction;
    ASSERT_TRUE(reduced.Save(1));
    constexpr int16_t kWidth = 400, kHeight = 200;
    for (uint16_t align : {uint16_t{GraphicAlign::AnchorLeft | GraphicAlign::Top},
                           uint16_t{GraphicAlign::AnchorLeft | GraphicAlign::Top | GraphicAlign::KeepsSize}}) {
        ::PageGraphic g;
        g.width = kWidth, g.height = kHeight;
        g.alignFlags = align;
        g.displayFlags = PageGraphicFlag::OnStartPage;
        g.start = 1;
        ASSERT_TRUE(g.Save(1, static_cast<int16_t>(align & GraphicAlign::KeepsSize ? 1 : 0)));
    }
    const std::string dump = DrawAndDump(1);
    ExpectMatchesFile(dump, "Mensor/Graf/Drvr/Notation/expected/ReducedPageGraphics.txt");

    // Each graphic's frame (inset from its rectangle) and the zoom it is drawn at, in drawing order.
    struct Drawn {
        double zoom, left, top, right, bottom;
    };
    std::vector<Drawn> drawn;
    double zoom = 100;
    bool graphic = false;
    const std::string scale = "DLDATA_SCALE_XY: ", frame = "DLDATA_RECTANGLE: ";
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        Drawn d{};
        if (const size_t at = line.find(scale); at != std::string::npos)
            std::sscanf(line.c_str() + at + scale.size(), "horz = %lf%%", &zoom);
        else if (line.find("MARKER_OBJECT:\tGRAPHIC") != std::string::npos)
            graphic = true;
        else if (const size_t rect = line.find(frame); graphic && rect != std::string::npos) {
            ASSERT_EQ(std::sscanf(line.c_str() + rect + frame.size(), "l = %lf, t = %lf, r = %lf, b = %lf", &d.left,
                                  &d.top, &d.right, &d.bottom),
                      4);
            d.zoom = zoom;
            drawn.push_back(d);
            graphic = false;
        }
    }
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].zoom, kReduction) << "reduced with the page";
    EXPECT_EQ(drawn[1].zoom, 100) << "keeps its size";
    constexpr double kInset = 4;
    for (const Drawn& d : drawn)
        EXPECT_EQ(d.right - d.left + 2 * kInset, kWidth) << "the size as stored, at the graphic's zoom";
    // The same device place: page places times the zoom.
    EXPECT_NEAR((drawn[0].left - kInset) * drawn[0].zoom, (drawn[1].left - kInset) * drawn[1].zoom, 100);
    EXPECT_NEAR((drawn[0].top + kInset) * drawn[0].zoom, (drawn[1].top + kInset) * drawn[1].zoom, 100);
}

TEST_F(PageLayoutTest, PageRecordsMadeOutsideAnEditAreNotRecorded) {
    ScoreBuilder().Measures(4).Staff(1);
    const uint32_t steps = GetLastUndoStepNumber();
    BeginBitmap(72);
    ASSERT_FALSE(PageSpec::Exists(1));
    GetCurrentReportTable().DrawPage(1, 0, nullptr, true, 0, nullptr, true);
    EXPECT_TRUE(PageSpec::Exists(1));
    EXPECT_EQ(GetLastUndoStepNumber(), steps);
    EXPECT_EQ(UndoRecordingState, kUndoRecordingOn);
    EXPECT_EQ(GetEditTransactionDepth(), 0);
}

TEST_F(PageLayoutTest, PageRecordsMadeInsideAnEditAreUndoneWithIt) {
    ScoreBuilder().Measures(4).Staff(1);
    BeginBitmap(72);
    StartEditTransaction(LibraryString::ChangeCaption);
    GetCurrentReportTable().DrawPage(1, 0, nullptr, true, 0, nullptr, true);
    EXPECT_EQ(GetEditTransactionDepth(), 1) << "the page's own step is closed";
    EXPECT_TRUE(EndEditTransaction(false, true));
    ASSERT_TRUE(PageSpec::Exists(1));
    ASSERT_TRUE(StaffSystemSpec::Exists(1));
    UndoStep();
    EXPECT_FALSE(PageSpec::Exists(1));
    EXPECT_FALSE(StaffSystemSpec::Exists(1));
}

TEST_F(PageLayoutTest, APageThatCannotBeReachedClosesItsStep) {
    ScoreBuilder().Measures(2).Staff(1);
    BeginBitmap(72);
    StartEditTransaction(LibraryString::ChangeCaption);
    DISPLIST list;
    list.BeginRecording(100);
    EXPECT_FALSE(GetCurrentReportTable().DrawPage(9, 0, nullptr, true, 0, nullptr, true));
    list.EndRecording();
    EXPECT_EQ(GetEditTransactionDepth(), 1);
    EXPECT_EQ(UndoRecordingState, kUndoRecordingOn);
    EXPECT_EQ(GetCurrentReportTable().viewModeOverride, -1);
    // Nothing but the page's two markers.
    EXPECT_EQ(list.Dump("page 9"), "\nBegin Display List Log: page 9\n0 - (ID: 1)\tDLDATA_MARKER_PAGE: page = 9\n"
                                   "1 - (ID: 0)\tDLDATA_MARKER_END\n\nEnd Display List Log\n");
    EXPECT_TRUE(EndEditTransaction(false, true));
}

// A page laid out before, whose first system was then cut short by hand: a page drawn for the screen inside an
// edit lays it out afresh when the automatic update is on, the page layout tool is not active and the drawing is
// not a layout pass; otherwise the system keeps its stale end.
TEST_F(PageLayoutTest, DrawingInsideAnEditBringsAStaleLayoutUpToDate) {
    struct Case {
        bool recalcAuto;
        int32_t layoutMode;
        bool tool;
        bool refitted;
    } cases[] = {
        {true, 0, false, true},
        {false, 0, false, false},
        {true, 1, false, false},
        {true, 0, true, false},
    };
    ScoreBuilder builder;
    builder.Measures(6).Staff(1);
    for (int16_t m = 1; m <= 6; ++m)
        builder.Layer(1, m, 0, PageDrawQuarters());
    RespaceDocument();
    BeginBitmap(72);
    GetCurrentReportTable().DrawPage(1, 0, nullptr, false, 1, nullptr, true);
    const StaffSystemSpec laidOut(1);
    ASSERT_GT(laidOut.mend, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.recalcAuto << " " << c.layoutMode << " " << c.tool);
        StaffSystemSpec stale(1);
        stale.mend = 2;
        ASSERT_TRUE(stale.Save(1));
        GetLayoutRecalcOptions().recalcAuto = c.recalcAuto;
        SetPageLayoutToolActive(c.tool);
        StartEditTransaction(LibraryString::ChangeCaption);
        GetCurrentReportTable().DrawPage(1, 0, nullptr, true, c.layoutMode, nullptr, true);
        EndEditTransaction(false, true);
        SetPageLayoutToolActive(false);
        EXPECT_EQ(StaffSystemSpec(1).mend, c.refitted ? laidOut.mend : 2);
    }
}

TEST_F(PageLayoutTest, ResettingTheLayoutClearsPagesAndSystemsFromThePageOn) {
    struct Case {
        int16_t start, end;
        bool pages, systems;
        std::vector<int16_t> firstSystems; // pages 1-4
        std::vector<int16_t> systemStarts; // systems 1-5
        bool splitKept;                    // the fit record of system 3
    } cases[] = {
        // Page 2 is blank: the reset starts at page 3 and its first system.
        {2, 0, true, true, {1, -1, 0, 0}, {1, 3, 0, 0, 0}, false},
        {2, 3, true, false, {1, -1, 0, 4}, {1, 3, 5, 7, 9}, true},
        // Up to page 1: the systems before page 3's first.
        {1, 1, false, true, {1, -1, 3, 4}, {0, 0, 5, 7, 9}, true},
        {1, 0, true, false, {0, -1, 0, 0}, {1, 3, 5, 7, 9}, true},
        {5, 0, true, true, {1, -1, 3, 4}, {1, 3, 5, 7, 9}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << "-" << c.end << " " << c.pages << c.systems);
        SavePage(1, 1);
        SavePage(2, -1);
        SavePage(3, 3);
        SavePage(4, 4);
        for (int16_t n = 1; n <= 5; ++n)
            SaveSystem(n, static_cast<int16_t>(2 * n - 1), static_cast<int16_t>(2 * n + 1));
        FrozenSplit split;
        split.preSplitMeas = 7;
        ASSERT_TRUE(split.Save(3));
        ResetLayoutFrom(c.start, c.end, c.pages, c.systems);
        std::vector<int16_t> firstSystems, systemStarts;
        for (int16_t p = 1; p <= 4; ++p)
            firstSystems.push_back(PageSpec(p).stavestr);
        for (int16_t n = 1; n <= 5; ++n)
            systemStarts.push_back(StaffSystemSpec(n).mestart);
        EXPECT_EQ(firstSystems, c.firstSystems);
        EXPECT_EQ(systemStarts, c.systemStarts);
        EXPECT_EQ(FrozenSplit().Load(3), c.splitKept);
    }
}

TEST_F(PageLayoutTest, UnfreezingFromAPageKeepsTheSystemsBeforeIt) {
    SavePage(1, 1);
    SavePage(2, 0);
    SavePage(3, 2);
    SaveSystem(1, 1, 5);
    SaveSystem(2, 5, 9);
    Freeze(3, 5); // before the page's first system
    Freeze(5, 7); // frozen from the page's first measure on
    Freeze(8, 8); // not a system: its end does not follow it
    Freeze(10, 12);
    UnfreezeMeasuresFrom(2);
    std::vector<int16_t> kept;
    for (int16_t m = 1; m <= 12; ++m)
        if (OtherInciExists(OtherTag::FrozenMeasures, static_cast<uint16_t>(m), 0))
            kept.push_back(m);
    EXPECT_EQ(kept, (std::vector<int16_t>{3, 8}));
}

TEST_F(PageLayoutTest, SelectiveDrawingDrawsOnlyTheSelectedStaffMeasures) {
    ScoreBuilder builder;
    builder.Measures(2).Staff(1).Staff(2).Staff(3);
    for (int16_t staff = 1; staff <= 3; ++staff)
        builder.Layer(staff, 1, 0, PageDrawQuarters());
    RespaceDocument();
    BeginBitmap(72);
    IMTReportTable& table = GetCurrentReportTable();
    table.DrawPage(1, 0, nullptr, true, 0, nullptr, true);
    ASSERT_FALSE(table.systems.empty());
    const int16_t system = table.systems[0].system;
    struct Case {
        int32_t mode;
        std::vector<SelectedStaffMeasure> selected;
        std::set<int> drawn;
    } cases[] = {
        {MeasureDrawMode::Normal, {{system, 2, 1}}, {1, 2, 3}},
        {MeasureDrawMode::Selective, {{system, 2, 1}}, {2}},
        {MeasureDrawMode::Selective, {{system, 3, 1}, {system, 1, 1}}, {1, 3}},
        // Selected in another measure or system.
        {MeasureDrawMode::Selective, {{system, 2, 2}, {static_cast<int16_t>(system + 1), 1, 1}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        StaffSystemInfo drawn = table.systems[0];
        table.selectedStaffMeasures = c.selected;
        ASSERT_EQ(table.CountSelected(), static_cast<int>(c.selected.size()));
        MeasureDrawOptions options;
        options.mode = c.mode;
        const MeasureReport report = drawn.measures[0];
        DISPLIST list;
        list.BeginRecording(100);
        const int32_t x =
            drawn.DrawMeasureWith(report.measure, drawn.topY, report.x, MSPEC(1), report, true, {}, options);
        list.EndRecording();
        EXPECT_EQ(x, report.x + report.width);
        EXPECT_EQ(DrawnStaves(list.Dump("measure 1")), c.drawn);
    }
}
