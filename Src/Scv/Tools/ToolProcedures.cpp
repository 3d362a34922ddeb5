/*
 * Holds the callbacks that subsystems register for their tools and forwards the framework's
 * questions to them. Registration stores a function pointer, in a map keyed by tool id or in a
 * single variable where there is just one taker, and the matching query looks it up and calls it.
 * A query that finds no callback does nothing or answers false or null, so the framework runs with
 * any subsystem absent. The last three functions keep no state here and ask the page view and the
 * grid and guide settings directly.
 */
#include "Scv/Tools/ToolProcedures.h"

#include "Platform/Mfc/AfxWin.h"
#include "Scv/Text/TextMenus.h"
#include "Scv/Tools/AttachedItems.h"
#include "Scv/Tools/GridsAndGuides.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Views/PageView.h"

#include <map>

namespace {
// These pointers start as constants, before any constructor runs. A registration object in another
// source file can therefore set them during start-up without a later initialisation wiping the
// value.
ToolEditCommandProc chordEditCommands = nullptr;
ToolEditCommandProc lyricEditCommands = nullptr;
// The procedures the subsystems registered, by tool.
std::map<int, ToolProc>& Procedures() {
    // The map is built on the first call and not at a fixed point of start-up. Registration
    // objects in other source files run in no set order between files, and a map at namespace
    // scope might not exist yet when the first of them registers.
    static std::map<int, ToolProc> procedures;
    return procedures;
}
// The menu states the subsystems registered, by tool.
std::map<int, ToolMenuStateProc>& MenuStates() {
    static std::map<int, ToolMenuStateProc> states;
    return states;
}
// The menus the subsystems update themselves, and the sub-tool choices they take, by tool.
std::map<int, ToolMenuUpdater>& MenuUpdaters() {
    static std::map<int, ToolMenuUpdater> updaters;
    return updaters;
}
std::map<int, SubToolChoiceProc>& SubToolChoices() {
    static std::map<int, SubToolChoiceProc> choices;
    return choices;
}
} // namespace

// Gives each id of the inclusive range the same procedure, replacing what was there. For 33300 to
// 33317 it writes 18 entries but answers only the procedure that 33300 had, so a caller that wants
// to restore a range of mixed procedures must read them one by one first. A range whose first id
// lies above its last registers nothing and answers null.
ToolProc RegisterToolProcedure(int firstTool, int lastTool, ToolProc proc) {
    ToolProc before = nullptr;
    for (int tool = firstTool; tool <= lastTool; ++tool) {
        // Indexing creates a null entry for an id not seen before, so a first registration answers
        // null.
        ToolProc& registered = Procedures()[tool];
        if (tool == firstTool)
            before = registered;
        registered = proc;
    }
    return before;
}

// Uses find and not indexing, so that asking about a tool leaves no entry behind.
ToolProc RegisteredToolProcedure(int toolId) {
    const auto found = Procedures().find(toolId);
    return found != Procedures().end() ? found->second : nullptr;
}

ToolMenuStateProc RegisterToolMenuState(int toolId, ToolMenuStateProc proc) {
    ToolMenuStateProc& registered = MenuStates()[toolId];
    const ToolMenuStateProc before = registered;
    registered = proc;
    return before;
}

// An entry can exist and still be null, when null was registered to withdraw a callback, so both
// the entry and its pointer are tested.
bool HasToolMenuState(int toolId) {
    const auto found = MenuStates().find(toolId);
    return found != MenuStates().end() && found->second;
}

// The tests run from left to right and stop at the first that fails. With no callback registered,
// `enabled` and `checked` keep the values the caller gave them, so they mean something only after
// true.
bool ToolMenuItemState(int toolId, int commandId, bool& enabled, int& checked) {
    const auto found = MenuStates().find(toolId);
    return found != MenuStates().end() && found->second && found->second(commandId, enabled, checked);
}

void RegisterToolMenuUpdater(int toolId, ToolMenuUpdater updater) {
    MenuUpdaters()[toolId] = updater;
}

bool UpdateRegisteredToolMenuItem(CCmdUI& ui, bool& updated) {
    // The map is walked in ascending tool id, and the first menu that claims the command decides.
    // If two updaters claimed the same command, the one with the lower id would win. When none
    // claims it, `updated` is left as it was.
    for (const auto& [tool, updater] : MenuUpdaters())
        if (updater.isItem && updater.update && updater.isItem(static_cast<int32_t>(ui.m_nID))) {
            updated = updater.update(ui);
            return true;
        }
    return false;
}

void RegisterSubToolChoice(int toolId, SubToolChoiceProc proc) {
    SubToolChoices()[toolId] = proc;
}

void ChooseRegisteredSubTool(int toolId, int subTool) {
    const auto found = SubToolChoices().find(toolId);
    if (found != SubToolChoices().end() && found->second)
        found->second(subTool);
}

namespace {
// Like the edit command pointers, this starts as a constant with both members null. Each member is
// tested on its own before its call, so a subsystem may register just one of them.
SimpleEntryPaletteState simpleEntryPalette;
} // namespace

void RegisterSimpleEntryPaletteState(SimpleEntryPaletteState state) {
    simpleEntryPalette = state;
}

void ChooseSimpleEntrySubTool(int toolId, bool switched) {
    if (simpleEntryPalette.choose)
        simpleEntryPalette.choose(toolId, switched);
}

bool IsSimpleEntrySubToolChosen(int toolId) {
    return simpleEntryPalette.isChosen && simpleEntryPalette.isChosen(toolId);
}

void RegisterChordEditCommands(ToolEditCommandProc proc) {
    chordEditCommands = proc;
}

bool ChordEditCommandEnabled(int commandId) {
    return chordEditCommands && chordEditCommands(commandId);
}

void RegisterLyricEditCommands(ToolEditCommandProc proc) {
    lyricEditCommands = proc;
}

bool LyricEditCommandEnabled(int commandId) {
    return lyricEditCommands && lyricEditCommands(commandId);
}

// The view is tested before its mode is read, so having no current view answers 0, as does any
// view mode other than Page. The point is converted by the view first, because the page search
// works on arranged coordinates and not on client ones.
int16_t GetPageAtPoint(POINT point) {
    const ScoreView* view = GetCurrentViewState();
    return view && view->viewMode == ViewMode::Page ? FindPageAtPoint(*view, view->ArrangedAt(point), nullptr) : 0;
}

// The point is changed in place. Page numbers up to 32767 pass through the signed cast unchanged.
bool SnapPointToGrid(POINT& point, uint16_t page) {
    return SnapToPageGridAndGuides(SnapItem::TrackedPoint, static_cast<int16_t>(page), point);
}

bool AreGuidesShown() {
    return GetGridsAndGuides().showGuides != 0;
}
