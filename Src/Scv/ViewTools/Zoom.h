#pragma once
// The zoom tool: a click zooms one step in (with Ctrl out) about the clicked point; in page view a dragged band of
// the window's shape is zoomed to fill the window.

#include "Scv/Tools/ToolMessages.h"
#include "Scv/Tools/TrackMouse.h"

#include <cstdint>

class TM_MOUSECLICK_DATA;

// The band of the zoom tool: it keeps its corner at the start point and the window's aspect ratio, at least as wide
// as the zoom limits allow; a pointer that has not gone 10 pixels from the start leaves it empty.
class ZoomDragRect : public ScvTrackMouse {
public:
    ZoomDragRect(HWND window, POINT start, bool zoomOut, int16_t zoom);
    bool OnMove() override;

    bool zoomOut = false;
    int32_t clientHeight = 0, clientWidth = 0;
    int32_t minimumWidthIn = 0, minimumWidthOut = 0;
    RECT rect{};
};

void UpdateZoomCursor(bool zoomOut);
void ZoomMouseDown(const TM_MOUSECLICK_DATA& record);

// The zoom tool's clicks and drags.
bool ZoomToolProc(int message, ToolParam param);
