// Attachment lines and beat positions: the rounding from 1/64 MVPU, the rectangles the lines cover, the line of a
// lyric syllable selected with the selection tool (drawn over the view in blue, never into the page's display list),
// the beat line's ends, the moves of a staff-measure report to a neighbour measure or staff, and the first-note
// offset of a beat chart.

#include "Tools/ToolTestHost.h"

#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/LayerLyrics.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/BeatReports.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/HitListItem.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Nutx/LyricTexts.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Util/CommandIds.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Scv/Selection/BeatAttachment.h"
#include "Scv/Selection/SelectionTool.h"
#include "Scv/Tools/ViewReportDisplay.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/Mensor/SelfChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

// An MVPU is 64 units, so 32 is exactly a half and goes to 1, while 31 goes to 0; 95 is 1.48 and
// goes to 1, 96 is 1.5 and goes to 2. Negative values mirror this, -32 giving -1. INT_MAX and
// INT_MIN stand for themselves and must come through unchanged: divided, INT_MAX would turn into
// the ordinary number 33554432.
TEST(BeatAttachmentUnits, HiResRoundsHalfAwayFromZeroAndKeepsTheSentinels) {
    struct Case {
        int32_t hiRes, mvpu;
    } cases[] = {{0, 0},
                 {31, 0},
                 {32, 1},
                 {95, 1},
                 {96, 2},
                 {-31, 0},
                 {-32, -1},
                 {-96, -2},
                 {640, 10},
                 {-641, -10},
                 {INT_MAX, INT_MAX},
                 {INT_MIN, INT_MIN}};
    for (const Case& c : cases)
        EXPECT_EQ(HiResToMvpu(c.hiRes), c.mvpu) << c.hiRes;
    // Each side goes through the same rounding, including the sentinels: 96 gives 2 and -32 gives
    // -1.
    const EHRECT rect{96, -32, INT_MAX, INT_MIN};
    EXPECT_EQ(HiResToMvpuLeft(rect), 2);
    EXPECT_EQ(HiResToMvpuTop(rect), -1);
    EXPECT_EQ(HiResToMvpuRight(rect), INT_MAX);
    EXPECT_EQ(HiResToMvpuBottom(rect), INT_MIN);
}

// The ends are rounded half away from zero first and widened by 10 afterwards. In the first case
// 80.5 becomes 81 and the left side 71, 100.4 becomes 100 and the right side 110, 50.5 becomes 51
// and the top 61, and -20.5 becomes -21 and the bottom -31. The second line has no length at all
// and still covers 20 by 20. The ends may come in either order.
TEST(BeatAttachmentUnits, ALineCoversItsEndsRoundedWithTenOnEverySide) {
    struct Case {
        float itemX, itemY, beatX, beatY;
        RECT bounds; // left, top, right, bottom (page MVPU, y up)
    } cases[] = {
        {100.4f, 50.5f, 80.5f, -20.5f, RECT{71, 61, 110, -31}},
        {-10.5f, 0, -10.5f, 0, RECT{-21, 10, -1, -10}},
        {0, -100, 300, 100, RECT{-10, 110, 310, -110}},
    };
    for (const Case& c : cases) {
        UpdateRectList list;
        AddLineBounds(&list, c.itemX, c.itemY, c.beatX, c.beatY);
        ASSERT_EQ(list.Count(), 1);
        RECT r{};
        list.GetRect(0, &r);
        EXPECT_EQ(r.left, c.bounds.left) << c.itemX;
        EXPECT_EQ(r.top, c.bounds.top) << c.itemX;
        EXPECT_EQ(r.right, c.bounds.right) << c.itemX;
        EXPECT_EQ(r.bottom, c.bounds.bottom) << c.itemX;
    }
    // With no list to add to, the call must simply return.
    AddLineBounds(nullptr, 1, 2, 3, 4);
}

// Both staves of the test below come from here with the same measure, and their system is left at
// its default, so they differ only in staff and height. The page's y runs upwards, which makes the
// top line the larger number.
IMTRACKER StaffReport(uint16_t staff, int32_t topLine, int32_t bottomLine) {
    IMTRACKER r;
    r.staff = staff;
    r.measure = 1;
    r.topLine = topLine;
    r.bottomLine = bottomLine;
    return r;
}

