/*
 * Checks where page and measure texts are placed, on which pages they show, and what is reported
 * and announced while they are drawn. The tests on whole pages build a score, attach texts, open a
 * bitmap and draw into a text dump, which they search for marker, character and string records.
 * The same drawing fills the current report table, so the reports are compared right after the
 * dump. Hidden shade and observer hook are shared settings that the test changing them puts back.
 * The anchor, scaling and device tests work on plain rectangles and need no score.
 */
#include "PageLayoutFixture.h"

#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/PageTexts.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/DrawingObserver.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

// Bits 2 and 3 hold the horizontal alignment, bits 4 and 5 the one for right-hand pages: 0 is
// left, 1 right, 2 centre. Centre sets both fields and so applies to either kind of page.
constexpr uint16_t kRight = 1 << 2, kCentre = 2 << 2 | 2 << 4;
constexpr uint16_t kRightOnRightPages = 1 << 4;
// Bits 8 and 9 hold the vertical alignment, where 0 stands for the top.
constexpr uint16_t kBottom = 1 << 8, kMiddle = 2 << 8;

// The measure must already be stored, as its spec is loaded, given one more flag and saved. A
// failed assertion here leaves only this helper; the calling test runs on.
void BreakPageBefore(int16_t measure) {
    MSPEC spec(measure);
    spec.newflag |= MeasureNewFlag::NewPage;
    ASSERT_TRUE(spec.Save());
}

} // namespace

TEST_F(PageLayoutTest, PageTextsStandAtTheirAnchor) {
    const RECT margins{100, 2000, 201, 50};
    const RECT page{0, 3168, 2448, 0};
    // The middle of the margins is (100 + 201) / 2 = 150 across and (2000 + 50) / 2 = 1025 up.
    // Each page-edge flag swaps the margins for the page in its own direction only: centred on the
    // page gives 2448 / 2 = 1224 while y stays at the margin's 2000.
    struct Case {
        uint16_t flag;
        bool rightPage;
        LONG x, y;
    } cases[] = {
        {0, false, 100, 2000},
        {kRight, false, 201, 2000},
        {kCentre, false, 150, 2000}, // halves of odd sums go down
        {kCentre | PageTextFlag::HPageEdge, false, 1224, 2000},
        {kBottom, false, 100, 50},
        {kMiddle, false, 100, 1025},
        {kBottom | PageTextFlag::VPageEdge, false, 100, 0},
        {kRightOnRightPages, false, 100, 2000},
        {kRightOnRightPages, true, 201, 2000},
        {kRight, true, 100, 2000},
    };
    for (const Case& c : cases) {
        PageTextAssign text;
        text.flag = c.flag;
        const POINT p = GetPageTextAnchor(text, margins, page, c.rightPage);
        EXPECT_EQ(p.x, c.x) << c.flag;
        EXPECT_EQ(p.y, c.y) << c.flag;
    }
}

