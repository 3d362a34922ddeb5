// The reports of drawn items: their bounds in both units with the empty sentinels, widening to the handle size at
// any zoom, point and area hits, identity, highlights; and the hit-list items that own clones of them.

#include "Mensor/Graf/Drvr/Notation/ReportObjects/EntryReport.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/HitListItem.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SignReports.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/GState.h"
#include "support/CleanState.h"

#include "Mensor/Graf/Drvr/Notation/ReportObjects/EntryReport.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// The edges must agree exactly, with no tolerance, so a sentinel edge matches only the same
// sentinel.
bool SameRect(const EHRECT& a, const EHRECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A report of the tests' own.
class TestReport : public ReportClone<TestReport, IMT_Attached_Report_Obj> {
public:
    using ReportClone::ReportClone;
    int GetToolID() const override { return 33011; }
};

// The rectangle is in hi-res units, 64 to one MVPU, and the report stores it as floats: 640
// becomes 10.0. Without an id the report has id 0 and so no drawing to replay.
TestReport ReportAt(const EHRECT& r, int32_t id = 0) {
    TestReport report(1, 2);
    report.SetBoundsFromIntRect(r);
    report.reportId = id;
    return report;
}

// Turns the drawing calls into strings in the order they arrive, so that a test can compare a
// whole sequence at once. The two selection calls leave no trace.
class RecordingDisplay : public ReportDisplay {
public:
    void HighlightHiResRect(const EHRECT& rect, int mode, const COLORREF* colour) override {
        // The colour is recorded only as given or not given; its value is not kept.
        calls.push_back("highlight " + std::to_string(mode) + (colour ? " coloured" : ""));
        lastHighlight = rect;
    }
    EHRECT lastHighlight{};
    void RedrawReportTableDisplay(const EHRECT& clip) override {
        calls.push_back("redraw");
        lastClip = clip;
    }
    void PlayReportTableObject(int32_t id, bool coloured, COLORREF, const EHRECT& clip) override {
        // The colour switch is read while the play is under way. The text therefore shows the
        // state the highlight had set for it, even though the switch is back to its former value
        // when the test looks.
        calls.push_back("play " + std::to_string(id) + (coloured ? " coloured" : "") +
                        (GetColorDisplay() ? " with colours" : ""));
        lastClip = clip;
    }
    void SelectStaffMeasure(uint16_t, uint16_t, int16_t) override {}
    void ClearStaffMeasureSelection() override {}
    std::vector<std::string> calls;
    EHRECT lastClip{};
};

} // namespace

class ReportObjectTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        // The pixel figures in the tests rest on this scale: at 100 % and 96 dpi one pixel is 192
        // hi-res units or 3 MVPU.
        GetGState().SetUniformScale(100, true, false);
    }
    // The device width and height of a hi-res rectangle at the drawing state's zoom.
    static POINT DeviceSize(const EHRECT& r) {
        // The edges are converted one by one and then subtracted, so the size is the one on the
        // pixel grid, rounding included. Page y grows upwards, hence top minus bottom.
        const GState& g = GetGState();
        return POINT{g.HiResToDeviceX(r.right) - g.HiResToDeviceX(r.left),
                     g.HiResToDeviceY(r.top) - g.HiResToDeviceY(r.bottom)};
    }
};

TEST_F(ReportObjectTest, BoundsConvertBetweenUnitsKeepingTheSentinels) {
    TestReport empty = ReportAt(kEmptyHiResRect);
    EXPECT_TRUE(IsEmptyRect(empty.bounds));
    EXPECT_TRUE(IsEmptyRect(empty.GetHiResRect()));
    EXPECT_TRUE(IsEmptyRect(empty.GetHiResRect(true))) << "an empty report is not widened";
    // Only the left edge is a sentinel. It must map to FLT_MAX and back to INT_MAX instead of
    // being divided by 64, while the others convert as usual: 640 to 10, 1280 to 20 and 64 to 1.
    TestReport partly = ReportAt(EHRECT{INT_MAX, 640, 1280, 64});
    EXPECT_EQ(partly.bounds.left, FLT_MAX);
    EXPECT_EQ(partly.bounds.top, 10.0f);
    EXPECT_EQ(partly.bounds.right, 20.0f);
    EXPECT_TRUE(SameRect(partly.GetHiResRect(), EHRECT{INT_MAX, 640, 1280, 64}));
    EXPECT_TRUE(SameRect(partly.GetHiResRect(false), partly.GetHiResRect()));
    // The target starts with other numbers, so a result that merged with them or kept an edge of
    // them would show.
    EHRECT into{1, 2, 3, 4};
    EXPECT_TRUE(SameRect(partly.GetHiResRectInto(into), partly.GetHiResRect()));
}

