#include "Scv/Tools/ToolProcedures.h"

#include "Scv/PageView.h"

#define SCV_UNBUILT_TOOL_PROC(name)                                                                                    \
    bool name(int, ToolParam) {                                                                                        \
        return false;                                                                                                  \
    }
SCV_UNBUILT_TOOL_PROC(TapscribeToolProc)
SCV_UNBUILT_TOOL_PROC(TupletToolProc)
SCV_UNBUILT_TOOL_PROC(SmartShapeToolProc)
SCV_UNBUILT_TOOL_PROC(ExpressionToolProc)
SCV_UNBUILT_TOOL_PROC(ChordToolProc)
SCV_UNBUILT_TOOL_PROC(LyricToolProc)
SCV_UNBUILT_TOOL_PROC(TextToolProc)
SCV_UNBUILT_TOOL_PROC(ResizeToolProc)
SCV_UNBUILT_TOOL_PROC(PageLayoutToolProc)
SCV_UNBUILT_TOOL_PROC(OssiaToolProc)
SCV_UNBUILT_TOOL_PROC(GraphicsToolProc)
#undef SCV_UNBUILT_TOOL_PROC

int16_t GetPageAtPoint(POINT point) {
    const ScoreView* view = GetCurrentViewState();
    return view && view->viewMode == ViewMode::Page ? FindPageAtPoint(*view, view->ArrangedAt(point), nullptr) : 0;
}

bool SnapToGridAndGuides(uint16_t, POINT&) {
    return false;
}

bool AreGuidesShown() {
    return false;
}