// The line that counts is the one met first on the way. Going down it is the lower staff's top
// line at -400: -399 is still outside and -400 is in. Going up it is the upper staff's bottom line
// at -196: -197 is outside and -196 is in. A height between the staves therefore leaves the item
// with the staff it came from.
TEST(BeatAttachmentDrag, AnItemChangesStaffOnlyOnceItReachesTheOtherStaffsNearerLine) {
    const IMTRACKER upper = StaffReport(1, -100, -196), lower = StaffReport(2, -400, -496);
    struct Case {
        const char* what;
        IMTRACKER current, candidate;
        int32_t y;
        bool allow, answer;
    } cases[] = {
        {"the same staff and system", upper, upper, -300, true, false},
        {"another staff when staff changes are not allowed", upper, lower, -450, false, false},
        {"down, between the staves", upper, lower, -399, true, false},
        {"down, at the lower staff's top line", upper, lower, -400, true, true},
        {"down, into the lower staff", upper, lower, -450, true, true},
        {"up, between the staves", lower, upper, -197, true, false},
        {"up, at the upper staff's bottom line", lower, upper, -196, true, true},
    };
    for (const Case& c : cases) {
        // ConfirmStaffChange writes to the candidate when it refuses the change, so it gets a copy
        // and the case keeps the staff to compare with.
        IMTRACKER candidate = c.candidate;
        EXPECT_EQ(ConfirmStaffChange(c.current, candidate, c.y, c.allow), c.answer) << c.what;
        if (!c.answer)
            EXPECT_EQ(candidate.staff, c.current.staff) << c.what << ": the candidate falls back to the current";
        else
            EXPECT_EQ(candidate.staff, c.candidate.staff) << c.what;
    }
}

// Gives the tests a score with one verse, spaced and drawn into the report table, with the
// selection tool current. Some tests select the first syllable by clicks and look at the line
// drawn for it; others take the report of a staff-measure from the table and pass it to the beat
// functions directly, or set a handle list of their own for the length of the test.
class BeatAttachmentViewTest : public ToolWindowTest {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        SetUpPageLayoutDocument();
        ASSERT_TRUE(BuildOneVerseScore());
        RespaceDocument();
        DrawPageOneIntoReports();
        // The previous display goes back in TearDown, because this one is a member and ends with
        // the fixture.
        previousDisplay = SetReportDisplay(&display);
        ASSERT_TRUE(SelectToolByID(kCmdSelectionTool));
    }
    void TearDown() override {
        SetReportDisplay(previousDisplay);
        ToolWindowTest::TearDown();
    }
    // Found by the entry it hangs on, the first of the loaded layer. The pointer leads into the
    // report table, so the tests ask for it again after each redraw. Null when the syllable isn't
    // drawn.
    const Lyric_Object* FirstSyllable() const {
        const int32_t entry = LoadedLayer(1, 1, 0).GetEntry(0)->entnum;
        for (const Lyric_Object& l : GetCurrentReportTable().lyrics)
            if (l.entry == entry)
                return &l;
        return nullptr;
    }
    bool Press(POINT at) {
        // Queued ahead of the call, so that the tool finds the button released and takes the press
        // for a click, not a drag.
        PostMessageW(host->view, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        TM_MOUSECLICK_DATA record;
        record.window = host->view;
        record.x = at.x, record.y = at.y;
        const bool answer = GetCurrentTool().OnMouseDown(&record);
        Pump();
        return answer;
    }
    // Clicks on the first syllable until the selection tool's current item is it.
    void SelectFirstSyllable() {
        const Lyric_Object* syllable = FirstSyllable();
        ASSERT_NE(syllable, nullptr);
        const RECT r = ReportRectToWindow(syllable->GetHiResRect());
        const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        // Another item drawn at the same place may be taken first, so the click is repeated, at
        // most four times.
        for (int click = 0; click < 4; ++click) {
            Press(centre);
            const int32_t i = GetCurrentHitIndex();
            if (i >= 0 && i < GetSelectionHitList().GetSize() &&
                dynamic_cast<const Lyric_Object*>(GetSelectionHitList()[i].report.get()))
                return;
        }
        FAIL() << "the syllable is not selected by clicks";
    }
    // Moves the first syllable's record by (dx, dy) MVPU and draws the page again.
    void OffsetFirstSyllable(int16_t dx, int16_t dy) {
        // The record is loaded first so that only its two offset words change. They are set, not
        // added to: a second call replaces the offsets of the first.
        LyricAssign a;
        const int32_t entry = LoadedLayer(1, 1, 0).GetEntry(0)->entnum;
        ASSERT_TRUE(LoadLyricAssignment(DetailTag::VerseLyricAssign, entry, 0, a, nullptr));
        a.words[LyricAssign::kHorizontalWord] = dx;
        a.words[LyricAssign::kVerticalWord] = dy;
        ASSERT_TRUE(SaveLyricAssignment(DetailTag::VerseLyricAssign, entry, 0, a));
        DrawPageOneIntoReports();
        // The selected item has a report of its own, so it is brought up to date after the drawing
        // has put the new one into the table.
        RefreshCurrentItem();
    }
    RECT OnlyLineBounds() {
        UpdateRectList list;
        CollectAttachmentLineBounds(list);
        // EXPECT and not ASSERT, because the function returns a value.
        EXPECT_EQ(list.Count(), 1);
        RECT r{};
        list.GetRect(0, &r);
        return r;
    }

    ViewReportDisplay display;
    ReportDisplay* previousDisplay = nullptr;
};

