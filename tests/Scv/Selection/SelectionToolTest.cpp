// The selection tool on a drawn page: a click finds the item under it and highlights it, a drag hands the item to
// its owner with the offsets in the three units, a click that does not drag steps on, and an articulation dragged
// or nudged moves in one undoable step.

#include "Tools/ToolTestHost.h"

#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Notation/PageDraw.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/HitList.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Scv/Articulations/ArticulationTool.h"
#include "Scv/Selection/SelectionTool.h"
#include "Scv/Tools/InPlaceRedraw.h"
#include "Scv/Tools/InPlaceUpdates.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/RegionFrames.h"
#include "Scv/Tools/ViewReportDisplay.h"
#include "Scv/Views/ScvRegion.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>
#include <vector>

namespace {

// The number the accent's definition is saved under. The assignment made in AccentedScore refers
// to the definition by this same number.
constexpr int16_t kAccentDef = 1;
// The accent of the music font.
constexpr int32_t kAccent = 62;
// G above middle C, as a tone code (16 a step).
constexpr int16_t kSecondLine = 4 * 16;

// One staff, two measures of quarters on the staff's second line; the second entry carries an accent above the
// staff.
void AccentedScore() {
    // The function returns void because the ASSERT macros leave the function they stand in with a
    // plain return.
    ScoreBuilder b;
    b.Measures(2).Staff(1);
    ArticDef def;
    def.SetMainChar(kAccent);
    def.flags = ArticDef::kRelativeToNotes | 2;
    ASSERT_TRUE(def.Save(kAccentDef));
    std::vector<EntrySpec> entries(4, Note(QUARTER, {kSecondLine}));
    // The flag is set on the spec before the run is stored, so the stored entry already says that
    // it has articulations when the assignment is appended to it below.
    entries[1].flags |= EntryFlag::Articulations;
    // Measure 1 is stored in two steps, entries first and frame later, because the assignment in
    // between needs the number of the second entry, run[1]. Measure 2 has no such need and goes
    // through Layer in one call.
    const std::vector<int32_t> run = StoreEntryRun(entries);
    ArticAssign accent;
    accent.def = kAccentDef;
    ASSERT_GE(AppendArticulationAssign(run[1], accent), 0);
    StoreFrame(1, 1, 0, run);
    b.Layer(1, 2, 0, std::vector<EntrySpec>(4, Note(QUARTER, {2})));
}

// Fixture for a drawn two-measure page with the selection tool active. The tests find their
// targets through the report table that the drawing filled, press at the centre of a report, and
// then read the selection, the messages recorded by the registered procedures, or the stored
// records.
class SelectionToolTest : public ToolWindowTest {
protected:
    // The order matters: the slot and the page layout come before the score that lives in them,
    // the score is spaced before it is drawn, and the tool is chosen when the reports it will
    // search exist.
    void SetUp() override {
        ToolWindowTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        SetUpPageLayoutDocument();
        AccentedScore();
        RespaceDocument();
        DrawPage();
        // The display that was set before is kept, so that TearDown can put it back.
        previousDisplay = SetReportDisplay(&display);
        // Entries belong to this tool, so its procedure is replaced by the recording one; the item
        // messages the selection tool sends for a note can then be read in the tests.
        host->manager.SetToolProc(kCmdSimpleEntryTool, &Procedure<kCmdSimpleEntryTool>);
        ASSERT_TRUE(SelectToolByID(kCmdSelectionTool));
        // Choosing the tool may itself send messages. They are dropped, so that a test sees what
        // its own actions caused.
        received.clear();
    }
    void TearDown() override {
        // The installed display is a member of this fixture and dies with it; without this line
        // the global pointer would outlast the object.
        SetReportDisplay(previousDisplay);
        ToolWindowTest::TearDown();
    }
    // Page 1 drawn at 100 % from the view's corner into the report table and its display list, as the page view
    // draws it.
    static void DrawPage() { DrawPageOneIntoReports(); }
    // The view point at the centre of a report.
    static POINT CentreOf(const Report_Object& report) {
        // The report's rectangle is on the page, so it is first converted to view pixels; the
        // midpoint is then taken in whole pixels, the unit mouse records use.
        const RECT r = ReportRectToWindow(report.GetHiResRect());
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // A press at the point with the moves posted before it, and the release.
    bool Press(POINT at, bool ctrl = false) {
        // The release is posted before the press is handed over, because the tool follows the
        // mouse inside OnMouseDown and needs the button-up in the queue to end. Moves a test
        // posted earlier are read first. The release carries the press point, and the drag test
        // shows that it adds no drag of its own: two moves give two drags.
        PostMessageW(host->view, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        TM_MOUSECLICK_DATA record;
        record.window = host->view;
        record.x = at.x, record.y = at.y;
        record.ctrl = ctrl;
        const bool answer = GetCurrentTool().OnMouseDown(&record);
        // Messages still in the queue are handled before the test goes on, so none of them reaches
        // a later press. The answer was taken before this and cannot change.
        Pump();
        return answer;
    }
    static const HitList_Item* Current() {
        // With nothing selected the index is -1, and an index past the end counts as no selection
        // too. The pointer leads into the live hit list, so ask again after an action that may
        // refill it.
        const int32_t i = GetCurrentHitIndex();
        return i >= 0 && i < GetSelectionHitList().GetSize() ? &GetSelectionHitList()[i] : nullptr;
    }
    // The measure on staff 1. It must be drawn, since the found report is dereferenced without a
    // test.
    static const IMTREPORT& Measure(int16_t m) { return *GetIMTReportAt(FindIMTReport(1, m, nullptr)); }
    // The item messages the procedures received.
    std::vector<int> ItemMessages() const {
        // Keeps the messages whose numbers lie from OnItemCtrlClick to OnItemContextCommand, ends
        // included, in the order they came. SelectReportedItem lies inside this range and
        // OnItemMouseMove outside it, so the hover test counts the latter in Messages() instead.
        std::vector<int> numbers;
        for (int m : Messages())
            if (m >= ToolMessage::OnItemCtrlClick && m <= ToolMessage::OnItemContextCommand)
                numbers.push_back(m);
        return numbers;
    }

    // A member rather than a local of SetUp, because it has to live as long as it is installed as
    // the report display.
    ViewReportDisplay display;
    ReportDisplay* previousDisplay = nullptr;
};

// One drag message's offsets from the press point: view pixels with y downward, then MVPU and
// 64ths of an MVPU, both with y upward. The defaulted comparison lets a test check the six values
// at once.
struct DragSeen {
    int32_t deviceDX, deviceDY, pageDX, pageDY, subDX, subDY;
    bool operator==(const DragSeen&) const = default;
};
// Stands outside the fixture so that the message handler can fill it without capturing anything.
// It outlives a test, so the test that uses it clears it first.
std::vector<DragSeen> dragsSeen;

TEST_F(SelectionToolTest, AClickOnANoteSelectsItsEntryAndHighlightsIt) {
    // Checks that drawing reached the end of the second measure before the test indexes into the
    // reports.
    ASSERT_EQ(Measure(2).entries.size(), 4u);
    // The third entry is taken because it has no accent; the accent hangs on the second.
    const ENTREPORT& third = Measure(1).entries[2];
    Press(CentreOf(third.notes[0]));
    ASSERT_NE(Current(), nullptr);
    const auto* entry = dynamic_cast<const ENTREPORT*>(Current()->report.get());
    ASSERT_NE(entry, nullptr) << "the entry comes first, not its note";
    EXPECT_EQ(entry->entryNumber, third.entryNumber);
    EXPECT_EQ(GetItemOwnerToolID(*Current()), kCmdSimpleEntryTool);
    EXPECT_EQ(ItemMessages(), (std::vector<int>{ToolMessage::OnItemDragBegin, ToolMessage::OnItemDragEnd}))
        << "the click offers a drag at once, which ends without a move";
    // The frame of the highlight in the selection colour, just outside the entry.
    const RECT r = ReportRectToWindow(Current()->report->GetHiResRect(true));
    // Sampled one pixel above the entry's rectangle, halfway across. The mask drops the top byte,
    // which holds no colour.
    const DWORD frame = WindowCore::BackingPixel(host->view, (r.left + r.right) / 2, r.top - 1);
    // Together with the next check this rules out both white paper and black ink: the pixel must
    // have some colour, which neither the page nor the notation gives it here.
    EXPECT_NE(frame & 0xFFFFFF, 0xFFFFFFu) << "the highlight draws";
    EXPECT_NE(frame & 0xFFFFFF, 0u);
}

TEST_F(SelectionToolTest, ADragGivesTheOwnerBeginDragAndEndWithOffsetsInThreeUnitsYUpward) {
    const POINT start = CentreOf(Measure(1).entries[0].notes[0]);
    dragsSeen.clear();
    // The parameter was made from a TM_DATA pointer, so it is turned back into that type first and
    // narrowed afterwards. The cast to a reference throws if the record is of another kind, so a
    // wrong record cannot pass unnoticed. The values are copied, as the record belongs to the
    // sender.
    onMessage = [](int, int message, ToolParam param) {
        if (message == ToolMessage::OnItemDrag) {
            const auto& d = dynamic_cast<const TM_ITEM_DRAG_DATA&>(*reinterpret_cast<TM_DATA*>(param));
            dragsSeen.push_back({d.deviceDX, d.deviceDY, d.pageDX, d.pageDY, d.subDX, d.subDY});
        }
    };
    // Both moves are queued before the press, because the whole drag runs inside OnMouseDown.
    Move(start.x + 10, start.y + 4);
    Move(start.x + 20, start.y - 8);
    EXPECT_TRUE(Press(start));
    // The handler is taken off as soon as the drag is over, so the checks that follow cannot add
    // to the list.
    onMessage = nullptr;
    EXPECT_EQ(ItemMessages(), (std::vector<int>{ToolMessage::OnItemDragBegin, ToolMessage::OnItemDrag,
                                                ToolMessage::OnItemDrag, ToolMessage::OnItemDragEnd}));
    // 96 pixels to the inch, 288 MVPU to the inch: 3 MVPU a pixel.
    ASSERT_EQ(dragsSeen.size(), 2u);
    // 10 pixels right are 10 * 3 = 30 MVPU. 4 pixels down are -12 MVPU, because y points up on the
    // page. In 64ths that is 1920 and -768.
    EXPECT_EQ(dragsSeen[0], (DragSeen{10, 4, 30, -12, 30 * 64, -12 * 64}));
    // Offsets count from the press point, not from the last move: the pointer went 10 pixels right
    // and 12 up since the first move, yet 20 and -8 are reported, hence 60 and 24 MVPU.
    EXPECT_EQ(dragsSeen[1], (DragSeen{20, -8, 60, 24, 60 * 64, 24 * 64}));
    // The mouse must be free again after the drag; a capture left behind would keep sending mouse
    // input to the view.
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(GetItemDelegate(), 0) << "the owner handled one item operation only";
    EXPECT_EQ(GetActiveToolID(), kCmdSelectionTool) << "the selection tool stays active";
}

TEST_F(SelectionToolTest, AClickThatDoesNotDragStepsOnAndNeverKeepsABareStaffMeasure) {
    const POINT at = CentreOf(Measure(1).entries[3].notes[0]);
    Press(at);
    ASSERT_NE(Current(), nullptr);
    ASSERT_NE(dynamic_cast<const ENTREPORT*>(Current()->report.get()), nullptr);
    // A second press on the same spot moves on to the next hit there instead of choosing the entry
    // again.
    Press(at);
    EXPECT_EQ(Current(), nullptr) << "the staff-measure that comes next is not selected by a left click";
}

TEST_F(SelectionToolTest, EnterOpensTheItemWithItsOwnTool) {
    // Simple Entry comes back with its eighth-note sub-tool.
    host->manager.SetToolProc(kCmdSimpleEighthNoteTool, &Procedure<kCmdSimpleEighthNoteTool>);
    Press(CentreOf(Measure(1).entries[0].notes[0]));
    ASSERT_NE(Current(), nullptr);
    // Drops what the selecting click sent, so that the list below holds the messages of the Enter
    // key alone.
    received.clear();
    TM_KEYDOWN_DATA enter;
    enter.window = host->view;
    // Keys that are virtual key codes are handed to the tool with this mark set.
    enter.key = kVirtualKeyMark | VK_RETURN;
    EXPECT_TRUE(GetCurrentTool().OnKeyDown(&enter));
    const std::vector<int> items = ItemMessages();
    EXPECT_EQ(items, (std::vector<int>{ToolMessage::OnItemClick, ToolMessage::SelectReportedItem}))
        << "the owner hears the click, becomes the tool and selects the item";
    EXPECT_EQ(GetCurrentToolID(), kCmdSimpleEighthNoteTool);
    // The last message went to the sub-tool, so the change of tool came before the item was handed
    // over.
    EXPECT_EQ(received.back().toolId, kCmdSimpleEighthNoteTool);
}

// The clef and the time signature drawn at the start are items of their own tools: clicks at one spot step to
// them, the selection tool names their owner, and an owner that takes no item messages leaves them as they are.
TEST_F(SelectionToolTest, TheSignsAtTheStartAreItemsOfTheirOwnTools) {
    ASSERT_FALSE(Measure(1).attached.clefs.empty());
    ASSERT_FALSE(Measure(1).attached.timeSigs.empty());
    // The reports are held by reference: a copy as Report_Object would lose the derived type that
    // typeid compares below. The references stay good because nothing in the loop draws the page
    // again.
    struct Case {
        const char* name;
        const Report_Object& report;
        int owner;
    };
    const Case cases[] = {{"clef", Measure(1).attached.clefs[0], 33004},
                          {"time signature", Measure(1).attached.timeSigs[0], 33003}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const POINT at = CentreOf(c.report);
        const HitList_Item* item = nullptr;
        // Several items overlap at the sign's centre, and one click steps on by one item. The loop
        // stops at the first report of the wanted type; the limit of four ends it when the sign
        // does not turn up.
        for (int click = 0; click < 4 && !item; ++click) {
            Press(at);
            // The typeid of the dereferenced report gives its real type, which must match exactly.
            // Whether it is also the same sign is checked after the loop.
            if (Current() && typeid(*Current()->report) == typeid(c.report))
                item = Current();
        }
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->report->IsSameReportedItem(c.report));
        EXPECT_EQ(GetItemOwnerToolID(*item), c.owner);
        // The dump of the score is compared as text, so a change to any record it lists would
        // show, not just one to the sign.
        const std::string before = ScoreBuilder::Dump();
        TM_KEYDOWN_DATA right;
        right.window = host->view;
        right.key = kVirtualKeyMark | VK_RIGHT;
        GetCurrentTool().OnKeyDown(&right);
        EXPECT_EQ(ScoreBuilder::Dump(), before) << "its owner does not move it";
        EXPECT_EQ(GetItemDelegate(), 0);
        EXPECT_EQ(GetCurrentToolID(), kCmdSelectionTool);
    }
}

TEST_F(SelectionToolTest, ADoubleClickOpensTheItemWithItsOwnerOrEndsWhenItsToolCannotBeChosen) {
    host->manager.SetToolProc(kCmdSimpleEighthNoteTool, &Procedure<kCmdSimpleEighthNoteTool>);
    const POINT note = CentreOf(Measure(1).entries[0].notes[0]);
    // This press is the first click of the double-click and makes the note's entry current.
    Press(note);
    ASSERT_NE(Current(), nullptr);
    TM_MOUSECLICK_DATA twice;
    twice.window = host->view;
    twice.x = note.x, twice.y = note.y;
    twice.doubleClick = true;

    // The owner's tool cannot be chosen: the double-click ends there, no measure is selected.
    host->manager.SetEnabled(false);
    received.clear();
    EXPECT_FALSE(GetCurrentTool().OnMouseDown(&twice));
    EXPECT_TRUE(ItemMessages().empty()) << "a disabled tool manager lets no tool take messages";
    EXPECT_EQ(GetCurrentToolID(), kCmdSelectionTool);
    EXPECT_TRUE(IsCurrentRegionEmpty());

    host->manager.SetEnabled(true);
    received.clear();
    // The same record is accepted once the manager is enabled again, so the refusal above came
    // from the manager and not from the record.
    EXPECT_TRUE(GetCurrentTool().OnMouseDown(&twice));
    EXPECT_EQ(ItemMessages(), (std::vector<int>{ToolMessage::OnItemClick, ToolMessage::SelectReportedItem}));
    EXPECT_EQ(GetCurrentToolID(), kCmdSimpleEighthNoteTool);
}

TEST_F(SelectionToolTest, AContextCommandTheOwnerTakesAsTheCurrentToolSwitchesToIt) {
    host->manager.SetToolProc(kCmdSimpleEighthNoteTool, &Procedure<kCmdSimpleEighthNoteTool>);
    const POINT note = CentreOf(Measure(2).entries[1].notes[0]);
    TM_MOUSECLICK_DATA record;
    record.window = host->view;
    record.x = note.x, record.y = note.y;
    // The right press comes first because it selects the item that OnContextMenu then asks about;
    // Windows likewise sends the menu request after the button.
    ASSERT_TRUE(GetCurrentTool().OnRightMouseDown(&record));
    ASSERT_NE(Current(), nullptr);
    // Plays the part of the owner: it writes its choice into the record, and the selection tool
    // reads it when the message returns. Messages other than the menu request are left alone.
    onMessage = [](int, int message, ToolParam param) {
        if (message != ToolMessage::OnItemContextMenu)
            return;
        auto& display = dynamic_cast<TM_ITEM_CONTEXTMENU_DISPLAY_DATA&>(*reinterpret_cast<TM_DATA*>(param));
        display.command = 15002;
        display.switchTool = true;
    };
    received.clear();
    EXPECT_TRUE(GetCurrentTool().OnContextMenu(&record));
    onMessage = nullptr;
    // The command comes last. The owner first hears the click, becomes the current tool and
    // receives the item, so that it has something selected to carry out the command on.
    EXPECT_EQ(ItemMessages(), (std::vector<int>{ToolMessage::OnItemContextMenu, ToolMessage::OnItemClick,
                                                ToolMessage::SelectReportedItem, ToolMessage::OnItemContextCommand}));
    EXPECT_EQ(GetCurrentToolID(), kCmdSimpleEighthNoteTool) << "the owner carries out the command as the current tool";
    // After the handover the selection tool keeps no current item; the selection now belongs to
    // the other tool.
    EXPECT_EQ(GetCurrentHitIndex(), -1);
    EXPECT_EQ(GetItemDelegate(), 0);
}

TEST_F(SelectionToolTest, AnArticulationDraggedMovesByTheDistanceInOneUndoStep) {
    const std::vector<Articulation_Object>& drawn = GetCurrentReportTable().articulations;
    ASSERT_EQ(drawn.size(), 1u);
    // The entry number and the point are taken before the drag, because moving the accent draws it
    // anew and refills the vector that drawn refers to.
    const int32_t entry = drawn[0].entry;
    const POINT start = CentreOf(drawn[0]);
    const uint32_t before = GetLastUndoStepNumber();
    Move(start.x + 5, start.y);
    Move(start.x + 10, start.y - 6);
    EXPECT_TRUE(Press(start));
    ArticAssign moved;
    ASSERT_TRUE(LoadArticulationAssign(moved, entry, 0));
    // 10 pixels at 3 MVPU each. The first move to 5 pixels is not added; a sum of both moves would
    // give 45.
    EXPECT_EQ(moved.xOffset, 30);
    EXPECT_EQ(moved.yOffset, 18) << "up the screen is up the page";
    // Two moves were made, but the drag as a whole counts as a single step.
    EXPECT_EQ(GetLastUndoStepNumber(), before + 1);
    // One undo has to take back both offsets, which shows that they were saved in the same step.
    UndoStep();
    ArticAssign undone;
    ASSERT_TRUE(LoadArticulationAssign(undone, entry, 0));
    EXPECT_EQ(undone.xOffset, 0);
    EXPECT_EQ(undone.yOffset, 0);
}

TEST_F(SelectionToolTest, AnArrowKeyNudgesTheSelectedArticulation) {
    // A copy, since the nudge draws the accent again and replaces the report in the table.
    const Articulation_Object accent = GetCurrentReportTable().articulations.at(0);
    // Selected without a drag: the owner is asked, and the release comes at once.
    Press(CentreOf(accent));
    ASSERT_NE(Current(), nullptr);
    ASSERT_NE(dynamic_cast<const Articulation_Object*>(Current()->report.get()), nullptr);
    TM_KEYDOWN_DATA right;
    right.window = host->view;
    right.key = kVirtualKeyMark | VK_RIGHT;
    EXPECT_TRUE(GetCurrentTool().OnKeyDown(&right));
    TM_KEYDOWN_DATA shiftUp = right;
    shiftUp.key = kVirtualKeyMark | VK_UP;
    shiftUp.shift = true;
    // The answer is true although nothing moves: the tool takes the key. That yOffset stays 0 is
    // checked below.
    EXPECT_TRUE(GetCurrentTool().OnKeyDown(&shiftUp)) << "Shift with an arrow does nothing";
    ArticAssign moved;
    ASSERT_TRUE(LoadArticulationAssign(moved, accent.entry, 0));
    // One pixel to the right is 3 MVPU at 100 %. The test above shows the same scale, 10 pixels
    // for 30.
    EXPECT_EQ(moved.xOffset, 3) << "one pixel";
    EXPECT_EQ(moved.yOffset, 0);
}

// A staff-measure's frame in the view, whole or from one time position to another, and the way back from an x to
// a position.
TEST_F(SelectionToolTest, AStaffMeasuresFrameFollowsItsTimePositions) {
    const IMTREPORT& first = Measure(1);
    const RECT whole = GetStaffMeasureFrameRect(first);
    const RECT band = ReportRectToWindow(first.frameRect);
    EXPECT_EQ(whole.left, band.left);
    EXPECT_EQ(whole.right, band.right);
    EXPECT_EQ(whole.top, band.top - 4) << "12 MVPU above the top line, 3 MVPU a pixel";
    EXPECT_EQ(whole.bottom, band.bottom + 4);
    // Positions run at 1024 to the quarter, so beat 2 starts at 1024 and beat 3 at 2048.
    // kMeasureEndPosition names the end of the measure whatever its length.
    const RECT fromBeat2 = GetStaffMeasureFrameRect(first, 1024, kMeasureEndPosition);
    EXPECT_GT(fromBeat2.left, whole.left);
    EXPECT_LT(fromBeat2.left, whole.right);
    EXPECT_EQ(fromBeat2.right, whole.right) << "the measure's end keeps its right edge";
    // A range that starts at the measure's end has no width: its left edge falls on the right edge
    // of the frame.
    EXPECT_EQ(GetStaffMeasureFrameRect(first, kMeasureEndPosition, kMeasureEndPosition).left, whole.right);
    // StaffMeasurePositionToX counts from the frame's left edge, so the edge is added to get a
    // view coordinate.
    EXPECT_EQ(GetStaffMeasureFrameRect(first, 0, 2048).right, whole.left + StaffMeasurePositionToX(first, 2048));
    EXPECT_LT(StaffMeasurePositionToX(first, 1024), StaffMeasurePositionToX(first, 2048));
    // The way back takes a view x, not one counted from the frame, hence the left edge is added
    // here as well.
    const int32_t beat3 = StaffMeasureXToPosition(first, whole.left + StaffMeasurePositionToX(first, 2048));
    // The x was rounded to a whole pixel on the way out, so the position that comes back may
    // differ by the time one pixel covers.
    EXPECT_NEAR(beat3, 2048, 64) << "within a pixel's time";
    // Points outside the frame are held to its ends: 20 pixels to the left gives 0, and 20 pixels
    // to the right gives the measure's end.
    EXPECT_EQ(StaffMeasureXToPosition(first, whole.left - 20), 0);
    EXPECT_EQ(StaffMeasureXToPosition(first, whole.right + 20), kMeasureEndPosition);
}

// The bounds of a region's frames: from its start position in its first measure to its end position in its last.
TEST_F(SelectionToolTest, TheRegionsFrameBoundsHoldItsStaffMeasuresFromStartToEnd) {
    // From beat 2 of measure 1 to beat 3 of measure 2, on staff 1.
    SCVREGION region = ScvRegion(kScoreIUList, 1, 1, 1024, 1, 2, 2048).region;
    RECT bounds{};
    ASSERT_TRUE(GetRegionFrameBounds(region, bounds));
    EXPECT_EQ(bounds.left, GetStaffMeasureFrameRect(Measure(1), 1024, kMeasureEndPosition).left);
    EXPECT_EQ(bounds.right, GetStaffMeasureFrameRect(Measure(2), 0, 2048).right);
    EXPECT_EQ(bounds.top, GetStaffMeasureFrameRect(Measure(1)).top);
    EXPECT_EQ(bounds.bottom, GetStaffMeasureFrameRect(Measure(2)).bottom);
    // The score has two measures, so nothing is drawn for measure 9.
    region.start.meas = region.end.meas = 9;
    // Recognisable values, to show that a failed call leaves the caller's rectangle as it was.
    RECT untouched{1, 2, 3, 4};
    EXPECT_FALSE(GetRegionFrameBounds(region, untouched)) << "no drawn measure";
    EXPECT_EQ(untouched.right, 3);
}

// Whole measures of every staff join into one band per system, grown by 10 pixels up and down; an erase is 3
// pixels larger all round; a part of a measure stays its own rectangle.
TEST_F(SelectionToolTest, HighlightRectanglesJoinPerSystemAndEraseALittleMore) {
    const RECT one = GetStaffMeasureFrameRect(Measure(1)), two = GetStaffMeasureFrameRect(Measure(2));
    UpdateRectList bands;
    // The flag says that the staff-measure is selected whole. With it set, the second call widens
    // the rectangle of the first instead of adding another.
    AddHighlightRect(0, bands, Measure(1), RegionFrameType::Highlight, true, kMeasureEndPosition);
    AddHighlightRect(0, bands, Measure(2), RegionFrameType::Highlight, true, kMeasureEndPosition);
    ASSERT_EQ(bands.Count(), 1);
    RECT band;
    ASSERT_TRUE(bands.GetRect(0, &band));
    EXPECT_EQ(band.left, one.left);
    EXPECT_EQ(band.right, two.right);
    EXPECT_EQ(band.top, one.top - 10);
    EXPECT_EQ(band.bottom, one.bottom + 10);
    UpdateRectList erase;
    AddHighlightRect(0, erase, Measure(1), RegionFrameType::EraseHighlight, true, kMeasureEndPosition);
    RECT grown;
    ASSERT_TRUE(erase.GetRect(0, &grown));
    EXPECT_EQ(grown.left, one.left - 3);
    // 10 pixels of growth for the band and 3 more for the erase make 13; sideways only the 3
    // apply, as the left edge shows.
    EXPECT_EQ(grown.top, one.top - 13);
    UpdateRectList parts;
    // With the flag off the rectangles stay apart, although they touch at the barline: from beat 2
    // to the end of measure 1, and the first beat of measure 2.
    AddHighlightRect(1024, parts, Measure(1), RegionFrameType::Highlight, false, kMeasureEndPosition);
    AddHighlightRect(0, parts, Measure(2), RegionFrameType::Highlight, false, 1024);
    EXPECT_EQ(parts.Count(), 2);
    EXPECT_EQ(UnionOfRects(parts).right, GetStaffMeasureFrameRect(Measure(2), 0, 1024).right);
    // An empty list gives an empty union, not an error.
    EXPECT_EQ(UnionOfRects(UpdateRectList()).right, 0);
}

TEST(RegionFrameRects, InclusiveIntersections) {
    // Right and bottom edges belong to the rectangle, so two rectangles that share just the point
    // (10, 10) meet. In the third case the larger left edge is 11 and the smaller right edge 10;
    // they miss each other by one, and the result still holds these crossed edges. In the fourth
    // the first rectangle is itself reversed, left 10 and right 0, and the result is 0, 0, -1, -1.
    struct Case {
        RECT a, b, expected;
        bool meets;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 20, 20}, {5, 5, 10, 10}, true},
        {{0, 0, 10, 10}, {10, 10, 20, 20}, {10, 10, 10, 10}, true},
        {{0, 0, 10, 10}, {11, 0, 20, 10}, {11, 0, 10, 10}, false},
        {{10, 0, 0, 10}, {0, 0, 10, 10}, {0, 0, -1, -1}, false},
    };
    for (const Case& c : cases) {
        // Left without a value on purpose of the check: the function must fill it even when it
        // answers that the rectangles do not meet.
        RECT out;
        EXPECT_EQ(IntersectInclusiveRects(out, c.a, c.b), c.meets);
        EXPECT_EQ(out.left, c.expected.left);
        EXPECT_EQ(out.right, c.expected.right);
        EXPECT_EQ(out.bottom, c.expected.bottom);
    }
}

