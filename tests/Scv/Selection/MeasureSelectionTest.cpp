// Measures selected on a drawn page with the mouse and the keyboard: a click, Shift-click, Alt-click, Ctrl-click
// and a band select the measures they say, the navigation keys extend by the anchor, and selected measures dragged
// (or Ctrl-clicked) elsewhere are copied there in one undo step; positions snap to entries and the beat grid. Delete
// deletes selected whole measures of every staff and clears any other selection, Backspace always clears; each is
// one undo step.

#include "Tools/ToolTestHost.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MultimeasureRest.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/CommandIds.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Scv/Clipboard/MusicClipboard.h"
#include "Scv/Selection/MeasureSelection.h"
#include "Scv/Selection/PositionSnapping.h"
#include "Scv/Tools/MeasureToolModes.h"
#include "Scv/Tools/RegionFrames.h"
#include "Scv/Tools/RubberBands.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScvRegion.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

namespace {

// Plays mouse and key input through the current tool on a drawn two-staff score and checks the
// resulting region, music and undo steps. The fixture gives every measure of staff 1 its own
// pitch, so copied, moved or deleted measures can be recognised by their tones. Points come from
// the frames in the page reports, which therefore must be redrawn whenever the layout changes. A
// drag is queued ahead: moves are posted first, then Press posts the release and calls the tool,
// which reads them while it tracks. Snapping, band and insert rules are also called directly,
// without the mouse.
constexpr int16_t kList = static_cast<int16_t>(kScoreIUList);

// Two staves of four 4/4 measures: staff 1 has quarters (measure m on step m), staff 2 a half note and a half rest.
void TwoStaffScore() {
    ScoreBuilder b;
    b.Measures(4).Staff(1).Staff(2);
    for (int16_t m = 1; m <= 4; ++m) {
        // The pitch is the measure number times 16, one step being 16: measure 2 holds four notes
        // of 32, measure 3 four of 48.
        b.Layer(1, m, 0, std::vector<EntrySpec>(4, Note(QUARTER, {static_cast<int16_t>(m * 16)})));
        b.Layer(2, m, 0, {Note(HALF, {0}), Rest(HALF)});
    }
}

// The list of the drawn staff-measures, which the selections take.
int16_t drawnList = kList;

// Takes its list from drawnList, which the fixture sets from the first drawn report, so a region
// built before SetUp has drawn the page would carry the default list.
SCVREGION Region(int16_t slot1, int16_t m1, int32_t p1, int16_t slot2, int16_t m2, int32_t p2) {
    SCVREGION r;
    r.start = {drawnList, slot1, m1, p1};
    r.end = {drawnList, slot2, m2, p2};
    return r;
}

// Compares the two corners only; the anchors of a region are checked separately where they matter.
void ExpectRegion(const SCVREGION& r, const SCVREGION& want) {
    EXPECT_EQ(r.start, want.start) << r.start.iuSlot << "/" << r.start.meas << "/" << int32_t{r.start.duraPos};
    EXPECT_EQ(r.end, want.end) << r.end.iuSlot << "/" << r.end.meas << "/" << int32_t{r.end.duraPos};
}

class MeasureSelectionTest : public ToolWindowTest {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        SetUpPageLayoutDocument();
        TwoStaffScore();
        // Spacing comes before drawing, because the measure widths decide where the frames in the
        // reports lie.
        RespaceDocument();
        DrawPage();
        ASSERT_NE(GetIMTReportAt(0), nullptr);
        // The expected regions must name the same list as the selections, which take theirs from
        // the drawn staff-measures.
        drawnList = static_cast<int16_t>(GetIMTReportAt(0)->iuList);
        ASSERT_TRUE(SelectToolByID(kCmdSelectionTool));
        // A drag goes through the drag's clip file.
        ASSERT_TRUE(CreateClipFileNames());
    }
    void TearDown() override {
        DeleteClipFiles();
        ToolWindowTest::TearDown();
    }
    static void DrawPage() { DrawPageOneIntoReports(); }
    static RECT Frame(int16_t staff, int16_t measure) {
        IMTRACKER frame;
        EXPECT_GE(FindIMTReport(staff, measure, &frame), 0);
        return GetStaffMeasureFrameRect(frame);
    }
    // A point inside the staff-measure, a few pixels in from its left edge (or at its centre).
    static POINT In(int16_t staff, int16_t measure, bool centre = false) {
        // Three pixels in from the left is close enough to the barline to drop at the start of a
        // measure; the centre is used where the press has to land well inside the selection.
        const RECT r = Frame(staff, measure);
        return POINT{centre ? (r.left + r.right) / 2 : r.left + 3, (r.top + r.bottom) / 2};
    }
    // A press at the point (the moves posted before it) with the current tool.
    bool Press(POINT at, bool shift = false, bool ctrl = false) {
        // The release must be in the queue before OnMouseDown is called, because the call does not
        // return until the tracking has seen the button go up. Anything still queued is pumped
        // away afterwards, so it cannot leak into the next press.
        PostMessageW(host->view, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        TM_MOUSECLICK_DATA record;
        record.window = host->view;
        record.x = at.x, record.y = at.y;
        record.shift = shift, record.ctrl = ctrl;
        const bool answer = GetCurrentTool().OnMouseDown(&record);
        Pump();
        return answer;
    }
    // The answer is whether the tool took the key, which may be true even when nothing changed.
    // Digits go through here too, as virtual keys.
    bool Key(int vk, bool shift, bool ctrl = false) {
        TM_KEYDOWN_DATA key;
        key.window = host->view;
        key.key = kVirtualKeyMark | vk;
        key.shift = shift, key.ctrl = ctrl;
        return GetCurrentTool().OnKeyDown(&key);
    }
    // Notes only the first note of each entry and writes -1 for a rest, so a measure of staff 2
    // reads 0, -1. A layer that cannot be loaded gives an empty list, which is how the tests
    // recognise cleared music.
    static std::vector<int16_t> Tones(int16_t staff, int16_t measure) {
        TGRAF graph;
        std::vector<int16_t> tones;
        if (graph.LoadLayer(staff, measure, 0))
            for (int i = 0; i < graph.GetEntryCount(); ++i)
                tones.push_back(graph.entries[i].IsNote() ? graph.entries[i].notes[0].tcd : int16_t(-1));
        return tones;
    }
};

TEST_F(MeasureSelectionTest, AClickSelectsTheMeasureOnItsStaffAndShiftClickExtendsIt) {
    Press(In(1, 2));
    ExpectRegion(GetCurrentRegion(false), Region(1, 2, 0, 1, 2, kEndOfMeasure));
    // The press with Shift is at the centre of measure 3, yet the end is expected at the end of
    // the measure and not at the point.
    Press(In(2, 3, true), true);
    const SCVREGION r = GetCurrentRegion(false);
    EXPECT_EQ(r.start.meas, 2);
    EXPECT_EQ(r.start.iuSlot, 1);
    EXPECT_EQ(r.end.iuSlot, 2) << "the clicked staff joins the selection";
    EXPECT_EQ(r.end.meas, 3);
    EXPECT_EQ(int32_t{r.end.duraPos}, kEndOfMeasure) << "whole measures stay whole when the point lies outside them";
    // Extending backwards moves only the start; measure 3 remains the end, so the region is now
    // measures 1 to 3.
    Press(In(1, 1), true);
    EXPECT_EQ(GetCurrentRegion(false).start.meas, 1) << "a Shift-click in an earlier measure moves the start";
    EXPECT_EQ(GetCurrentRegion(false).end.meas, 3);
}

TEST_F(MeasureSelectionTest, AltClickWidensToWholeMeasuresThenToEveryStaff) {
    // Beats 2 and 3 of measure 2: the end is inclusive, so with a quarter of 1024 the region runs
    // from 1024 to 3071 and the centre of the measure falls inside it.
    SetCurrentRegion(Region(1, 2, QUARTER, 1, 2, 3 * QUARTER - 1), -1);
    // Alt is set as a key state because the click record carries only Shift and Ctrl here. It
    // stays down over both presses, and each press widens by one step.
    WindowCore::SetKeyDown(VK_MENU, true);
    Press(In(1, 2, true));
    ExpectRegion(GetCurrentRegion(false), Region(1, 2, 0, 1, 2, kEndOfMeasure));
    Press(In(1, 2, true));
    WindowCore::SetKeyDown(VK_MENU, false);
    ExpectRegion(GetCurrentRegion(false), Region(1, 2, 0, 2, 2, kEndOfMeasure));
}

TEST_F(MeasureSelectionTest, ABandOverMeasuresSelectsThemAndASmallBandTakesWholeMeasures) {
    const RECT first = Frame(1, 1), last = Frame(2, 2);
    SCVREGION region;
    // A band of 5 pixels or less is a click: whole measures.
    const RECT small{first.left + 10, first.top + 2, first.left + 15, first.top + 6};
    // The band is 5 pixels wide and 4 high, the largest width that still counts as a click, so its
    // position inside the measure is ignored.
    ASSERT_TRUE(RegionFromRectPositions(region, small, true, false));
    ExpectRegion(region, Region(1, 1, 0, 1, 1, kEndOfMeasure));
    // A band from above the staves to inside measure 2 of staff 2, dragged from the empty corner.
    const POINT corner{first.left - 5, first.top - 40};
    const POINT end{last.left + (last.right - last.left) / 2, last.bottom - 2};
    // The corner lies left of and above the first frame, so the press meets no selected measure
    // and starts a band instead of a drag.
    Move(end.x - 20, end.y - 10);
    Move(end.x, end.y);
    Press(corner);
    const SCVREGION band = GetCurrentRegion(false);
    EXPECT_EQ(band.start.iuSlot, 1);
    EXPECT_EQ(band.end.iuSlot, 2);
    EXPECT_EQ(band.start.meas, 1);
    EXPECT_EQ(int32_t{band.start.duraPos}, 0);
    EXPECT_EQ(band.end.meas, 2);
    EXPECT_NE(int32_t{band.end.duraPos}, kEndOfMeasure) << "the band's right edge ends the selection inside measure 2";
    // Ends are inclusive, so the last position is one below a grid line: an end at the half-note
    // line would be 2047, and 2047 + 1 divides evenly by the half beat of 512.
    EXPECT_EQ((int32_t{band.end.duraPos} + 1) % (QUARTER / 2), 0) << "snapped to the beat grid, then made inclusive";
    // The tracking must give the mouse capture back, or later mouse messages would still go to the
    // score view.
    EXPECT_EQ(GetCapture(), nullptr);
}

// In page view a multimeasure rest is drawn as its first measure: a click or a band there takes the rest from the
// start of its first measure to the end of its last one.
TEST_F(MeasureSelectionTest, AMultimeasureRestIsSelectedWhole) {
    MultimeasureRest rest = MultimeasureRest::DocumentDefaults();
    // The stop measure is exclusive: with the rest saved at measure 2, it covers measures 2 and 3.
    rest.stopBefore = 4;
    ASSERT_TRUE(rest.Save(2));
    // The reports still show the page without the rest, so it is spaced and drawn again before
    // points are taken from it.
    RespaceDocument();
    DrawPage();
    Press(In(1, 2, true));
    ExpectRegion(GetCurrentRegion(false), Region(1, 2, 0, 1, 3, kEndOfMeasure));
    const RECT frame = Frame(1, 2);
    // The band starts in the middle of the drawn measure and is 20 pixels wide, too wide for a
    // click. That the region still starts at 0 is therefore due to the rest and not to the
    // small-band rule.
    const int32_t middle = (frame.left + frame.right) / 2;
    SCVREGION band;
    ASSERT_TRUE(RegionFromRectPositions(band, RECT{middle, frame.top + 2, middle + 20, frame.top + 12}, true, false));
    ExpectRegion(band, Region(1, 2, 0, 1, 3, kEndOfMeasure));

    EXPECT_EQ(LastMeasureOfMultimeasureRest(2), 3);
    // A measure outside a rest is its own last measure.
    EXPECT_EQ(LastMeasureOfMultimeasureRest(1), 1);
    // In scroll view the same rest no longer counts: measure 2 answers itself, and a start inside
    // it is left where it is.
    host->viewMode = ViewMode::Scroll;
    EXPECT_EQ(LastMeasureOfMultimeasureRest(2), 2);
    SCVREGION inside = Region(1, 2, QUARTER, 1, 2, HALF);
    SnapRegionStartToMultimeasureRest(inside);
    EXPECT_EQ(int32_t{inside.start.duraPos}, QUARTER) << "only the page view draws the rest";
}

TEST_F(MeasureSelectionTest, TheMirrorAndMIDIToolsForbidInsertingOnlyInTheirOwnModes) {
    // In each row for the mirror or MIDI tool, the other tool's mode is set to the value that
    // would give the opposite answer, so a check that looked at the wrong mode would fail. The
    // last row sets both forbidding modes under the selection tool, which inserts all the same.
    const struct {
        int tool;
        int32_t mirrorMode, midiMode;
        bool inserts;
    } cases[] = {
        {kCmdMirrorTool, kCmdMirrorCopyDraggedMeasures, kCmdMIDIToolCopyDataByDragging, true},
        {kCmdMirrorTool, kCmdMirrorMirrorDraggedMeasures, kCmdMIDIToolSelectMeasures, false},
        {kCmdMIDITool, kCmdMirrorMirrorDraggedMeasures, kCmdMIDIToolSelectMeasures, true},
        {kCmdMIDITool, kCmdMirrorCopyDraggedMeasures, kCmdMIDIToolCopyDataByDragging, false},
        {kCmdSelectionTool, kCmdMirrorMirrorDraggedMeasures, kCmdMIDIToolCopyDataByDragging, true},
    };
    for (const auto& c : cases) {
        if (GetCurrentToolID() != c.tool) {
            ASSERT_TRUE(SelectToolByID(c.tool));
        }
        SetMirrorMode(c.mirrorMode);
        SetMIDIClickMode(c.midiMode);
        EXPECT_EQ(IsInsertTool(), c.inserts) << c.tool << " " << c.mirrorMode << " " << c.midiMode;
        // For a drag target with the second argument true, the answer follows the tool's own rule.
        EXPECT_EQ(IsInsertAllowed(kDragModeTarget, true), c.inserts);
    }
}

TEST_F(MeasureSelectionTest, ShiftWithTheNavigationKeysExtendsByTheAnchor) {
    Press(In(1, 2));
    // With Ctrl the arrow moves by a whole measure, and the end goes from 2 to 3. The edge that
    // moved becomes the anchor recorded in the region.
    EXPECT_TRUE(Key(VK_RIGHT, true, true));
    ExpectRegion(GetCurrentRegion(false), Region(1, 2, 0, 1, 3, kEndOfMeasure));
    EXPECT_EQ(GetCurrentRegion(false).horizontalAnchor, kAnchorEnd);
    EXPECT_TRUE(Key(VK_DOWN, true));
    EXPECT_EQ(GetCurrentRegion(false).end.iuSlot, 2);
    // Home takes the start to measure 1 and turns the anchor from the end to the start; the End
    // key after it stretches the other edge to measure 4.
    EXPECT_TRUE(Key(VK_HOME, true));
    EXPECT_EQ(GetCurrentRegion(false).start.meas, 1);
    EXPECT_EQ(GetCurrentRegion(false).horizontalAnchor, kAnchorStart);
    EXPECT_TRUE(Key(VK_END, true));
    EXPECT_EQ(GetCurrentRegion(false).end.meas, 4);
    // The whole document: Left moves the end edge back.
    EXPECT_TRUE(Key(VK_LEFT, true, true));
    EXPECT_EQ(GetCurrentRegion(false).end.meas, 3);
    EXPECT_EQ(GetCurrentRegion(false).start.meas, 1);
    // The tool answers false, so a plain arrow key stays free for whatever else handles it.
    EXPECT_FALSE(Key(VK_LEFT, false)) << "without Shift the key is not the selection's";
}

TEST_F(MeasureSelectionTest, DraggedMeasuresAreCopiedToTheDropPointInOneUndoStep) {
    // The measure has to be selected first: a press inside the selection drags it, while a press
    // elsewhere makes a new selection.
    Press(In(1, 1));
    ASSERT_EQ(GetCurrentRegion(false).start.meas, 1);
    const std::vector<int16_t> source = Tones(1, 1), before = Tones(1, 3);
    // If both measures held the same tones, the copy could not be told from doing nothing.
    ASSERT_NE(source, before);
    const uint32_t steps = GetLastUndoStepNumber();
    const POINT from = In(1, 1, true), to = In(1, 3);
    // The first move goes 20 pixels, well past the 5 that still count as a click; the second
    // reaches the left edge of measure 3.
    Move(from.x + 20, from.y);
    Move(to.x, to.y);
    Press(from);
    EXPECT_EQ(Tones(1, 3), source) << "measure 1 landed on measure 3";
    EXPECT_EQ(Tones(1, 1), source) << "a drag copies";
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    // After a plain drag the selection stays on the source measure and does not move to the copy.
    ExpectRegion(GetCurrentRegion(false), Region(1, 1, 0, 1, 1, kEndOfMeasure));
    UndoStep();
    EXPECT_EQ(Tones(1, 3), before);
}

// With Alt held the dragged measure is inserted at the drop point, a measure of the score in front of the first: the
// music from there on moves a measure later, and the selection follows its music, now one measure on.
TEST_F(MeasureSelectionTest, AnAltDragInsertsTheMusicAndTheSelectionFollowsIt) {
    Press(In(1, 3));
    // Read before the drag, since the insertion renumbers the measures: old 1, 2 and 3 become 2, 3
    // and 4, and the copy takes number 1.
    const std::vector<int16_t> source = Tones(1, 3), first = Tones(1, 1), otherStaff = Tones(2, 1);
    ASSERT_NE(source, first);
    const uint32_t steps = GetLastUndoStepNumber();
    const POINT from = In(1, 3, true), to = In(1, 1);
    Move(from.x + 20, from.y);
    Move(to.x, to.y);
    // Alt is held only around the drag. The press that made the selection came before it, because
    // an Alt-click there would widen instead.
    WindowCore::SetKeyDown(VK_MENU, true);
    Press(from);
    WindowCore::SetKeyDown(VK_MENU, false);
    EXPECT_EQ(Tones(1, 1), source) << "measure 3 went in at measure 1";
    EXPECT_EQ(Tones(1, 2), first) << "the music that was there moved on";
    EXPECT_EQ(Tones(1, 4), source) << "and so did the dragged measure";
    EXPECT_EQ(Tones(2, 2), otherStaff) << "the other staff's music moved with its measure";
    EXPECT_EQ(MSPEC::CountMeasures(), 5);
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    // The region still marks the measure that was dragged, now number 4, and not the copy at
    // measure 1.
    const SCVREGION selected = GetCurrentRegion(false);
    EXPECT_EQ(selected.start.meas, 4);
    EXPECT_EQ(int32_t{selected.start.duraPos}, 0);
    EXPECT_EQ(selected.end.meas, 4);
    UndoStep();
    // One undo takes back both the added measure and the music put into it.
    EXPECT_EQ(Tones(1, 1), first);
}

TEST_F(MeasureSelectionTest, AShortDragIsAClickAndCtrlClickPlacesTheSelection) {
    Press(In(1, 1));
    const uint32_t steps = GetLastUndoStepNumber();
    const POINT from = In(1, 1, true);
    // 4 pixels across and 3 down stay within the click limit in both directions, so the release
    // ends as a click and no step is made.
    Move(from.x + 4, from.y + 3);
    Press(from);
    EXPECT_EQ(GetLastUndoStepNumber(), steps) << "5 pixels or less never moves anything";
    const std::vector<int16_t> source = Tones(1, 1);
    // Ctrl places the selected measure at the point without any drag; the count shows that this is
    // the only undo step of the test.
    Press(In(1, 4), false, true);
    EXPECT_EQ(Tones(1, 4), source);
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
}

// A second score window of the document, to the right of the first on the screen, showing the same page.
class TwoViewHost : public RecordingToolHost {
public:
    // Takes a screen point and compares it with the second window's client area, right and bottom
    // edges excluded. Once that window is the current view, or while there is none, there is no
    // other view to find.
    HWND OtherScoreViewAt(POINT screen) override {
        POINT corner{0, 0};
        RECT client{};
        if (!other || view == other || !ClientToScreen(other, &corner) || !GetClientRect(other, &client))
            return nullptr;
        const bool inside = screen.x >= corner.x && screen.x < corner.x + client.right && screen.y >= corner.y &&
                            screen.y < corner.y + client.bottom;
        return inside ? other : nullptr;
    }
    // Only the second window is accepted; the change shows in view, which the test reads to learn
    // where the drop went.
    bool MakeScoreViewCurrent(HWND window) override {
        if (window != other)
            return false;
        view = other;
        return true;
    }
    HWND other = nullptr;
};

TEST_F(MeasureSelectionTest, MeasuresDroppedInAnotherWindowOfTheDocumentAreCopiedThere) {
    auto twoViews = std::make_unique<TwoViewHost>();
    twoViews->mainWindow = host->mainWindow;
    twoViews->view = host->view;
    twoViews->other = CreateWindowExW(0, u"ScvToolTestView", u"second", WS_POPUP | WS_VISIBLE, 900, 20, 600, 400,
                                      nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(twoViews->other, nullptr);
    TwoViewHost* second = twoViews.get();
    // The tool manager belongs to the host, so the new host's manager has to be enabled and given
    // the selection tool again before any press.
    SetToolHost(second);
    second->manager.SetEnabled(true);
    ASSERT_TRUE(second->manager.SelectTool(kCmdSelectionTool));

    Press(In(1, 1));
    ASSERT_EQ(GetCurrentRegion(false).start.meas, 1);
    const std::vector<int16_t> source = Tones(1, 1);
    const uint32_t steps = GetLastUndoStepNumber();
    POINT first{0, 0}, other{0, 0};
    ASSERT_TRUE(ClientToScreen(second->view, &first));
    ASSERT_TRUE(ClientToScreen(second->other, &other));
    // Measure 3 as the second window shows it, in the first window's coordinates (the mouse is captured there).
    const POINT target = In(1, 3);
    // Client coordinates of the second window are shifted by the distance between the two client
    // origins. The result lies outside the first window, to whose coordinates the captured mouse
    // reports.
    const POINT there{target.x + other.x - first.x, target.y + other.y - first.y};
    const POINT from = In(1, 1, true);
    PostMessageW(second->view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from.x + 30, from.y));
    PostMessageW(second->view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(there.x, there.y));
    PostMessageW(second->view, WM_LBUTTONUP, 0, MAKELPARAM(there.x, there.y));
    TM_MOUSECLICK_DATA record;
    record.window = second->view;
    record.x = from.x, record.y = from.y;
    GetCurrentTool().OnMouseDown(&record);
    Pump();
    // The drop changes view, so from here on second->view names the other window; the messages
    // above were posted while it still named the first.
    EXPECT_EQ(second->view, second->other) << "the window of the drop became the current one";
    EXPECT_EQ(Tones(1, 3), source);
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    // The fixture's host goes back in before the local one is released, so the tools are not left
    // with a pointer to a deleted host.
    SetToolHost(host.get());
    DestroyWindow(second->other);
    twoViews.reset();
}

// Snapping: the beat grid of 4/4 (half beats unless an odd offset asks for quarters), entry starts, and the
// overflow into the neighbouring measures.
TEST_F(MeasureSelectionTest, SnapPositionTableIn4_4) {
    // One row is a position with the snapping asked for and the measure and position expected; the
    // measure is part of the result because a snap can cross a barline.
    struct Case {
        int mode;
        int16_t measure;
        int32_t position, offset;
        int16_t wantMeasure;
        int32_t wantPosition;
    } const cases[] = {
        {SnapMode::Start, 1, 300, 0, 1, 512},       // the half beat is nearer than the next quarter
        {SnapMode::Start, 1, 900, 0, 1, 1024},      // the entry start wins a tie with the grid
        {SnapMode::Start, 1, 200, 256, 1, 256},     // an odd multiple of the step makes every step a candidate
        {SnapMode::Start, 1, 200, 100, 1, 100},     // an offset off the grid shifts the beat start
        {SnapMode::Start, 1, 4090, 0, 2, 0},        // past the measure: the next one's start
        {SnapMode::End, 2, 0, 0, 1, kEndOfMeasure}, // an end at 0 is the end of the previous measure
        {SnapMode::End, 2, kEndOfMeasure, 0, 2, kEndOfMeasure},
        {SnapMode::DropTarget, 3, 1100, 0, 3, 1024},
    };
    for (const Case& c : cases) {
        SCVMUSICPOINT p{kList, 1, c.measure, c.position};
        // With a quarter of 1024 the half beats lie 512 apart. Position 300 is 212 from 512 but
        // 300 from 0, so it goes to 512; the drop target 1100 is 76 from 1024 and 436 from 1536,
        // so it goes back to 1024.
        SnapPosition(c.mode, p, c.offset, false);
        EXPECT_EQ(p.meas, c.wantMeasure) << c.position << " offset " << c.offset;
        EXPECT_EQ(int32_t{p.duraPos}, c.wantPosition) << c.position << " offset " << c.offset;
    }
}

TEST_F(MeasureSelectionTest, ASelectionInsideOneBeatBecomesTheBeat) {
    // Both ends lie in the first beat, positions 0 to 1023. Snapping each to its nearest line
    // could leave nothing selected, so the whole beat is taken.
    SCVREGION r = Region(1, 1, 100, 1, 1, 200);
    SnapRegionToBeats(r);
    ExpectRegion(r, Region(1, 1, 0, 1, 1, QUARTER - 1));
    // The start at 1000 goes to the beat at 1024, and an end at 0 of measure 2 means the end of
    // measure 1.
    SCVREGION across = Region(1, 1, 1000, 1, 2, 0);
    SnapRegionToBeats(across);
    ExpectRegion(across, Region(1, 1, QUARTER, 1, 1, kEndOfMeasure));
    // The offset is counted from the beat the start lies in: 1124 is 100 past the beat at 1024.
    EXPECT_EQ(RegionStartBeatOffset(Region(1, 2, QUARTER + 100, 1, 2, HALF)), 100);
}

// Needs no tool window or drawn page, since these rules work from the document and the switches
// alone.
class PositionSnapping6_8 : public CleanStateTest {};

TEST_F(PositionSnapping6_8, ADropTargetMayInsertOnlyWhenTheSwitchIsOn) {
    EXPECT_TRUE(IsInsertAllowed(kDragModeTarget, true));
    EXPECT_FALSE(IsInsertAllowed(kDragModeTarget, false));
    // The mode must name a drag target as well; the second argument alone is not enough.
    EXPECT_FALSE(IsInsertAllowed(0, true));
    SetDragTargetInsertEnabled(false);
    EXPECT_FALSE(IsInsertAllowed(kDragModeTarget, true));
}

TEST_F(PositionSnapping6_8, TheGridIsThirdsOfTheDottedBeat) {
    ASSERT_GT(CreateDocumentSlot(), 0);
    ScoreBuilder b;
    // One measure of two beats, each a dotted quarter of 1536, so a third of the beat is 512.
    b.Measures(1, 2, QUARTER + EIGHTH).Staff(1);
    b.Layer(1, 1, 0, {Rest(QUARTER + EIGHTH), Rest(QUARTER + EIGHTH)});
    // 1400 is 136 from the second beat at 1536 and 376 from 1024, so it goes up; 200 is nearer to
    // 0 than to 512.
    const std::pair<int32_t, int32_t> cases[] = {{600, 512}, {1100, 1024}, {1400, 1536}, {200, 0}};
    for (auto [position, want] : cases) {
        SCVMUSICPOINT p{kList, 1, 1, position};
        SnapPosition(SnapMode::Start, p, 0, false);
        EXPECT_EQ(int32_t{p.duraPos}, want) << position;
    }
}

// The score view's band: released without moving it is the start point; dragged up and to the left it stays
// normalised; the stand-alone band leaves the window as it was.
TEST_F(MeasureSelectionTest, RubberBandsAreNormalisedAndTakeThemselvesAway) {
    {
        // Each band lives in its own block, so it is destroyed before the next one starts on the
        // same window.
        ScvDragRect band(host->view, POINT{100, 100});
        PostMessageW(host->view, WM_LBUTTONUP, 0, MAKELPARAM(100, 100));
        band.Track(POINT{100, 100}, TrackAxis::Always);
        EXPECT_EQ(band.rect.left, 100);
        EXPECT_EQ(band.rect.right, 100);
        EXPECT_EQ(band.rect.top, 100);
        EXPECT_EQ(band.rect.bottom, 100);
    }
    Pump();
    {
        ScvDragRect band(host->view, POINT{100, 100});
        // The pointer first goes down and to the right, then crosses the start point, so the
        // corners change sides during the tracking.
        Move(130, 120);
        Move(60, 70);
        PostMessageW(host->view, WM_LBUTTONUP, 0, MAKELPARAM(60, 70));
        band.Track(POINT{100, 100}, TrackAxis::Always);
        // The start point 100, 100 ends as the bottom right corner; left stays below right and top
        // below bottom whatever the direction of the drag.
        EXPECT_EQ(band.rect.left, 60);
        EXPECT_EQ(band.rect.top, 70);
        EXPECT_EQ(band.rect.right, 100);
        EXPECT_EQ(band.rect.bottom, 100);
    }
    // Pending messages are handled before the pixels are sampled, so a late repaint is not
    // mistaken for a trace of the band.
    Pump();
    std::vector<DWORD> before;
    // Row 60 is where the top edge of the coming band will lie, from x 45 to 120, so an edge left
    // on the window would show in these samples.
    for (int x = 40; x < 140; x += 3)
        before.push_back(WindowCore::BackingPixel(host->view, x, 60));
    RECT out{};
    Move(90, 90);
    Move(45, 60);
    PostMessageW(host->view, WM_LBUTTONUP, 0, MAKELPARAM(45, 60));
    TrackRubberBand(host->view, POINT{120, 100}, out, nullptr, nullptr);
    EXPECT_EQ(out.left, 45);
    EXPECT_EQ(out.top, 60);
    std::vector<DWORD> after;
    for (int x = 40; x < 140; x += 3)
        after.push_back(WindowCore::BackingPixel(host->view, x, 60));
    EXPECT_EQ(after, before);
}

TEST_F(MeasureSelectionTest, DeleteOnAMeasureOfOneStaffClearsItsMusicAndBackspaceAlwaysClears) {
    const std::string before = ScoreBuilder::Dump();
    const uint32_t steps = GetLastUndoStepNumber();
    // A plain click selects whole measure 2 on staff 1 only, so Delete has to clear the music
    // instead of removing the measure.
    Press(In(1, 2));
    ASSERT_TRUE(Key(VK_DELETE, false));
    EXPECT_EQ(MSPEC::CountMeasures(), 4) << "one staff of two: the measure stays";
    EXPECT_TRUE(Tones(1, 2).empty());
    EXPECT_EQ(Tones(2, 2).size(), 2u);
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    EXPECT_EQ(GetCurrentRegion(false).start.meas, 2) << "the selection stays";
    UndoStep();
    EXPECT_EQ(ScoreBuilder::Dump(), before);

    // Whole measures on both staves, the very selection for which Delete would remove the measure,
    // so the two keys are told apart.
    SetCurrentRegion(Region(1, 3, 0, 2, 3, kEndOfMeasure), -1);
    ASSERT_TRUE(Key(VK_BACK, false));
    EXPECT_EQ(MSPEC::CountMeasures(), 4) << "Backspace never deletes measures";
    EXPECT_TRUE(Tones(1, 3).empty());
    EXPECT_TRUE(Tones(2, 3).empty());
    UndoStep();
    EXPECT_EQ(ScoreBuilder::Dump(), before);
}

TEST_F(MeasureSelectionTest, DeleteOnWholeMeasuresOfEveryStaffDeletesThemAsOneUndoStep) {
    const std::string before = ScoreBuilder::Dump();
    const uint32_t steps = GetLastUndoStepNumber();
    Press(In(1, 2));
    // The Shift-click on staff 2 brings in the remaining staff; without it Delete would only clear
    // staff 1.
    Press(In(2, 2, true), true);
    ASSERT_TRUE(ScvRegion(GetCurrentRegion(false)).IsFullStaffWholeMeasures());
    ASSERT_TRUE(Key(VK_DELETE, false));
    EXPECT_EQ(MSPEC::CountMeasures(), 3);
    // The tones show which measure moved up: 48 was written into measure 3 and is now found in
    // measure 2.
    EXPECT_EQ(Tones(1, 2), std::vector<int16_t>(4, 3 * 16)) << "measure 3 is measure 2 now";
    EXPECT_EQ(Tones(1, 3), std::vector<int16_t>(4, 4 * 16));
    EXPECT_TRUE(IsCurrentRegionEmpty()) << "the selection goes with the measures";
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    const std::string after = ScoreBuilder::Dump();
    ExpectLastStepUndoneAndRedone(before, after);
}

TEST_F(MeasureSelectionTest, CtrlWithSixToNineTransposesTheSelectedMeasuresAsOneUndoStep) {
    const std::string before = ScoreBuilder::Dump();
    const uint32_t steps = GetLastUndoStepNumber();
    Press(In(1, 2));
    ASSERT_TRUE(Key('7', false, true));
    // Measure 2 started at 32, and one step adds 16, which gives 48.
    EXPECT_EQ(Tones(1, 2), std::vector<int16_t>(4, 3 * 16)) << "a step up";
    EXPECT_EQ(Tones(1, 1), std::vector<int16_t>(4, 16)) << "outside the selection";
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    ASSERT_TRUE(Key('8', false, true));
    // Goes on from the raised notes: an octave is seven steps, so 48 - 112 = -64.
    EXPECT_EQ(Tones(1, 2), std::vector<int16_t>(4, -4 * 16)) << "an octave down";
    UndoStep();
    UndoStep();
    EXPECT_EQ(ScoreBuilder::Dump(), before);
    ClearCurrentRegion();
    EXPECT_TRUE(Key('9', false, true)) << "taken without a selection";
    // Still two above the start, although both steps were undone: undoing does not lower the
    // number, and the key without a selection adds none.
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 2) << "and nothing done";
}

} // namespace
