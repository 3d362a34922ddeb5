// The tooltip control: each window tool shows its text through its widget until it is taken off or the tooltip
// window goes.

#include "WindowTestSupport.h"

#include "Platform/Mfc/WindowInternals.h"

#include <QWidget>

#include <string>

using ToolTipTest = WindowTest;

namespace {

// TipOf passes no length with its request, so the texts used here must fit in 256 units with their
// terminator.
constexpr int kTextUnits = 256;

// TTF_IDISHWND makes uId a window handle instead of a plain number. Only the pointer to the text
// is stored, so the caller's buffer must outlive the use of the structure.
TOOLINFOW WindowTool(HWND owner, HWND tool, LPWSTR text) {
    TOOLINFOW info{};
    info.cbSize = sizeof info;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = owner;
    info.uId = reinterpret_cast<uintptr_t>(tool);
    info.lpszText = text;
    return info;
}

// Asks the control for its text. The buffer starts zeroed, so a tool the control does not know
// reads as an empty string.
std::u16string TipOf(HWND tip, HWND owner, HWND tool) {
    WCHAR text[kTextUnits] = {};
    TOOLINFOW info = WindowTool(owner, tool, text);
    SendMessageW(tip, TTM_GETTEXTW, 0, reinterpret_cast<LPARAM>(&info));
    return text;
}

std::u16string WidgetTip(HWND window) {
    // Looks at the Qt widget itself, where the tip is shown, and not at what the control
    // remembers. The window must still exist, as the record found for it is used at once.
    return WindowCore::Find(window)->widget->toolTip().toStdU16String();
}

} // namespace

// Checks each text on both sides, in the control and on the widget. One tool is removed by message
// and the other is left for the destruction of the tooltip window.
TEST_F(ToolTipTest, AWindowToolShowsItsTextUntilTheTooltipWindowGoes) {
    HWND owner = MakeWindow(0, 0, 200, 100);
    HWND first = MakeWindow(10, 10, 40, 20, owner, 15);
    HWND second = MakeWindow(60, 10, 40, 20, owner, 16);
    HWND tip = CreateWindowExW(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0, 0, 0, owner,
                               nullptr, nullptr, nullptr);
    ASSERT_TRUE(IsWindow(tip));
    // The strings are locals of the test and not literals, since lpszText needs writable memory.
    std::u16string typing = u"Type into the score", cloning = u"Clone lyrics";
    TOOLINFOW a = WindowTool(owner, first, typing.data()), b = WindowTool(owner, second, cloning.data());
    EXPECT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&a)));
    EXPECT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&b)));
    EXPECT_EQ(TipOf(tip, owner, first), typing);
    EXPECT_EQ(WidgetTip(first), typing);
    EXPECT_EQ(WidgetTip(second), cloning);

    // A tool is found by its owner and its uId, so the structure used for adding it serves again
    // for removing it.
    SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&a));
    EXPECT_EQ(TipOf(tip, owner, first), u"");
    EXPECT_EQ(WidgetTip(first), u"");

    // The second tool was never taken off by message, so its widget still carries a text that only
    // this destruction can clear.
    DestroyWindow(tip);
    EXPECT_EQ(WidgetTip(second), u"") << "the tooltip window takes its tools' texts with it";
}

TEST_F(ToolTipTest, AToolWithoutAWindowIsRefused) {
    HWND owner = MakeWindow(0, 0, 200, 100);
    HWND tip = CreateWindowExW(0, TOOLTIPS_CLASS, nullptr, WS_POPUP, 0, 0, 0, 0, owner, nullptr, nullptr, nullptr);
    std::u16string text = u"tip";
    TOOLINFOW rectangle = WindowTool(owner, owner, text.data());
    // Without TTF_IDISHWND the uId no longer stands for a window, so there is no widget that could
    // carry the text.
    rectangle.uFlags = 0;
    EXPECT_FALSE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&rectangle)));
    TOOLINFOW gone = WindowTool(owner, reinterpret_cast<HWND>(uintptr_t{0x7777}), text.data());
    EXPECT_FALSE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&gone)));
    // The first refused tool named the owner itself, so its widget shows whether a refusal left a
    // text behind.
    EXPECT_EQ(WidgetTip(owner), u"");
    // A request without a structure is answered with zero.
    EXPECT_EQ(SendMessageW(tip, TTM_GETTEXTW, 0, 0), 0);
}
