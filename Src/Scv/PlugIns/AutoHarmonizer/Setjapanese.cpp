// The widening of the plug-in's forms that a translation asks for with its width fraction, and the Japanese font it
// then wants on the forms, labels, panels, push buttons and group boxes.

#include "Scv/PlugIns/AutoHarmonizer/AutoHarmonizer.h"

#include "Platform/Mfc/WinUser.h"
#include "Platform/Mfc/WindowFonts.h"
#include "Platform/Win32/WinMessages.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace autoharm {
namespace {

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

} // namespace

bool TakesJapaneseFont(HWND control) {
    const std::u16string kind = ClassOf(control);
    if (kind == u"Static")
        return true;
    if (kind != u"Button")
        return false;
    const DWORD type = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE)) & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_GROUPBOX;
}

// The form's own step, turning its automatic scaling off, has nothing to do here: dialogs keep their dialog units.
void SetJapaneseFont(HWND control) {
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(JapaneseFont()), TRUE);
}

void ApplyJapaneseFonts(HWND form) {
    SetJapaneseFont(form);
    for (HWND child = GetWindow(form, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (TakesJapaneseFont(child))
            SetJapaneseFont(child);
}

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

bool FormScaling(int32_t& numerator, int32_t& denominator) {
    numerator = Number(LoadPluginString(kWidthNumerator));
    denominator = Number(LoadPluginString(kWidthDenominator));
    return numerator > 0 && denominator > 0 && numerator != denominator;
}

void ApplyFormScaling(HWND form) {
    int32_t numerator = 0, denominator = 0;
    if (!FormScaling(numerator, denominator))
        return;
    if (denominator < numerator)
        ApplyJapaneseFonts(form);
    ScaleFormWidths(form, numerator, denominator, true);
}

} // namespace autoharm
