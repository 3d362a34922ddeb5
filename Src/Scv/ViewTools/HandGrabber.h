#pragma once
// The hand grabber: dragging the page scrolls the score view; a double-click brings the remembered zoom back.

#include "Platform/Mfc/WinUser.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/ToolMessages.h"

#include <cstdint>

class TM_MOUSECLICK_DATA;

void HandGrabberMouseDown(const TM_MOUSECLICK_DATA& record);
// One move of the drag: the scroll positions follow the mouse; false when they cannot move.
bool HandGrabberScroll(HWND window, POINT& last, POINT current, int32_t dx, int32_t dy, int32_t mvpuDx, int32_t mvpuDy,
                       int32_t fineDx, int32_t fineDy, const RECT& client, void* userData, int16_t moveCount);

// The hand grabber's drags of the view.
bool HandGrabberToolProc(int message, ToolParam param);

// Scrolls the score view by dragging the page (its procedure does the rest).
class HandGrabberTool : public ScorvoTool {
public:
    bool OnMouseMove(POINT* point) override;
};
