// The tool base class, the tool table and the tool manager: message numbers and parameter forms, the activation
// gate and its nesting, the tools by id, the current tool and its palettes' sub-tools.

#include "ToolTestHost.h"

#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/Util/CommandIds.h"
#include "Scv/Selection/EditSelectTool.h"
#include "Scv/SimpleEntry/SimpleEntryTool.h"
#include "Scv/Tools/ScoreViewToolAdapter.h"
#include "Scv/Tools/ToolMessageRecords.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {} // namespace

using ToolMessageTest = ToolTest;

// Checks the path of a message from a tool's methods, through the activation gate, to the
// procedure that handles it, and the table that finds tools by ID. Most tests register a recording
// procedure for an ID, clear what was received, make the calls and compare the messages that
// arrived. The answer the procedure gives can be switched, to play a tool that refuses. The active
// tool, the switch depth and the current layer live outside the tests, so a test first brings them
// to a known state. The table tests need no host and look at the tools directly.
TEST_F(ToolMessageTest, EachOperationSendsItsNumberAndItsParameterForm) {
    Record<kCmdZoomTool>();
    ScorvoTool& tool = Tool(kCmdZoomTool);
    struct Case {
        const char* name;
        std::function<void()> send;
        int message;
        ToolParam param;
    };
    // Message16 takes an address but sends the number stored there, so 77 is expected and not a
    // pointer.
    const int32_t value = 77;
    // Two arguments are packed as two 16-bit halves, the first one high: a double click with 3 and
    // 5 gives 0x30005, and a click with 0 and 8 gives 8. Negative values keep their sign, a bool
    // becomes 1, and a call without arguments or with a null pointer sends 0.
    const Case cases[] = {
        {"OnAppActivate", [&] { tool.OnAppActivate(); }, 0, 0},
        {"Activate", [&] { tool.Activate(2); }, 13, 2},
        {"Deactivate", [&] { tool.Deactivate(1); }, 12, 1},
        {"OnEndRedraw", [&] { tool.OnEndRedraw(); }, 62, 0},
        {"Message61", [&] { tool.Message61(); }, 61, 0},
        {"PreTranslateMessage", [&] { tool.PreTranslateMessage(nullptr); }, 71, 0},
        {"OnToolButtonClick", [&] { tool.OnToolButtonClick(0, 8); }, 29, 8},
        {"OnToolButtonDoubleClick", [&] { tool.OnToolButtonDoubleClick(3, 5); }, 30, 0x30005},
        {"OnLayerChanging", [&] { tool.OnLayerChanging(-1); }, 18, -1},
        {"OnZoomChanged", [&] { tool.OnZoomChanged(-200); }, 64, -200},
        {"OnViewScrolled", [&] { tool.OnViewScrolled(true); }, 37, 1},
        {"Message16", [&] { tool.Message16(&value); }, 16, 77},
        {"OnTimer", [&] { tool.OnTimer(0x7FFFFFFF); }, 55, 0x7FFFFFFF},
        {"OnRightMouseDown", [&] { tool.OnRightMouseDown(nullptr); }, 70, 0},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so the count of one proves that an operation sends exactly one
        // message.
        received.clear();
        c.send();
        ASSERT_EQ(received.size(), 1u) << c.name;
        EXPECT_EQ(received[0].message, c.message) << c.name;
        EXPECT_EQ(received[0].param, c.param) << c.name;
    }
}

TEST_F(ToolMessageTest, PageDrawMessagesPassTheAddressOfTheirValue) {
    Record<kCmdZoomTool>();
    // Static, so that the handler can write to it without capturing anything.
    static int seen = 0;
    // The parameter is an address here, so the value is read while the message is being handled;
    // the address need not stay valid after the send.
    onMessage = [](int, int, ToolParam param) { seen = *reinterpret_cast<int*>(param); };
    EXPECT_TRUE(Tool(kCmdZoomTool).OnPageDrawBegin(4));
    EXPECT_EQ(received.back().message, ToolMessage::OnPageDrawBegin);
    EXPECT_EQ(seen, 4);
    Tool(kCmdZoomTool).OnPageDrawEnd(9);
    EXPECT_EQ(received.back().message, 8);
    EXPECT_EQ(seen, 9);
}

