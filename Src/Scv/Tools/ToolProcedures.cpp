#include "Scv/Tools/ToolProcedures.h"

#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Scv/PageView.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolManager.h"

#define SCV_UNBUILT_TOOL_PROC(name)                                                                                    \
    bool name(int, ToolParam) {                                                                                        \
        return false;                                                                                                  \
    }
SCV_UNBUILT_TOOL_PROC(SimpleEntryToolProc)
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

void ChooseSimpleEntrySubTool(int, bool) {}

bool IsSimpleEntrySubToolChosen(int toolId) {
    ToolHost* host = GetToolHost();
    return host && host->ToolManager().CurrentSimpleToolID() == toolId;
}

int16_t GetPageAtPoint(POINT point) {
    const ScoreView* view = GetCurrentViewState();
    return view && view->viewMode == ViewMode::Page ? FindPageAtPoint(*view, view->ArrangedAt(point), nullptr) : 0;
}

bool SnapToGridAndGuides(uint16_t, POINT&) {
    return false;
}

void DrawAllStaffMeasureFrames(HDC dc) {
    // The staff band and 12 MVPU above and below it, in 1/64 MVPU.
    constexpr int32_t kMargin = 12 * kHiResPerMVPU;
    for (const IMTREPORT& r : GetCurrentReportTable().reports) {
        const EHRECT f = r.frameRect;
        if (IsEmptyRect(f))
            continue;
        const RECT d = ReportRectToWindow(EHRECT{f.left, f.top + kMargin, f.right, f.bottom - kMargin});
        // Each edge inverted, so that a second drawing takes the outline away.
        WindowCore::InvertArea(dc, RECT{d.left, d.top, d.right, d.top + 1});
        WindowCore::InvertArea(dc, RECT{d.left, d.bottom - 1, d.right, d.bottom});
        WindowCore::InvertArea(dc, RECT{d.left, d.top + 1, d.left + 1, d.bottom - 1});
        WindowCore::InvertArea(dc, RECT{d.right - 1, d.top + 1, d.right, d.bottom - 1});
    }
}

bool AreGuidesShown() {
    return false;
}
