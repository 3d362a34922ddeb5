#include "rhythmsection/ErrorDialog.h"

#include "rhythmsection/RhythmConstants.h"

#include "Platform/Win32/UiService.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/Utf8Utf16.h"

namespace rhythm {

namespace {

constexpr char16_t kErrorCaption[] = u"Error";

// Held between ShowErrorMessage and the dialog.
std::string message;

} // namespace

std::string JoinErrorMessage(std::string_view line1, std::string_view line2, std::string_view line3,
                             std::string_view line4) {
    std::string joined;
    joined.append(line1).append(" ").append(line2).append(" ").append(line3).append(" ").append(line4);
    if (joined.size() > kMaxMessageChars)
        joined.resize(kMaxMessageChars);
    return joined;
}

void ShowErrorMessage(std::string_view line1, std::string_view line2, std::string_view line3, std::string_view line4) {
    message = JoinErrorMessage(line1, line2, line3, line4);
    RunErrorDialog();
}

bool RunErrorDialog() {
    return GetUiService().MessageBox(nullptr, Utf8ToUtf16(message), kErrorCaption, MB_OK | MB_ICONERROR) == IDOK;
}

void ShowErrorBox(std::string_view text) {
    GetUiService().MessageBox(nullptr, Utf8ToUtf16(text), kErrorCaption, MB_OK);
}

void SystemBeep() {
    GetUiService().Beep(MB_OK);
}

} // namespace rhythm
