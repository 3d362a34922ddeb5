#include "WindowTestSupport.h"

namespace {
constexpr WCHAR kRecordingClass[] = u"ScvTestRecorder";
}

void WindowTest::SetUp() {
    CleanStateTest::SetUp();
    received.clear();
    handler = nullptr;
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = RecordingProc;
    wc.cbWndExtra = 16;
    wc.lpszClassName = kRecordingClass;
    ASSERT_NE(RegisterClassW(&wc), 0);
}

void WindowTest::TearDown() {
    WindowCore::SetDialogRobot(nullptr);
    handler = nullptr;
    CleanStateTest::TearDown();
    EXPECT_EQ(WindowCore::WindowCount(), 0);
}

LRESULT WindowTest::RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    received.push_back({window, message, wParam, lParam});
    LRESULT result = 0;
    if (handler && handler(window, message, wParam, lParam, result))
        return result;
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND WindowTest::MakeWindow(int x, int y, int width, int height, HWND parent, int id) {
    DWORD style = parent ? (WS_CHILD | WS_VISIBLE) : (WS_POPUP | WS_VISIBLE);
    return CreateWindowExW(0, kRecordingClass, u"test", style, x, y, width, height, parent,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

std::vector<Received> WindowTest::Of(UINT message) const {
    std::vector<Received> out;
    for (const Received& r : received)
        if (r.message == message)
            out.push_back(r);
    return out;
}

int WindowTest::Pump() {
    int n = 0;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        ++n;
    }
    return n;
}