// The current measure selection shows under the notation after a paint; clicking an item ends it.
TEST_F(SelectionToolTest, TheMeasureSelectionIsPaintedAndAClickOnAnItemEndsIt) {
    // Measure 2 of staff 1 from its start to its end; measure 1 stays outside and serves as the
    // comparison.
    SetCurrentRegionTo(kScoreIUList, 1, 2, 0, 1, 2, kMeasureEndPosition);
    ASSERT_FALSE(IsCurrentRegionEmpty());
    // The whole page at 96 dpi.
    std::unique_ptr<GdiDC> memory = GdiDC::CreateBitmap(816, 1056);
    GState& g = GetGState();
    ASSERT_TRUE(g.BeginDrawingOn(memory.get(), 100, OutputType::Screen, 0));
    g.SetOrigin(0, 0);
    GetCurrentReportTable().displayList.PlayDisplayList(100, PlayMode::All, false, 0, true);
    // Painted after the notation but while the drawing is still open. The highlight has to colour
    // the paper and leave the ink dark, which the pixel checks below confirm on both.
    PaintRegionHighlight(*memory);
    g.EndDrawing();
    const RECT selected = GetStaffMeasureFrameRect(Measure(2)), other = GetStaffMeasureFrameRect(Measure(1));
    // The frame starts 4 pixels above the top staff line, so 2 pixels below its edge there is
    // blank paper and no line.
    const int y = selected.top + 2;
    const COLORREF fill = LightenColor(GetHighlightColor(), 50);
    // A channel may be off by 2, which allows for rounding when the colour is combined with the
    // page.
    auto tinted = [&fill](COLORREF c) {
        return std::abs(RedOf(c) - RedOf(fill)) <= 2 && std::abs(GreenOf(c) - GreenOf(fill)) <= 2 &&
               std::abs(BlueOf(c) - BlueOf(fill)) <= 2;
    };
    EXPECT_TRUE(tinted(memory->GetPixel((selected.left + selected.right) / 2, y))) << "white paper takes the colour";
    EXPECT_FALSE(tinted(memory->GetPixel((other.left + other.right) / 2, y))) << "measure 1 is not selected";
    // The top edge of frameRect is the top staff line. The row may round either way, so the loop
    // below looks one pixel above and below it too.
    const POINT line{(selected.left + selected.right) / 2 + 1, ReportRectToWindow(Measure(2).frameRect).top};
    bool inked = false;
    for (int dy = -1; dy <= 1; ++dy)
        inked = inked || RedOf(memory->GetPixel(line.x, line.y + dy)) < 64;
    EXPECT_TRUE(inked) << "the staff line stays dark in the highlight";

    EXPECT_TRUE(PointInCurrentRegion(GetCurrentRegion(false), CentreOf(Measure(2))));
    EXPECT_FALSE(PointInCurrentRegion(GetCurrentRegion(false), CentreOf(Measure(1))));
    TM_KEYDOWN_DATA right;
    right.window = host->view;
    right.key = kVirtualKeyMark | VK_RIGHT;
    // The answer is not checked here; what counts is that no item's owner hears of the key.
    GetCurrentTool().OnKeyDown(&right);
    EXPECT_TRUE(ItemMessages().empty()) << "arrows belong to the measure selection";
    Press(CentreOf(Measure(1).entries[0].notes[0]));
    ASSERT_NE(Current(), nullptr);
    EXPECT_TRUE(IsCurrentRegionEmpty()) << "selecting an item ends the measure selection";
}