TEST_F(BeatAttachmentViewTest, ASelectedSyllableIsJoinedToItsHandlePoint) {
    UpdateRectList none;
    CollectAttachmentLineBounds(none);
    EXPECT_EQ(none.Count(), 0) << "nothing selected, no line";
    SelectFirstSyllable();
    OffsetFirstSyllable(30, -40);
    const Lyric_Object* syllable = FirstSyllable();
    ASSERT_NE(syllable, nullptr);
    const EPOINT handle = LyricHandlePoint(*syllable);
    // Handle points are in 1/64 MVPU, so the offset of 30 counts as 1920 and the 40 down as 2560.
    // Taking the offset away again gives the place the syllable is measured from.
    EXPECT_EQ(handle.x, syllable->x64 - 30 * 64) << "the handle stands where the syllable would without its offset";
    EXPECT_EQ(handle.y, syllable->baseline64 + 40 * 64);
    // Below the staff: from the centre of the syllable's bottom edge (the dot) to the handle point.
    const EFRECT b = syllable->bounds;
    // The bounds are floats in MVPU. lround rounds halves away from zero, as HiResToMvpu does for
    // the handle, so both ends can be compared to the unit.
    const int32_t dotX = static_cast<int32_t>(std::lround((b.left + b.right) / 2));
    const int32_t dotY = static_cast<int32_t>(std::lround(b.bottom));
    const int32_t handleX = HiResToMvpu(handle.x), handleY = HiResToMvpu(handle.y);
    const RECT r = OnlyLineBounds();
    // The 10 units on each side are those of AddLineBounds. Top takes the larger y and bottom the
    // smaller, since y runs upwards.
    EXPECT_EQ(r.left, std::min(dotX, handleX) - 10);
    EXPECT_EQ(r.right, std::max(dotX, handleX) + 10);
    EXPECT_EQ(r.top, std::max(dotY, handleY) + 10);
    EXPECT_EQ(r.bottom, std::min(dotY, handleY) - 10);
}

TEST_F(BeatAttachmentViewTest, TheLineIsDrawnOverTheViewButNotIntoThePagesDisplayList) {
    SelectFirstSyllable();
    OffsetFirstSyllable(0, -60);
    const Lyric_Object* syllable = FirstSyllable();
    ASSERT_NE(syllable, nullptr);
    const EFRECT b = syllable->bounds;
    const float dotX = (b.left + b.right) / 2, dotY = b.bottom;
    const IMTReportTable& table = GetCurrentReportTable();
    // Turns page MVPU into a pixel of the view. Dividing by the units per pixel gives the distance
    // from the origin, and y is taken from the page's height because pixels count downwards: at 4
    // units a pixel, y = 40 lies 10 pixels above the page's lower edge.
    const auto pixelOf = [&table](float x, float y) {
        return POINT{table.drawOriginX + static_cast<LONG>(std::lround(x / table.unitsPerDeviceX)),
                     table.drawOriginY + table.drawPageHeight -
                         static_cast<LONG>(std::lround(y / table.unitsPerDeviceY))};
    };
    std::unique_ptr<GdiDC> view = GdiDC::CreateBitmap(600, 400);
    // Filled white first, so that a pixel the lines leave alone can be told from one they paint.
    view->FillRect(0, 0, 600, 400, RGBColor(255, 255, 255));
    DISPLIST& list = GetCurrentReportTable().displayList;
    // The list is made to record before the lines are painted. Output that went through it would
    // raise the item count, and the line would then come back with the page after the selection
    // has changed.
    list.BeginRecording(100);
    const int32_t items = list.ItemCount();
    PaintAttachmentLines(*view);
    EXPECT_EQ(list.ItemCount(), items) << "a recording display list stays as it was";
    list.EndRecording();
    const POINT dot = pixelOf(dotX, dotY);
    const COLORREF atDot = view->GetPixel(dot.x, dot.y);
    EXPECT_GE(BlueOf(atDot), 0xF0) << std::hex << atDot << ": the dot is blue";
    EXPECT_LE(RedOf(atDot), 0x20) << std::hex << atDot;
    EXPECT_LE(GreenOf(atDot), 0x20) << std::hex << atDot;
    // Away from the line and its dot the view keeps the page.
    EXPECT_EQ(view->GetPixel(dot.x + 40, dot.y), RGBColor(255, 255, 255));
    // The selection tool's line depends on that tool being current, so with another one chosen the
    // same call must leave a fresh bitmap white, even at the dot.
    ASSERT_TRUE(SelectToolByID(33005));
    std::unique_ptr<GdiDC> other = GdiDC::CreateBitmap(600, 400);
    other->FillRect(0, 0, 600, 400, RGBColor(255, 255, 255));
    PaintAttachmentLines(*other);
    EXPECT_EQ(other->GetPixel(dot.x, dot.y), RGBColor(255, 255, 255)) << "no line while another tool is current";
}

