#pragma once
// The tool procedures that the tool manager registers, each owned by its tool's subsystem, and the other calls the
// framework makes into subsystems that are not built yet. Until a subsystem is built, its procedure handles
// nothing (false), so its tool drops every message, and its calls do the least their callers need.

#include "Mensor/Util/CommandIds.h"
#include "Platform/Mfc/WinUser.h"
#include "Scv/Tools/ToolMessages.h"

#include <cstdint>

// Simple Entry's caret, preview and clicks (SimpleEntryTool.cpp).
bool SimpleEntryToolProc(int message, ToolParam param);
bool TapscribeToolProc(int message, ToolParam param);
// The tuplet tool's clicks, keys and menu (TupletTool.cpp).
bool TupletToolProc(int message, ToolParam param);
bool SmartShapeToolProc(int message, ToolParam param);
// The expression tool's messages, handled by the procedure its subsystem (Scv/Expressions, above the tool framework)
// registers at start-up; false while none is registered. Registering answers the procedure before.
bool ExpressionToolProc(int message, ToolParam param);
ToolProc RegisterExpressionToolProc(ToolProc proc);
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
// The pair of commands that chooses whether new graphics attach to measures or to pages.
constexpr bool IsGraphicsAttachCommand(unsigned id) {
    return id == kCmdGraphicsAttachNewGraphicsToMeasures || id == kCmdGraphicsAttachNewGraphicsToPages;
}
// The chord tool's and the lyric tool's messages and edit commands, handled by what their subsystem
// (Scv/ChordsLyrics) registers at start-up. Without a registered procedure the chord tool handles nothing and the
// lyric tool only moves and deletes the syllables handed to it and shows its baseline window (AttachedItems.cpp).
bool ChordToolProc(int message, ToolParam param);
ToolProc RegisterChordToolProc(ToolProc proc);
bool LyricToolProc(int message, ToolParam param);
ToolProc RegisterLyricToolProc(ToolProc proc);
// The registered lyric procedure's answer; handled false when none is registered.
bool RegisteredLyricToolProc(int message, ToolParam param, bool& handled);
// Whether the tool enables an edit command (cut, copy, paste, select all); false while none is registered.
using ToolEditCommandProc = bool (*)(int commandId);
void RegisterChordEditCommands(ToolEditCommandProc proc);
bool ChordEditCommandEnabled(int commandId);
void RegisterLyricEditCommands(ToolEditCommandProc proc);
bool LyricEditCommandEnabled(int commandId);
bool TextToolProc(int message, ToolParam param);
// The resize tool's clicks and menu (ResizeTool.cpp).
bool ResizeToolProc(int message, ToolParam param);
// The page layout tool's messages, handled by the procedure its library (Scv/PageLayout) registers at start-up;
// false while none is registered. Registering answers the procedure before.
bool PageLayoutToolProc(int message, ToolParam param);
ToolProc RegisterPageLayoutToolProc(ToolProc proc);
bool HandGrabberToolProc(int message, ToolParam param);
bool ZoomToolProc(int message, ToolParam param);
// The ossia tool moves and deletes the ossia frames handed to it (AttachedItems.cpp).
bool OssiaToolProc(int message, ToolParam param);
// The graphics tool's messages (GraphicsToolProc.cpp).
bool GraphicsToolProc(int message, ToolParam param);
// The special tools' clicks, drags and nudges of note-detail handles (SpecialTools.cpp).
bool SpecialToolsToolProc(int message, ToolParam param);
// The articulation tool moves the articulations handed to it (AttachedItems.cpp).
bool ArticulationToolProc(int message, ToolParam param);

// Simple Entry's palette state told of a sub-tool chosen on its palette (whether the tool had to be switched), and
// whether it reports the sub-tool as chosen.
void ChooseSimpleEntrySubTool(int toolId, bool switched);
bool IsSimpleEntrySubToolChosen(int toolId);

// The page under a client point of the score view (0 when none), and the grid and guides of a page moving a point.
int16_t GetPageAtPoint(POINT point);
bool SnapToGridAndGuides(uint16_t page, POINT& point);

// Whether horizontal or vertical guides are shown (none until the guides are built).
bool AreGuidesShown();