TEST_F(ReportObjectTest, ATinyReportWidensToTheHandleSize) {
    // One hi-res unit: eight pixels each way.
    EXPECT_EQ(DeviceSize(ReportAt(EHRECT{0, 1, 1, 0}).GetHiResRect(true)).x, 8);
    EXPECT_EQ(DeviceSize(ReportAt(EHRECT{0, 1, 1, 0}).GetHiResRect(true)).y, 8);
    // One pixel (192 hi-res units at 96 dpi) wide and high: the odd extra pixel goes to the right and the bottom.
    const EHRECT onePixel{1920, 1920 + 192, 1920 + 192, 1920};
    // The rectangle runs from pixel 10 to 11 and lacks 7 pixels to the handle's 8. Three go to the
    // left and top, four to the right and bottom, which gives 7 to 15 across and 14 down to 6.
    const EHRECT wide = ReportAt(onePixel).GetHiResRect(true);
    const GState& g = GetGState();
    EXPECT_EQ(g.HiResToDeviceX(wide.left), 10 - 3);
    EXPECT_EQ(g.HiResToDeviceX(wide.right), 11 + 4);
    EXPECT_EQ(g.HiResToDeviceY(wide.top), 11 + 3);
    EXPECT_EQ(g.HiResToDeviceY(wide.bottom), 10 - 4);
    // The float form widens alike.
    const EFRECT widened = ReportAt(onePixel).GetBounds(true);
    // The bounds are in MVPU, so eight pixels of 3 MVPU make 24.
    EXPECT_FLOAT_EQ(widened.right - widened.left, 8 * 3.0f);
    // A report larger than the handle keeps its extent.
    EXPECT_EQ(DeviceSize(ReportAt(EHRECT{0, 1920 * 2, 1920 * 2, 0}).GetHiResRect(true)).x, 20);
}

TEST_F(ReportObjectTest, WideningIsAFixedPageDistanceAtAnyZoom) {
    // The rectangle is a single hi-res unit, so practically all of the result's extent comes from
    // the widening.
    const EHRECT atHundred = ReportAt(EHRECT{19200, 19201, 19201, 19200}).GetHiResRect(true);
    GetGState().SetUniformScale(200, true, false);
    const EHRECT atTwoHundred = ReportAt(EHRECT{19200, 19201, 19201, 19200}).GetHiResRect(true);
    // At 200 % a pixel is 96 hi-res units, so the two results may differ by one such pixel of
    // rounding.
    EXPECT_NEAR(atTwoHundred.left, atHundred.left, 96);
    EXPECT_NEAR(atTwoHundred.right, atHundred.right, 96);
    // The handle's 8 pixels are measured at 100 %, which makes 8 × 192 = 1536 hi-res units. At 200
    // % the same distance covers 1536 / 96 = 16 pixels.
    EXPECT_EQ(DeviceSize(atTwoHundred).x, 16) << "the 200 % view shows it twice as wide";
    EXPECT_EQ(DeviceSize(atTwoHundred).y, 16);
    // The handle width sets the horizontal extent and the handle height the vertical one.
    SetHandleSize(4, 12);
    // Back at 100 %, a handle pixel is a device pixel again and the sizes can be read off
    // directly.
    GetGState().SetUniformScale(100, true, false);
    const POINT size = DeviceSize(ReportAt(EHRECT{0, 1, 1, 0}).GetHiResRect(true));
    EXPECT_EQ(size.x, 4);
    EXPECT_EQ(size.y, 12);
}

