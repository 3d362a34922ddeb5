/*
 * Shows a modeless status window while a file is converted and takes it down afterwards, behind a
 * service object registered at start-up. Opening fills in the file name and the saving program,
 * then disables the owner. Closing enables the button, waits for a command if asked, enables the
 * owner again and closes the window. The object keeps no state, so the caller holds the window
 * handle and the closed flag between the two calls.
 */
#include "Scv/ScoreDialogs/ConversionStatusWindow.h"

#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Upgrade/ConversionStatusWindow.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WindowUiService.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UiService.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <string>

namespace {

constexpr int kFormatLength = 512;

// The format's first string placeholder replaced by the name; the rest of the format as it stands.
std::u16string FillPlaceholder(std::u16string format, std::u16string_view name) {
    const size_t at = format.find(u"%s");
    if (at != std::u16string::npos)
        format.replace(at, 2, name);
    return format;
}

HWND OwnerOrMain(HWND parent) {
    return parent ? parent : GetUiService().MainWindow();
}

class ConversionStatusWindow : public ConversionStatusServices {
public:
    HWND OpenWindow(HWND parent, std::u16string_view fileName, const char* savedBy, int* closed) override {
        const HWND owner = OwnerOrMain(parent);
        // Any command the window gets is kept in closed.
        const HWND window = CreateModelessDialog(owner, ConversionStatus::kTemplate, CommandCatcherCallback, closed,
                                                 CDialog::TemplateModule());
        if (!window)
            return nullptr;
        // The item's own text is the format, so it is read before it is overwritten; up to 511
        // characters fit beside the terminator.
        WCHAR format[kFormatLength] = {};
        GetDlgItemTextW(window, ConversionStatus::kFileText, format, kFormatLength);
        SetDlgItemTextW(window, ConversionStatus::kFileText, FillPlaceholder(format, fileName).c_str());
        SetDlgItemTextW(window, ConversionStatus::kSavedByText, Utf8ToUtf16(savedBy ? savedBy : "").c_str());
        // Done last, so that a window that could not be made leaves the owner enabled.
        if (owner)
            EnableWindow(owner, FALSE);
        return window;
    }
    void CloseWindow(HWND parent, int* closed, HWND window, bool wait) override {
        const HWND close = GetDlgItem(window, IDOK);
        EnableWindow(close, TRUE);
        SetFocus(close);
        // A null closed skips the wait, since no command could be seen.
        while (wait && closed && IsWindow(window)) {
            PumpPendingMessages();
            // Without a display nobody can press the button: what is pending is all that comes.
            if (*closed != 0 || !WindowUiService::HasDisplay())
                break;
            WaitMessage();
        }
        // The owner is enabled before the window goes, because Windows cannot activate a disabled
        // owner and would bring another window to the front.
        if (const HWND owner = OwnerOrMain(parent))
            EnableWindow(owner, TRUE);
        CloseModelessWindow(window);
    }
};

} // namespace

void RegisterConversionStatusWindow() {
    static ConversionStatusWindow window;
    RegisterSubsystem<ConversionStatusServices>(&window);
}

namespace {
const GlobalReset conversionStatusRegistered(RegisterConversionStatusWindow, ResetRound::StartUp);
} // namespace
