// The tool hooks another module binds by name from the program: the current tool switched off and on again, and
// asked to refresh its menus.

#include "ProgramFixture.h"

#include "Platform/Win32/Modules.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ToolHook = BOOL (*)();

std::vector<std::pair<int, ToolParam>> hookMessages;

bool KeepHookMessage(int message, ToolParam param) {
    hookMessages.emplace_back(message, param);
    return true;
}

// The hook as a module of the process finds it: by name, in the program.
ToolHook BindHook(const char* name) {
    return reinterpret_cast<ToolHook>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(nullptr), name)));
}

} // namespace

class ToolHookExportsTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        hookMessages.clear();
        ASSERT_TRUE(Start());
        initHook = BindHook("InitCurrentTool");
        exitHook = BindHook("ExitCurrentTool");
        adjustHook = BindHook("AdjustCurrentToolMenus");
        ASSERT_NE(initHook, nullptr);
        ASSERT_NE(exitHook, nullptr);
        ASSERT_NE(adjustHook, nullptr);
        Main()->ToolManager().SetToolProc(33000, &KeepHookMessage);
    }
    ToolHook initHook = nullptr, exitHook = nullptr, adjustHook = nullptr;
};

TEST_F(ToolHookExportsTest, WithNoDocumentOpenInitActivatesNothing) {
    const int32_t active = GetActiveToolID();
    EXPECT_EQ(initHook(), FALSE);
    EXPECT_EQ(GetActiveToolID(), active);
    EXPECT_TRUE(hookMessages.empty());
}

TEST_F(ToolHookExportsTest, ExitThenInitLeavesTheSameToolActive) {
    ASSERT_NE(Open(WriteTwoPageScore("hooks.mus")), nullptr);
    Pump();
    Command(33000);
    ASSERT_EQ(GetActiveToolID(), 33000);
    hookMessages.clear();

    EXPECT_EQ(exitHook(), TRUE);
    EXPECT_EQ(GetActiveToolID(), 0);
    EXPECT_FALSE(IsToolActive());
    // A tool switched off hears nothing, menus included.
    EXPECT_EQ(adjustHook(), FALSE);
    ASSERT_EQ(hookMessages.size(), 1u);
    EXPECT_EQ(hookMessages[0].first, ToolMessage::Deactivate);

    hookMessages.clear();
    EXPECT_EQ(initHook(), TRUE);
    EXPECT_EQ(GetActiveToolID(), 33000);
    EXPECT_EQ(GetCurrentToolID(), 33000);
    EXPECT_TRUE(IsToolActive());

    hookMessages.clear();
    EXPECT_EQ(adjustHook(), TRUE);
    ASSERT_EQ(hookMessages.size(), 1u);
    EXPECT_EQ(hookMessages[0].first, ToolMessage::UpdateMenus);
    // Window 0: the main window's menus.
    EXPECT_EQ(hookMessages[0].second, 0);
}