// A right click on music selects what lies under it and keeps it current (staff-measures too), and asks for the
// context menu; beside the page it is left to the hand grabber.
TEST_F(SelectionToolTest, ARightClickOnMusicSelectsWhatLiesUnderIt) {
    TM_MOUSECLICK_DATA record;
    record.window = host->view;
    const POINT note = CentreOf(Measure(2).entries[1].notes[0]);
    record.x = note.x, record.y = note.y;
    EXPECT_TRUE(GetCurrentTool().OnRightMouseDown(&record));
    ASSERT_NE(Current(), nullptr);
    EXPECT_NE(dynamic_cast<const ENTREPORT*>(Current()->report.get()), nullptr);
    // A point near the lower right corner of the view, away from the music.
    record.x = 590, record.y = 390;
    EXPECT_FALSE(GetCurrentTool().OnRightMouseDown(&record)) << "nothing under the point";
    // A double right click is refused even on the note that a single one has just selected.
    record.doubleClick = true;
    record.x = note.x, record.y = note.y;
    EXPECT_FALSE(GetCurrentTool().OnRightMouseDown(&record));
}

// Hovering with Ctrl offers the item under the pointer to its owner and leaves the selection as it was; without
// Ctrl the pointer is the arrow.
TEST_F(SelectionToolTest, HoveringWithCtrlAsksTheItemsOwnerAndKeepsTheSelection) {
    Press(CentreOf(Measure(1).entries[0].notes[0]));
    ASSERT_NE(Current(), nullptr);
    // The number is copied out, so the comparison after the hover does not depend on the old
    // report.
    const int32_t entry = dynamic_cast<const ENTREPORT&>(*Current()->report).entryNumber;
    received.clear();
    POINT over = CentreOf(Measure(2).entries[2].notes[0]);
    // Sets the key state that the tool asks for while the pointer moves. It is released straight
    // after the call, since it would otherwise hold for the move without Ctrl below.
    WindowCore::SetKeyDown(VK_CONTROL, true);
    // Cleared first, so that a cursor still null afterwards proves that the tool set none.
    host->cursor = nullptr;
    EXPECT_TRUE(GetCurrentTool().OnMouseMove(&over)) << "the owner took the hover";
    WindowCore::SetKeyDown(VK_CONTROL, false);
    EXPECT_EQ(host->cursor, nullptr) << "and the pointer is left to it";
    const std::vector<int> hovered = Messages();
    // This message lies outside the range ItemMessages keeps, so it is counted in the full list.
    EXPECT_EQ(std::count(hovered.begin(), hovered.end(), ToolMessage::OnItemMouseMove), 1);
    EXPECT_TRUE(ItemMessages().empty()) << "no other item message";
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(dynamic_cast<const ENTREPORT&>(*Current()->report).entryNumber, entry) << "the selection stays";
    received.clear();
    EXPECT_TRUE(GetCurrentTool().OnMouseMove(&over));
    EXPECT_TRUE(Messages().empty()) << "without Ctrl no owner is asked";
    EXPECT_NE(host->cursor, nullptr) << "the arrow";
}

