#pragma once
// The graphics tool's procedure (GraphicsToolProc, registered with the tool framework): the tool messages
// become operations of the document's graphics tool state; a graphic dragged through the selection tool moves with
// a GraphicDragHelper.

#include "Scv/Tools/Draggers.h"
#include "Scv/Tools/ToolMessages.h"

#include <cstdint>

class GraphicsToolState;
struct HitList_Item;
class XGraphic;

// The drag of the selected graphics: an outline follows the pointer; at the end the graphics move by the offset.
class GraphicDragHelper : public ScvDragHelper {
public:
    // The outline starts at the rectangle (client pixels).
    GraphicDragHelper(HWND view, GraphicsToolState& state, const RECT& start);
    bool BeginDrag(GdiDC& work, POINT start) override;
    bool Move(GdiDC& work, int32_t dx, int32_t dy) override;
    bool EndDrag(POINT start, POINT current, bool moved) override;
    // The drag's offset from its start in MVPU, y upward.
    void OnDrag(int32_t pageDX, int32_t pageDY);
    int32_t PageDX() const { return pageDX; }
    int32_t PageDY() const { return pageDY; }

    UpdateRectList graphicRects;

private:
    void DrawOutline(GdiDC& work, int32_t dx, int32_t dy);

    HWND view;
    GraphicsToolState& state;
    RECT start;
    int32_t pageDX = 0, pageDY = 0;
    // The last device move of the outline.
    int32_t deviceDX = 0, deviceDY = 0;
};

// Selects, in the graphics tool, the graphic the item reports; the graphic goes out when asked. False when the item
// reports no graphic.
bool SelectReportedGraphic(const HitList_Item& item, const XGraphic** graphic = nullptr);
// Whether the graphics tool is active on behalf of the selection tool.
bool IsGraphicsToolDelegated();

// The graphics tool's messages.
bool GraphicsToolProc(int message, ToolParam param);
