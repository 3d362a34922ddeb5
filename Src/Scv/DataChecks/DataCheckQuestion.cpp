// The question asked before checking a file that an early release created (dialog 1545), and its remembered
// answer: the setting "Scv2K1Warning", 0 check without asking, 1 never check, 2 ask.

#include "Mensor/Util/ProgramStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/WideFormat.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/DataChecks/DataChecks.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "Scv/Win/Prefs/Settings.h"

namespace {

constexpr SettingID kScv2K1Warning = MakeSettingID(ProgramString::SectionSettings, ProgramString::KeyScv2K1Warning);
constexpr int kCheckWithoutAsking = 0, kNeverCheck = 1, kAsk = 2;
constexpr WORD kEarlyReleaseDialog = 1545;
constexpr int kRememberBox = 4, kFileText = 5, kYesButton = 6, kNoButton = 7;
constexpr UINT kEarlyReleaseQuestion = 63706;
constexpr int kEarlyReleaseTextLength = 512;

// The data pointer must be a std::u16string that lives as long as the dialog, because it is read
// when the dialog starts.
int EarlyReleaseQuestionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data) {
    if (message == WM_INITDIALOG) {
        WCHAR format[kEarlyReleaseTextLength] = {};
        LoadStringResource(kEarlyReleaseQuestion, format, kEarlyReleaseTextLength);
        WCHAR text[kEarlyReleaseTextLength] = {};
        // _TRUNCATE cuts a long file name to fit the 511 characters before the terminator.
        _snwprintf_s(text, kEarlyReleaseTextLength, _TRUNCATE, format,
                     static_cast<const std::u16string*>(data)->c_str());
        SetDlgItemTextW(dialog, kFileText, text);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    const int id = LOWORD(wParam);
    if (id == kYesButton || id == kNoButton) {
        const int answer = id == kYesButton ? kCheckWithoutAsking : kNeverCheck;
        // Without the tick the answer holds for this file alone and the setting stays at asking.
        if (IsDlgItemChecked(dialog, kRememberBox))
            WriteSettingInt(kScv2K1Warning, answer);
        EndDialogWithResult(dialog, answer);
        return 1;
    }
    // Cancel skips the check for this file but stores nothing, even with the box ticked, so the
    // next such file brings the question again.
    if (id == IDCANCEL) {
        EndDialogWithResult(dialog, kNeverCheck);
        return 1;
    }
    return 0;
}

} // namespace

int AskScv2K1DataCheck(const std::u16string& fileName) {
    const int setting = ReadSettingInt(kScv2K1Warning, kAsk);
    // A stored value other than 0 and 2 counts as never check: a setting of 5 returns kNeverCheck.
    if (setting != kAsk)
        return setting == kCheckWithoutAsking ? kCheckWithoutAsking : kNeverCheck;
    // The dialog data goes through a void pointer that is not const, hence this copy of the name,
    // which lasts until the modal call returns.
    std::u16string name = fileName;
    HWND parent = AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr;
    return RunModalDialog(kEarlyReleaseDialog, EarlyReleaseQuestionProc, parent, &name, AfxGetResourceHandle()) ==
                   kCheckWithoutAsking
               ? kCheckWithoutAsking
               : kNeverCheck;
}