// A moving outline inverts the frame's edge, so that drawing it again takes it away; a drop target's outline is drawn
// solid a pixel inside the frame, with the diagonals for a special staff, and every frame drawn is listed.
TEST_F(SelectionToolTest, FrameOutlinesOfTheStaffMeasures) {
    const RECT frame = GetStaffMeasureFrameRect(Measure(1));
    const int x = (frame.left + frame.right) / 2;
    auto pixel = [this](int px, int py) { return WindowCore::BackingPixel(host->view, px, py) & 0xFFFFFF; };
    // The view's backing image exists once a context was taken.
    ReleaseDC(host->view, GetDC(host->view));
    // The colour to compare with. An inverted outline must change it, and it must come back when
    // the outline is drawn again.
    const DWORD before = pixel(x, frame.top);
    DrawStaffMeasureFrame(Measure(1), nullptr, 0, kMeasureEndPosition, RegionFrameType::Moving, 0, 0, nullptr);
    EXPECT_NE(pixel(x, frame.top), before);
    // Two calls in a row cancel out, as do the two outlines drawn around them; the pixel therefore
    // ends as it began.
    DrawAllStaffMeasureFrames(nullptr);
    DrawAllStaffMeasureFrames(nullptr);
    DrawStaffMeasureFrame(Measure(1), nullptr, 0, kMeasureEndPosition, RegionFrameType::Moving, 0, 0, nullptr);
    EXPECT_EQ(pixel(x, frame.top), before) << "twice inverted is unchanged";

    UpdateRectList drawn;
    const SCVREGION region = ScvRegion(kScoreIUList, 1, 1, 0, 1, 2, kMeasureEndPosition).region;
    DrawRegionFrames(region, RegionFrameType::Target, RegionFrameTarget{nullptr, &drawn, 0, 0}, false, false, false,
                     nullptr);
    EXPECT_EQ(drawn.Count(), 2) << "one frame per staff-measure";
    const COLORREF pen = GetDrawColor();
    // A COLORREF has red in its lowest byte, while the backing image has blue there, so the
    // channels are put together the other way round before comparing.
    const DWORD penPixel = static_cast<DWORD>(RedOf(pen) << 16 | GreenOf(pen) << 8 | BlueOf(pen));
    // The outline starts one pixel inside the frame and covers the rows top + 1 to top + 3. The
    // middle row has the pen's colour, and the frame's own edge at top is untouched.
    EXPECT_EQ(pixel(x, frame.top + 2), penPixel) << "3 pixels wide, 1 pixel inside";
    EXPECT_EQ(pixel(x, frame.top), before);

    // The switch holds beyond this test, so it is turned on again below.
    SetRegionHighlightEnabled(false);
    UpdateRectList highlighted;
    DrawRegionFrames(region, RegionFrameType::Highlight, RegionFrameTarget(), false, false, false, &highlighted);
    EXPECT_EQ(highlighted.Count(), 0) << "the highlight is off";
    // The call answers with the state before it, false here, because the highlight was off.
    EXPECT_FALSE(SetRegionHighlightEnabled(true));
    DrawRegionFrames(region, RegionFrameType::Highlight, RegionFrameTarget(), false, false, false, &highlighted);
    // The same region gave two frames as a target; as a highlight its two whole measures share one
    // band.
    EXPECT_EQ(highlighted.Count(), 1) << "whole measures of the staff join in one band";
}

} // namespace

