/*
 * Wraps message boxes, the open and save questions, window centring and a memory query in small
 * calls. Text is converted from ANSI to wide characters on the way to the system, and a chosen
 * path is converted back. Both file questions share one helper, and both forms of ShowMessage add
 * the same flags to the caller's style.
 */
#include "Tutorio/kvDialogs.h"

#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/SystemInfo.h"
#include "Platform/Win32/UiService.h"
#include "Platform/Win32/UserInterface.h"

#include <algorithm>

namespace kvLib {

namespace {

// MB_TASKMODAL makes a box without an owner still block the other top-level windows of the calling
// thread.
constexpr UINT kToTheFront = MB_TOPMOST | MB_SETFOREGROUND | MB_TASKMODAL;
constexpr const char* kAssertionCaption = "Assertion Error";
constexpr size_t kLongestName = 259; // the name buffer of the save question holds 260 bytes

bool Ask(kvFile& out, const CharString& title, const CharString& name, const kvFile* location, bool save) {
    FileQuestion question;
    question.save = save;
    question.title = AnsiToWide(title.GetText());
    std::string initial = name.GetText();
    // Cut in bytes before the conversion, leaving room for the closing zero: 259 + 1 = 260.
    question.name = AnsiToWide(initial.substr(0, std::min(initial.size(), kLongestName)));
    if (location)
        question.folder = AnsiToWide(FolderPart(location->GetPath().GetText()).GetText());
    FileChoice choice;
    if (!GetUiService().ChooseFile(nullptr, question, choice) || choice.paths.empty())
        return false;
    // Assigned only once a path was chosen, so a cancelled question leaves the caller's file as it
    // was.
    out = kvFile(WideToAnsi(choice.paths.front()).c_str());
    return true;
}

} // namespace

int ShowMessage(HWND owner, const CharString& text, const CharString& caption, UINT style) {
    return MessageBoxW(owner, AnsiToWide(text.GetText()).c_str(), AnsiToWide(caption.GetText()).c_str(),
                       style | kToTheFront);
}

void ShowMessage(const CharString& text, const CharString& caption, UINT style) {
    ShowMessage(nullptr, text, caption, style);
}

void AssertBox(bool condition, const CharString& message) {
    if (!condition)
        ShowMessage(nullptr, message, CharString(kAssertionCaption), MB_ICONWARNING);
}

bool AskSaveFile(kvFile& out, const CharString& title, const CharString& name, const kvFile* location) {
    return Ask(out, title, name, location, true);
}

bool AskOpenFile(kvFile& out, const CharString& title, const kvFile* location) {
    return Ask(out, title, CharString(), location, false);
}

bool CenterWindow(HWND window) {
    UiService& ui = GetUiService();
    RECT place{};
    const SIZE screen = ui.PrimaryScreenSize();
    if (!window || !ui.GetWindowPlace(window, place) || screen.cx <= 0 || screen.cy <= 0)
        return false;
    const int width = place.right - place.left, height = place.bottom - place.top;
    // Each half is rounded down by itself: a window 401 wide on a screen 1920 wide goes to 960 -
    // 200 = 760.
    const int x = screen.cx / 2 - width / 2, y = screen.cy / 2 - height / 2;
    if (x == place.left && y == place.top)
        return true;
    return ui.MoveWindowTo(window, x, y);
}

uint32_t PhysicalMemory(int32_t which) {
    if (which != 0 && which != 1)
        return 0;
    // Clamped because a plain cast would wrap: 8 GiB would come out as 0 instead of 4294967295.
    return uint32_t(std::min<uint64_t>(PhysicalMemoryBytes(which), UINT32_MAX));
}

} // namespace kvLib