TEST_F(PageLayoutTest, RectanglesScaleWithHalvesRoundedAwayFromZero) {
    // The horizontal edges scale by x / d, the vertical ones by y / d: -3 * 1 / 2 = -1.5 becomes
    // -2 and 10 * 3 / 2 becomes 15. A divisor of zero leaves the rectangle as it is.
    struct Case {
        RECT in;
        int32_t x, y, d;
        RECT out;
    } cases[] = {
        {{3, 3, 5, 5}, 1, 1, 2, {2, 2, 3, 3}},
        {{-3, 10, -5, -10}, 1, 3, 2, {-2, 15, -3, -15}},
        {{7, 8, 9, 10}, 1, 1, 0, {7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        RECT r = c.in;
        ScaleRect(r, c.x, c.y, c.d);
        EXPECT_EQ(r.left, c.out.left);
        EXPECT_EQ(r.top, c.out.top);
        EXPECT_EQ(r.right, c.out.right);
        EXPECT_EQ(r.bottom, c.out.bottom);
    }
}

TEST_F(PageLayoutTest, PageTextsShowOnThePagesTheyApplyToWithTheirInserts) {
    ScoreBuilder builder;
    builder.Measures(3).Staff(1);
    // With a break before measures 2 and 3 each of the three measures gets a page of its own.
    BreakPageBefore(2);
    BreakPageBefore(3);
    AttachPageText(SaveTextBlockFor(u"Page ^page(0) of ^totpages()"), kCentre | kBottom, 0, 0);
    // The flag 1 limits a text to odd pages. The two optional last arguments used below are the
    // first and the last page of the range.
    AttachPageText(SaveTextBlockFor(u"odd"), 1, 0, 0);
    AttachPageText(SaveTextBlockFor(u"from two"), 0, 0, 0, 2);
    AttachPageText(SaveTextBlockFor(u"only one"), 0, 0, 0, 1, 1);
    AttachPageText(SaveTextBlockFor(u"hidden"), PageTextFlag::Hidden, 0, 0);
    SetShowDefaultStaffNames(false);
    // Laid out once so that every page exists.
    BeginBitmap(72);
    for (int16_t p = 1; p <= 3; ++p)
        GetCurrentReportTable().DrawPage(p, 0, nullptr, false, 1, nullptr, true);
    struct Case {
        int16_t page;
        int16_t output;
        std::vector<std::string> shown;
    } cases[] = {
        {1, OutputType::Screen, {"Page 1 of 3", "odd", "only one", "hidden"}},
        {2, OutputType::Screen, {"Page 2 of 3", "from two", "hidden"}},
        {3, OutputType::Printer, {"Page 3 of 3", "odd", "from two"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // Set before drawing, because the output type decides about hidden texts: the screen shows
        // them, the printer leaves them out.
        GetGState().SetOutputType(c.output);
        const std::string dump = DrawAndDump(c.page);
        // The runs each text object draws, joined.
        std::vector<std::string> shown;
        std::istringstream lines(dump);
        for (std::string line; std::getline(lines, line);) {
            // A marker opens a new text and the strings after it are appended to that text, so a
            // text drawn in several runs is still compared as one. The offset 14 is the length of
            // the searched prefix with its opening quote.
            if (line.find("MARKER") != std::string::npos)
                shown.emplace_back();
            const size_t at = line.find("DRAWUSTRING: '");
            if (at != std::string::npos && !shown.empty())
                shown.back() += line.substr(at + 14, line.rfind('\'') - at - 14);
        }
        // Markers that no string follows leave empty entries, which are not texts.
        std::erase(shown, std::string());
        EXPECT_EQ(shown, c.shown) << dump;
        // The table must hold the reports of the page just drawn and none from the pages before
        // it.
        EXPECT_EQ(GetCurrentReportTable().pageTexts.size(), c.shown.size());
        for (const PageTextReport& report : GetCurrentReportTable().pageTexts) {
            EXPECT_EQ(report.page, c.page);
            EXPECT_EQ(report.rightPage, c.page % 2 == 1);
            EXPECT_GT(report.bounds.right, report.bounds.left);
        }
    }
}

TEST_F(PageLayoutTest, MeasureTextsStandAtTheirPositionInTheMusic) {
    ScoreBuilder builder;
    builder.Measures(2).Staff(1);
    for (int16_t m = 1; m <= 2; ++m)
        builder.Layer(1, m, 0, {Note(QUARTER, {0}), Note(QUARTER, {32}), Note(HALF, {64})});
    RespaceDocument();
    SetShowDefaultStaffNames(false);
    // Three quarter-aligned cases: a position of one quarter meets the second note, -1 falls on
    // the first note, and the hidden text must not appear in print.
    struct Text {
        const char16_t* text;
        int32_t position;
        int16_t ydisp;
        uint16_t flag;
    } texts[] = {
        {u"dolce", QUARTER, 40, 0},
        {u"start", -1, 0, 0},
        {u"unseen", 0, 0, MeasTextFlag::Hidden},
    };
    for (const Text& t : texts) {
        MeasTextAssign text;
        text.block = SaveTextBlockFor(t.text);
        text.position = static_cast<int16_t>(t.position);
        text.ydisp = t.ydisp;
        text.flag = t.flag;
        AttachMeasureText(1, 2, text);
    }
    BeginBitmap(72);
    GetGState().SetOutputType(OutputType::Printer);
    const std::string dump = DrawAndDump(1);
    // The noteheads of measure 2 and the texts, with their x.
    std::vector<double> heads;
    std::vector<std::pair<std::string, double>> shown;
    std::istringstream lines(dump);
    bool inSecond = false;
    for (std::string line; std::getline(lines, line);) {
        // A measure marker opens or closes the section of interest. Looking for "meas = 2" is
        // enough as the score has two measures.
        if (line.find("MARKER_MEAS: meas = ") != std::string::npos)
            inSecond = line.find("meas = 2") != std::string::npos;
        // The last " at " is taken, so that the same letters inside a drawn text do no harm. The
        // number after it is the x; stod stops at the first character that cannot belong to it.
        const size_t at = line.rfind(" at ");
        if (!inSecond || at == std::string::npos)
            continue;
        const double x = std::stod(line.substr(at + 4));
        if (line.find("DRAWCHAR") != std::string::npos)
            heads.push_back(x);
        const size_t text = line.find("DRAWUSTRING: '");
        if (text != std::string::npos)
            shown.emplace_back(line.substr(text + 14, line.rfind('\'') - text - 14), x);
    }
    // Exactly three characters in measure 2 means that just the noteheads were collected, so
    // heads[0] and heads[1] are the first two notes.
    ASSERT_EQ(heads.size(), 3u) << dump;
    ASSERT_EQ(shown.size(), 2u) << "hidden texts are not printed\n" << dump;
    EXPECT_EQ(shown[0].first, "dolce");
    EXPECT_EQ(shown[0].second, heads[1]);
    EXPECT_EQ(shown[1].first, "start");
    EXPECT_EQ(shown[1].second, heads[0]);
    // The hidden text, attached last, gets no report; the two shown keep the indexes of their
    // attachment.
    ASSERT_EQ(GetCurrentReportTable().measureTexts.size(), 2u);
    EXPECT_EQ(GetCurrentReportTable().measureTexts[0].index, 0);
    EXPECT_EQ(GetCurrentReportTable().measureTexts[1].index, 1);
}

namespace {
// The hook is a plain function without room for state, so the count lives here and is set to zero
// before each draw.
int textBlockNotices = 0;
void CountTextBlocks(int32_t code, int32_t, int16_t, int16_t, int16_t) {
    textBlockNotices += code == DrawingObserverCode::TextBlock;
}
} // namespace

TEST_F(PageLayoutTest, HiddenPageTextsFollowTheHiddenItemShadeAndTheObserverHearsOfEachBlock) {
    ScoreBuilder builder;
    builder.Measures(1).Staff(1);
    AttachPageText(SaveTextBlockFor(u"shown"), 0, 0, 0);
    AttachPageText(SaveTextBlockFor(u"hidden"), PageTextFlag::Hidden, 0, -100);
    SetShowDefaultStaffNames(false);
    BeginBitmap(72);
    GetCurrentReportTable().DrawPage(1, 0, nullptr, false, 1, nullptr, true);
    // The shade outlives a single draw, so it is kept and put back at the end of the test.
    const int16_t savedShade = GetHiddenTextShade();
    const struct {
        int16_t shade;
        bool hiddenDrawn;
    } cases[] = {{DefaultHiddenTextShade, true}, {100, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shade);
        SetHiddenTextShade(c.shade);
        textBlockNotices = 0;
        const DrawingObserverHook before = SetDrawingObserverHook(CountTextBlocks);
        const std::string dump = DrawAndDump(1);
        // Putting the old hook back returns the one it replaces, which shows that the counter was
        // still installed after the drawing.
        EXPECT_EQ(SetDrawingObserverHook(before), CountTextBlocks);
        EXPECT_NE(dump.find("'shown'"), std::string::npos);
        EXPECT_EQ(dump.find("'hidden'") != std::string::npos, c.hiddenDrawn);
        EXPECT_EQ(textBlockNotices, 2) << "both blocks are announced, drawn or not";
    }
    SetHiddenTextShade(savedShade);
}

TEST_F(PageLayoutTest, RectanglesInvertAndFrameOnADevice) {
    auto dc = GdiDC::CreateBitmap(20, 20);
    ASSERT_TRUE(dc);
    const RECT r{4, 5, 10, 12};
    // COLORREF is 0x00BBGGRR.
    constexpr COLORREF red = 0x0000FF, white = 0xFFFFFF, black = 0, cyan = 0xFFFF00;
    FrameRectOnDC(r, *dc, &red);
    FrameRectOnDC(RECT{0, 0, 20, 20}, *dc, nullptr);
    // Right and bottom are exclusive: the frame runs over x 4 to 9 and y 5 to 11, one pixel thick,
    // so (5, 6) and (10, 12) stay white. The second call, given no colour, draws nothing, as (0,
    // 0) shows.
    const struct {
        int x, y;
        COLORREF color;
    } framed[] = {{4, 5, red}, {9, 11, red},  {4, 11, red},    {9, 5, red},
                  {7, 5, red}, {5, 6, white}, {10, 12, white}, {0, 0, white}};
    for (const auto& p : framed)
        EXPECT_EQ(dc->GetPixel(p.x, p.y), p.color) << p.x << "," << p.y;
    InvertRectOnDC(RECT{0, 0, 6, 6}, *dc);
    // Inverting covers x and y 0 to 5. Red at (4, 5) turns cyan and white turns black, while (4,
    // 6) lies just below the area and keeps its red.
    const struct {
        int x, y;
        COLORREF color;
    } inverted[] = {{0, 0, black}, {4, 5, cyan}, {5, 5, cyan}, {6, 6, white}, {4, 6, red}, {5, 4, black}};
    for (const auto& p : inverted)
        EXPECT_EQ(dc->GetPixel(p.x, p.y), p.color) << p.x << "," << p.y;
}
