#pragma once
// What the tool framework asks of the main frame and the document windows. The main frame registers its host when
// it is made and withdraws it when it goes; without a host there is no main frame, and every tool message and
// tool selection answers false.

#include "Platform/Mfc/WinUser.h"

#include <cstdint>

class SVScvToolManager;

// The scroll positions of the current document window and their largest values.
struct ToolScrollState {
    int32_t vertical = 0, verticalMax = 0, horizontal = 0, horizontalMax = 0;
};

// The program's hand cursor, shown while a drag pans.
inline constexpr UINT kHandCursorId = 13;

// The palette options of section "Palettes".
enum class PaletteOption { AutoClosePalettes, AutoCloseSimple, SimpleShowRests };

class ToolHost {
public:
    virtual ~ToolHost() = default;
    virtual SVScvToolManager& ToolManager() = 0;
    // The active score view of the main frame's active document window; null when none.
    virtual HWND ActiveScoreView() = 0;
    virtual HWND MainWindow() = 0;
    virtual void InsertToolMenu(int32_t menuId) = 0;
    virtual void RemoveToolMenu(int32_t menuId) = 0;
    // The status bar's idle text: the string's first line.
    virtual void SetIdlePrompt(UINT stringId) = 0;
    virtual void ShowPaletteBar(UINT barId, bool show) = 0;
    virtual bool ReadPaletteOption(PaletteOption option) = 0;
    virtual void WritePaletteOption(PaletteOption option, bool on) = 0;
    virtual void RefreshToolPalettes() = 0;
    // Redraws the score views of the current document with an update hint.
    virtual void UpdateScoreViews(LPARAM hint) = 0;
    // The Score Manager and the real-time transcription window follow a layer change.
    virtual void RefreshLayerWindows() = 0;
    virtual int CurrentViewMode() = 0;
    // The current document window shows the view mode (ViewMode); whether it changed.
    virtual bool SetViewMode(int /*mode*/) { return false; }
    // Home and End: to the document's start or end, or the current page's with withinPage.
    virtual void ScrollToDocumentEdge(bool toEnd, bool withinPage) = 0;
    virtual void ScrollOneScreen(bool up) = 0;
    virtual void TurnPage(bool previous) = 0;
    // Space-click: playback from the measure (and with staff, the staff) under a client point of the view.
    virtual void PlayFromPoint(HWND view, POINT point, bool withStaff) = 0;
    // The measures of one staff of the list played to the end measure's start, the view not following.
    virtual void PlayStaffMeasures(int16_t staff, int16_t startMeasure, int16_t endMeasure, uint16_t list) = 0;
    // The cursor a score view shows; the one before.
    virtual HCURSOR SetViewCursor(HWND view, HCURSOR cursor) = 0;
    virtual HCURSOR LoadProgramCursor(UINT id) = 0;
    virtual ToolScrollState GetScrollState() = 0;
    // The scroll bars take new positions (the horizontal one with horizontalToo) and the window is updated at once.
    virtual void SetScrollPositions(int32_t vertical, int32_t horizontal, bool horizontalToo) = 0;
    // The scroll view's horizontal offset grows by dx, unclamped.
    virtual void AddScrollViewOffset(int32_t dx) = 0;
    // The window's zoom back to the one it remembers; whether it changed.
    virtual bool RestoreRememberedZoom() = 0;
    // The current window's zoom (100 without one); a new zoom, clamped by the window; whether it changed.
    virtual int16_t CurrentZoom() = 0;
    virtual bool SetZoom(int16_t zoom) = 0;
    // The window's zoom step after the zoom, in or out (the zoom itself when there is none).
    virtual int16_t NextZoomStep(int16_t zoom, bool in) = 0;
    // The score view of the current document under a screen point, when it is not the active one; null otherwise.
    virtual HWND OtherScoreViewAt(POINT /*screen*/) { return nullptr; }
    // The score view becomes the active one and is drawn, so that the report table holds what it shows.
    virtual bool MakeScoreViewCurrent(HWND /*view*/) { return false; }
    // The MIDI driver started (as playback starts it) unless it runs; whether it runs.
    virtual bool StartMidiDriver() { return false; }
    // The MIDI input devices named again in the driver's settings (a running driver is stopped for it and started
    // again); whether there is an input device.
    virtual bool RefreshMIDIInputDevices() { return false; }
};

ToolHost* GetToolHost();
// Whether the host's current view shows pages.
bool InPageView();
// The host before.
ToolHost* SetToolHost(ToolHost* host);
// The active score view drawn again, with the current tool's handles and marks, at its next paint.
void RepaintActiveScoreView();

// The effective current tool id of the main frame's tool manager; 0 without a main frame.
int GetCurrentToolID();
// SVScvToolManager::SelectTool of the main frame's tool manager; false without a main frame.
bool SelectToolByID(int toolId);