TEST_F(ToolMessageTest, MessagesReachNoProcedureWithoutAMainFrameOrForTheNullTool) {
    Record<kCmdZoomTool>();
    // ID 0 gives the null tool, whose messages end without reaching a procedure.
    EXPECT_FALSE(Tool(0).OnMouseDown(nullptr));
    // Without a host even a tool with a registered procedure gets nothing, and the operation
    // reports false.
    SetToolHost(nullptr);
    EXPECT_FALSE(Tool(kCmdZoomTool).OnAppActivate());
    EXPECT_TRUE(received.empty());
}

using ToolActivationTest = ToolTest;

TEST_F(ToolActivationTest, NestedTemporarySwitchesReachTheToolOnce) {
    Record<kCmdZoomTool>();
    ScorvoTool& tool = Tool(kCmdZoomTool);
    ASSERT_TRUE(tool.ActivateTool(ToolMode::Normal));
    received.clear();
    // The depth goes 0 to 1 and the tool hears of it; the second call goes to 2 and is refused.
    // The first activation goes back to 1 and is refused as well, and the last reaches 0 and is
    // sent. So four calls give two messages, 12 and 13.
    EXPECT_TRUE(tool.DeactivateTool(ToolMode::Temporary));
    EXPECT_TRUE(IsTemporaryToolSwitch());
    EXPECT_FALSE(tool.DeactivateTool(ToolMode::Temporary));
    EXPECT_FALSE(tool.ActivateTool(ToolMode::Temporary));
    EXPECT_TRUE(tool.ActivateTool(ToolMode::Temporary));
    EXPECT_FALSE(IsTemporaryToolSwitch());
    EXPECT_EQ(Messages(), (std::vector<int>{12, 13}));
    // The depth is back at 0: the next pair reaches the tool again.
    received.clear();
    EXPECT_TRUE(tool.DeactivateTool(ToolMode::Temporary));
    EXPECT_TRUE(tool.ActivateTool(ToolMode::Temporary));
    EXPECT_EQ(Messages(), (std::vector<int>{12, 13}));
}

TEST_F(ToolActivationTest, AnActiveToolIsNotActivatedAgain) {
    Record<kCmdZoomTool>();
    ASSERT_TRUE(Tool(kCmdZoomTool).ActivateTool(ToolMode::Normal));
    EXPECT_EQ(GetActiveToolID(), kCmdZoomTool);
    received.clear();
    // False here means that nothing was done, not that the tool refused: the procedure is not
    // asked at all.
    EXPECT_FALSE(Tool(kCmdZoomTool).ActivateTool(ToolMode::Normal));
    EXPECT_TRUE(received.empty());
}

TEST_F(ToolActivationTest, AToolThatRefusesActivationLeavesNoActiveTool) {
    Record<kCmdZoomTool>();
    // The procedure now answers no to whatever it is sent.
    answer = false;
    EXPECT_FALSE(Tool(kCmdZoomTool).ActivateTool(ToolMode::Normal));
    EXPECT_EQ(GetActiveToolID(), 0);
    // After a refusal the active ID is 0 while IsToolActive still says true, so the two do not
    // answer the same question.
    EXPECT_TRUE(IsToolActive());
    received.clear();
    // With no active tool there is nothing to take leave of, so the refused tool gets no
    // deactivation message.
    EXPECT_FALSE(Tool(kCmdZoomTool).DeactivateTool(ToolMode::Normal));
    EXPECT_TRUE(received.empty());
}

TEST_F(ToolActivationTest, ADelegateChangesNoMenuAndLeavesTheDelegatingToolActive) {
    Record<33000>();
    Record<kCmdExpressionTool>();
    ASSERT_TRUE(Tool(33000).ActivateTool(ToolMode::Normal));
    // Whether the delegate accepts or refuses, 33000 must stay the active tool and the host's log
    // must stay empty.
    for (bool accepts : {true, false}) {
        answer = accepts;
        host->log.clear();
        Tool(kCmdExpressionTool).ActivateTool(ToolMode::Delegation);
        EXPECT_EQ(GetActiveToolID(), 33000) << accepts;
        Tool(kCmdExpressionTool).DeactivateTool(ToolMode::Delegation);
        EXPECT_EQ(GetActiveToolID(), 33000) << accepts;
        EXPECT_TRUE(host->log.empty()) << accepts;
    }
    // A normal activation of a tool with a menu inserts it, and its deactivation removes it.
    answer = true;
    // The active tool has to leave first, so that the next one is activated normally and not as a
    // delegate.
    Tool(33000).DeactivateTool(ToolMode::Normal);
    host->log.clear();
    Tool(kCmdExpressionTool).ActivateTool(ToolMode::Normal);
    Tool(kCmdExpressionTool).DeactivateTool(ToolMode::Normal);
    EXPECT_EQ(host->log, (std::vector<std::string>{"insert menu 26000", "remove menu 26000"}));
}

