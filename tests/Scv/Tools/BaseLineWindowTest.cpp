// The baseline window over a drawn staff: where its handles stand, what a drag of each handle writes, the edit step
// a drag makes, and the lyric tool that shows it.
#include "ToolTestHost.h"

#include "Scv/Dialogs/MeasurementUnits.h"

#include "Mensor/File/Records/BaselineRecords.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Notation/LayerLyrics.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTracker.h"
#include "Mensor/Util/CommandIds.h"
#include "Platform/Mfc/Menus.h"
#include "Scv/Tools/BaseLineWindow.h"
#include "Scv/Views/PageView.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

namespace {} // namespace

class BaseLineWindowTest : public ToolWindowTest {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        SetUpPageLayoutDocument();
        ScoreBuilder b;
        b.Measures(2).Staff(1);
        for (int16_t m = 1; m <= 2; ++m)
            b.Layer(1, m, 0, std::vector<EntrySpec>(4, Note(QUARTER, {0})));
        host->viewMode = ViewMode::Page;
        DrawPageOneIntoReports();
        report = FindIMTReport(1, 1, &frame);
        ASSERT_GE(report, 0);
    }
    void TearDown() override {
        for (BaseLineWindow* w :
             {&LyricBaseLineWindow, &ChordBaseLineWindow, &ExprAboveBaseLineWindow, &ExprBelowBaseLineWindow})
            w->Close();
        ToolWindowTest::TearDown();
    }
    // The score view's client y of a page height (MVPU above the staff's top line), as the report table places it.
    int32_t ViewYAbove(int32_t offset) const {
        const auto y64 = static_cast<int32_t>((int64_t{frame.topLine} + offset) * 64 * frame.vScale / 100);
        return ReportRectToWindow(EHRECT{0, y64, 1, y64}).top;
    }
    static void Press(BaseLineWindow& w, POINT at, UINT message) {
        SendMessageW(w.GetWindow(), message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(at.x, at.y));
    }
    // The handle pressed, moved by dy pixels (down positive) and let go.
    static void DragHandle(BaseLineWindow& w, int handle, int32_t dy) {
        const POINT from = w.HandleCentre(handle);
        Press(w, from, WM_LBUTTONDOWN);
        Press(w, POINT{from.x, from.y + dy}, WM_MOUSEMOVE);
        Press(w, POINT{from.x, from.y + dy}, WM_LBUTTONUP);
    }
    IMTRACKER frame;
    int32_t report = -1;
};

TEST_F(BaseLineWindowTest, WithoutRecordsBothHandlesStandAtTheDefault) {
    BaseLineWindow& w = ExprAboveBaseLineWindow;
    ASSERT_TRUE(w.Open(host->view, report, BaselineType::ExpressionAbove, 0, kDefaultItemBaselineOffset, 7));
    EXPECT_EQ(w.GetLevelOffset(BaselineLevel::Score), kDefaultItemBaselineOffset);
    EXPECT_EQ(w.GetLevelOffset(BaselineLevel::System), 0);
    EXPECT_EQ(w.GetLevelOffset(BaselineLevel::Extra), 7);
    const RECT r = w.GetWindowRect();
    const POINT h0 = w.HandleCentre(0), h1 = w.HandleCentre(1);
    EXPECT_EQ(h0.y, h1.y);
    EXPECT_NEAR(r.top + h0.y, ViewYAbove(kDefaultItemBaselineOffset), 1);
    EXPECT_NEAR(w.GetTotalBaselineY(), ViewYAbove(kDefaultItemBaselineOffset), 1);
    EXPECT_EQ(w.GetTotalBaselinePageY(), frame.topLine + kDefaultItemBaselineOffset);
    EXPECT_EQ(r.right - r.left, 2 * w.GetHandleWidth() + 8);
    EXPECT_GT(h1.x, h0.x);
    EXPECT_EQ(w.HandleAt(h0), 0);
    EXPECT_EQ(w.HandleAt(h1), 1);
    EXPECT_EQ(w.HandleAt(POINT{h0.x, h0.y + w.GetHandleHeight()}), -1);
    EXPECT_FALSE(w.Open(host->view, -1, BaselineType::ExpressionAbove, 0, 144, 0));
    EXPECT_FALSE(w.IsOpen());
}