// In-place redraws: a changed staff-measure is drawn again into the page's display list in place of its old range
// and the page played again reaches the view, which then shows what a complete redraw shows.
class InPlaceRedrawTest : public SelectionToolTest {
protected:
    // The dump lines of every drawn range of the staff-measure, marker ids left out.
    static std::vector<std::string> StaffMeasureRanges(int16_t staff, int16_t measure) {
        // Collects the drawn content as text, so that two drawings can be compared although their
        // marker ids differ. The staff comes first in the arguments, then the measure.
        const DISPLIST& list = GetCurrentReportTable().displayList;
        std::vector<std::string> lines;
        for (int32_t i = 0; i < list.ObjectCount(); ++i) {
            const ObjInfo* object = list.Object(i);
            // The first item of a range is the marker that names its staff and measure. The cast
            // gives null for another kind of item, and the condition below tests that before it
            // reads the marker's data.
            const auto* marker = dynamic_cast<const DLDATA_MARKER_OBJECT*>(list.Item(object->start));
            if (object->kind != ObjectKind::StaffMeasure || !marker || marker->data.a != staff ||
                marker->data.b != measure)
                continue;
            // Starts each range with a line of its own, so the same items split into two ranges do
            // not compare equal to one range.
            lines.push_back("range");
            // The end index belongs to the range.
            for (int32_t k = object->start; k <= object->end; ++k)
                lines.push_back(DumpItemText(*list.Item(k)));
        }
        return lines;
    }
    bool Logged(const std::string& line) const {
        // Compares whole lines, so "redraw 16" is not found in a longer line.
        return std::find(host->log.begin(), host->log.end(), line) != host->log.end();
    }
};