TEST_F(ToolActivationTest, ADisabledManagerRefusesEveryGuardedSend) {
    Record<33006>();
    Record<33106>();
    ASSERT_TRUE(Tool(33106).ActivateTool(ToolMode::Normal));
    received.clear();
    EXPECT_TRUE(ScorvoTool::DocumentSaving());
    // From here on the gate refuses both the broadcasts and the activation of a single tool.
    host->manager.SetEnabled(false);
    EXPECT_FALSE(ScorvoTool::DocumentSaving());
    EXPECT_FALSE(ScorvoTool::AppActivate());
    EXPECT_FALSE(Tool(33106).ActivateTool(ToolMode::Normal));
    // The single 36 is from the DocumentSaving call made while the manager was still enabled; the
    // three refused calls add nothing.
    EXPECT_EQ(Messages(), (std::vector<int>{36}));
}

TEST_F(ToolActivationTest, TheLayerCommandClampsAndTellsTheToolBeforeAndAfter) {
    Record<33106>();
    ASSERT_TRUE(Tool(33106).ActivateTool(ToolMode::Normal));
    SetCurrentLayer(1);
    received.clear();
    // Layers run from 0 to 3, so 7 becomes 3 and, further down, -2 becomes 0.
    ChangeCurrentLayer(7);
    EXPECT_EQ(GetCurrentLayer(), 3);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], (ReceivedMessage{33106, ToolMessage::OnLayerChanging, 1}));
    // Both messages carry 1, the layer that was current before the command, and not the new layer
    // 3. A tool that wants the new one on this message has to ask for the current layer.
    EXPECT_EQ(received[1], (ReceivedMessage{33106, ToolMessage::OnLayerChanged, 1}));
    ChangeCurrentLayer(-2);
    EXPECT_EQ(GetCurrentLayer(), 0);
    received.clear();
    // Layer 0 is already current, so neither message is sent.
    ChangeCurrentLayer(0);
    EXPECT_TRUE(received.empty());
}

TEST(ToolTableTest, ToolsAreFoundByTheirIds) {
    ToolTable& table = GetToolTable();
    EXPECT_NE(dynamic_cast<SimpleEntryTool*>(&table.GetTool(33006)), nullptr);
    EXPECT_NE(dynamic_cast<Smart8vaBracketTool*>(&table.GetTool(33205)), nullptr);
    EXPECT_NE(dynamic_cast<EditSelectTool*>(&table.GetTool(33000)), nullptr);
    // An ID without a row gives the null tool by reference, so callers get a tool to call in every
    // one of these cases.
    for (int id : {0, 33016, -1})
        EXPECT_EQ(&table.GetTool(id), &table.m_NullTool) << id;
}

// The subsystems install their tools at start-up: each row gets a tool of its own with the row's identity.
TEST(ToolTableTest, InstalledToolsTakeTheIdentityOfTheirRows) {
    ToolTable& table = GetToolTable();
    SimpleEntryTool* eighth = InstalledTool<SimpleEntryTool>(kCmdSimpleEighthNoteTool);
    SimpleEntryTool* quarter = InstalledTool<SimpleEntryTool>(kCmdSimpleQuarterNoteTool);
    ASSERT_NE(eighth, nullptr);
    ASSERT_NE(quarter, nullptr);
    // Two rows may share a class but not an object, since the ID is stored in the tool itself.
    EXPECT_NE(eighth, quarter);
    EXPECT_EQ(eighth->toolId, kCmdSimpleEighthNoteTool);
    EXPECT_EQ(eighth->toolMenuId, 27000);
    EXPECT_EQ(&table.GetTool(kCmdSimpleEighthNoteTool), eighth);
    // A tool of another class is not found under the row, and the NullTool's row takes no tool.
    EXPECT_EQ(InstalledTool<EditSelectTool>(kCmdSimpleEighthNoteTool), nullptr);
    // Row 0 must ignore this, because unknown IDs are answered with the null tool.
    table.Install(0, 0, []() -> std::unique_ptr<ScorvoTool> { return std::make_unique<SimpleEntryTool>(); });
    EXPECT_EQ(&table.GetTool(0), &table.m_NullTool);
    EXPECT_EQ(table.Tools()[0], &table.m_NullTool);
}

