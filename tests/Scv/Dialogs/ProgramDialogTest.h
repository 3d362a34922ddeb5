#pragma once
// The dialog tests' support: a fixture over a base fixture in which the program's dialogs come from the resource
// library, as the program sets at start-up, and no dialog robot outlives the test; the text of a dialog item.

#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Dialogs.h"

#include <string>
#include <vector>

template <class Base> class ProgramDialogTest : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        CDialog::SetTemplateModule(ResourceLibraryHandle);
    }
    void TearDown() override {
        WindowCore::SetDialogRobot(nullptr);
        CDialog::SetTemplateModule(nullptr);
        Base::TearDown();
    }
};

// The text of a dialog item, as much of it as a buffer of the capacity (its terminator included) takes.
inline std::u16string DialogItemText(HWND dialog, int item, int capacity) {
    std::vector<WCHAR> text(static_cast<size_t>(capacity), 0);
    GetDlgItemTextW(dialog, item, text.data(), capacity);
    return text.data();
}