TEST_F(InPlaceRedrawTest, AnUnchangedStaffMeasureDrawnAgainRecordsWhatItRecordedBefore) {
    const std::vector<std::string> before = StaffMeasureRanges(1, 1);
    ASSERT_FALSE(before.empty());
    const size_t reports = GetCurrentReportTable().reports.size();
    const size_t entries = Measure(1).entries.size();
    // Here the measure comes before the staff, the reverse of StaffMeasureRanges.
    EXPECT_TRUE(RedrawStaffMeasureInPlace(1, 1));
    EXPECT_EQ(StaffMeasureRanges(1, 1), before) << "one range again, drawn where and as it was";
    EXPECT_EQ(GetCurrentReportTable().reports.size(), reports) << "its report is filled again, not repeated";
    EXPECT_EQ(Measure(1).entries.size(), entries);
    // Drawing the staff-measure again must replace the accent's report; a second one would make
    // the accent appear twice in hit tests.
    EXPECT_EQ(GetCurrentReportTable().articulations.size(), 1u);
    EXPECT_FALSE(Logged("redraw 4096")) << "no complete redraw";
    EXPECT_TRUE(Logged("redraw 16")) << "the document's other windows follow";
}

TEST_F(InPlaceRedrawTest, AChangedStaffMeasureShowsWhatACompleteRedrawShows) {
    // The view shows the page as it was: only the places of the old and the new drawing are copied to it.
    ShowInView(*FreshlyDrawnView());
    const Articulation_Object accent = GetCurrentReportTable().articulations.at(0);
    ArticAssign assign;
    ASSERT_TRUE(LoadArticulationAssign(assign, accent.entry, 0));
    assign.xOffset = 30;
    assign.yOffset = 48;
    // The record is changed directly and not through a tool, so the redraw called next is what
    // brings the change to the page.
    ASSERT_TRUE(SaveArticulationAssign(accent.entry, 0, assign));
    EXPECT_TRUE(RedrawStaffMeasureInPlace(accent.measure, accent.staff));
    const Articulation_Object moved = GetCurrentReportTable().articulations.at(0);
    // A pixel's rounding is allowed for. The shift is in MVPU, the unit of the offsets, and y
    // points up.
    EXPECT_NEAR(moved.bounds.left - accent.bounds.left, 30, 1) << "its report moved with it";
    EXPECT_NEAR(moved.bounds.top - accent.bounds.top, 48, 1);
    EXPECT_NE(moved.reportId, accent.reportId) << "drawn anew";
    // The complete redraw is made after the report checks, so these read what the redraw in place
    // left behind.
    const std::unique_ptr<GdiDC> fresh = FreshlyDrawnView();
    EXPECT_EQ(DifferingPixels(*fresh), 0);
}

