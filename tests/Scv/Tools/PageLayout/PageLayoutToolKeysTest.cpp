// The page layout tool's keys: while it is the current tool, Ctrl+A of its accelerator table becomes the main
// window's Select All; other keys, and its key once another tool is current, are left to the window they were typed
// in.

#include "Tools/ToolTestHost.h"

#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Tools/PageLayout/PageLayoutTool.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace page_layout_tool_keys_test {

constexpr int kPageLayoutTool = 33018, kZoomTool = 33061;

class PageLayoutToolKeysTest : public ToolWindowTest {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        SetUpPageLayoutDocument();
        ScoreBuilder b;
        b.Measures(2).Staff(1);
        ASSERT_EQ(LoadResourceLibrary(), 0);
        ASSERT_TRUE(SelectToolByID(kPageLayoutTool));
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
    const Case cases[] = {{'A', true, true}, {'A', false, false}, {VK_RETURN, true, false}, {VK_DELETE, true, false}};
    for (const Case& c : cases)
        EXPECT_EQ(Press(c.key, c.ctrl), c.translated) << "key " << c.key << (c.ctrl ? " with Ctrl" : "");
    EXPECT_EQ(commands, std::vector<UINT>{PageLayoutCommand::SelectAll});
}

TEST_F(PageLayoutToolKeysTest, AnotherToolCurrentLeavesTheKeysAlone) {
    ASSERT_TRUE(SelectToolByID(kZoomTool));
    commands.clear();
    EXPECT_FALSE(Press('A', true));
    EXPECT_TRUE(commands.empty());
}

} // namespace page_layout_tool_keys_test
