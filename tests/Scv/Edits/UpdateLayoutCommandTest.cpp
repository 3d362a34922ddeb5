/*
 * Runs the layout update command on a paged score and checks what it changes and what it puts
 * back. A recording tool and a view are installed as the current ones, so the messages sent and
 * the redraw level asked for can be read afterwards. Each case builds the score anew, lays it out,
 * widens the measures so that a fresh layout must differ, and then runs the command once. Page
 * view updates from the shown page on, scroll view from page 1. The selection, the option to
 * retain frozen measures and the undo step are checked in each case.
 */
#include "Scv/Edits/UpdateLayoutCommand.h"

#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScvRegion.h"
#include "support/Mensor/Graf/Drvr/Layout/LayoutScores.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// Keeps the messages the command sends to the current tool, with their values.
struct CommandWatchingTool : ScoreViewTool {
    // Answers every message as handled, so the command sees a tool that accepts each request.
    bool Send(int message, intptr_t value) override {
        messages.emplace_back(message, value);
        return true;
    }
    std::vector<std::pair<int, intptr_t>> messages;
};

} // namespace

class UpdateLayoutCommandTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        SetUpPageLayoutDocument();
        SetScoreViewTool(&tool);
        SetCurrentViewState(&view);
    }
    // The tool and the view are members of the fixture, so the pointers to them are cleared before
    // they go.
    void TearDown() override {
        SetScoreViewTool(nullptr);
        SetCurrentViewState(nullptr);
        ScoreTest::TearDown();
    }
    CommandWatchingTool tool;
    ScoreView view;
};

TEST_F(UpdateLayoutCommandTest, TheCommandUpdatesFromTheShownPageAsOneStepAndGivesTheToolItsSelectionBack) {
    using namespace ScoreViewMessage;
    // In page view the tool is also deactivated and activated again, between two pairs of hiding
    // and showing the selection. The order is part of the check.
    const std::vector<std::pair<int, intptr_t>> aside{{HideSelection, 0}, {ShowSelection, 0}, {Deactivate, 1},
                                                      {Activate, 1},      {HideSelection, 0}, {ShowSelection, 0}};
    const std::vector<std::pair<int, intptr_t>> selectionOnly{
        {HideSelection, 0}, {ShowSelection, 0}, {HideSelection, 0}, {ShowSelection, 0}};
    struct Case {
        const char* name;
        int viewMode;
        bool unfreeze;
        bool redraw;
        bool pageOneKept;
        const std::vector<std::pair<int, intptr_t>>& messages;
    } cases[] = {
        {"page view", ViewMode::Page, false, true, true, aside},
        {"page view, unfreezing without redrawing", ViewMode::Page, true, false, true, aside},
        {"scroll view: from page 1", ViewMode::Scroll, true, true, false, selectionOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already called SetUp once, so each case first tears that down; the
        // last case is left for the framework to tear down. The tool outlives this, hence the
        // clearing of its messages.
        TearDown();
        SetUp();
        tool.messages.clear();
        // Page 2 starts at measure 9 and holds a system frozen from measure 10.
        BuildPagedScore(16, {9});
        FreezeSystem(10, 12);
        ASSERT_TRUE(ReflowLayout());
        // Taken after the layout is settled and before the widths change, so page 1 stays equal to
        // it just when the command leaves that page alone.
        const auto pageOne = PageOneSystems();
        // Every page changes: the command's step is not empty.
        SetMeasureWidths(1, 16, kWideMeasure);
        view.viewMode = c.viewMode;
        view.currentPage = 2;
        // Starts at a level other than Rebuild, so a redraw that was asked for shows.
        view.redrawLevel = RedrawLevel::Replay;
        SetCurrentRegionTo(0, 1, 2, 0, 1, 3, kEndOfMeasure);
        const SCVREGION selected = GetCurrentRegion(true);

        RunUpdateLayoutCommand(c.unfreeze, c.redraw);

        EXPECT_EQ(PageOneSystems() == pageOne, c.pageOneKept);
        EXPECT_EQ(OtherInciExists(OtherTag::FrozenMeasures, 10, 0), !c.unfreeze);
        // Holds after the unfreezing cases too: unfreezing applies to one run and does not stay in
        // the options.
        EXPECT_TRUE(GetLayoutRecalcOptions().recalcRetainFrozenMeasures);
        EXPECT_EQ(tool.messages, c.messages);
        const SCVREGION restored = GetCurrentRegion(true);
        EXPECT_TRUE(restored.start == selected.start && restored.end == selected.end);
        // Scroll view keeps its level even though its case asks for a redraw.
        const bool redrawn = c.redraw && c.viewMode == ViewMode::Page;
        EXPECT_EQ(view.redrawLevel, redrawn ? RedrawLevel::Rebuild : RedrawLevel::Replay);
        WCHAR undo[64] = {};
        ASSERT_TRUE(GetUndoMenuText(undo, 64, false));
        EXPECT_NE(std::u16string(undo).find(u"Update Layout"), std::u16string::npos) << "one step of its own";
    }
}
