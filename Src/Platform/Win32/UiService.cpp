/*
 * Keeps one pointer to the installed UiService and falls back to a static NoUiService while it is
 * null, so GetUiService has an object to return in either case. The pointer is not owned: the
 * installer keeps its service alive and can put back the one SetUiService returned.
 * DefaultMessageBoxButton supplies the message-box answers of the windowless services.
 */
#include "Platform/Win32/UiService.h"

#include "Platform/Win32/Checks.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UserInterface.h"

#include <cstdio>
#include <cstdlib>

namespace {

void PrintLine(const char* prefix, std::u16string_view text) {
    std::string utf8;
    WideToMultiByteText(CP_UTF8, 0, text, utf8);
    std::fprintf(stderr, "%s%s\n", prefix, utf8.c_str());
    std::fflush(stderr);
}

// Stands in while no service is installed: a question fails the check and gets its default answer; debug output,
// which carries the check's own report, goes to the standard error.
class NoUiService : public WindowlessUiService {
public:
    int MessageBox(HWND, std::u16string_view, std::u16string_view, UINT type) override {
        Missing();
        return DefaultMessageBoxButton(type);
    }
    void Beep(UINT) override { Missing(); }
    bool AskContinueOrRetry(std::u16string_view) override { return Missing(); }
    void DebugOutput(std::u16string_view text) override { PrintLine("", text); }
    void CloseMainWindow() override { Missing(); }
    bool ChooseFile(HWND, const FileQuestion&, FileChoice&) override { return Missing(); }
    bool ChooseFolder(HWND, std::u16string_view, std::u16string_view, std::u16string&) override { return Missing(); }
    bool ChooseAudioFile(HWND, const AudioFileQuestion&, std::u16string&, int&) override { return Missing(); }
    bool OpenAddress(std::u16string_view) override { return Missing(); }
    HWND OpenProgressWindow(HWND, std::u16string_view, std::u16string_view) override {
        Missing();
        return nullptr;
    }

private:
    // A string literal is never null, so its negation is false: the check fails with the words
    // readable in its condition.
    static bool Missing() { return SCV_CHECK(!"a user-interface service installed"); }
};

NoUiService& None() {
    static NoUiService none;
    return none;
}

UiService* installed = nullptr;
// The fallback is a static that outlives a reset, so the state its inherited setters stored must
// be cleared here too.
const GlobalReset uiServiceReset([] {
    installed = nullptr;
    None().statusBar = {};
    None().scoreWindow = nullptr;
});

} // namespace

UiService& GetUiService() {
    return installed ? *installed : None();
}

UiService* SetUiService(UiService* service) {
    UiService* previous = installed;
    installed = service;
    return previous;
}

void WindowlessUiService::FatalExit(std::u16string_view text) {
    // Printed and flushed first, since _Exit runs no destructors or exit handlers.
    PrintLine("fatal: ", text);
    std::_Exit(3);
}

int DefaultMessageBoxButton(UINT type) {
    // Indexed by the MB_ type value, so the rows must keep that order; a box with fewer than three
    // buttons repeats its last one.
    static const int buttons[][3] = {
        {IDOK, IDOK, IDOK},                 // MB_OK
        {IDOK, IDCANCEL, IDCANCEL},         // MB_OKCANCEL
        {IDABORT, IDRETRY, IDIGNORE},       // MB_ABORTRETRYIGNORE
        {IDYES, IDNO, IDCANCEL},            // MB_YESNOCANCEL
        {IDYES, IDNO, IDNO},                // MB_YESNO
        {IDRETRY, IDCANCEL, IDCANCEL},      // MB_RETRYCANCEL
        {IDCANCEL, IDTRYAGAIN, IDCONTINUE}, // MB_CANCELTRYCONTINUE
    };
    // For example 0x123 (MB_YESNOCANCEL, MB_ICONQUESTION, MB_DEFBUTTON2) gives kind 3 and def 1,
    // hence IDNO.
    unsigned kind = type & MB_TYPEMASK;
    unsigned def = (type & MB_DEFMASK) >> 8;
    // The masks let through values up to 15, which would index past the table.
    if (kind > 6)
        kind = 0;
    if (def > 2)
        def = 0;
    return buttons[kind][def];
}
