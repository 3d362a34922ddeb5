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
#undef SCV_UNBUILT_TOOL_PROC

namespace {
ToolProc expressionToolBody = nullptr;
ToolMenuStateProc expressionMenuState = nullptr;
ToolProc pageLayoutToolBody = nullptr;
ToolProc chordToolBody = nullptr;
ToolMenuStateProc chordMenuState = nullptr;
ToolEditCommandProc chordEditCommands = nullptr;
ToolProc lyricToolBody = nullptr;
ToolMenuStateProc lyricMenuState = nullptr;
ToolEditCommandProc lyricEditCommands = nullptr;
} // namespace

ToolProc RegisterPageLayoutToolProc(ToolProc proc) {
    const ToolProc before = pageLayoutToolBody;
    pageLayoutToolBody = proc;
    return before;
}

bool PageLayoutToolProc(int message, ToolParam param) {
    return pageLayoutToolBody && pageLayoutToolBody(message, param);
}

ToolProc RegisterChordToolProc(ToolProc proc) {
    const ToolProc before = chordToolBody;
    chordToolBody = proc;
    return before;
}

bool ChordToolProc(int message, ToolParam param) {
    return chordToolBody && chordToolBody(message, param);
}

void RegisterChordMenuState(ToolMenuStateProc proc) {
    chordMenuState = proc;
}

bool ChordMenuItemState(int commandId, bool& enabled, int& checked) {
    return chordMenuState && chordMenuState(commandId, enabled, checked);
}

void RegisterChordEditCommands(ToolEditCommandProc proc) {
    chordEditCommands = proc;
}

bool ChordEditCommandEnabled(int commandId) {
    return chordEditCommands && chordEditCommands(commandId);
}

ToolProc RegisterLyricToolProc(ToolProc proc) {
    const ToolProc before = lyricToolBody;
    lyricToolBody = proc;
    return before;
}

bool RegisteredLyricToolProc(int message, ToolParam param, bool& handled) {
    handled = lyricToolBody != nullptr;
    return handled && lyricToolBody(message, param);
}

void RegisterLyricMenuState(ToolMenuStateProc proc) {
    lyricMenuState = proc;
}

bool LyricMenuItemState(int commandId, bool& enabled, int& checked) {
    return lyricMenuState && lyricMenuState(commandId, enabled, checked);
}

void RegisterLyricEditCommands(ToolEditCommandProc proc) {
    lyricEditCommands = proc;
}

bool LyricEditCommandEnabled(int commandId) {
    return lyricEditCommands && lyricEditCommands(commandId);
}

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

bool SnapToGridAndGuides(uint16_t page, POINT& point) {
    return SnapToPageGridAndGuides(SnapItem::TrackedPoint, static_cast<int16_t>(page), point);
}

bool AreGuidesShown() {
    return GetGridsAndGuides().showGuides != 0;
}
