// The page layout tool's keys and menu: while it is the current tool, Ctrl+A and Ctrl+Return of its accelerator
// table become the main window's Select All and page-break commands; other keys, and its keys once another tool is
// current, are left to the window they were typed in. Its menu items take their state from the selected system and
// the tool's options each time the menu opens; its margins dialogs keep their apply boxes.

#include "Tools/ToolTestHost.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageFormat.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/PageLayout/PageLayoutDialogs.h"
#include "Scv/PageLayout/PageLayoutState.h"
#include "Scv/PageLayout/PageLayoutTool.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace page_layout_tool_keys_test {

class PageLayoutToolKeysTest : public ToolWindowTest {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        SetUpPageLayoutDocument();
        ScoreBuilder b;
        b.Measures(2).Staff(1);
        ASSERT_EQ(LoadResourceLibrary(), 0);
        ASSERT_TRUE(SelectToolByID(kCmdPageLayoutTool));
        commands.clear();
    }
    // The key pressed with Ctrl (or without) as the program's message loop offers it to the current tool.
    static bool Press(WPARAM key, bool ctrl) {
        WindowCore::SetKeyDown(VK_CONTROL, ctrl);
        MSG press{};
        press.message = WM_KEYDOWN;
        press.wParam = key;
        const bool translated = GetCurrentTool().PreTranslateMessage(&press);
        WindowCore::SetKeyDown(VK_CONTROL, false);
        return translated;
    }
};

TEST_F(PageLayoutToolKeysTest, TheToolsKeysBecomeCommandsOfTheMainWindow) {
    struct Case {
        WPARAM key;
        bool ctrl;
        bool translated;
    };
    const Case cases[] = {{'A', true, true},
                          {VK_RETURN, true, true},
                          {'A', false, false},
                          {VK_RETURN, false, false},
                          {VK_DELETE, true, false}};
    for (const Case& c : cases)
        EXPECT_EQ(Press(c.key, c.ctrl), c.translated) << "key " << c.key << (c.ctrl ? " with Ctrl" : "");
    EXPECT_EQ(commands, (std::vector<UINT>{kCmdEditSelectAll, kCmdPageLayoutInsertPageBreak}));
}

TEST_F(PageLayoutToolKeysTest, AnotherToolCurrentLeavesTheKeysAlone) {
    ASSERT_TRUE(SelectToolByID(kCmdZoomTool));
    commands.clear();
    EXPECT_FALSE(Press('A', true));
    EXPECT_TRUE(commands.empty());
}

class PageLayoutToolMenuTest : public PageLayoutToolKeysTest {
protected:
    void SetUp() override {
        PageLayoutToolKeysTest::SetUp();
        for (int16_t n = 1; n <= 2; ++n) {
            StaffSystemSpec system;
            system.InitFromDefaults(n, n, static_cast<int16_t>(n + 1), GetCurrentPageFormat());
            ASSERT_TRUE(system.Save(n));
        }
        previous = GetHandleList();
        SetHandleList(&handles);
        for (int16_t n = 1; n <= 2; ++n)
            handles.AddHandle(0, n, OtherTag::StaffSystemSpec, LayoutHandle::TopLeft, 0);
    }
    void TearDown() override {
        SetHandleList(previous);
        PageLayoutToolKeysTest::TearDown();
    }
    // The item's state in the main window's menu once the menu update asked the tool manager for it.
    struct ItemState {
        bool enabled;
        bool checked;
    };
    ItemState Update(UINT id) {
        if (!GetMenu(host->mainWindow)) {
            HMENU bar = CreateMenu();
            HMENU tool = CreatePopupMenu();
            for (UINT item : kMenuItems)
                AppendMenuW(tool, MF_STRING, item, u"item");
            AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(tool), u"Page Layout");
            SetMenu(host->mainWindow, bar);
        }
        CCmdUI ui;
        ui.m_nID = id;
        EXPECT_TRUE(host->manager.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui)) << id;
        const UINT state = GetMenuState(GetMenu(host->mainWindow), id, MF_BYCOMMAND);
        return {(state & MF_GRAYED) == 0, (state & MF_CHECKED) != 0};
    }
    static constexpr UINT kMenuItems[] = {kCmdPageLayoutDeleteSystems,
                                          kCmdPageLayoutInsertPageBreak,
                                          kCmdPageLayoutRemovePageBreak,
                                          kCmdPageLayoutSpaceSystemsEvenly,
                                          kCmdPageLayoutApplyPageMarginsToCurrentPage,
                                          kCmdPageLayoutApplyPageMarginsToLeftOrRightPages,
                                          kCmdPageLayoutKeepMarginsInsideThePage};
    void SelectSystem(int16_t system) {
        handles.DeselectAllHandles();
        handles[system - 1].selected = true;
    }
    SelectionHandleList handles;
    SelectionHandleList* previous = nullptr;
};