// The item's height decides which staff line the beat line ends on. One MVPU above the middle
// gives the top line; the exact middle already gives the bottom line, as does any of the tested
// heights further down. The bounds show the chosen line, because their top and bottom are the two
// ends widened by 10.
TEST_F(BeatAttachmentViewTest, TheBeatLineEndsOnTheNearerStaffLineAndBeforeTheBarlineAtTheMeasureEnd) {
    IMTRACKER report;
    ASSERT_GE(FindIMTReport(1, 1, &report), 0);
    // The lines are in MVPU and the item's height in 1/64 of it, hence the factor 64 after the
    // halving.
    const int32_t middle64 = (report.topLine + report.bottomLine) / 2 * 64;
    struct Case {
        const char* what;
        int32_t itemY64, position;
        int32_t beatY;
    } cases[] = {
        {"above the middle", middle64 + 64, 0, report.topLine},
        {"at the middle", middle64, 0, report.bottomLine},
        {"below the staff", middle64 - 64 * 100, 2048, report.bottomLine},
    };
    for (const Case& c : cases) {
        UpdateRectList list;
        DrawBeatLine(report, 1, 0, c.itemY64, false, &list, c.position, 0, 0, 0);
        ASSERT_EQ(list.Count(), 1) << c.what;
        RECT r{};
        list.GetRect(0, &r);
        const int32_t itemY = HiResToMvpu(c.itemY64);
        EXPECT_EQ(r.top, std::max(itemY, c.beatY) + 10) << c.what;
        EXPECT_EQ(r.bottom, std::min(itemY, c.beatY) - 10) << c.what;
    }
    // Positions run from 0 to 4096 over a measure of four quarters of 1024 each, so 2048 is its
    // middle and 4096 its end.
    const float start = BeatX(0, report, 0, 0, 100);
    const float half = BeatX(0, report, 2048, 0, 100);
    const float end = BeatX(0, report, 4096, 0, 100);
    EXPECT_LT(start, half);
    // Beats stand where the measure's music is drawn, spaced in the width the system gave it.
    EXPECT_EQ(end, static_cast<float>(report.MDURToDrawnFrameX(4096)) - 7) << "7 before the barline";
    // The position is divided by the staff's size, so it is counted in the staff's own units: a
    // drawn distance of 300 becomes 400 at 75 percent. The result is rounded to a whole unit.
    EXPECT_EQ(BeatX(0, report, 2048, 0, 75), std::round(static_cast<float>(report.MDURToDrawnFrameX(2048)) / 0.75f))
        << "a staff at 75 percent";
    // BeatX counts from the left edge of the measure's frame, GetBeatX from the page, so the two
    // differ by report.left.
    EXPECT_EQ(GetBeatX(1, 1, 2048), report.left + report.MDURToDrawnFrameX(2048));
}