// The status line names both levels with their values, the one being dragged in parentheses, then the total.
TEST_F(BaseLineWindowTest, TheStatusLineShowsBothLevelsAndTheTotal) {
    CurrentMeasurementUnit = MeasurementUnit::Mvpu;
    BaseLineWindow& w = ExprAboveBaseLineWindow;
    ASSERT_TRUE(w.Open(host->view, report, BaselineType::ExpressionAbove, 0, kDefaultItemBaselineOffset, 0));
    EXPECT_EQ(w.StatusText(), "Baseline: 144, Baseline adjustment for this staff in this system: 0, Total: 144");
    const POINT h1 = w.HandleCentre(1);
    Press(w, h1, WM_LBUTTONDOWN);
    EXPECT_EQ(w.StatusText(), "Baseline: 144, (Baseline adjustment for this staff in this system: 0), Total: 144");
    Press(w, h1, WM_LBUTTONUP);
}

TEST_F(BaseLineWindowTest, EachHandleWritesItsOwnLevelInOneEditStep) {
    struct Case {
        int handle;
        int32_t dy;
        bool scoreRecord, systemRecord;
    } cases[] = {
        {1, 10, false, true}, // the staff in this system only: level 0 keeps no record
        {0, -4, true, false}, // the whole score; handle 1 moves with it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        BaseLineWindow& w = ChordBaseLineWindow;
        ASSERT_TRUE(w.Open(host->view, report, BaselineType::Chord, 0, kDefaultItemBaselineOffset, 0));
        const POINT before0 = w.HandleCentre(0), before1 = w.HandleCentre(1);
        const int32_t topBefore = w.GetWindowRect().top;
        const uint32_t steps = GetLastUndoStepNumber();
        DragHandle(w, c.handle, c.dy);
        EXPECT_EQ(w.GetActiveHandle(), -1);
        EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
        EXPECT_EQ(BaselineExists(BaselineType::Chord, 0, 0), c.scoreRecord);
        EXPECT_EQ(BaselineExists(BaselineType::Chord, frame.system, 1), c.systemRecord);
        // Dragged down, the baseline goes down (offsets grow upwards).
        const int32_t moved = w.GetTotalOffset() - kDefaultItemBaselineOffset;
        EXPECT_LT(moved * c.dy, 0);
        const int32_t shift = w.GetWindowRect().top - topBefore;
        EXPECT_NEAR(w.HandleCentre(1).y + shift - before1.y, c.dy, 1);
        EXPECT_NEAR(w.HandleCentre(0).y + shift - before0.y, c.handle == 0 ? c.dy : 0, 1);
        // Undo takes the drag back.
        UndoStep();
        EXPECT_FALSE(BaselineExists(BaselineType::Chord, 0, 0));
        EXPECT_FALSE(BaselineExists(BaselineType::Chord, frame.system, 1));
        w.Close();
    }
}

TEST_F(BaseLineWindowTest, APressBesideTheHandlesStartsNoDrag) {
    BaseLineWindow& w = LyricBaseLineWindow;
    ASSERT_TRUE(w.Open(host->view, report, BaselineType::Verse, 2, -200, 0));
    const POINT h0 = w.HandleCentre(0);
    const uint32_t steps = GetLastUndoStepNumber();
    const int32_t beyond = 2 * (w.GetHandleWidth() + 1) + 1;
    Press(w, POINT{beyond, h0.y}, WM_LBUTTONDOWN);
    EXPECT_EQ(w.GetActiveHandle(), -1);
    Press(w, POINT{beyond, h0.y + 10}, WM_MOUSEMOVE);
    Press(w, POINT{beyond, h0.y + 10}, WM_LBUTTONUP);
    EXPECT_EQ(GetLastUndoStepNumber(), steps);
    EXPECT_FALSE(LyricBaselineExists(BaselineType::Verse, 0, 0, 2));
    // A lyric handle writes the record of its own lyric number.
    DragHandle(w, 0, 6);
    BaselineRecord r;
    EXPECT_GE(FindLyricBaseline(r, BaselineType::Verse, 0, 0, 2), 0);
    EXPECT_LT(r.offset, -200);
    EXPECT_FALSE(LyricBaselineExists(BaselineType::Verse, 0, 0, 1));
}

