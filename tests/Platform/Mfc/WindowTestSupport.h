#pragma once
// A window class that records the messages its windows receive, for the window core's tests.

#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"

#include "support/CleanState.h"

#include <functional>
#include <vector>

struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class WindowTest : public CleanStateTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A visible top-level window of the recording class (or a child of parent).
    HWND MakeWindow(int x, int y, int width, int height, HWND parent = nullptr, int id = 0);
    // The messages received of one kind.
    std::vector<Received> Of(UINT message) const;
    // Dispatches every message waiting; returns how many.
    int Pump();

    static inline std::vector<Received> received;
    // Called for every message before it is recorded; a non-empty answer is the procedure's result.
    static inline std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)> handler;
    static LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

// The tests' dialog templates, installed as the program's own resources.
void InstallTestDialogs();