TEST_F(ReportObjectTest, PointsAndAreasHitReports) {
    // The edges are given as left, top, right and bottom with the top above the bottom: 100 to 300
    // across and 50 to 200 up.
    const EHRECT rect{100, 200, 300, 50};
    // A query without width or height counts as a point and must lie within the rectangle, edges
    // included. An area must enclose the whole rectangle: the one starting at 150 fails because
    // the rectangle starts at 100.
    EXPECT_TRUE(IsHitByQuery(EHRECT{100, 120, 100, 120}, rect)) << "a point on the edge";
    EXPECT_FALSE(IsHitByQuery(EHRECT{99, 120, 99, 120}, rect));
    EXPECT_TRUE(IsHitByQuery(rect, rect)) << "an area equal to the rectangle";
    EXPECT_TRUE(IsHitByQuery(EHRECT{0, 400, 400, 0}, rect));
    EXPECT_FALSE(IsHitByQuery(EHRECT{150, 400, 400, 0}, rect)) << "an area covering only part";
    const EHRECT empty{INT_MAX, INT_MIN, INT_MIN, INT_MAX};
    EXPECT_FALSE(IsHitByQuery(EHRECT{100, 120, 100, 120}, empty)) << "an empty rectangle is never hit";
    // This query spans the whole integer range. Comparing edges alone would find the inverted
    // sentinels enclosed by it, so emptiness needs a test of its own.
    EXPECT_FALSE(IsHitByQuery(EHRECT{INT_MIN, INT_MAX, INT_MAX, INT_MIN}, empty));
    // The point lies 3 to the left of 100 and 4 above 200, so the distance is the square root of 9
    // + 16.
    EXPECT_EQ(RectDistanceToPoint(rect, EPOINT{97, 204}), 5u);
    EXPECT_EQ(RectDistanceToPoint(EHRECT{300, 50, 100, 200}, EPOINT{97, 204}), 5u) << "edges in either order";
    EXPECT_EQ(RectDistanceToPoint(rect, EPOINT{300, 50}), 0u);
    // ContainsPoint tests whole MVPU against the widened rectangle: 8 pixels of 3 MVPU around a point at (100, 100),
    // on the pixel grid: pixels 29 to 37, MVPU 87 to 111.
    TestReport point = ReportAt(EHRECT{6400, 6400, 6400, 6400});
    EXPECT_TRUE(point.ContainsPoint(EPOINT{100, 100}));
    // Both limits belong to the hit area: 111 is 37 × 3 and 87 is 29 × 3. One MVPU farther, at 112
    // or 86, misses.
    EXPECT_TRUE(point.ContainsPoint(EPOINT{111, 87}));
    EXPECT_FALSE(point.ContainsPoint(EPOINT{112, 100}));
    EXPECT_FALSE(point.ContainsPoint(EPOINT{100, 86}));
    EXPECT_FALSE(ReportAt(kEmptyHiResRect).ContainsPoint(EPOINT{0, 0}));
}

TEST_F(ReportObjectTest, IdentityCloneAndReset) {
    // Both reports have the same staff, measure and rectangle, which leaves the report id alone to
    // tell them apart.
    TestReport a = ReportAt(EHRECT{0, 64, 64, 0}, 5), b = ReportAt(EHRECT{0, 64, 64, 0}, 6);
    EXPECT_FALSE(a.IsSameReportedItem(b)) << "equal rectangles, different report ids";
    b.reportId = 5;
    EXPECT_TRUE(a.IsSameReportedItem(b));
    std::unique_ptr<Report_Object> clone = a.Clone();
    // Clone returns a pointer to the base class, and the cast shows that the object behind it
    // still has the derived class. The raw pointer only borrows the object, which clone owns.
    auto* copy = dynamic_cast<TestReport*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->staff, 1);
    EXPECT_TRUE(copy->IsSameReportedItem(a));
    // Only the outcome of drawing is cleared, the bounds and the report id. The report can then be
    // filled again for the same staff and measure.
    a.Reset();
    EXPECT_TRUE(IsEmptyRect(a.bounds));
    EXPECT_EQ(a.reportId, 0);
    EXPECT_EQ(a.measure, 2) << "Reset keeps the keys";
    Clef_Object clef(1, 3, 0, -1);
    EXPECT_EQ(clef.GetToolID(), 33004);
    // The temporary clone lives to the end of the full expression, so the measure is read before
    // the clone is destroyed.
    EXPECT_EQ(dynamic_cast<Clef_Object*>(clef.Clone().get())->measure, 3);
}