TEST_F(BaseLineWindowTest, ADragTellsTheCurrentToolWhenItStartsAndEnds) {
    Record<kCmdSelectionTool>();
    ASSERT_TRUE(SelectToolByID(kCmdSelectionTool));
    received.clear();
    BaseLineWindow& w = ExprBelowBaseLineWindow;
    ASSERT_TRUE(w.Open(host->view, report, BaselineType::ExpressionBelow, 0, -kDefaultItemBaselineOffset, 0));
    const POINT h1 = w.HandleCentre(1);
    Press(w, h1, WM_LBUTTONDOWN);
    EXPECT_EQ(w.GetActiveHandle(), 1);
    EXPECT_EQ(Messages(), std::vector<int>{ToolMessage::OnBaselineDragStart});
    Press(w, h1, WM_LBUTTONUP);
    EXPECT_EQ(Messages(), (std::vector<int>{ToolMessage::OnBaselineDragStart, ToolMessage::OnBaselineDragEnd}));
}

TEST_F(BaseLineWindowTest, TheLyricToolShowsTheVerseWindowWhileItIsActive) {
    ASSERT_TRUE(SelectToolByID(kCmdLyricTool));
    ASSERT_TRUE(LyricBaseLineWindow.IsOpen());
    EXPECT_EQ(LyricBaseLineWindow.GetType(), BaselineType::Verse);
    EXPECT_EQ(LyricBaseLineWindow.GetReportIndex(), report) << "the first report without a current one";
    // Without a record the handle stands where the first verse line is drawn.
    EXPECT_EQ(LyricBaseLineWindow.GetTotalOffset(),
              GetLyricBaselineOffset(DetailTag::VerseLyricAssign, frame.system, 1, 1));
    // A click in the second measure moves it there.
    IMTRACKER second;
    const int32_t index = FindIMTReport(1, 2, &second);
    ASSERT_GE(index, 0);
    const RECT r = ReportRectToWindow(second.frameRect);
    TM_MOUSECLICK_DATA click;
    click.x = (r.left + r.right) / 2;
    click.y = (r.top + r.bottom) / 2;
    Tool(kCmdLyricTool).OnMouseDown(&click);
    EXPECT_EQ(LyricBaseLineWindow.GetReportIndex(), index);
    ASSERT_TRUE(SelectToolByID(kCmdSelectionTool));
    EXPECT_FALSE(LyricBaseLineWindow.IsOpen());
}

// The score-wide handle's context menu: in a linked part its first command makes the part's baseline its own, the
// second links it to the score again, each one edit step; in the score they change nothing.
TEST_F(BaseLineWindowTest, TheContextMenuUnlinksAndRelinksTheScoreBaselineInAPart) {
    const int16_t part[6] = {1};
    ASSERT_TRUE(SaveOtherInci(OtherTag::PartDefinition, 1, 0, part));
    BaselineRecord score;
    score.offset = 100;
    ASSERT_TRUE(SaveBaseline(score, BaselineType::Chord, 0, 0, false));
    BaseLineWindow& w = ChordBaseLineWindow;
    ASSERT_TRUE(w.Open(host->view, report, BaselineType::Chord, 0, kDefaultItemBaselineOffset, 0));
    UINT chosen = 0;
    WindowCore::SetMenuRobot([&chosen](HMENU) { return chosen; });
    struct Case {
        uint16_t part;
        UINT command;
        int linkState;
        bool step;
    } cases[] = {
        {0, 54001, 2, false},
        {1, 54001, 0, true},
        {1, 54001, 0, false}, // its own already
        {1, 54002, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        SetCurrentPart(c.part, false);
        chosen = c.command;
        const uint32_t steps = GetLastUndoStepNumber();
        const POINT h0 = w.HandleCentre(0);
        SendMessageW(w.GetWindow(), WM_RBUTTONUP, 0, MAKELPARAM(h0.x, h0.y));
        EXPECT_EQ(GetLastUndoStepNumber(), steps + (c.step ? 1 : 0));
        EXPECT_EQ(GetBaselineLinkState(BaselineType::Chord, 0, 0, 0), c.linkState);
    }
    WindowCore::SetMenuRobot(nullptr);
    SetCurrentPart(0, false);
}
