// The about box of the harmonizer, the opening of its web page, and the widening of the plug-in's forms that a
// translation asks for with its width fraction (and the font it then wants).

#include "Scv/PlugIns/AutoHarmonizer/AutoHarmonizer.h"

#include "Scv/PlugIns/Support/PdkApi.h"

#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Mfc/WindowFonts.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/ShellOpen.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace autoharm {
namespace {

enum AboutItem : int32_t {
    kAboutOk = 1,
    kFirstLabel = 1203,
    kWebButton = 1207,
    kCheckUpgradesButton = 1208,
};
constexpr int kLabels = 4;
constexpr BYTE kJapaneseCharset = 128;
constexpr LONG kJapaneseHeight = -12;
constexpr char16_t kJapaneseFace[] = u"MS UI Gothic";

int32_t Number(const std::string& text) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    return end && end != text.c_str() && *end == 0 ? static_cast<int32_t>(value) : 0;
}

HFONT JapaneseFont() {
    static HFONT font = [] {
        LOGFONTW description{};
        description.lfHeight = kJapaneseHeight;
        description.lfCharSet = kJapaneseCharset;
        std::memcpy(description.lfFaceName, kJapaneseFace, sizeof kJapaneseFace);
        return CreateFontIndirectW(&description);
    }();
    return font;
}

std::u16string ClassOf(HWND window) {
    WCHAR name[32] = {};
    GetClassNameW(window, name, 32);
    return name;
}

// Labels, panels, push buttons and group boxes take the font; radio buttons, combo and list boxes keep theirs.
bool TakesJapaneseFont(HWND control) {
    const std::u16string kind = ClassOf(control);
    if (kind == u"Static")
        return true;
    if (kind != u"Button")
        return false;
    const DWORD type = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE)) & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_GROUPBOX;
}

void ApplyJapaneseFonts(HWND form) {
    SendMessageW(form, WM_SETFONT, reinterpret_cast<WPARAM>(JapaneseFont()), TRUE);
    for (HWND child = GetWindow(form, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (TakesJapaneseFont(child))
            SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(JapaneseFont()), TRUE);
}

void OpenPageAndClose(HWND box) {
    OpenWebPage(box, LoadPluginString(kWebAddress));
    pdk::SX_EndDialog(box, kVersion);
}

intptr_t MoreInfoProc(HWND box, UINT message, WPARAM wParam, LPARAM, void*) {
    if (message == WM_INITDIALOG) {
        ApplyFormScaling(box);
        for (int i = 0; i < kLabels; ++i) {
            const std::u16string text = AnsiToWide(LoadPluginString(kAboutLine1 + static_cast<unsigned>(i)));
            SetWindowTextW(GetDlgItem(box, kFirstLabel + i), text.c_str());
        }
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    switch (LOWORD(wParam)) {
    case kAboutOk:
    case IDCANCEL:
        pdk::SX_EndDialog(box, kVersion);
        return 1;
    case kWebButton:
    case kCheckUpgradesButton:
        OpenPageAndClose(box);
        return 1;
    default:
        return 0;
    }
}

} // namespace

void ScaleFormWidths(HWND control, int32_t numerator, int32_t denominator, bool scaleSelf) {
    if (denominator <= 0)
        return;
    if (scaleSelf) {
        // The form keeps its place on the screen and widens.
        RECT frame{};
        GetWindowRect(control, &frame);
        MoveWindow(control, frame.left, frame.top, (frame.right - frame.left) * numerator / denominator,
                   frame.bottom - frame.top, TRUE);
    }
    // Every child is anchored at its left edge and not at its right one: both its left and its width widen.
    for (HWND child = GetWindow(control, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        ScaleFormWidths(child, numerator, denominator, false);
        RECT frame{};
        GetWindowRect(child, &frame);
        POINT origin{frame.left, frame.top};
        ScreenToClient(control, &origin);
        MoveWindow(child, origin.x * numerator / denominator, origin.y,
                   (frame.right - frame.left) * numerator / denominator, frame.bottom - frame.top, TRUE);
    }
}

void ApplyFormScaling(HWND form) {
    const int32_t numerator = Number(LoadPluginString(kWidthNumerator));
    const int32_t denominator = Number(LoadPluginString(kWidthDenominator));
    if (numerator <= 0 || denominator <= 0 || numerator == denominator)
        return;
    if (denominator < numerator)
        ApplyJapaneseFonts(form);
    ScaleFormWidths(form, numerator, denominator, true);
}

std::string WebAddressToOpen(const std::string& address) {
    std::string upper = address;
    for (char& c : upper)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (upper.find("HTTP://") == std::string::npos && upper.rfind("WWW", 0) == 0)
        return "http://" + address;
    return address;
}

int32_t OpenWebPage(HWND owner, const std::string& address) {
    // The desktop's own opener takes the address; no browser program is started by name.
    const INT_PTR result = ShellExecuteA(owner, "open", WebAddressToOpen(address).c_str(), nullptr, nullptr, 1);
    return static_cast<int32_t>(result);
}

void ShowMoreInfoForm(HWND owner) {
    pdk::SX_Dialog(kAboutBoxId, MoreInfoProc, owner ? owner : Globals().hostWindow, 1, nullptr, 0, kVersion);
}

} // namespace autoharm
