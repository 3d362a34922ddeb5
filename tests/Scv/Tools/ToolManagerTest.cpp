// The tool manager: tool indices, the remembered sub-tools of the palettes kept in the profile, switching tools
// with their palettes, and the commands of tool buttons, tool menus and the edit commands of the current tool.

#include "ToolTestHost.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/Util/CommandIds.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/Registry.h"
#include "Scv/Text/TextMenus.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ViewInput.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

using ToolManagerTest = ToolTest;

// Indices are packed block after block, in the table's order and not in id order: the block at
// 33070 takes 19 to 25, ahead of the one at 33060 with 26 and 27. Inside a block the index grows
// with the id, so 33305 would be 76 + 5 = 81. An id just past a block, such as 33019, must give -1
// and not run on into the next block's indices.
TEST_F(ToolManagerTest, ToolIndicesCoverTheSubToolsOfEveryPalette) {
    struct Case {
        int id, index;
    };
    const Case cases[] = {{33000, 0},  {33018, 18}, {33070, 19}, {33076, 25}, {33060, 26}, {33061, 27},
                          {33100, 28}, {33128, 56}, {33200, 57}, {33217, 74}, {33218, 75}, {33300, 76},
                          {33317, 93}, {33019, -1}, {33077, -1}, {33129, -1}, {33318, -1}, {0, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(SVScvToolManager::GetToolIndex(c.id), c.index) << c.id;
        // The way back is checked for real indices only; the ids that gave -1 have none to return
        // to.
        if (c.index >= 0) {
            EXPECT_EQ(SVScvToolManager::GetToolIDOfIndex(c.index), c.id) << c.id;
        }
    }
    // An index outside the table gives id 0, whether it is one past the end or negative.
    EXPECT_EQ(SVScvToolManager::GetToolIDOfIndex(SVScvToolManager::kToolSlotCount), 0);
    EXPECT_EQ(SVScvToolManager::GetToolIDOfIndex(-1), 0);
}

TEST_F(ToolManagerTest, TheRememberedSubToolsComeFromTheProfileAndGoBack) {
    ScratchFolder scratch;
    // The profile is kept in a file in the scratch folder, so the test neither reads nor changes
    // stored settings from elsewhere.
    SetRegistryFile(scratch.WideFile("profile.reg").c_str());
    CWinApp app;
    app.SetRegistryKey(u"Tester");
    app.m_strAppName = u"Program";
    app.WriteProfileInt(u"Settings", u"Current Tool", 33009);
    app.WriteProfileInt(u"Settings", u"Current SmartShape Tool", 33205);
    {
        // This host is made after the profile entries are written. The fixture's own host already
        // existed by then, so its manager cannot show what is read at start-up.
        RecordingToolHost profiled;
        SetToolHost(&profiled);
        profiled.manager.SetEnabled(true);
        // The profile names the palette tool 33009 as current, and the manager resolves that to
        // the sub-tool remembered for the palette, 33205.
        EXPECT_EQ(GetCurrentToolID(), 33205);
        EXPECT_NE(dynamic_cast<Smart8vaBracketTool*>(&GetCurrentTool()), nullptr);
        profiled.manager.SetToolProc(33205, &Procedure<33205>);
        ASSERT_TRUE(GetCurrentTool().ActivateTool(ToolMode::Normal));
        EXPECT_EQ(received.back().toolId, 33205);
        ASSERT_TRUE(SelectToolByID(33001));
        // The fixture's host goes back in before the block ends; otherwise the global host would
        // point at the destroyed local one.
        SetToolHost(host.get());
    }
    EXPECT_EQ(app.GetProfileIntW(u"Settings", u"Current Tool", 0), 33001u);
    // The test never wrote this entry or the next. The fallback of 0 makes a missing entry fail,
    // so the manager must have stored its own defaults for these palettes.
    EXPECT_EQ(app.GetProfileIntW(u"Settings", u"Current Simple Tool", 0), 33106u);
    EXPECT_EQ(app.GetProfileIntW(u"Settings", u"Current Special Tool", 0), 33300u);
}

// Selecting 33212 by id succeeds, but what becomes current is its palette tool 33009 with the
// sub-tool remembered there, 33200. The button command for the same id also changes the remembered
// sub-tool, so 33212 is current afterwards.
TEST_F(ToolManagerTest, SelectingASmartShapeSubToolKeepsTheRememberedOne) {
    ASSERT_TRUE(SelectToolByID(33000));
    EXPECT_TRUE(SelectToolByID(33212));
    EXPECT_EQ(host->manager.CurrentToolID(), 33009);
    EXPECT_EQ(GetCurrentToolID(), 33200);
    // The palette button stores it.
    host->manager.OnCmdMsg(33212, CN_COMMAND, nullptr);
    EXPECT_EQ(GetCurrentToolID(), 33212);
    EXPECT_FALSE(SelectToolByID(33019));
}

TEST_F(ToolManagerTest, CustomLinesAndSpecialSubToolsAreSelectedThroughTheirPalettes) {
    Record<33200>();
    Record<33218>();
    ASSERT_TRUE(SelectToolByID(33218));
    // The selection itself sent messages; they are dropped so that the count below covers the
    // mouse click alone.
    received.clear();
    EXPECT_EQ(host->manager.CurrentToolID(), 33009);
    EXPECT_EQ(GetCurrentToolID(), 33218);
    EXPECT_TRUE(SendToCurrentTool(&ScorvoTool::OnMouseDown, nullptr));
    ASSERT_EQ(received.size(), 1u);
    // Both 33200 and 33218 are recorded, so a click that went to the palette's first sub-tool
    // would show here under the wrong id.
    EXPECT_EQ(received.back(), (ReceivedMessage{33218, ToolMessage::OnMouseDown, 0}));
    ASSERT_TRUE(SelectToolByID(33305));
    EXPECT_EQ(host->manager.CurrentToolID(), 33070);
    EXPECT_EQ(GetCurrentToolID(), 33305);
    // No procedure is registered for the special tools.
    EXPECT_FALSE(host->manager.DispatchToolMessage(33070, ToolMessage::OnMouseDown, 0));
    EXPECT_FALSE(host->manager.DispatchToolMessage(33300, ToolMessage::OnMouseDown, 0));
}

TEST_F(ToolManagerTest, SelectionNeedsAnIndexAnEnabledManagerAndAScoreView) {
    // The sum is 33019, an id without an index, so it is refused although the manager is enabled
    // and a view exists.
    EXPECT_FALSE(SelectToolByID(33016 + 3));
    host->view = nullptr;
    EXPECT_FALSE(SelectToolByID(33000));
    host->view = reinterpret_cast<HWND>(1);
    host->manager.SetEnabled(false);
    EXPECT_FALSE(SelectToolByID(33000));
    host->manager.SetEnabled(true);
    EXPECT_TRUE(SelectToolByID(33000));
    // Selecting the tool that is already current reports false, so a false result does not have to
    // mean that the tool is unavailable.
    EXPECT_FALSE(SelectToolByID(33000));
    // The restriction goes by tool: 33006 and 33071 are refused while 33001 can still be chosen.
    SetPartViewRestricted(true);
    EXPECT_FALSE(SelectToolByID(33006));
    EXPECT_FALSE(SelectToolByID(33071));
    EXPECT_TRUE(SelectToolByID(33001));
}

TEST_F(ToolManagerTest, TheSimpleEntryPaletteButtonSwitchesFromTheSelectionTool) {
    Record<33106>();
    Record<33104>();
    ASSERT_TRUE(SelectToolByID(33000));
    // Tool 33000 has no recording procedure, so its own deactivation does not appear in the list
    // compared below.
    received.clear();
    // The key is down just around the command, because the handler reads the key state while it
    // runs.
    WindowCore::SetKeyDown(VK_CONTROL, true);
    host->manager.OnCmdMsg(33104, CN_COMMAND, nullptr);
    WindowCore::SetKeyDown(VK_CONTROL, false);
    EXPECT_EQ(host->manager.CurrentToolID(), 33006);
    EXPECT_EQ(GetCurrentToolID(), 33104);
    // The remembered sub-tool is activated by the switch, then the chosen one; the button click carries Ctrl.
    const std::vector<ReceivedMessage> expected = {{33106, ToolMessage::Activate, 0},
                                                   {33106, ToolMessage::Deactivate, 0},
                                                   {33104, ToolMessage::Activate, 0},
                                                   {33104, ToolMessage::OnToolButtonClick, 8}};
    EXPECT_EQ(received, expected);
    // The idle prompt follows the chosen sub-tool and not the remembered one that was active for a
    // moment.
    EXPECT_EQ(host->prompt, 33104u);
}

TEST_F(ToolManagerTest, LeavingSimpleEntryClosesItsPalettesExceptDuringATemporarySwitch) {
    host->options[static_cast<int>(PaletteOption::AutoCloseSimple)] = true;
    host->options[static_cast<int>(PaletteOption::SimpleShowRests)] = true;
    ASSERT_TRUE(SelectToolByID(33000));
    ASSERT_TRUE(SelectToolByID(33006));
    EXPECT_EQ(host->log.back(), "show 59441");
    host->log.clear();
    // While this flag is set, leaving the tool skips the auto-close option, which stays on
    // throughout the test.
    host->manager.SetTemporarySwitch(true);
    ASSERT_TRUE(SelectToolByID(33060));
    EXPECT_EQ(host->log, std::vector<std::string>{"remove menu 27000"}) << "the palettes stay; the tool's menu goes";
    host->manager.SetTemporarySwitch(false);
    ASSERT_TRUE(SelectToolByID(33006));
    host->log.clear();
    ASSERT_TRUE(SelectToolByID(33000));
    // With the flag off, the same departure hides both bars first and then removes the tool's
    // menu.
    EXPECT_EQ(host->log, (std::vector<std::string>{"hide 59440", "hide 59441", "remove menu 27000"}));
}

// The command 23005 belongs to the menu of tool 33013 while 33000 is current. The manager has to
// switch before it forwards the command, so Activate must come ahead of OnMenuCommand.
TEST_F(ToolManagerTest, AToolMenuCommandSelectsItsToolFirst) {
    Record<33013>();
    ASSERT_TRUE(SelectToolByID(33000));
    // The hook is a plain function pointer, so its lambda can capture nothing; a static variable
    // carries the command id out.
    static int32_t command = 0;
    onMessage = [](int, int message, ToolParam param) {
        if (message == ToolMessage::OnMenuCommand)
            command = reinterpret_cast<TM_MENU_DATA*>(param)->commandId;
    };
    received.clear();
    EXPECT_TRUE(host->manager.OnCmdMsg(23005, CN_COMMAND, nullptr));
    EXPECT_EQ(host->manager.CurrentToolID(), 33013);
    EXPECT_EQ(Messages(), (std::vector<int>{ToolMessage::Activate, ToolMessage::OnMenuCommand}));
    EXPECT_EQ(command, 23005);
}

TEST_F(ToolManagerTest, TheTextToolsMenuChangesTheTextDefaultsAndShowsThem) {
    // The text defaults are read back from the document's options, so a document has to exist
    // first.
    ASSERT_GT(CreateDocumentSlot(), 0);
    ASSERT_TRUE(SelectToolByID(33000));
    host->log.clear();
    // The distance from the first justification command is the value stored: left + 2 gives a
    // textBlockJustification of 2.
    const UINT centred = kCmdTextJustificationLeft + 2;
    EXPECT_TRUE(host->manager.OnCmdMsg(centred, CN_COMMAND, nullptr));
    EXPECT_EQ(host->manager.CurrentToolID(), 33015);
    EXPECT_NE(std::find(host->log.begin(), host->log.end(), "insert menu 29600"), host->log.end());
    EXPECT_EQ(GetDocOptions().textBlockJustification, 2);
    RecordingCmdUI ui;
    ui.m_nID = centred;
    ASSERT_TRUE(host->manager.OnCmdMsg(centred, CN_UPDATE_COMMAND_UI, &ui));
    EXPECT_EQ(ui.checked, 1);
    // A fresh object starts out enabled, so finding it disabled below proves that the update did
    // it.
    ui = RecordingCmdUI();
    ASSERT_TRUE(host->manager.OnCmdMsg(kCmdTextHardSpace, CN_UPDATE_COMMAND_UI, &ui));
    EXPECT_FALSE(ui.enabled) << "no block is being edited";
}

// The result of OnCmdMsg is the tool's own answer for 10504. In MFC routing, false lets the
// command go on to other handlers, so a refusal must not be reported as handled. 10508 stays
// unhandled even while the procedure would answer true.
TEST_F(ToolManagerTest, EditCommandsAreHandledWhenTheCurrentToolTakesThem) {
    Record<33106>();
    ASSERT_TRUE(GetCurrentTool().ActivateTool(ToolMode::Normal));
    answer = false;
    EXPECT_FALSE(host->manager.OnCmdMsg(10504, CN_COMMAND, nullptr));
    answer = true;
    EXPECT_TRUE(host->manager.OnCmdMsg(10504, CN_COMMAND, nullptr));
    EXPECT_FALSE(host->manager.OnCmdMsg(10508, CN_COMMAND, nullptr));
}

// No call to SetEnabled is made here. Updating a tool button is what turns the manager off when
// the view is gone and on again when there is one. The same ui object is reused, so each change of
// its enabled flag comes from the latest update.
TEST_F(ToolManagerTest, ToolButtonsComeBackWhenAScoreWindowOpensAgain) {
    ASSERT_TRUE(SelectToolByID(33000));
    RecordingCmdUI ui;
    ui.m_nID = 33000;
    ASSERT_TRUE(host->manager.OnCmdMsg(33000, CN_UPDATE_COMMAND_UI, &ui));
    EXPECT_TRUE(ui.enabled);
    EXPECT_EQ(ui.checked, 1);
    host->view = nullptr;
    host->manager.OnCmdMsg(33000, CN_UPDATE_COMMAND_UI, &ui);
    EXPECT_FALSE(ui.enabled);
    EXPECT_FALSE(host->manager.IsEnabled());
    host->view = reinterpret_cast<HWND>(1);
    host->manager.OnCmdMsg(33000, CN_UPDATE_COMMAND_UI, &ui);
    EXPECT_TRUE(ui.enabled);
    // The manager itself works again too, not just the look of its buttons.
    EXPECT_TRUE(SelectToolByID(33001));
}

// The two lookups differ for a palette's own tool: GetPaletteToolID(33006) returns 33006, while
// GetSubToolPalette(33006) returns -1 because it is no sub-tool. A tool without a palette, such as
// 33000, gives 0 from the first.
TEST_F(ToolManagerTest, PaletteToolIdsAndButtonTints) {
    EXPECT_EQ(GetPaletteToolID(33218), 33009);
    EXPECT_EQ(GetPaletteToolID(33006), 33006);
    EXPECT_EQ(GetPaletteToolID(33128), 33006);
    EXPECT_EQ(GetPaletteToolID(33317), 33070);
    EXPECT_EQ(GetPaletteToolID(33000), 0);
    EXPECT_EQ(SVScvToolManager::GetSubToolPalette(33100), 33006);
    EXPECT_EQ(SVScvToolManager::GetSubToolPalette(33006), -1);
    for (int id : {33006, 33009, 33010, 33011, 33012, 33073, 33120})
        EXPECT_TRUE(HasToolButtonColor(id)) << id;
    // Having a palette does not imply a tint: 33070 has one and is still in this list.
    for (int id : {33000, 33008, 33013, 33070})
        EXPECT_FALSE(HasToolButtonColor(id)) << id;
}
