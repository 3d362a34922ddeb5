// A plug-in's own editor in its window: titled by the plug-in's product and program, a "Presets" menu of its
// programs whose choice sets the program, kept alive by the idle timer, narrowed but never widened by the plug-in's
// resize request, and closed with the window (unless the plug-in closes its editor itself).
#include "Scv/VirtualInstrumentHost/VirtualInstrumentEditWindow.h"

#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Platform/Win32/WinMessages.h"
#include "support/CleanState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class TestEditorPlugin : public VirtualInstrumentEditorPlugin {
public:
    intptr_t Dispatch(int32_t opcode, int32_t index, intptr_t value, void* pointer, float) override {
        sent.push_back({opcode, index, value});
        switch (opcode) {
        case EditorOpcode::GetRect:
            *static_cast<EditorRect**>(pointer) = &rect;
            return 1;
        case EditorOpcode::GetProgramNameIndexed:
            std::strcpy(static_cast<char*>(pointer), programs.at(static_cast<size_t>(index)).c_str());
            return 1;
        case EditorOpcode::GetProgramName:
            std::strcpy(static_cast<char*>(pointer), "Warm Pad");
            return 1;
        case EditorOpcode::GetProductString:
            std::strcpy(static_cast<char*>(pointer), "Test Synth");
            return 1;
        default:
            return 0;
        }
    }
    int32_t ProgramCount() const override { return static_cast<int32_t>(programs.size()); }
    int32_t UniqueId() const override { return id; }
    int Count(int32_t opcode) const {
        int n = 0;
        for (const Sent& s : sent)
            n += s.opcode == opcode ? 1 : 0;
        return n;
    }

    struct Sent {
        int32_t opcode, index;
        intptr_t value;
    };
    std::vector<Sent> sent;
    EditorRect rect{0, 0, 200, 300};
    std::vector<std::string> programs{"Init", "Bright", "Warm Pad"};
    int32_t id = 0x54535431;
};

class EditWindow : public CleanStateTest {};

std::u16string WindowText(HWND window) {
    WCHAR text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

SIZE WindowSize(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return {r.right - r.left, r.bottom - r.top};
}

TEST_F(EditWindow, OpensWithTheTitleAndThePresetsOfThePlugin) {
    VirtualInstrumentEditWindow editor;
    EXPECT_FALSE(editor.ShowEditorWindow(true, nullptr, nullptr, true)) << "no plug-in, no window";
    TestEditorPlugin plugin;
    editor.SetEditorPlugin(&plugin);
    ASSERT_TRUE(editor.ShowEditorWindow(true, nullptr, nullptr, true));
    const HWND window = editor.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(editor.IsEditorVisible());
    EXPECT_EQ(WindowText(window), u"Test Synth - Warm Pad");
    EXPECT_EQ(plugin.Count(EditorOpcode::Open), 1);
    VirtualInstrumentEditWindow* found = nullptr;
    EXPECT_TRUE(EditorWindows().Find(window, found));
    EXPECT_EQ(found, &editor);

    HMENU bar = GetMenu(window);
    ASSERT_NE(bar, nullptr);
    WCHAR text[64] = {};
    GetMenuStringW(bar, 0, text, 64, MF_BYPOSITION);
    EXPECT_EQ(std::u16string(text), u"Presets");
    HMENU presets = GetSubMenu(bar, 0);
    ASSERT_EQ(GetMenuItemCount(presets), 3);
    for (int i = 0; i < 3; ++i) {
        GetMenuStringW(presets, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        EXPECT_EQ(Utf16ToUtf8(text), plugin.programs[static_cast<size_t>(i)]);
        EXPECT_EQ(GetMenuItemID(presets, i), static_cast<UINT>(i));
    }

    // The third preset chosen: the plug-in takes program 2.
    SendMessageW(window, WM_COMMAND, 2, 0);
    ASSERT_FALSE(plugin.sent.empty());
    EXPECT_EQ(plugin.sent.back().opcode, EditorOpcode::SetProgram);
    EXPECT_EQ(plugin.sent.back().value, 2);
    // The idle timer's tick is the editor's idle call.
    SendMessageW(window, WM_TIMER, kEditorIdleTimer, 0);
    EXPECT_EQ(plugin.Count(EditorOpcode::Idle), 1);

    // A larger editor leaves the window as it is; a narrower one narrows it and keeps its height.
    const SIZE before = WindowSize(window);
    plugin.rect = {0, 0, 400, 600};
    SendMessageW(window, WM_COMMAND, kEditorResizeCommand, 0);
    EXPECT_EQ(WindowSize(window).cx, before.cx);
    EXPECT_EQ(WindowSize(window).cy, before.cy);
    plugin.rect = {0, 0, 400, 200};
    SendMessageW(window, WM_COMMAND, kEditorResizeCommand, 0);
    EXPECT_EQ(WindowSize(window).cx, before.cx - 100);
    EXPECT_EQ(WindowSize(window).cy, before.cy);

    // The window closed by the user: the editor is closed and the window forgotten.
    DestroyWindow(window);
    EXPECT_EQ(plugin.Count(EditorOpcode::Close), 1);
    EXPECT_EQ(editor.Window(), nullptr);
    EXPECT_FALSE(EditorWindows().Find(window, found));
}

TEST_F(EditWindow, APluginWithoutProgramsOrThatClosesItselfGetsNoPresetsOrNoClose) {
    TestEditorPlugin plugin;
    plugin.programs.clear();
    plugin.id = kSelfClosingEditorId;
    VirtualInstrumentEditWindow editor;
    editor.SetEditorPlugin(&plugin);
    ASSERT_TRUE(editor.ShowEditorWindow(true, nullptr, u"Own Title", true));
    EXPECT_EQ(WindowText(editor.Window()), u"Own Title");
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(GetMenu(editor.Window()), 0)), 0);
    editor.CloseEditor();
    EXPECT_EQ(plugin.Count(EditorOpcode::Close), 0);
    EXPECT_EQ(editor.Window(), nullptr);

    // Opened again, then destroyed without telling the plug-in; the path's parts are kept apart.
    plugin.id = 1;
    ASSERT_TRUE(editor.ShowEditorWindow(true, nullptr, nullptr, false));
    EXPECT_EQ(GetMenu(editor.Window()), nullptr);
    editor.DestroyEditorWindow();
    EXPECT_EQ(plugin.Count(EditorOpcode::Close), 0);
    editor.SetPluginPath(u"/usr/lib/lv2/synthv1.lv2/synthv1.so");
    EXPECT_EQ(editor.PluginFolder(), u"/usr/lib/lv2/synthv1.lv2");
    EXPECT_EQ(editor.PluginFileName(), u"synthv1.so");
}

} // namespace