// A dragged item's height is counted from the target staff's top line, in the target staff's own size; the source
// is the report it came from or the staff-measure its handle's aux data names.
TEST_F(BeatAttachmentViewTest, ADraggedItemsHeightIsCountedFromTheTargetStaffsTopLine) {
    IMTRACKER drawn;
    ASSERT_GE(FindIMTReport(1, 2, &drawn), 0);
    IMTRACKER source = drawn;
    // The source differs from the target in nothing but its height, so the results below come from
    // the 300 alone.
    source.staffTop = drawn.staffTop + 300;
    // An item 40 above the source's top line is 340 above the target's, and the 8 added to it make
    // 348.
    EXPECT_EQ(GetStaffRelativeOffset(40, nullptr, source, drawn, 8, 0, true), 348) << "40 + 8 above a staff 300 higher";
    // With source and target the same there is no difference in height, and the adjustment of 5 is
    // added: 45. It depends on the last argument, as the next check shows.
    EXPECT_EQ(GetStaffRelativeOffset(40, nullptr, drawn, drawn, 0, 5, true), 45) << "unchanged: the adjustment";
    EXPECT_EQ(GetStaffRelativeOffset(40, nullptr, drawn, drawn, 0, 5, false), 40) << "adjusted only from the source";
    SELECTIONS handle;
    BEAT_AUX_INFO aux;
    aux.staff = 1;
    aux.measure = 2;
    handle.SetAuxData(aux);
    // The handle's aux data names staff 1, measure 2, the target itself. It takes precedence over
    // the source passed in, so the 300 don't count and 40 stays 40.
    EXPECT_EQ(GetStaffRelativeOffset(40, &handle, source, drawn, 0, 0, false), 40) << "the aux data's staff-measure";
    StaffSystemSpec system;
    ASSERT_TRUE(system.Load(drawn.system));
    // The percent is set in the stored system and nothing is drawn again, while the two reports
    // stay as they are. The 348 units then have to be divided by 0.75, which gives 464.
    system.SetStaffPercent(1, 75);
    ASSERT_TRUE(system.Save(drawn.system));
    EXPECT_EQ(GetStaffRelativeOffset(40, nullptr, source, drawn, 8, 0, true), 464) << "348 at 75 percent";
}

// After a drag with the tool's handles the selection tool's item names the first selected handle's item, with
// that staff-measure's report; a handle of another kind, or not selected, does not count.
TEST_F(BeatAttachmentViewTest, AHitItemIsBoundToTheFirstSelectedHandleOfItsKind) {
    constexpr int16_t kKind = 177;
    SelectionHandleList handles;
    SelectionHandleList* previous = GetHandleList();
    // The functions under test work on the current handle list, so a local one takes its place
    // here and the previous one is set again at the end.
    SetHandleList(&handles);
    ASSERT_GE(handles.AddHandles(4), 0);
    struct Spec {
        // Each entry has one reason to be passed over or taken: the first has the right kind but
        // isn't selected, the second is selected but of another kind, the third is the one to
        // find, and the fourth would fit too but comes later.
        int16_t kind, staff, measure, index;
        bool selected;
    } specs[] = {{kKind, 1, 1, 7, false}, {1104, 1, 1, 8, true}, {kKind, 1, 2, 3, true}, {kKind, 1, 1, 5, true}};
    for (int i = 0; i < 4; ++i) {
        handles[i].kind = specs[i].kind;
        // A handle names its item by staff in keyLow, measure in keyHigh and the item's index in
        // subKey; the binding reads them back into the report.
        handles[i].keyLow = specs[i].staff, handles[i].keyHigh = specs[i].measure, handles[i].subKey = specs[i].index;
        handles[i].visible = true, handles[i].selected = specs[i].selected;
    }
    Expression_Object dragged;
    // The item starts out in measure 1 with index 0, so measure 2 and index 3 afterwards can only
    // come from the third handle.
    dragged.staff = 1, dragged.measure = 1, dragged.incidentIndex = 0;
    HitList_Item item(dragged);
    EXPECT_TRUE(BindHandleReports(item, kKind));
    const auto* bound = dynamic_cast<const Expression_Object*>(item.report.get());
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->measure, 2);
    EXPECT_EQ(bound->incidentIndex, 3);
    EXPECT_EQ(item.reportIndex, FindIMTReport(1, 2, nullptr));
    // Both sides of the comparison above would also agree on -1 if the report weren't found, so
    // the index is checked on its own.
    EXPECT_GE(item.reportIndex, 0);
    for (int i = 0; i < 4; ++i)
        handles[i].selected = false;
    // A new item has no report index yet. A binding that fails must leave it at -1.
    HitList_Item untouched(dragged);
    EXPECT_FALSE(BindHandleReports(untouched, kKind)) << "no selected handle";
    EXPECT_EQ(untouched.reportIndex, -1);
    SetHandleList(previous);
}