TEST_F(ReportObjectTest, HighlightsDrawThroughTheReportDisplay) {
    RecordingDisplay display;
    TestReport plain = ReportAt(EHRECT{0, 640, 640, 0});
    plain.DrawHighlight(HighlightMode::Frame);
    EXPECT_TRUE(display.calls.empty()) << "nothing is drawn without a display";
    // The display is a local object registered by its address. It has to be unregistered before
    // the test ends, or the drawing code would keep a dangling pointer.
    SetReportDisplay(&display);
    // A report with id 0 has nothing to replay, so its highlight is a single rectangle and the
    // mode is handed on unchanged, even one like 7.
    plain.DrawHighlight(HighlightMode::Frame);
    plain.DrawHighlight(7);
    EXPECT_EQ(display.calls, (std::vector<std::string>{"highlight 1", "highlight 7"}));

    display.calls.clear();
    // Highlighting changes the colour switch for a while. Starting with colours off and an unusual
    // zoom makes it visible at the end if either was not put back.
    GetGState().SetUniformScale(150, true, false);
    SetColorDisplay(false);
    // The id 9 is what makes the highlight replay the drawing instead of only marking a rectangle.
    // The bounds are 100 to 200 MVPU both ways.
    TestReport drawn = ReportAt(EHRECT{6400, 12800, 12800, 6400}, 9);
    // Taken at the 150 % zoom in force before the first highlight, since the widened edges fall on
    // that zoom's pixel grid. The tolerance of 2 MVPU below allows for that rounding.
    const EHRECT whole = RectToMVPU(drawn.GetHiResRect(true));
    EXPECT_NEAR(whole.left, 100, 2);
    EXPECT_NEAR(whole.top, 200, 2);
    // The three highlights add to one list, so their order is checked as well. The first play runs
    // with the colour switch on, the later one without it.
    drawn.DrawHighlight(HighlightMode::Selected);
    drawn.DrawHighlight(HighlightMode::Unselected);
    drawn.DrawHighlight(HighlightMode::Invert);
    EXPECT_EQ(display.calls, (std::vector<std::string>{"play 9 coloured with colours", "highlight 1 coloured", "redraw",
                                                       "play 9", "highlight 1 coloured"}));
    EXPECT_FALSE(GetColorDisplay()) << "the colour switch is put back";
    EXPECT_FLOAT_EQ(GetGState().uniformZoom, 150) << "the zoom is put back";
    // The clip is the widened rectangle in whole MVPU and 5 more on every side.
    EXPECT_TRUE(SameRect(display.lastClip, EHRECT{whole.left - 5, whole.top + 5, whole.right + 5, whole.bottom - 5}));
    SetReportDisplay(nullptr);
}

// An entry's notes highlighted: all of them, or those of one note id; the stored notes stay as they were.
TEST_F(ReportObjectTest, AnEntrysNotesHighlightAllOrThoseOfOneId) {
    RecordingDisplay display;
    SetReportDisplay(&display);
    ENTREPORT entry;
    // The notes get ids 1 to 3 and report ids 40 to 42, with rectangles stacked 10 MVPU high, so a
    // recorded play tells which note it came from.
    entry.noteCount = 3;
    for (int16_t n = 0; n < 3; ++n) {
        entry.notes[n].noteId = static_cast<int16_t>(n + 1);
        entry.notes[n].reportId = 40 + n;
        entry.notes[n].SetBoundsFromIntRect(EHRECT{0, 640 * (n + 1), 640, 640 * n});
    }
    struct Case {
        int16_t noteId;
        size_t highlights;
    } cases[] = {{0, 3}, {2, 1}, {9, 0}};
    // Note id 0 asks for all notes and gives three plays. Id 2 matches one note, and id 9 matches
    // none, which draws nothing.
    for (const Case& c : cases) {
        display.calls.clear();
        entry.HighlightNotes(HighlightMode::Selected, c.noteId);
        size_t plays = 0;
        // The list also holds the frames around the notes. Only strings that begin with "play 4"
        // are counted, which covers the report ids 40 to 42 and gives one count for a note.
        for (const std::string& call : display.calls)
            plays += call.rfind("play 4", 0) == 0 ? 1 : 0;
        EXPECT_EQ(plays, c.highlights) << c.noteId;
    }
    EXPECT_EQ(entry.notes[1].reportId, 41);
    SetReportDisplay(nullptr);
}