TEST_F(InPlaceRedrawTest, AChangedMeasureShowsWhatACompleteRedrawShows) {
    // Puts the complete old page into the view first; the redraw in place copies just the changed
    // areas, and the rest has to be there for the comparison at the end.
    ShowInView(*FreshlyDrawnView());
    const Articulation_Object accent = GetCurrentReportTable().articulations.at(0);
    ArticAssign assign;
    ASSERT_TRUE(LoadArticulationAssign(assign, accent.entry, 0));
    assign.xOffset = -20;
    assign.yOffset = 60;
    ASSERT_TRUE(SaveArticulationAssign(accent.entry, 0, assign));
    const std::vector<std::string> otherMeasure = StaffMeasureRanges(1, 2);
    host->log.clear();
    EXPECT_TRUE(RedrawMeasureInPlace(accent.measure));
    // The whole log is compared, so a complete redraw beside the expected line would fail the
    // test.
    EXPECT_EQ(host->log, (std::vector<std::string>{"redraw 16"}));
    EXPECT_NEAR(GetCurrentReportTable().articulations.at(0).bounds.left - accent.bounds.left, -20, 1);
    EXPECT_EQ(StaffMeasureRanges(1, 2), otherMeasure) << "the next measure is left as it was";
    const std::unique_ptr<GdiDC> fresh = FreshlyDrawnView();
    EXPECT_EQ(DifferingPixels(*fresh), 0);
}

TEST_F(InPlaceRedrawTest, AMeasureNotDrawnUpdatesTheViews) {
    EXPECT_FALSE(RedrawMeasureInPlace(7));
    // With no such measure drawn the call answers false and asks the views for an update instead.
    // It logs 4104 where the call for a single staff-measure logs 4096.
    EXPECT_EQ(host->log, (std::vector<std::string>{"redraw 4104", "redraw 16"}));
}

TEST_F(InPlaceRedrawTest, APartOfThePagePlaysAsTheWholePageShowsIt) {
    // Tiles of the view played on their own (clipped: the items wholly outside them are left out) against the whole
    // page.
    const std::unique_ptr<GdiDC> whole = FreshlyDrawnView();
    const std::unique_ptr<GdiDC> parts = GdiDC::CreateBitmap(600, 400);
    GState& g = GetGState();
    ASSERT_TRUE(g.BeginDrawingOn(parts.get(), 100, OutputType::Screen, 0));
    g.SetOrigin(0, 0);
    // Steps of 37 and 53 do not divide 400 and 600, so the tile edges cut the music at uneven
    // places. The last column starts at 583 and is cut to 17 pixels, the last row at 370 and is
    // cut to 30.
    for (int top = 0; top < 400; top += 37)
        for (int left = 0; left < 600; left += 53) {
            const RECT tile{left, top, std::min(left + 53, 600), std::min(top + 37, 400)};
            // The clip is set before the fill and the playing, so neither can touch the tiles
            // already done. It is lifted afterwards, because the next tile lies outside this one.
            parts->ClipRect(tile.left, tile.top, tile.right, tile.bottom);
            parts->FillRect(tile.left, tile.top, tile.right, tile.bottom, RGBColor(255, 255, 255));
            GetCurrentReportTable().displayList.PlayDisplayList(100, PlayMode::All, false, 0, true);
            parts->RestoreClip();
        }
    g.EndDrawing();
    int differing = 0, inked = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 600; ++x) {
            differing += (parts->GetPixel(x, y) & 0xFFFFFF) != (whole->GetPixel(x, y) & 0xFFFFFF);
            // Counts the marked pixels of the whole page; two blank pictures would also agree with
            // each other.
            inked += (whole->GetPixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        }
    EXPECT_GT(inked, 1000) << "the page shows music";
    EXPECT_EQ(differing, 0);
}

TEST_F(InPlaceRedrawTest, AStaffMeasureNotDrawnUpdatesTheViews) {
    const std::vector<std::string> before = StaffMeasureRanges(1, 1);
    // Measure 7 of staff 1, which the score does not have.
    EXPECT_FALSE(RedrawStaffMeasureInPlace(7, 1));
    EXPECT_EQ(host->log, (std::vector<std::string>{"redraw 4096", "redraw 16"}));
    EXPECT_EQ(StaffMeasureRanges(1, 1), before);
}

TEST_F(InPlaceRedrawTest, ANudgedArticulationIsRedrawnInPlace) {
    const Articulation_Object accent = GetCurrentReportTable().articulations.at(0);
    Press(CentreOf(accent));
    // Cleared after the click, so that the log holds the nudge alone.
    host->log.clear();
    TM_KEYDOWN_DATA left;
    left.window = host->view;
    left.key = kVirtualKeyMark | VK_LEFT;
    EXPECT_TRUE(GetCurrentTool().OnKeyDown(&left));
    EXPECT_FALSE(Logged("redraw 4096"));
    EXPECT_NEAR(GetCurrentReportTable().articulations.at(0).bounds.left - accent.bounds.left, -3, 1);
    // The redraw replaced the accent's report, so the selection must have followed to the new one;
    // the next line reads its place.
    ASSERT_NE(Current(), nullptr) << "the moved articulation stays selected";
    EXPECT_NEAR(Current()->report->bounds.left - accent.bounds.left, -3, 1);
}

TEST_F(InPlaceRedrawTest, DeleteTakesTheSelectedArticulationOffThePageAtOnce) {
    const Articulation_Object accent = GetCurrentReportTable().articulations.at(0);
    const POINT centre = CentreOf(accent);
    Press(centre);
    ASSERT_NE(Current(), nullptr);
    const uint32_t steps = GetLastUndoStepNumber();
    host->log.clear();
    TM_KEYDOWN_DATA del;
    del.window = host->view;
    del.key = kVirtualKeyMark | VK_DELETE;
    EXPECT_TRUE(GetCurrentTool().OnKeyDown(&del));
    ArticAssign gone;
    EXPECT_FALSE(LoadArticulationAssign(gone, accent.entry, 0));
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    EXPECT_TRUE(GetCurrentReportTable().articulations.empty());
    // A negative index means that the display list no longer has an object with this id.
    EXPECT_LT(GetCurrentReportTable().displayList.FindObjectById(static_cast<uint32_t>(accent.reportId)), 0);
    EXPECT_EQ(host->log, (std::vector<std::string>{"redraw 16"}));
    EXPECT_EQ(Current(), nullptr) << "nothing is selected";
    const std::unique_ptr<GdiDC> fresh = FreshlyDrawnView();
    // Checked a second time after the complete redraw: the accent stays away when the page is
    // drawn from the records.
    EXPECT_TRUE(GetCurrentReportTable().articulations.empty());
    EXPECT_EQ(DifferingPixels(*fresh), 0) << "the view shows the page without it";
    // Undo brings back the record itself; the page is not looked at again here.
    UndoStep();
    ArticAssign back;
    EXPECT_TRUE(LoadArticulationAssign(back, accent.entry, 0));
}

