#pragma once
// The baseline window: a narrow child window of the score view at the left of one staff of one system, with one
// draggable handle per baseline level (0: the whole score, 1: this staff in this system). Dragging a handle moves
// the baseline; a dotted line across the view shows where it lies and the status bar shows the values. The owning
// tools open, move and close it.

#include "Platform/Mfc/WinUser.h"

#include <cstdint>
#include <string>

class BaseLineWindow {
public:
    BaseLineWindow() = default;
    ~BaseLineWindow();
    BaseLineWindow(const BaseLineWindow&) = delete;
    BaseLineWindow& operator=(const BaseLineWindow&) = delete;

    // Over the staff-measure report of the index; false (closed) for a negative index, an index without a report
    // or when the window cannot be made. defaultOffset stands for a missing score-wide record.
    bool Open(HWND parent, int32_t reportIndex, int16_t type, int16_t lyricNumber, int32_t defaultOffset,
              int32_t extraOffset);
    // Whether it was open.
    bool Close();
    bool IsOpen() const { return hwnd != nullptr; }
    // The window system was reset under it: the window is forgotten, not destroyed.
    void Forget();
    // To the report of the index (its keys are remembered), when force is set or the index differs.
    void MoveToReport(int32_t reportIndex, bool force);
    // After a redraw: the report of the remembered system, staff and measure again; false (closed) when none.
    bool FollowRedraw();

    // Level 0 (the default when missing), 1 (0 when missing), -2 the staff-wide record, -3 the extra offset.
    int32_t GetLevelOffset(int level) const;
    // Adds to the stored value of the level (of typeOverride when not 0); missing records start from their default.
    void AddToLevelOffset(int level, int32_t delta, int16_t typeOverride = 0);
    int32_t GetTotalOffset() const { return GetLevelOffset(0) + GetLevelOffset(1); }
    int32_t GetHighestOffset() const;
    int32_t GetLowestOffset() const;
    int32_t GetExtraOffset() const { return extraOffset; }
    // The total baseline in score-view client pixels and on the page (MVPU, y up).
    int32_t GetTotalBaselineY() const;
    int32_t GetTotalBaselinePageY() const;
    void SetHoverHandle(int32_t index);
    // The status line: each level with its value (the dragged one in parentheses), then the total, in the current
    // measurement unit.
    std::string StatusText() const;

    // The handle under a client point of the window (0 or 1), -1 when none.
    int HandleAt(POINT client) const;
    // The centre of a handle in the window's client coordinates.
    POINT HandleCentre(int index) const;
    HWND GetWindow() const { return hwnd; }
    int32_t GetReportIndex() const { return reportIndex; }
    int32_t GetActiveHandle() const { return activeHandle; }
    int32_t GetHoverHandle() const { return hoverHandle; }
    int16_t GetType() const { return type; }
    // In the score view's client coordinates.
    RECT GetWindowRect() const { return windowRect; }
    int32_t GetHandleHeight() const { return handleHeight; }
    int32_t GetHandleWidth() const { return handleWidth; }

    LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    bool LoadReport(int32_t index);
    RECT ComputeWindowRect();
    // Client-pixel y of a page y (MVPU) of the report, and MVPU of a pixel distance, at the report's scale.
    int32_t ViewYOfPageY(int32_t pageY) const;
    int32_t PixelsToMvpu(int32_t pixels) const;
    int32_t MvpuToPixels(int32_t mvpu) const;
    int32_t ReferencePageY() const { return staffTopLine; }
    void DrawDragLine(int32_t total);
    void ShowBaselineStatus();
    void Paint();
    void Repaint();
    void BeginDrag(int handle, POINT client);
    void Drag(POINT client);
    void EndDrag();
    void ContextMenu(POINT client);

    int16_t type = 0;
    int32_t reportIndex = -1;
    int32_t defaultOffset = 0;
    int32_t extraOffset = 0;
    int32_t handleHeight = 0;
    int32_t handleWidth = 0;
    int32_t activeHandle = -1;
    bool isLyric = false;
    int16_t lyricNumber = 0;
    HWND hwnd = nullptr;
    HWND parent = nullptr;
    bool captured = false;
    HWND previousCapture = nullptr;
    int32_t lastX = 0, lastY = 0;
    int32_t hoverHandle = -1;
    RECT windowRect{};
    int16_t page = 0;
    float scale = 100;
    bool dragChanged = false;
    // The report's keys and the staff's lines (MVPU, y up), kept from the last load.
    int16_t system = 0, staff = 0, measure = 0;
    int32_t staffTopLine = 0, staffBottomLine = 0;
};

// The expression tool's windows above and below the staff, the chord tool's and the lyric tool's.
extern BaseLineWindow ExprAboveBaseLineWindow;
extern BaseLineWindow ExprBelowBaseLineWindow;
extern BaseLineWindow ChordBaseLineWindow;
extern BaseLineWindow LyricBaseLineWindow;

// "ScvBase" (program string 2006).
bool RegisterBaseLineWindowClass();
// A report of a single staff for the report of the index: a plain staff-measure as it is, else the report of the
// same measure on the next slot of its system; -1 when none.
int32_t ResolveStaffReport(int32_t reportIndex);

// The lyric tool's window: over the report of the index (the current report, else the first, when negative), for
// the verse's first lyric line; false when there is no report to show it on.
bool ShowLyricBaselineWindow(int32_t reportIndex);
void HideLyricBaselineWindow();
