#pragma once
// The tool framework's tests: a host of their own in place of the main frame, recording what the framework asks
// of it, and tool procedures that record the messages their tools receive.

#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/GState.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolManager.h"
#include "Scv/Tools/ToolTable.h"

#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ViewInput.h"
#include "support/CleanState.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// Page 1 drawn at the zoom (percent) from the view's corner into the report table and its display list, as the page
// view draws it.
inline void DrawPageOneIntoReports(float zoom = 100) {
    std::unique_ptr<GdiDC> dc = GdiDC::CreateBitmap(600, 400);
    GState& g = GetGState();
    ASSERT_TRUE(g.BeginDrawingOn(dc.get(), zoom, OutputType::Screen, 0));
    g.SetOrigin(0, 0);
    IMTReportTable& table = GetCurrentReportTable();
    table.displayList.Reset();
    table.displayList.BeginRecording(zoom);
    table.DrawPage(1, 0, nullptr, true, 0, nullptr, true);
    table.displayList.EndRecording();
    g.EndDrawing();
}

class RecordingToolHost : public ToolHost {
public:
    SVScvToolManager& ToolManager() override { return manager; }
    HWND ActiveScoreView() override { return view; }
    HWND MainWindow() override { return mainWindow; }
    void InsertToolMenu(int32_t menuId) override { Log("insert menu " + std::to_string(menuId)); }
    void RemoveToolMenu(int32_t menuId) override { Log("remove menu " + std::to_string(menuId)); }
    void SetIdlePrompt(UINT stringId) override { prompt = stringId; }
    void ShowPaletteBar(UINT barId, bool show) override { Log((show ? "show " : "hide ") + std::to_string(barId)); }
    bool ReadPaletteOption(PaletteOption option) override { return options[static_cast<int>(option)]; }
    void WritePaletteOption(PaletteOption option, bool on) override { options[static_cast<int>(option)] = on; }
    void RefreshToolPalettes() override { Log("palettes"); }
    void UpdateScoreViews(LPARAM hint) override {
        Log("redraw " + std::to_string(hint));
        if (onUpdate)
            onUpdate(hint);
    }
    void RefreshLayerWindows() override { Log("layer windows"); }
    int CurrentViewMode() override { return viewMode; }
    bool SetViewMode(int mode) override {
        Log("view mode " + std::to_string(mode));
        const bool changed = mode != viewMode;
        viewMode = mode;
        return changed;
    }
    void ScrollToDocumentEdge(bool toEnd, bool withinPage) override {
        Log(std::string(toEnd ? "end of " : "start of ") + (withinPage ? "page" : "document"));
    }
    void ScrollOneScreen(bool up) override { Log(up ? "screen up" : "screen down"); }
    void TurnPage(bool previous) override { Log(previous ? "previous page" : "next page"); }
    void PlayFromPoint(HWND, POINT point, bool withStaff) override {
        Log("play " + std::to_string(point.x) + "," + std::to_string(point.y) + (withStaff ? " staff" : ""));
    }
    void PlayStaffMeasures(int16_t staff, int16_t startMeasure, int16_t endMeasure, uint16_t list) override {
        Log("play staff " + std::to_string(staff) + " measures " + std::to_string(startMeasure) + "-" +
            std::to_string(endMeasure) + " of list " + std::to_string(list));
    }
    HCURSOR SetViewCursor(HWND, HCURSOR next) override {
        HCURSOR before = cursor;
        cursor = next;
        return before;
    }
    HCURSOR LoadProgramCursor(UINT id) override { return reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(id)); }
    ToolScrollState GetScrollState() override { return scroll; }
    void SetScrollPositions(int32_t vertical, int32_t horizontal, bool horizontalToo) override {
        scroll.vertical = vertical;
        if (horizontalToo)
            scroll.horizontal = horizontal;
        Log("scrolled");
    }
    void AddScrollViewOffset(int32_t dx) override { scrollViewOffset += dx; }
    int16_t CurrentZoom() override { return zoom; }
    bool SetZoom(int16_t next) override {
        next = std::clamp<int16_t>(next, 10, 1000);
        if (next == zoom)
            return false;
        zoom = next;
        return true;
    }
    int16_t NextZoomStep(int16_t current, bool in) override {
        static constexpr int16_t steps[] = {10,  25,  50,  75,  100, 125, 150, 200,
                                            300, 400, 500, 600, 700, 800, 900, 1000};
        if (in) {
            for (int16_t s : steps)
                if (s > current)
                    return s;
        } else {
            for (auto it = std::rbegin(steps); it != std::rend(steps); ++it)
                if (*it < current)
                    return *it;
        }
        return current;
    }
    bool RestoreRememberedZoom() override {
        Log("zoom back");
        return zoomRemembered;
    }

    void Log(const std::string& line) { log.push_back(line); }

    SVScvToolManager manager;
    HWND view = reinterpret_cast<HWND>(1);
    HWND mainWindow = nullptr;
    UINT prompt = 0;
    bool options[3] = {false, false, false};
    int viewMode = 0;
    HCURSOR cursor = nullptr;
    ToolScrollState scroll{0, 1000, 0, 500};
    int32_t scrollViewOffset = 0;
    bool zoomRemembered = true;
    int16_t zoom = 100;
    std::vector<std::string> log;
    // What the views do when they are drawn again (nothing unless a test says).
    std::function<void(LPARAM)> onUpdate;
};