// A row whose subsystem installed nothing keeps its stand-in, which hands its messages to the procedure registered
// for its id; installing a tool there replaces it.
TEST(ToolTableTest, AnInstalledToolReplacesTheStandInOfItsRow) {
    // A table of its own, so that the replacement does not touch the one the program shares.
    ToolTable table;
    ScorvoTool& standIn = table.GetTool(kCmdMeasureTool);
    EXPECT_EQ(dynamic_cast<EditSelectTool*>(&standIn), nullptr);
    EXPECT_EQ(standIn.toolMenuId, 29800);
    table.Install(kCmdMeasureTool, kCmdMeasureTool,
                  []() -> std::unique_ptr<ScorvoTool> { return std::make_unique<EditSelectTool>(); });
    ScorvoTool& installed = table.GetTool(kCmdMeasureTool);
    // Only the address of the replaced tool is compared; nothing is read through the old reference
    // after the install.
    EXPECT_NE(&installed, &standIn);
    EXPECT_NE(dynamic_cast<EditSelectTool*>(&installed), nullptr);
    EXPECT_EQ(installed.toolId, kCmdMeasureTool);
    EXPECT_EQ(installed.toolMenuId, 29800);
    EXPECT_TRUE(installed.flags.keepsRegion);
    // The other rows keep their tools and IDs.
    EXPECT_EQ(table.GetTool(kCmdRepeatTool).toolId, kCmdRepeatTool);
}

TEST(ToolTableTest, NinetyFiveToolsWithDistinctIdsAndTheirFlags) {
    std::set<int> ids;
    std::vector<int> redrawOnScroll, unadjusted, extends;
    for (ScorvoTool* tool : GetToolTable().Tools()) {
        // A set drops duplicates, so its size equals the tool count only if no two tools share an
        // ID.
        ids.insert(tool->toolId);
        // Both flags must be set for a tool to be listed here.
        if (tool->flags.fullRedrawOnScroll && tool->flags.fullPageDraw)
            redrawOnScroll.push_back(tool->toolId);
        if (tool->flags.keepsRegionUnadjusted)
            unadjusted.push_back(tool->toolId);
        if (tool->flags.extendsRegionToMeasures)
            extends.push_back(tool->toolId);
    }
    EXPECT_EQ(ids.size(), ToolTable::kToolCount);
    EXPECT_EQ(redrawOnScroll, std::vector<int>{33018});
    EXPECT_EQ(unadjusted, (std::vector<int>{33060, 33072}));
    EXPECT_TRUE(extends.empty());
    EXPECT_EQ(GetToolTable().GetTool(33014).toolMenuId, 18000);
}

TEST_F(ToolMessageTest, ThePageViewsMessagesReachTheCurrentTool) {
    Record<33106>();
    // No tool is selected first: the current tool is already 33106, the one whose messages are
    // recorded.
    ASSERT_TRUE(GetCurrentTool().ActivateTool(ToolMode::Normal));
    received.clear();
    ScoreViewToolAdapter adapter;
    // The adapter is a local object and the registration is global, so it is taken out again at
    // the end of the test.
    SetScoreViewTool(&adapter);
    EXPECT_TRUE(SendToScoreViewTool(ScoreViewMessage::BeginViewUpdate, 1));
    SendToScoreViewTool(ScoreViewMessage::ViewScrolled, 1);
    // The view's numbers are not the tool's: this one arrives as Message61.
    SendToScoreViewTool(ScoreViewMessage::EndOtherViewUpdate, 0);
    SendToScoreViewTool(ScoreViewMessage::EndRedraw, 0);
    const std::vector<ReceivedMessage> expected = {{33106, ToolMessage::OnBeginViewUpdate, 1},
                                                   {33106, ToolMessage::OnViewScrolled, 1},
                                                   {33106, ToolMessage::Message61, 0},
                                                   {33106, ToolMessage::OnEndRedraw, 0}};
    EXPECT_EQ(received, expected);
    // The adapter sends through the same gate as the tools do, so the disabled manager stops the
    // view's messages too.
    host->manager.SetEnabled(false);
    EXPECT_FALSE(SendToScoreViewTool(ScoreViewMessage::BeginViewUpdate, 1)) << "the gate refuses";
    SetScoreViewTool(nullptr);
}