// One part of an entry highlighted: its rectangle (parts 0 and 3), every note (2) or nothing (1 and others).
TEST_F(ReportObjectTest, APartOfAnEntryHighlights) {
    RecordingDisplay display;
    SetReportDisplay(&display);
    ENTREPORT entry;
    // The entry's rectangle spans both notes. It is given no report id, so highlighting it yields
    // just "highlight 2", while the notes with ids 50 and 51 are played.
    entry.SetBoundsFromIntRect(EHRECT{0, 1280, 640, 0});
    entry.noteCount = 2;
    for (int16_t n = 0; n < 2; ++n) {
        entry.notes[n].reportId = 50 + n;
        entry.notes[n].SetBoundsFromIntRect(EHRECT{0, 640 * (n + 1), 640, 640 * n});
    }
    struct Case {
        int part;
        std::vector<std::string> calls;
    } cases[] = {{0, {"highlight 2"}}, {1, {}}, {2, {"play 50", "play 51"}}, {3, {"highlight 2"}}, {4, {}}, {7, {}}};
    // Part 4 is expected to draw nothing in this round, as neither a stem rectangle nor a duration
    // has been set yet.
    for (const Case& c : cases) {
        display.calls.clear();
        entry.HighlightPart(c.part, HighlightMode::Selected);
        // A note's highlight plays its drawing and frames it; the plays name the notes.
        std::vector<std::string> calls;
        // The search for a blank starts at position 5, just behind "play ", so "play 50 coloured"
        // is cut to "play 50". The frames of the notes are recorded with mode 1 and are left out.
        for (const std::string& call : display.calls)
            if (call.rfind("play", 0) == 0 || call == "highlight 2")
                calls.push_back(call.rfind("play", 0) == 0 ? call.substr(0, call.find(' ', 5)) : call);
        EXPECT_EQ(calls, c.calls) << "part " << c.part;
    }
    // Part 4 is the stem, 4 MVPU wider on either side; a whole note has none to show.
    entry.notatedDuration = 1024;
    entry.stemRect = RECT{1000, 5000, 1060, 1000};
    display.calls.clear();
    entry.HighlightPart(4, HighlightMode::Selected);
    ASSERT_EQ(display.calls.size(), 1u);
    // The stem rectangle is in hi-res units, so 4 MVPU are 4 × 64 = 256: the highlight runs from
    // 744 to 1316. Top and bottom are not widened.
    EXPECT_EQ(display.lastHighlight.left, 1000 - 256);
    EXPECT_EQ(display.lastHighlight.right, 1060 + 256);
    EXPECT_EQ(display.lastHighlight.top, 5000);
    EXPECT_EQ(display.lastHighlight.bottom, 1000);
    // The stem rectangle is still set, so it is the duration alone that suppresses the highlight.
    entry.notatedDuration = 4096;
    display.calls.clear();
    entry.HighlightPart(4, HighlightMode::Selected);
    EXPECT_TRUE(display.calls.empty());
    // A report that drew nothing has nothing to highlight.
    ENTREPORT empty;
    display.calls.clear();
    empty.HighlightPart(0, HighlightMode::Selected);
    EXPECT_TRUE(display.calls.empty());
    SetReportDisplay(nullptr);
}

TEST(HitListItemTest, ItemsOwnClonesOfTheirReports) {
    TestReport report = ReportAt(EHRECT{0, 64, 64, 0}, 4);
    // The item clones the report it is given and starts without an index, which -1 stands for.
    HitList_Item item(report);
    EXPECT_EQ(item.reportIndex, -1);
    EXPECT_EQ(item.SetIndex(7), 7);
    ENTREPORT entry;
    entry.entryNumber = 12;
    item.SetEntryReport(entry);
    // The copy is made after the index and the entry report were set, so it must carry both. Its
    // clones are its own, as the differing pointers show, yet they name the same item.
    HitList_Item copy(item);
    EXPECT_NE(copy.report.get(), item.report.get());
    EXPECT_TRUE(copy.report->IsSameReportedItem(report));
    EXPECT_EQ(copy.reportIndex, 7);
    ASSERT_NE(copy.entryReport, nullptr);
    EXPECT_EQ(copy.entryReport->entryNumber, 12);
    Report_Object* kept = item.report.get();
    // The assignment goes through a reference to the same item. An assignment that released its
    // clones before copying would lose the report here; the unchanged pointer shows that nothing
    // was released or cloned anew.
    HitList_Item& self = item;
    item = self;
    EXPECT_EQ(item.report.get(), kept) << "assigning an item to itself keeps its clones";

    HitList_Item none;
    // The call returns the number it was given even though an item without a report does not store
    // it, so the return value does not tell whether the index was kept.
    EXPECT_EQ(none.SetIndex(3), 3);
    EXPECT_EQ(none.reportIndex, -1) << "no report, no index";
    none.SetEntryReport(entry);
    EXPECT_EQ(none.entryReport, nullptr);
}

TEST(HitListItemTest, TheListHandsOutAnEmptyItemOutsideItsElements) {
    HitList list;
    EXPECT_EQ(AppendHitListItem(list, HitList_Item(ReportAt(EHRECT{0, 64, 64, 0}))), 0);
    EXPECT_EQ(AppendHitListItem(list, HitList_Item(ReportAt(EHRECT{0, 128, 64, 0}))), 1);
    EXPECT_NE(GetHitListItem(list, 1).report, nullptr);
    // The cast allows writing to the item handed out for an index outside the list. What one
    // caller leaves there must not reach the next, so the following request, one past the two
    // elements, has to get an empty item again.
    auto& shared = const_cast<HitList_Item&>(GetHitListItem(list, -1));
    shared.reportIndex = 5;
    shared.SetReport(ReportAt(EHRECT{0, 64, 64, 0}));
    const HitList_Item& again = GetHitListItem(list, 2);
    EXPECT_EQ(again.report, nullptr);
    EXPECT_EQ(again.reportIndex, -1);
    EXPECT_EQ(again.entryReport, nullptr);
}
