#include "Scv/Tools/ToolProcedures.h"

#include "Scv/Text/TextMenus.h"
#include "Scv/Tools/AttachedItems.h"
#include "Scv/Tools/GridsAndGuides.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Views/PageView.h"

#define SCV_UNBUILT_TOOL_PROC(name)                                                                                    \
    bool name(int, ToolParam) {                                                                                        \
        return false;                                                                                                  \
    }
SCV_UNBUILT_TOOL_PROC(TapscribeToolProc)
SCV_UNBUILT_TOOL_PROC(ChordToolProc)
SCV_UNBUILT_TOOL_PROC(PageLayoutToolProc)
#undef SCV_UNBUILT_TOOL_PROC

namespace {
ToolProc expressionToolBody = nullptr;
ToolMenuStateProc expressionMenuState = nullptr;
} // namespace

void RegisterExpressionMenuState(ToolMenuStateProc proc) {
    expressionMenuState = proc;
}

bool ExpressionMenuItemState(int commandId, bool& enabled, int& checked) {
    return expressionMenuState && expressionMenuState(commandId, enabled, checked);
}

ToolProc RegisterExpressionToolProc(ToolProc proc) {
    const ToolProc before = expressionToolBody;
    expressionToolBody = proc;
    return before;
}

bool ExpressionToolProc(int message, ToolParam param) {
    return expressionToolBody && expressionToolBody(message, param);
}

int16_t GetPageAtPoint(POINT point) {
    const ScoreView* view = GetCurrentViewState();
    return view && view->viewMode == ViewMode::Page ? FindPageAtPoint(*view, view->ArrangedAt(point), nullptr) : 0;
}

bool SnapToGridAndGuides(uint16_t, POINT&) {
    return false;
}

bool AreGuidesShown() {
    return GetGridsAndGuides().showGuides != 0;
}