// The state a command's update gives its menu item (checked -1: no check mark set).
class RecordingCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override { enabled = on != FALSE; }
    void SetCheck(int state) override { checked = state; }
    void SetText(LPCWSTR) override {}
    bool enabled = true;
    int checked = -1;
};

// One message as a tool procedure received it.
struct ReceivedMessage {
    int toolId;
    int message;
    ToolParam param;
    bool operator==(const ReceivedMessage&) const = default;
};

class ToolTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        received.clear();
        answer = true;
        onMessage = nullptr;
        host = std::make_unique<RecordingToolHost>();
        SetToolHost(host.get());
        host->manager.SetEnabled(true);
    }
    void TearDown() override {
        SetToolHost(nullptr);
        host.reset();
        CleanStateTest::TearDown();
    }

    // Registers the recording procedure for a tool id.
    template <int Id> void Record() { host->manager.SetToolProc(Id, &Procedure<Id>); }
    // The messages received, without their parameters.
    std::vector<int> Messages() const {
        std::vector<int> numbers;
        for (const ReceivedMessage& m : received)
            numbers.push_back(m.message);
        return numbers;
    }

    template <int Id> static bool Procedure(int message, ToolParam param) {
        received.push_back({Id, message, param});
        if (onMessage)
            onMessage(Id, message, param);
        return answer;
    }

    static ScorvoTool& Tool(int id) { return GetToolTable().GetTool(id); }

    static inline std::vector<ReceivedMessage> received;
    static inline bool answer = true;
    // Called inside a procedure, before it answers.
    static inline void (*onMessage)(int toolId, int message, ToolParam param) = nullptr;
    std::unique_ptr<RecordingToolHost> host;
};

