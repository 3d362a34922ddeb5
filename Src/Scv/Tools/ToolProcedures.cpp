#include "Scv/Tools/ToolProcedures.h"

#include "Scv/Text/TextMenus.h"
#include "Scv/Tools/AttachedItems.h"
#include "Scv/Tools/GridsAndGuides.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Views/PageView.h"

#include <map>

#define SCV_UNBUILT_TOOL_PROC(name)                                                                                    \
    bool name(int, ToolParam) {                                                                                        \
        return false;                                                                                                  \
    }
SCV_UNBUILT_TOOL_PROC(TapscribeToolProc)
#undef SCV_UNBUILT_TOOL_PROC

namespace {
ToolProc expressionToolBody = nullptr;
ToolProc pageLayoutToolBody = nullptr;
ToolProc chordToolBody = nullptr;
ToolEditCommandProc chordEditCommands = nullptr;
ToolProc lyricToolBody = nullptr;
ToolEditCommandProc lyricEditCommands = nullptr;
// The menu states the subsystems registered, by tool.
std::map<int, ToolMenuStateProc>& MenuStates() {
    static std::map<int, ToolMenuStateProc> states;
    return states;
}
} // namespace

ToolMenuStateProc RegisterToolMenuState(int toolId, ToolMenuStateProc proc) {
    ToolMenuStateProc& registered = MenuStates()[toolId];
    const ToolMenuStateProc before = registered;
    registered = proc;
    return before;
}

bool HasToolMenuState(int toolId) {
    const auto found = MenuStates().find(toolId);
    return found != MenuStates().end() && found->second;
}

bool ToolMenuItemState(int toolId, int commandId, bool& enabled, int& checked) {
    const auto found = MenuStates().find(toolId);
    return found != MenuStates().end() && found->second && found->second(commandId, enabled, checked);
}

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

void RegisterLyricEditCommands(ToolEditCommandProc proc) {
    lyricEditCommands = proc;
}

bool LyricEditCommandEnabled(int commandId) {
    return lyricEditCommands && lyricEditCommands(commandId);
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