// A right click on an articulation asks its owner for the menu; the command chosen is carried out by the owner, and a
// menu asked for away from the right click shows nothing.
TEST_F(InPlaceRedrawTest, AnArticulationsContextMenuComesFromItsOwner) {
    // Zero means that the library was loaded, unlike the calls around it that answer true.
    ASSERT_EQ(LoadResourceLibrary(), 0);
    const Articulation_Object accent = GetCurrentReportTable().articulations.at(0);
    const POINT centre = CentreOf(accent);
    TM_MOUSECLICK_DATA record;
    record.window = host->view;
    record.x = centre.x, record.y = centre.y;
    EXPECT_TRUE(GetCurrentTool().OnRightMouseDown(&record));
    std::vector<UINT> offered;
    // Answers for the user when a menu pops up: it gets the menu and returns the chosen command, 0
    // for none. It refers to the local list offered, so it must be replaced or removed before the
    // test returns.
    WindowCore::SetMenuRobot([&offered](HMENU menu) {
        // GetMenuItemID gives 0 for a separator and -1 for an item that opens a submenu; neither
        // is a command.
        for (int i = 0; i < GetMenuItemCount(menu); ++i)
            if (const UINT id = GetMenuItemID(menu, i); id != 0 && id != static_cast<UINT>(-1))
                offered.push_back(id); // not the separator
        return 0u;
    });
    EXPECT_TRUE(GetCurrentTool().OnContextMenu(&record));
    EXPECT_EQ(offered, (std::vector<UINT>{kCmdArticulationDelete, kCmdArticulationSelect, kCmdArticulationEditValues}))
        << "delete, select and edit the values";
    ArticAssign kept;
    EXPECT_TRUE(LoadArticulationAssign(kept, accent.entry, 0)) << "nothing chosen, nothing done";
    ASSERT_NE(Current(), nullptr);
    EXPECT_NE(dynamic_cast<const Articulation_Object*>(Current()->report.get()), nullptr);

    TM_MOUSECLICK_DATA keyboard = record;
    // Windows reports a menu asked for from the keyboard with the position -1, -1, so the tool has
    // to find the place from the current item.
    keyboard.x = keyboard.y = -1;
    keyboard.keyboardMenu = true;
    EXPECT_TRUE(GetCurrentTool().OnContextMenu(&keyboard));
    POINT atItem = centre;
    // Popup menus are placed in screen coordinates, while the item's centre is in those of the
    // view.
    ClientToScreen(host->view, &atItem);
    EXPECT_NEAR(WindowCore::LastPopupPoint().x, atItem.x, 2) << "from the keyboard, at the current item";
    EXPECT_NEAR(WindowCore::LastPopupPoint().y, atItem.y, 2);

    TM_MOUSECLICK_DATA elsewhere = record;
    // 40 pixels beside the right click, so the request no longer belongs to it. The call still
    // answers true, but no menu reaches the robot.
    elsewhere.x += 40;
    offered.clear();
    EXPECT_TRUE(GetCurrentTool().OnContextMenu(&elsewhere));
    EXPECT_TRUE(offered.empty());

    // Chooses the command 15001 without looking at the menu; the accent's record is gone
    // afterwards.
    WindowCore::SetMenuRobot([](HMENU) { return 15001u; });
    EXPECT_TRUE(GetCurrentTool().OnContextMenu(&record));
    WindowCore::SetMenuRobot(nullptr);
    EXPECT_FALSE(LoadArticulationAssign(kept, accent.entry, 0)) << "deleted from its menu";
    EXPECT_EQ(Current(), nullptr);
}

TEST_F(InPlaceRedrawTest, AnUpdaterRefreshesOnlyWhereTheItemWasAndIsDrawn) {
    // The updater works in two rounds: what is drawn between BeginCapture and EndCapture gives the
    // old place, and what is drawn between BeginRepaint and EndRepaint gives the new one. This
    // test draws nothing in the first round.
    ScvUpdater updater;
    ASSERT_TRUE(updater.BeginCapture());
    EXPECT_EQ(updater.GetUpdateRects().Count(), 1) << "an update starts with the client rectangle";
    updater.EndCapture(); // nothing drawn: no old place
    updater.BeginRepaint();
    EXPECT_EQ(updater.GetUpdateRects().Count(), 0) << "the rectangles are the old places";
    AddIntBounds(200, 100, 150, 160); // the item drawn anew, MVPU with y upward
    updater.EndRepaint();
    ASSERT_EQ(updater.GetUpdateRects().Count(), 1);
    RECT place{};
    ASSERT_TRUE(updater.GetUpdateRects().GetRect(0, &place));
    // The limit lies well above the size of the small item and well below that of the client area,
    // so a refresh of the whole view would fail here.
    EXPECT_LT(place.right - place.left, 100) << "the new place, not the client area";
    EXPECT_LT(place.bottom - place.top, 100);
}

TEST_F(InPlaceRedrawTest, ADeleterWithoutIdsTakesTheSelectedHandlesItemsOffThePage) {
    ShowInView(*FreshlyDrawnView());
    const Articulation_Object accent = GetCurrentReportTable().articulations.at(0);
    // A list of the test's own takes the place of the current one, because a deleter made without
    // ids looks for its items there. The old list is put back before this one goes out of scope.
    SelectionHandleList handles;
    SelectionHandleList* previous = GetHandleList();
    SetHandleList(&handles);
    const int selected = handles.AddHandle(0, 0, 1, 0, 0);
    handles.GetHandle(selected)->selected = true;
    // The deleter reads the id of the item's drawn object from this value of the handle.
    handles.GetHandle(selected)->values[6] = static_cast<int32_t>(accent.reportId);
    const int other = handles.AddHandle(0, 0, 1, 0, 0);
    handles.GetHandle(other)->values[6] = 1; // not selected: its item stays
    const int32_t items = GetCurrentReportTable().displayList.ItemCount();
    {
        // The block ends the deleter's life before the checks, so anything it does when it is
        // destroyed is included.
        ScvDeleter deleter;
        deleter.Show();
    }
    SetHandleList(previous);
    EXPECT_LT(GetCurrentReportTable().displayList.ItemCount(), items) << "the accent's items left the page";
    // The deleter took the accent off the page but left its record. The record has to go before
    // the complete redraw, which would otherwise draw the accent again and differ from the view.
    ASSERT_TRUE(DeleteArticulationAssign(accent.entry, 0));
    EXPECT_EQ(DifferingPixels(*FreshlyDrawnView()), 0) << "the view shows the page without the accent";
}

TEST_F(InPlaceRedrawTest, ADeleterOfIdZeroShowsTheUnchangedPage) {
    const int32_t items = GetCurrentReportTable().displayList.ItemCount();
    {
        // Id 0 names no drawn item, so the list must keep its length, while Show still brings the
        // page to the view.
        ScvDeleter deleter(0);
        deleter.Show();
    }
    EXPECT_EQ(GetCurrentReportTable().displayList.ItemCount(), items);
    const std::unique_ptr<GdiDC> fresh = FreshlyDrawnView();
    EXPECT_EQ(DifferingPixels(*fresh), 0);
}