// The tool tests with windows: a score view whose input goes through DispatchViewInput, and a main window that keeps
// the commands it is sent.
class ToolWindowTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        WNDCLASSW view{};
        view.style = CS_DBLCLKS;
        view.lpfnWndProc = ViewProc;
        view.lpszClassName = u"ScvToolTestView";
        ASSERT_NE(RegisterClassW(&view), 0);
        WNDCLASSW main{};
        main.lpfnWndProc = MainProc;
        main.lpszClassName = u"ScvToolTestMain";
        ASSERT_NE(RegisterClassW(&main), 0);
        host->mainWindow = CreateWindowExW(0, u"ScvToolTestMain", u"main", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600,
                                           nullptr, nullptr, nullptr, nullptr);
        host->view = CreateWindowExW(0, u"ScvToolTestView", u"view", WS_CHILD | WS_VISIBLE, 10, 20, 600, 400,
                                     host->mainWindow, nullptr, nullptr, nullptr);
        ASSERT_NE(host->view, nullptr);
        WindowCore::ResetKeyState();
        commands.clear();
        defaults.clear();
    }
    void TearDown() override {
        WindowCore::ResetKeyState();
        ToolTest::TearDown();
    }
    // Page 1 drawn again from scratch, played into a bitmap of the view's size as a paint replays it.
    static std::unique_ptr<GdiDC> FreshlyDrawnView() {
        DrawPageOneIntoReports();
        std::unique_ptr<GdiDC> memory = GdiDC::CreateBitmap(600, 400);
        memory->FillRect(0, 0, 600, 400, RGBColor(255, 255, 255));
        GState& g = GetGState();
        EXPECT_TRUE(g.BeginDrawingOn(memory.get(), 100, OutputType::Screen, 0));
        g.SetOrigin(0, 0);
        GetCurrentReportTable().displayList.PlayDisplayList(100, PlayMode::All, false, 0, true);
        g.EndDrawing();
        return memory;
    }
    // The bitmap copied into the view, as a paint would show it.
    void ShowInView(GdiDC& memory) const {
        HDC dc = GetDC(host->view);
        memory.PaintOnto(WindowCore::CairoOf(dc), 0, 0);
        ReleaseDC(host->view, dc);
    }
    // How many pixels of the view (0xRRGGBB) differ from the bitmap's (colour references).
    int DifferingPixels(GdiDC& memory) const {
        int differing = 0;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 600; ++x) {
                const COLORREF c = memory.GetPixel(x, y);
                const DWORD rgb = static_cast<DWORD>(RedOf(c) << 16 | GreenOf(c) << 8 | BlueOf(c));
                differing += (WindowCore::BackingPixel(host->view, x, y) & 0xFFFFFF) != rgb;
            }
        return differing;
    }
    // A mouse move with the left button down, posted for the view.
    void Move(int x, int y) { PostMessageW(host->view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y)); }
    // A click at (100, 100) with the current tool, its moves having been posted; the button-up that a drag posts
    // again is taken by the view. The tool's answer.
    bool Click(bool ctrl = false, bool doubleClick = false) {
        PostMessageW(host->view, WM_LBUTTONUP, 0, 0);
        TM_MOUSECLICK_DATA record;
        record.window = host->view;
        record.x = record.y = 100;
        record.ctrl = ctrl;
        record.doubleClick = doubleClick;
        const bool answer = GetCurrentTool().OnMouseDown(&record);
        Pump();
        return answer;
    }
    // Sends an input message to the view as its window procedure gets it.
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) {
        return SendMessageW(host->view, message, wParam, lParam);
    }
    static int Pump() {
        int n = 0;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            ++n;
        }
        return n;
    }

    // The next dialogs run fill(dialog) and then get the buttons; each shown template is counted.
    void AnswerDialogs(std::vector<int> buttons, std::function<void(HWND)> fill = nullptr) {
        WindowCore::SetDialogRobot([this, buttons, fill](HWND dialog, int templateId) {
            shownDialogs.push_back(templateId);
            if (fill)
                fill(dialog);
            for (int button : buttons)
                PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
        });
    }
    // The templates of the dialogs shown.
    std::vector<int> shownDialogs;

    static LRESULT ViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        LRESULT result = 0;
        if (DispatchViewInput(window, message, wParam, lParam, result))
            return result;
        defaults.push_back(message);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    static LRESULT MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_COMMAND)
            commands.push_back(LOWORD(wParam));
        // Something else takes the mouse.
        if (message == WM_USER)
            ReleaseCapture();
        return DefWindowProcW(window, message, wParam, lParam);
    }

    // The commands the main window was sent; the messages the view left to the default window procedure.
    static inline std::vector<UINT> commands;
    static inline std::vector<UINT> defaults;
};