// A handle clicked becomes the only selected one (kept when selected already); with toggle its selection flips.
TEST_F(BeatAttachmentViewTest, AClickedHandleBecomesTheSelectionOrFlipsWithToggle) {
    SelectionHandleList handles;
    SelectionHandleList* previous = GetHandleList();
    SetHandleList(&handles);
    ASSERT_GE(handles.AddHandles(2), 0);
    handles[0].kind = handles[1].kind = 1106;
    handles[0].visible = handles[1].visible = true;
    // The selection starts on the second handle and then runs through these states, first handle
    // before second: off and on; on and off after the plain click; both on after the toggle; on
    // and off after the next toggle; and the last plain click on the first one changes nothing for
    // it.
    handles[1].selected = true;
    LyricAttachmentLine lines;
    lines.Redraw(handles[0], false);
    EXPECT_TRUE(handles[0].selected);
    EXPECT_FALSE(handles[1].selected) << "the only selected one";
    lines.Redraw(handles[1], true);
    EXPECT_TRUE(handles[0].selected);
    EXPECT_TRUE(handles[1].selected) << "toggled into the selection";
    lines.Redraw(handles[1], true);
    EXPECT_FALSE(handles[1].selected) << "and out again";
    lines.Redraw(handles[0], false);
    EXPECT_TRUE(handles[0].selected) << "selected already: it stays";
    SetHandleList(previous);
}

// A band selects the handles inside it; one that selects nothing comes back empty and leaves none selected.
TEST_F(BeatAttachmentViewTest, ABandOverTheHandlesSelectsThoseInsideAndAnEmptyOneIsCleared) {
    SelectionHandleList handles;
    SelectionHandleList* previous = GetHandleList();
    SetHandleList(&handles);
    ASSERT_GE(handles.AddHandles(2), 0);
    handles[0].kind = handles[1].kind = 1106;
    // The first handle at (20, 20) lies inside the band from (10, 10) to (60, 40). The second has
    // the same height but stands at x = 200, outside it.
    handles[0].x = 20, handles[0].y = 20;
    handles[1].x = 200, handles[1].y = 20;
    handles[0].visible = handles[1].visible = true;
    LyricAttachmentLine lines;
    RECT band{10, 10, 60, 40};
    // The band is passed by reference because the call may change it: one that caught a handle
    // keeps its sides, one that caught none is set to zero.
    EXPECT_TRUE(lines.RedrawForDrag(band, POINT{0, 0}, true));
    EXPECT_TRUE(handles[0].selected);
    EXPECT_FALSE(handles[1].selected);
    EXPECT_EQ(band.right, 60);
    RECT empty{300, 300, 360, 340};
    EXPECT_FALSE(lines.RedrawForDrag(empty, POINT{0, 0}, true));
    // The first handle was still selected from the band before, so the empty band must have taken
    // that selection away.
    EXPECT_FALSE(handles[0].selected) << "deselected first";
    EXPECT_EQ(empty.left, 0);
    EXPECT_EQ(empty.right, 0);
    SetHandleList(previous);
}

// The report is passed by reference and becomes the neighbour's when the answer is true. Each new
// x is worked out from the report as it then stands, so after the step to measure 1 its left edge
// is that of measure 1. Where there is no neighbour the answer is false and the report keeps its
// measure.
TEST_F(BeatAttachmentViewTest, AReportStepsOneMeasureAtATimeAndNotBeforeTheFirst) {
    IMTRACKER report;
    ASSERT_GE(FindIMTReport(1, 2, &report), 0);
    EXPECT_FALSE(CheckHorzBounds(report, report.left));
    EXPECT_EQ(report.measure, 2);
    // 20 units left of measure 2 lies in measure 1, so the report moves there. The same distance
    // from measure 1 finds nothing before it.
    EXPECT_TRUE(CheckHorzBounds(report, report.left - 20));
    EXPECT_EQ(report.measure, 1);
    EXPECT_FALSE(CheckHorzBounds(report, report.left - 20));
    EXPECT_EQ(report.measure, 1) << "the first measure of its system";
    EXPECT_TRUE(CheckHorzBounds(report, report.left + report.width + 20));
    EXPECT_EQ(report.measure, 2);
    EXPECT_FALSE(CheckHorzBounds(report, report.left + report.width + 20));
    EXPECT_EQ(report.measure, 2) << "the last measure";
}