TEST_F(PageLayoutToolMenuTest, TheSystemCommandsFollowTheFirstSelectedSystem) {
    struct Case {
        int16_t selected;
        bool pageBreakOnSecond;
        bool canDelete, canInsertBreak, canRemoveBreak;
    };
    const Case cases[] = {
        {0, false, false, false, false},
        // The score's first measure begins a page whatever its flag says: no break goes before it.
        {1, false, true, false, false},
        {2, false, true, true, false},
        {2, true, true, false, true},
    };
    for (const Case& c : cases) {
        handles.DeselectAllHandles();
        if (c.selected != 0)
            SelectSystem(c.selected);
        MSPEC second(2);
        second.newflag = c.pageBreakOnSecond ? MeasureNewFlag::NewPage : uint16_t{0};
        ASSERT_TRUE(second.Save(2));
        EXPECT_EQ(Update(kCmdPageLayoutDeleteSystems).enabled, c.canDelete) << "system " << c.selected;
        EXPECT_EQ(Update(kCmdPageLayoutInsertPageBreak).enabled, c.canInsertBreak) << "system " << c.selected;
        EXPECT_EQ(Update(kCmdPageLayoutRemovePageBreak).enabled, c.canRemoveBreak) << "system " << c.selected;
        EXPECT_TRUE(Update(kCmdPageLayoutSpaceSystemsEvenly).enabled);
    }
}

TEST_F(PageLayoutToolMenuTest, OneScopeIsCheckedAndTheKeepInsideOptionShowsItsState) {
    SetMarginScope(MarginScope::LeftRightPages);
    SetKeepsMarginsInPage(false);
    EXPECT_FALSE(Update(kCmdPageLayoutApplyPageMarginsToCurrentPage).checked);
    EXPECT_TRUE(Update(kCmdPageLayoutApplyPageMarginsToLeftOrRightPages).checked);
    EXPECT_FALSE(Update(kCmdPageLayoutKeepMarginsInsideThePage).checked);
    ASSERT_TRUE(host->manager.OnCmdMsg(kCmdPageLayoutApplyPageMarginsToCurrentPage, CN_COMMAND, nullptr));
    ASSERT_TRUE(host->manager.OnCmdMsg(kCmdPageLayoutKeepMarginsInsideThePage, CN_COMMAND, nullptr));
    EXPECT_TRUE(Update(kCmdPageLayoutApplyPageMarginsToCurrentPage).checked);
    EXPECT_FALSE(Update(kCmdPageLayoutApplyPageMarginsToLeftOrRightPages).checked);
    EXPECT_TRUE(Update(kCmdPageLayoutKeepMarginsInsideThePage).checked);
}

TEST_F(PageLayoutToolMenuTest, ThePageBreakCommandPutsTheBreakBeforeTheSelectedSystemAndTakesItAway) {
    SelectSystem(2);
    SetSystemRange(2, 2);
    for (const bool expected : {true, false}) {
        ASSERT_TRUE(host->manager.OnCmdMsg(kCmdPageLayoutInsertPageBreak, CN_COMMAND, nullptr));
        EXPECT_EQ((MSPEC(2).newflag & MeasureNewFlag::NewPage) != 0, expected);
    }
    SetSystemRange(1, kThroughLastSystem);
    ASSERT_TRUE(host->manager.OnCmdMsg(kCmdPageLayoutInsertPageBreak, CN_COMMAND, nullptr));
    EXPECT_EQ(MSPEC(1).newflag & MeasureNewFlag::NewPage, 0) << "nothing goes before the score's first measure";
}

// The two margins dialogs answer their common messages alike: each opens with its apply boxes as the user left them
// (all checked at first, the page dialog's page field at 1), Cancel hides it, and the boxes are kept when the tool
// closes the dialog.
TEST_F(PageLayoutToolKeysTest, TheMarginsDialogsKeepTheirBoxesAndCancelHidesThem) {
    // The dialogs' templates come from the resource library, as the program sets at start-up.
    const HINSTANCE savedResources = AfxGetResourceHandle();
    AfxSetResourceHandle(ResourceLibraryHandle);
    struct Case {
        const char* name;
        void (*show)();
        HWND (*get)();
        std::vector<int> boxes;
        int pageField; // 0: none
    };
    const Case cases[] = {
        {"system margins", ShowSystemMarginsDialog, GetSystemMarginsDialog, {1128, 1129, 1130, 1131, 1132}, 0},
        {"page margins", ShowPageMarginsDialog, GetPageMarginsDialog, {1002, 1003, 1004, 1005}, 1053},
    };
    for (const Case& c : cases) {
        c.show();
        HWND dialog = c.get();
        if (!dialog) {
            ADD_FAILURE() << c.name << ": no dialog";
            continue;
        }
        EXPECT_TRUE(IsWindowVisible(dialog)) << c.name;
        for (const int box : c.boxes)
            EXPECT_EQ(IsDlgButtonChecked(dialog, box), BST_CHECKED) << c.name << " " << box;
        if (c.pageField) {
            EXPECT_EQ(GetDlgItemInt(dialog, c.pageField, nullptr, TRUE), 1u) << c.name;
        }
        CheckDlgButton(dialog, c.boxes[1], BST_UNCHECKED);
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        EXPECT_FALSE(IsWindowVisible(dialog)) << c.name;
        // The tool closes the dialog; made again, it shows the boxes as they were left.
        ClosePageLayoutDialogs();
        c.show();
        dialog = c.get();
        if (!dialog) {
            ADD_FAILURE() << c.name << ": no dialog";
            continue;
        }
        for (size_t i = 0; i < c.boxes.size(); ++i)
            EXPECT_EQ(IsDlgButtonChecked(dialog, c.boxes[i]), i == 1 ? BST_UNCHECKED : BST_CHECKED)
                << c.name << " " << c.boxes[i];
    }
    ClosePageLayoutDialogs();
    AfxSetResourceHandle(savedResources);
}

} // namespace page_layout_tool_keys_test
