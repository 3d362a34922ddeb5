#pragma once
// A dialog of the test templates (template 200: every kind of control) for the dialog framework's tests.

#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/Modules.h"

#include "support/CleanState.h"

void InstallTestDialogs();

// A visible report list view of 300 x 200 pixels in a dialog, the list tables' control.
inline HWND AddListView(HWND dialog, int id) {
    return CreateWindowExW(0, WC_LISTVIEW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 300, 200, dialog,
                           reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
}

class DialogFrameworkTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        InstallTestDialogs();
        dialog = CreateDialogParamW(
            GetModuleHandleW(nullptr), MAKEINTRESOURCEW(200), nullptr,
            [](HWND, UINT m, WPARAM, LPARAM) -> intptr_t { return m == WM_INITDIALOG; }, 0);
        ASSERT_TRUE(dialog);
    }
    HWND dialog = nullptr;
    // The edit, combo box and list box of template 200.
    static constexpr int kEdit = 101;
    static constexpr int kCombo = 120;
    static constexpr int kList = 121;
    static constexpr int kUpDown = 123;
};