TEST_F(BeatAttachmentViewTest, ADraggedItemTakesTheBeatNearestItsDistanceFromTheMusicsStart) {
    IMTRACKER report;
    const int32_t index = FindIMTReport(1, 2, &report);
    ASSERT_GE(index, 0);
    const IMTREPORT* drawn = GetIMTReportAt(index);
    ASSERT_NE(drawn, nullptr);
    std::vector<int32_t> entries;
    // The expected list comes from the drawn entries themselves. Grace notes are left out, as they
    // are no places for an item to go to.
    for (const ENTREPORT& e : drawn->entries)
        if (!e.IsGrace())
            entries.push_back(e.elapsedPosition);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(BeatPositionsOf(report, BeatSnapMode::Entries), entries);
    // With the beats of 4/4 too: every quarter's start is among them, each once and in order.
    const std::vector<int32_t> withBeats = BeatPositionsOf(report, BeatSnapMode::EntriesAndBeats);
    // The notes of the measure are quarters and begin on these same beats, so a count of 1 shows
    // that a note and a beat at one position are merged into one.
    for (int32_t beat : {0, 1024, 2048, 3072})
        EXPECT_EQ(std::count(withBeats.begin(), withBeats.end(), beat), 1) << beat;
    EXPECT_TRUE(std::is_sorted(withBeats.begin(), withBeats.end()));

    // Distances count as the music is drawn.
    const int32_t start = report.MDURToDrawnFrameX(0);
    SELECTIONS handle;
    for (size_t i = 0; i < withBeats.size(); ++i) {
        const int32_t x = report.MDURToDrawnFrameX(withBeats[i]) - start;
        int32_t position = -1;
        // One unit beside a beat still has that beat as its nearest. The call returns the beat's
        // index in the list and hands its position out through the argument.
        EXPECT_EQ(MoveAuxToBeat(handle, report, x + 1, position, BeatSnapMode::EntriesAndBeats),
                  static_cast<int16_t>(i));
        EXPECT_EQ(position, withBeats[i]);
    }
    int32_t position = -1;
    // Far to the left there is no beat to be nearest to but the first, so the index is 0 and not
    // negative.
    EXPECT_EQ(MoveAuxToBeat(handle, report, -500, position, BeatSnapMode::EntriesAndBeats), 0) << "before the music";
    EXPECT_EQ(position, withBeats.front());
    BEAT_AUX_INFO aux;
    // The handle keeps the result of the last call: the staff-measure, the whole list of
    // positions, and the index 0 found just before.
    ASSERT_TRUE(handle.GetAuxData(aux));
    EXPECT_EQ(aux.staff, 1);
    EXPECT_EQ(aux.measure, 2);
    EXPECT_EQ(aux.positions, withBeats);
    EXPECT_EQ(aux.beatIndex, 0);

    // The dragged point's distance from the music's start, with no page to keep it on, counted in the frame's own
    // units whatever the zoom its system is drawn at.
    for (float zoom : {100.0f, 200.0f}) {
        IMTRACKER zoomed = report;
        zoomed.hScale = zoom;
        BeatDragData drag;
        // The point is set 37 units past the music's start and then scaled as the system is drawn.
        // At 200 percent it lies twice as far across the page, and the answer must still be 37,
        // because the zoom is divided out again.
        drag.x64 = static_cast<int32_t>((report.left + start + 37) * zoom / 100) * kHiResPerMVPU;
        drag.y64 = report.topLine * kHiResPerMVPU;
        int32_t x64 = 0, y64 = 0;
        EXPECT_EQ(GetDragOffsetFromBeat(drag, zoomed, x64, y64), 37) << zoom;
        // With no page to hold the point on, it comes back unchanged, in the same 1/64 units.
        EXPECT_EQ(x64, drag.x64);
        EXPECT_EQ(y64, drag.y64);
    }
}

TEST_F(BeatAttachmentViewTest, TheFirstNotesBeatChartOffsetCountsOnlyInBeatChartSpacing) {
    // Measure 0 has no beat chart, and the answer for it is 0.
    EXPECT_EQ(GetBeatChartOffset(0), 0);
    StartEditTransaction(0);
    ASSERT_TRUE(Test_OffsetFirstNoteInBeatChart(1, 20));
    EXPECT_EQ(GetBeatChartOffset(1), 20);
    MSPEC spec(1);
    // The mode is a group of bits within auxflag, so the old one is cleared before the new one is
    // set and the remaining flags stay. The cast is needed because the bit operations give a wider
    // integer.
    spec.auxflag = static_cast<decltype(spec.auxflag)>((spec.auxflag & ~MeasureAuxFlag::PositioningMode) |
                                                       PositioningMode::TimeProportional);
    ASSERT_TRUE(spec.Save());
    // The chart is still stored at this point, so the 0 below comes from the spacing mode and not
    // from a chart that has gone.
    EXPECT_TRUE(BeatChartExists(1));
    EXPECT_EQ(GetBeatChartOffset(1), 0) << "spaced in proportion to time, the chart does not count";
    EndEditTransaction(false, true);
}

