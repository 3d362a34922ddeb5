#pragma once
// The main frame as the tools see it: the host of the tool framework (its tool manager, the active score view, the
// palettes and the status prompt, scrolling for Home and End) and the tools of the tool palettes' buttons.

#include "Scv/Tools/ScoreViewToolAdapter.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ViewReportDisplay.h"
#include "Scv/Win/Shell/Bars/Toolbars.h"

class CMainFrame;

class MainFrameToolHost : public ToolHost, public ToolPaletteTools {
public:
    // Registers itself with the tool framework and the palettes; withdraws when it goes.
    MainFrameToolHost(CMainFrame& frame, SVScvToolManager& manager);
    ~MainFrameToolHost() override;
    MainFrameToolHost(const MainFrameToolHost&) = delete;
    MainFrameToolHost& operator=(const MainFrameToolHost&) = delete;

    // ToolHost
    SVScvToolManager& ToolManager() override { return manager_; }
    HWND ActiveScoreView() override;
    HWND MainWindow() override;
    void InsertToolMenu(int32_t menuId) override;
    void RemoveToolMenu(int32_t menuId) override;
    void SetIdlePrompt(UINT stringId) override;
    void ShowPaletteBar(UINT barId, bool show) override;
    bool ReadPaletteOption(PaletteOption option) override;
    void WritePaletteOption(PaletteOption option, bool on) override;
    void RefreshToolPalettes() override;
    void UpdateScoreViews(LPARAM hint) override;
    void RefreshLayerWindows() override {}
    int CurrentViewMode() override;
    bool SetViewMode(int mode) override;
    void ScrollToDocumentEdge(bool toEnd, bool withinPage) override;
    void ScrollOneScreen(bool up) override;
    void TurnPage(bool previous) override;
    void PlayFromPoint(HWND view, POINT point, bool withStaff) override;
    void PlayStaffMeasures(int16_t staff, int16_t startMeasure, int16_t endMeasure, uint16_t list) override;
    bool StartMidiDriver() override;
    bool RefreshMIDIInputDevices() override;
    HCURSOR SetViewCursor(HWND view, HCURSOR cursor) override;
    HCURSOR LoadProgramCursor(UINT id) override;
    ToolScrollState GetScrollState() override;
    void SetScrollPositions(int32_t vertical, int32_t horizontal, bool horizontalToo) override;
    void AddScrollViewOffset(int32_t dx) override;
    bool RestoreRememberedZoom() override;
    int16_t CurrentZoom() override;
    bool SetZoom(int16_t zoom) override;
    int16_t NextZoomStep(int16_t zoom, bool in) override;
    HWND OtherScoreViewAt(POINT screen) override;
    bool MakeScoreViewCurrent(HWND view) override;

    // ToolPaletteTools
    bool IsTool(UINT id) override;
    UINT CurrentTool() override;
    void SelectTool(UINT id) override;
    void ToolButtonDoubleClicked(UINT paletteId) override;
    void ToolButtonContextMenu(POINT screen) override;
    void ChooseSimpleEntryTool(UINT id, bool doubleClick, bool fromMenu, bool detectDoubleClicks, bool force) override;

private:
    CMainFrame& frame_;
    SVScvToolManager& manager_;
    ToolHost* previousHost_ = nullptr;
    ToolPaletteTools* previousTools_ = nullptr;
    // The page view's messages go to the current tool.
    ScoreViewToolAdapter viewTool_;
    ScoreViewTool* previousViewTool_ = nullptr;
    ViewReportDisplay reportDisplay_;
    ReportDisplay* previousReportDisplay_ = nullptr;
};
