#pragma once
// The dialog tests' support: fixtures over a base fixture after which no dialog robot is left, in which the program's
// dialogs come from the resource library as the program sets at start-up, in which dialogs are answered by scripts,
// or in which measurements are in MVPU; the text of a dialog item.

#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/MeasurementUnits.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Over a base fixture: no dialog robot outlives the test.
template <class Base> class DialogRobotTest : public Base {
protected:
    void TearDown() override {
        WindowCore::SetDialogRobot(nullptr);
        Base::TearDown();
    }
    // How many pixels of the window's picture are dark, painted afresh as the window system paints it.
    static int DarkPixels(HWND window) {
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
        RECT client{};
        GetClientRect(window, &client);
        int dark = 0;
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x)
                dark += (WindowCore::BackingPixel(window, x, y) & 0xFF) < 0x80 ? 1 : 0;
        return dark;
    }
};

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

// The dialog tests whose dialogs are answered by scripts: each dialog shown runs the script of its template (its
// template noted in opened), and one without a script is cancelled; no robot outlives the test.
template <class Base> class ScriptedDialogTest : public DialogRobotTest<Base> {
protected:
    void Script(std::map<int, std::function<void(HWND)>> scripts) {
        scripts_ = std::move(scripts);
        WindowCore::SetDialogRobot([this](HWND window, int templateId) {
            opened.push_back(templateId);
            const auto found = scripts_.find(templateId);
            if (found == scripts_.end())
                PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
            else
                found->second(window);
        });
    }

    std::vector<int> opened;

private:
    std::map<int, std::function<void(HWND)>> scripts_;
};

// Over a base fixture: measurements in MVPU during the test, and the unit that stood before put back after it.
template <class Base> class MvpuTest : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        unitBefore_ = CurrentMeasurementUnit;
        CurrentMeasurementUnit = MeasurementUnit::Mvpu;
    }
    void TearDown() override {
        CurrentMeasurementUnit = unitBefore_;
        Base::TearDown();
    }

private:
    int unitBefore_ = 0;
};