TEST_F(BeatAttachmentViewTest, TheSelfChecksOfBeatPositionsPassAndLeaveTheScoreAsItWas) {
    // Read before the checks run and compared with a second reading, so a change that a check left
    // behind in the stored measure would show.
    const MSPEC before(1);
    ExpectSelfCheckPasses("CheckHorzBoundsTest");
    ExpectSelfCheckPasses("GetBeatChartOffsetTest");
    const MSPEC after(1);
    EXPECT_EQ(after.auxflag, before.auxflag) << "rolled back";
    EXPECT_EQ(GetBeatChartOffset(1), 0);
}

} // namespace

namespace {

// Copies go through the base type, by Clone, Assign and AssignFrom, so each has to find out what
// kind it was given. The same kind is copied whole, list included; a NoteSelectStuff changes
// nothing.
TEST(BeatAuxInfo, ACopyHasItsOwnPositionsAndOtherKindsOfAuxDataAreNotTakenOver) {
    BEAT_AUX_INFO info;
    EXPECT_EQ(info.beatIndex, -1) << "no beat yet";
    info.staff = 2, info.measure = 5, info.beatIndex = 3;
    info.positions = {0, 1024, 2048};
    info.positionState[51] = 7;
    std::unique_ptr<SELAUXDATA> clone = info.Clone();
    auto* copy = dynamic_cast<BEAT_AUX_INFO*>(clone.get());
    ASSERT_NE(copy, nullptr);
    // The clone now has four positions. The original must keep its three, which it wouldn't if
    // both shared one list.
    copy->positions.push_back(3072);
    EXPECT_EQ(info.positions.size(), 3u) << "the clone's list is its own";
    EXPECT_EQ(copy->measure, 5);
    EXPECT_EQ(copy->positionState[51], 7);
    BEAT_AUX_INFO other;
    other.Assign(*copy);
    EXPECT_EQ(other.positions, copy->positions);
    EXPECT_EQ(other.beatIndex, 3);
    NoteSelectStuff note;
    other.Assign(note);
    EXPECT_EQ(other.beatIndex, 3) << "another kind of aux data leaves it as it was";
    BEAT_AUX_INFO third;
    third.AssignFrom(other);
    EXPECT_EQ(third.positions, copy->positions);
    third.AssignFrom(note);
    EXPECT_EQ(third.beatIndex, 3);
}

// A dragged point off any page's rule comes back as it is, in MVPU rounded half away from zero.
TEST(BeatAttachmentDrag, ADraggedPointWithoutAPageToKeepIsOnlyRounded) {
    DraggedPointOnPage out;
    // 100/64 is 1.56 and rounds to 2, and -100 gives -2. The answer is false because no page held
    // the point back, and so the corrections for page and device stay 0.
    EXPECT_FALSE(KeepDraggedPointOnPage(POINT{10, 10}, 100, -100, 0, out));
    EXPECT_EQ(out.x, 2);
    EXPECT_EQ(out.y, -2);
    EXPECT_EQ(out.pageDX, 0);
    EXPECT_EQ(out.deviceDY, 0);
}

// Clearing the lines' items empties the view's handle list.
TEST(BeatAttachmentDrag, EraseAndClearEmptiesTheHandles) {
    SelectionHandleList handles;
    SelectionHandleList* previous = GetHandleList();
    SetHandleList(&handles);
    ASSERT_GE(handles.AddHandles(2), 0);
    LyricAttachmentLine lines;
    // The call takes no handle list as an argument; it works on the current one, which is why the
    // local list was set before.
    lines.EraseAndClear(false);
    // The search begins after the given index, so -1 starts at the first handle, and a result of
    // -1 means that none was found.
    EXPECT_EQ(handles.NextVisibleHandleIndex(-1), -1);
    SetHandleList(previous);
}

// Alt held at the press is remembered until it is cleared, whatever the key does meanwhile.
TEST(BeatAttachmentDrag, AltAtThePressIsRememberedUntilCleared) {
    struct Case {
        bool held;
        bool clear;
        bool remembered;
    } cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
    for (const Case& c : cases) {
        WindowCore::SetKeyDown(VK_MENU, c.held);
        RememberAltAtPress(c.clear);
        // The key is turned round after the press, so an answer that looked at the keyboard now
        // would come out wrong. In the last case the key is down at the press, but clear wins and
        // nothing is remembered.
        WindowCore::SetKeyDown(VK_MENU, !c.held);
        EXPECT_EQ(AltWasHeldAtPress(), c.remembered) << c.held << c.clear;
    }
    // The key state and the remembered press outlive this test, so both are reset for the tests
    // that run after it.
    WindowCore::SetKeyDown(VK_MENU, false);
    RememberAltAtPress(true);
}

} // namespace
