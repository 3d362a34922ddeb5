// The dialog of the X11 smoke run (tools/smoke-x11): the test dialog with every control, shown on a real X
// display; it reports every command it gets and, when it ends, the state of its items. With the argument "menu" it
// opens a popup menu of forty items in four columns over the dialog instead and reports the command chosen.

#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/Modules.h"

#include <cstdio>
#include <string>

void InstallTestDialogs();

namespace {

constexpr UINT_PTR kGiveUpTimer = 1;
constexpr UINT kGiveUpMs = 30000;

std::string Text(HWND dialog, int id) {
    char buffer[256];
    GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
    return buffer;
}

void Report(HWND dialog) {
    std::printf("edit=\"%s\" check=%u radio=%d combo=%ld list=%ld\n", Text(dialog, 101).c_str(),
                IsDlgButtonChecked(dialog, 103),
                IsDlgButtonChecked(dialog, 110)   ? 110
                : IsDlgButtonChecked(dialog, 111) ? 111
                : IsDlgButtonChecked(dialog, 112) ? 112
                                                  : 0,
                static_cast<long>(SendDlgItemMessageW(dialog, 120, CB_GETCURSEL, 0, 0)),
                static_cast<long>(SendDlgItemMessageW(dialog, 121, LB_GETCURSEL, 0, 0)));
    std::fflush(stdout);
}

intptr_t SmokeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        for (const char16_t* t : {u"Whole", u"Half", u"Quarter"})
            SendDlgItemMessageW(dialog, 120, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
        for (const char16_t* t : {u"Flute", u"Oboe", u"Clarinet", u"Bassoon"})
            SendDlgItemMessageW(dialog, 121, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
        SendDlgItemMessageW(dialog, 120, CB_SETCURSEL, 0, 0);
        SendDlgItemMessageW(dialog, 124, PBM_SETPOS, 60, 0);
        SendDlgItemMessageW(dialog, 125, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
        SendDlgItemMessageW(dialog, 125, TBM_SETPOS, TRUE, 4);
        SendDlgItemMessageW(dialog, 122, SBM_SETRANGE, 0, 100);
        SetTimer(dialog, kGiveUpTimer, kGiveUpMs, nullptr);
        return TRUE;
    case WM_TIMER:
        std::printf("gave up waiting\n");
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case WM_COMMAND:
        std::printf("command id=%u code=%u\n", LOWORD(wParam), HIWORD(wParam));
        std::fflush(stdout);
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            Report(dialog);
            EndDialog(dialog, LOWORD(wParam));
        }
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

// Forty items, a column of ten each, the seventh checked; the command chosen (0: none).
UINT TrackColumnMenu() {
    HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(200), nullptr, SmokeProc, 0);
    ShowWindow(dialog, SW_SHOW);
    HMENU menu = CreatePopupMenu();
    for (int i = 1; i <= 40; ++i) {
        const std::string text = "Patch " + std::to_string(i);
        const std::u16string wide(text.begin(), text.end());
        AppendMenuW(menu, MF_STRING | (i % 10 == 1 && i > 1 ? MF_MENUBREAK : 0) | (i == 7 ? MF_CHECKED : 0),
                    static_cast<UINT_PTR>(i), wide.c_str());
    }
    RECT r{};
    GetWindowRect(dialog, &r);
    const UINT chosen =
        static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD, r.left + 20, r.top + 40, 0, dialog, nullptr));
    DestroyMenu(menu);
    DestroyWindow(dialog);
    return chosen;
}

int main(int argc, char** argv) {
    InstallTestDialogs();
    if (argc > 1 && std::string(argv[1]) == "menu") {
        std::printf("chosen=%u\n", TrackColumnMenu());
        return 0;
    }
    intptr_t result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(200), nullptr, SmokeProc, 0);
    std::printf("result=%ld\n", static_cast<long>(result));
    return result == IDOK ? 0 : 1;
}
