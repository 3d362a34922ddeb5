#pragma once
// What the tools of the subsystems above the framework register with it at start-up (their procedures and their
// menus' states), and the calls the framework makes into subsystems that are not built yet. A tool whose subsystem
// registered no procedure handles nothing (false), so it drops every message.

#include "Mensor/Util/CommandIds.h"
#include "Platform/Mfc/WinUser.h"
#include "Scv/Tools/ToolMessages.h"

#include <cstdint>

class CCmdUI;

// The procedure of the tools first..last (palette button ids), registered by their subsystem; the tool manager sends
// it the messages of those tools. Registering answers the procedure before; nullptr while none is registered.
ToolProc RegisterToolProcedure(int firstTool, int lastTool, ToolProc proc);
ToolProc RegisteredToolProcedure(int toolId);
// Registers a procedure where it is defined: `const ToolProcedureRegistration procedure(kCmd..., kCmd..., &Proc);`.
struct ToolProcedureRegistration {
    ToolProcedureRegistration(int firstTool, int lastTool, ToolProc proc) {
        RegisterToolProcedure(firstTool, lastTool, proc);
    }
};
// Real-time transcription's tool (Scv/RealTimeEntry registers it).
bool KeyflowToolProc(int message, ToolParam param);
// The state of a command of a tool's menu (enabled, and 1 or 0 checked, -1 without a check mark), answered by what the
// tool's subsystem registers at start-up for the tool (its palette button's id); false for another command or while
// the subsystem registered none. Registering answers the state before.
using ToolMenuStateProc = bool (*)(int commandId, bool& enabled, int& checked);
ToolMenuStateProc RegisterToolMenuState(int toolId, ToolMenuStateProc proc);
bool HasToolMenuState(int toolId);
bool ToolMenuItemState(int toolId, int commandId, bool& enabled, int& checked);
// Registers a tool's menu state where it is defined: `const ToolMenuStateRegistration states(kCmd..., &State);`.
struct ToolMenuStateRegistration {
    ToolMenuStateRegistration(int toolId, ToolMenuStateProc proc) { RegisterToolMenuState(toolId, proc); }
};
// A tool menu whose subsystem brings its items up to date itself as the menu opens (the Simple menu, which every Simple
// Entry tool shares, shows the keys of its commands too): whether a command is an item of it, and the item updated
// (false when it gives the item no state). Registered for the tool that owns the menu (its palette button's id).
struct ToolMenuUpdater {
    bool (*isItem)(int32_t command) = nullptr;
    bool (*update)(CCmdUI& ui) = nullptr;
};
void RegisterToolMenuUpdater(int toolId, ToolMenuUpdater updater);
// Whether a registered menu holds the command: `updated` is then what its update answered.
bool UpdateRegisteredToolMenuItem(CCmdUI& ui, bool& updated);
struct ToolMenuUpdaterRegistration {
    ToolMenuUpdaterRegistration(int toolId, ToolMenuUpdater updater) { RegisterToolMenuUpdater(toolId, updater); }
};
// A tool of sub-tools told which of them was chosen on its palette (the sub-tool's button id), as its subsystem
// registered for the tool; nothing while it registered none.
using SubToolChoiceProc = void (*)(int subTool);
void RegisterSubToolChoice(int toolId, SubToolChoiceProc proc);
void ChooseRegisteredSubTool(int toolId, int subTool);
struct SubToolChoiceRegistration {
    SubToolChoiceRegistration(int toolId, SubToolChoiceProc proc) { RegisterSubToolChoice(toolId, proc); }
};
// The pair of commands that chooses whether new graphics attach to measures or to pages.
constexpr bool IsGraphicsAttachCommand(unsigned id) {
    return id == kCmdGraphicsAttachNewGraphicsToMeasures || id == kCmdGraphicsAttachNewGraphicsToPages;
}
// The lyric tool's messages: what its subsystem (Scv/ChordsLyrics) registers for it, and without that it only moves
// and deletes the syllables handed to it and shows its baseline window (AttachedItems.cpp).
bool LyricToolProc(int message, ToolParam param);
// Whether the tool enables an edit command (cut, copy, paste, select all); false while none is registered.
using ToolEditCommandProc = bool (*)(int commandId);
void RegisterChordEditCommands(ToolEditCommandProc proc);
bool ChordEditCommandEnabled(int commandId);
void RegisterLyricEditCommands(ToolEditCommandProc proc);
bool LyricEditCommandEnabled(int commandId);

// Simple Entry's palette state told of a sub-tool chosen on its palette (whether the tool had to be switched), and
// whether it reports the sub-tool as chosen: as Simple Entry registers them at start-up; nothing, and false, while it
// registered none.
struct SimpleEntryPaletteState {
    void (*choose)(int toolId, bool switched) = nullptr;
    bool (*isChosen)(int toolId) = nullptr;
};
void RegisterSimpleEntryPaletteState(SimpleEntryPaletteState state);
void ChooseSimpleEntrySubTool(int toolId, bool switched);
bool IsSimpleEntrySubToolChosen(int toolId);
struct SimpleEntryPaletteStateRegistration {
    explicit SimpleEntryPaletteStateRegistration(SimpleEntryPaletteState state) {
        RegisterSimpleEntryPaletteState(state);
    }
};

// The page under a client point of the score view (0 when none), and the grid and guides of a page moving a point
// when they are on (true when it moved).
int16_t GetPageAtPoint(POINT point);
bool SnapPointToGrid(POINT& point, uint16_t page);

// Whether horizontal or vertical guides are shown (none until the guides are built).
bool AreGuidesShown();
