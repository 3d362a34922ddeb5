#pragma once
// Every tool of the program, once, for the whole run: the NullTool, the 28 main tools, the 29 Simple Entry
// sub-tools, the 19 smart-shape sub-tools and the 18 special sub-tools, each with its id (also its button's
// command id and its prompt's string id), its tool menu and its flags. The tools' own logic belongs to their
// subsystems; until they are built every message reaches the procedure registered for the id.

#include "Mensor/Util/CommandIds.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/ToolProcedures.h"

#include <array>
#include <cstddef>

struct SCVREGION;

namespace ToolFlags {
inline constexpr ScorvoTool::Flags None{};
inline constexpr ScorvoTool::Flags K{false, false, false, true, false};
inline constexpr ScorvoTool::Flags KU{false, false, false, true, true};
inline constexpr ScorvoTool::Flags RP{false, true, true, false, false};
} // namespace ToolFlags

// Messages to the NullTool are dropped.
class NullTool : public ScorvoTool {
public:
    bool HandleMessage(int, ToolParam) override { return false; }
};
// The base of the tools that edit a selection of measures or items: a press selects measures (and drags them to
// a drop point), Delete and Backspace delete or clear them, Shift with the navigation keys extends the selection
// (MeasureSelection.cpp); the Edit commands that delete measures and break or make multimeasure rests work on the
// selected measures (EditSelectCommands.cpp).
class EditSelectTool : public ScorvoTool {
public:
    bool OnMouseDown(TM_MOUSECLICK_DATA* record) override;
    bool OnKeyDown(TM_KEYDOWN_DATA* record) override;
    bool OnMenuCommand(TM_MENU_DATA* record) override;
    // Every measure of every staff of the view becomes the selection.
    bool OnSelectAll() override;
    bool IsToolCommandEnabled(int commandId) override;
    // Select All always; cut, copy and paste wait for the music clipboard.
    bool IsEditCommandEnabled(int commandId) override;

    // The selection's highlight shown while the tool is current and around every redraw of the view
    // (EditSelectTool.cpp); a delegation by the selection tool (mode 2) leaves it to that tool.
    bool Activate(int mode) override;
    bool Deactivate(int mode) override;
    bool OnShowSelection() override;
    bool OnHideSelection() override;
    bool OnBeginViewUpdate(int kind) override;
    bool OnEndViewUpdate() override;
    bool Message61() override;
    // True over a reported item, whose menu then shows; elsewhere the hand grabber takes the press.
    bool OnRightMouseDown(TM_MOUSECLICK_DATA* record) override;
    // The region tools' keys (accelerator table 50443) become commands of the main window.
    bool PreTranslateMessage(MSG* message) override;
    bool ShowSelectionOnActivate(int mode);
    bool HideSelectionOnDeactivate(int mode);
    bool DrawSelection();
    bool EraseSelection();
    // The Edit commands (with a window) and the built-in plug-ins' commands grayed or enabled in the window's menu
    // (the main window's for null).
    bool UpdateMenus(HWND window) override;
    // Whether a context menu of the selection shows, and where: from the keyboard at the mouse while measures are
    // selected; from the mouse inside the selection, or on a reported item (measures selected at the point first).
    bool PrepareContextMenu(POINT* point, bool fromKeyboard);
    // The context menu of a tool that works on one staff-measure: from the keyboard at the selection's first
    // staff-measure, from the mouse at the one measureAt finds under the point; the command chosen in the submenu
    // of the tools' context menus goes to apply with it. False when no menu showed.
    bool StaffMeasureContextMenu(TM_MOUSECLICK_DATA* record, int submenu,
                                 bool (*measureAt)(POINT point, int16_t& staff, int16_t& measure),
                                 bool (*apply)(int32_t command, int16_t staff, int16_t measure));
    // The selection tool's double-click: the selection widens a step (whole measures, then every staff).
    bool WidenSelectionAtPoint(POINT* point);
};
// Changes the time signatures of the selected measures or of the measure clicked (TimeSignatureTool.cpp): a
// double-click or Enter opens the time signature dialog, the context menu offers the dialog and the presets.
class TimeSignatureTool : public EditSelectTool {
public:
    bool Activate(int mode) override;
    bool Deactivate(int mode) override;
    bool OnBeginRedraw() override;
    bool OnPageDrawEnd(int value) override;
    bool OnEndRedraw() override;
    bool OnKeyDown(TM_KEYDOWN_DATA* record) override;
    bool OnMouseDown(TM_MOUSECLICK_DATA* record) override;
    bool OnContextMenu(TM_MOUSECLICK_DATA* record) override;
    bool SelectReportedItem(HitList_Item* item) override;
    bool OnItemContextMenu(void* data) override;
    bool OnItemContextCommand(void* data) override;

private:
    bool delegated = false;
};
// Works on whole staves (Staff/StaffTool.cpp): handles on the staves, their names and the groups' names and
// brackets; staves added, deleted and spaced, names and brackets moved, groups made and edited, staff styles
// applied and cleared; its menu and context menus.
class StaffTool : public EditSelectTool {
public:
    bool UpdateMenus(HWND window) override;
    bool Activate(int mode) override;
    bool Deactivate(int mode) override;
    bool OnKeyDown(TM_KEYDOWN_DATA* record) override;
    bool OnMenuCommand(TM_MENU_DATA* record) override;
    bool OnMouseDown(TM_MOUSECLICK_DATA* record) override;
    bool OnContextMenu(TM_MOUSECLICK_DATA* record) override;
    bool OnToolButtonClick(int16_t high, int32_t low) override;
    bool OnToolButtonDoubleClick(int16_t high, int32_t low) override;
    bool OnSelectAll() override;
    bool SelectReportedItem(HitList_Item* item) override;
    bool OnItemDragBegin(TM_DATA* record) override;
    bool OnItemDrag(TM_DATA* record) override;
    bool OnItemDragEnd(TM_DATA* record) override;
    bool OnItemNudge(TM_DATA* record) override;
    bool OnItemDelete(HitList_Item* item) override;
    bool OnItemBackspace(HitList_Item* item) override;
    bool OnItemContextMenu(void* data) override;
    bool OnItemContextCommand(void* data) override;
    bool OnBeginViewUpdate(int kind) override;
    bool OnEndViewUpdate() override;
    bool OnPageDrawEnd(int value) override;
    bool OnEndRedraw() override;
    bool OnRightMouseDown(TM_MOUSECLICK_DATA* record) override;
    bool IsToolCommandEnabled(int commandId) override;
    // The check mark of a command of the tool's menu: 1 or 0, -1 for a command without one.
    int MenuCheck(int commandId) const;
    // Empties the overlay of staff-style assignments drawn over the staves.
    virtual void ClearStyleOverlay();
};
// Changes key signatures over the selected measures or the measure clicked (KeySignatureTool.cpp): a double-click
// or Enter opens the key signature dialog, a metatool key applies its key, the context menu offers the dialog and
// the quick keys.
class KeySignatureTool : public EditSelectTool {
public:
    bool Activate(int mode) override;
    bool Deactivate(int mode) override;
    bool OnKeyDown(TM_KEYDOWN_DATA* record) override;
    bool OnMouseDown(TM_MOUSECLICK_DATA* record) override;
    bool OnContextMenu(TM_MOUSECLICK_DATA* record) override;
    bool SelectReportedItem(HitList_Item* item) override;
    bool OnItemContextMenu(void* data) override;
    bool OnItemContextCommand(void* data) override;
    bool OnBeginRedraw() override;
    bool OnEndRedraw() override;
};
// Shows the mirrors and frame offsets of the page as icons and edits them (MirrorTool.cpp): a double-click or Enter
// opens the editor of what the staff-measure's layer holds; in the mirror mode dragged measures become mirrors.
class MirrorTool : public EditSelectTool {
public:
    bool Activate(int mode) override;
    bool Deactivate(int mode) override;
    bool OnKeyDown(TM_KEYDOWN_DATA* record) override;
    bool OnMenuCommand(TM_MENU_DATA* record) override;
    bool OnMouseDown(TM_MOUSECLICK_DATA* record) override;
    bool OnShowSelection() override;
    bool OnEndViewUpdate() override;
    // The check mark of a command of the tool's menu: 1 or 0, -1 for a command without one.
    int MenuCheck(int commandId) const;
};
// Edits the performance data behind the selected measures (MidiTool.cpp): its menu chooses the data (key
// velocities, note durations, continuous data, tempo) and applies an operation to it as one undo step; in its copy
// mode dragged measures copy their data to where they are dropped.
class MIDITool : public EditSelectTool {
public:
    bool OnMenuCommand(TM_MENU_DATA* record) override;
    // Enter, or a double-click in the selection, opens the MIDI window over the staff; with it open a press selects
    // notes by their handles and Delete or Backspace clears the view's data of the selection.
    bool OnMouseDown(TM_MOUSECLICK_DATA* record) override;
    bool OnKeyDown(TM_KEYDOWN_DATA* record) override;
    // Leaving the tool or clicking its button closes the MIDI window.
    bool Activate(int mode) override;
    bool Deactivate(int mode) override;
    bool OnToolButtonClick(int16_t high, int32_t low) override;
    // Each drawing of the page gives the window the staff line it shows and its note handles.
    bool OnPageDrawEnd(int value) override;
    bool OnEndRedraw() override;
    bool OnBeginViewUpdate(int kind) override;
    bool OnEndViewUpdate() override;
    bool OnViewScrolled(bool value) override;
    // With the window open: every note handle, or one time span over the whole graph.
    bool OnSelectAll() override;
    bool OnLayerChanged(int16_t previousLayer) override;
    // With the window open an undo or redo keeps the tool and its window and clears the time spans.
    bool OnUndoCommand(void* data) override;
    bool OnRedoCommand(void* data) override;
    bool IsToolCommandEnabled(int commandId) override;
    // The check mark of a command of the tool's menu: 1 or 0, -1 for a command without one.
    int MenuCheck(int commandId) const;

private:
    bool UndoOrRedoInWindow(void* data, bool redo);
};
// Real-time transcription (KeyflowTool.cpp): a click on a staff-measure starts a take there, which the recording
// window runs until Esc or a click; the menu sets the beat source, the staves recorded and the ties over bar lines.
// Its messages go to its procedure, KeyflowToolProc.
class TapscribeTool : public ScorvoTool {
public:
    // Standby: no take starts, clicks do nothing and the menu's items but standby and the ties are greyed.
    static bool KeyflowStandby;
    bool IsToolCommandEnabled(int commandId) override;
    int MenuCheck(int commandId) const;
    // MIDI > Record: a take on the first staff of the selection (as it stood before the tool became current) from
    // the measure (the playback controls' start); false, after a message when no staff is selected, when no take
    // started.
    bool StartFromControls(int16_t measure, const SCVREGION& selection);
};
// Finds the item under the mouse and hands it to the tool that owns it (SelectionTool.cpp).
class SelectionTool : public EditSelectTool {
public:
    bool OnSuspend() override;
    bool OnResume() override;
    bool OnPlaybackStart() override;
    bool OnPlaybackStop() override;
    bool Activate(int mode) override;
    bool Deactivate(int mode) override;
    bool OnKeyDown(TM_KEYDOWN_DATA* record) override;
    bool OnLayerChanged(int16_t previousLayer) override;
    bool OnMouseDown(TM_MOUSECLICK_DATA* record) override;
    bool OnViewScrolled(bool flag) override;
    bool OnItemNudge(TM_DATA* record) override;
    bool OnItemContextCommand(void* data) override;
    bool OnItemDelete(HitList_Item* item) override;
    bool OnBeginViewUpdate(int value) override;
    bool OnEndViewUpdate() override;
    bool OnUndoCommandDone(void* data) override;
    bool OnRedoCommandDone(void* data) override;
    bool OnMouseMove(POINT* point) override;
    bool OnRightMouseDown(TM_MOUSECLICK_DATA* record) override;
    bool OnContextMenu(TM_MOUSECLICK_DATA* record) override;
};
// Creates, edits, drags and deletes the repeat elements of the score by their handles and over the selected
// measures (RepeatTool.cpp).
class RepeatTool : public EditSelectTool {
public:
    bool Activate(int mode) override;
    bool Deactivate(int mode) override;
    bool OnKeyDown(TM_KEYDOWN_DATA* record) override;
    bool OnMenuCommand(TM_MENU_DATA* record) override;
    bool OnMouseDown(TM_MOUSECLICK_DATA* record) override;
    bool OnContextMenu(TM_MOUSECLICK_DATA* record) override;
    bool OnViewScrolled(bool flag) override;
    bool SelectReportedItem(HitList_Item* item) override;
    bool OnItemDragBegin(TM_DATA* record) override;
    bool OnItemDrag(TM_DATA* record) override;
    bool OnItemDragEnd(TM_DATA* record) override;
    bool OnItemNudge(TM_DATA* record) override;
    bool OnItemDelete(HitList_Item* item) override;
    bool OnItemContextMenu(void* data) override;
    bool OnItemContextCommand(void* data) override;
    bool OnEndRedraw() override;
    bool OnPageDrawEnd(int value) override;
    bool OnMouseMove(POINT* point) override;
    bool OnRightMouseDown(TM_MOUSECLICK_DATA* record) override;

    bool delegated = false;
};
// Changes clefs over the selected measures, at a clicked point or by a clef metatool, and selects, drags, nudges
// and deletes the mid-measure clefs by their handles (ClefTool.cpp).
class ClefTool : public EditSelectTool {
public:
    bool Activate(int mode) override;
    bool Deactivate(int mode) override;
    bool OnKeyDown(TM_KEYDOWN_DATA* record) override;
    bool OnMenuCommand(TM_MENU_DATA* record) override;
    bool OnMouseDown(TM_MOUSECLICK_DATA* record) override;
    bool OnContextMenu(TM_MOUSECLICK_DATA* record) override;
    bool OnHideSelection() override;
    bool OnShowSelection() override;
    bool OnViewScrolled(bool flag) override;
    bool SelectReportedItem(HitList_Item* item) override;
    bool OnItemContextMenu(void* data) override;
    bool OnItemContextCommand(void* data) override;
    bool OnBeginViewUpdate(int kind) override;
    bool OnEndViewUpdate() override;
    bool OnBeginRedraw() override;
    bool OnEndRedraw() override;
    bool OnRightMouseDown(TM_MOUSECLICK_DATA* record) override;
};
// Simple Entry and its sub-tools: every message goes to the procedure Simple Entry registers.
class SimpleEntryTool : public ScorvoTool {
public:
    // The Edit command 10515 while the Simple Entry selection is not empty.
    bool IsEditCommandEnabled(int commandId) override;
};
// Works on whole measures: selects them, drags their barlines and extra space by handles, edits their attributes,
// barlines and measure numbers, and inserts and deletes measures (MeasureTool.cpp).
class MeasureTool : public EditSelectTool {
public:
    bool UpdateMenus(HWND window) override;
    bool Activate(int mode) override;
    bool Deactivate(int mode) override;
    bool OnKeyDown(TM_KEYDOWN_DATA* record) override;
    bool OnMenuCommand(TM_MENU_DATA* record) override;
    bool OnMouseDown(TM_MOUSECLICK_DATA* record) override;
    bool OnContextMenu(TM_MOUSECLICK_DATA* record) override;
    bool OnToolButtonClick(int16_t high, int32_t low) override;
    bool OnToolButtonDoubleClick(int16_t high, int32_t low) override;
    bool OnToolButtonContextMenu(POINT* point) override;
    bool OnPageDrawEnd(int value) override;
    bool OnEndViewUpdate() override;
    bool OnMouseMove(POINT* point) override;
    bool OnRightMouseDown(TM_MOUSECLICK_DATA* record) override;
    bool IsToolCommandEnabled(int commandId) override;
    // Undo and redo close the split-point and beat-chart windows; a step of another kind than theirs restarts the
    // tool.
    bool OnUndoCommand(void* data) override;
    bool OnRedoCommand(void* data) override;
    // A scroll of the view or a layout update closes the measure windows (they stand over one measure's place) and
    // builds the handles again.
    bool OnViewScrolled(bool flag) override;
    bool OnHideSelection() override;
    bool OnShowSelection() override;
    // The items the selection tool hands over: a staff-measure opens its attributes, a measure number is selected,
    // dragged, nudged, hidden and offered its menu.
    bool SelectReportedItem(HitList_Item* item) override;
    bool OnItemDragBegin(TM_DATA* record) override;
    bool OnItemDrag(TM_DATA* record) override;
    bool OnItemDragEnd(TM_DATA* record) override;
    bool OnItemNudge(TM_DATA* record) override;
    bool OnItemDelete(HitList_Item* item) override;
    bool OnItemContextMenu(void* data) override;
    bool OnItemContextCommand(void* data) override;
    // The check mark of a command of the tool's menu: 1 or 0, -1 for a command without one.
    int MenuCheck(int commandId) const;
    bool IsActive() const { return active; }

private:
    // A command of the measure menu carried out (84 and 0: nothing chosen) for the measure at the client point.
    void RunContextCommand(int command, int16_t measure, POINT point);
    bool UndoOrRedo(void* data, bool redo);
    bool active = false;
};
// The tool-table entries of which the edit commands offer only Select All.
class SelectAllOnlyTool : public ScorvoTool {
public:
    bool IsEditCommandEnabled(int commandId) override { return commandId == kCmdEditSelectAll; }
};
// The tool-table entry of the note mover.
class NoteMoverTool : public SelectAllOnlyTool {};
// The smart-shape tool and its sub-tools.
class SmartShapesTool : public SelectAllOnlyTool {};
// The special tools and their sub-tools (SpecialTools.cpp has the rest).
class SpecialToolsTool : public SelectAllOnlyTool {};
// The page layout tool: its messages go to the procedure its subsystem registers.
class PageLayoutTool : public SelectAllOnlyTool {};
// The expression tool: its messages go to the procedure its subsystem registers.
class ExpressionTool : public SelectAllOnlyTool {};
// The text tool: its messages go to the procedure its subsystem registers; cut and copy while an edited block has a
// selection, paste while the clipboard holds text for it, Select All always.
class TextTool : public ScorvoTool {
public:
    bool IsEditCommandEnabled(int commandId) override;
};
// The chord tool: its messages go to the procedure its subsystem registers; the edit commands as it answers them.
class ChordTool : public ScorvoTool {
public:
    bool IsEditCommandEnabled(int commandId) override { return ChordEditCommandEnabled(commandId); }
};
// The lyric tool: its messages go to the procedure of the framework (LyricToolProc), which hands them on to its
// subsystem's; the edit commands as its subsystem answers them.
class LyricTool : public ScorvoTool {
public:
    bool IsEditCommandEnabled(int commandId) override { return LyricEditCommandEnabled(commandId); }
};
// Scrolls the score view by dragging the page (its procedure does the rest).
class HandGrabberTool : public ScorvoTool {
public:
    bool OnMouseMove(POINT* point) override;
};

// X(class, base, tool id, tool menu id, flags), in table order after the NullTool.
#define SCV_TOOL_TABLE(X)                                                                                              \
    X(ArticulationTool, ScorvoTool, 33010, 0, None)                                                                    \
    X(ChordTool, , 33013, 23000, None)                                                                                 \
    X(ClefTool, , 33004, 0, K)                                                                                         \
    X(ExpressionTool, , 33011, 26000, None)                                                                            \
    X(GraphicsTool, ScorvoTool, 33076, 29500, None)                                                                    \
    X(HandGrabberTool, , 33060, 0, KU)                                                                                 \
    X(TapscribeTool, , 33007, 22000, None)                                                                             \
    X(KeySignatureTool, , 33002, 0, K)                                                                                 \
    X(LyricTool, , 33014, 18000, K)                                                                                    \
    X(MeasureTool, , 33005, 29800, K)                                                                                  \
    X(MIDITool, , 33072, 21000, KU)                                                                                    \
    X(MirrorTool, , 33074, 16500, K)                                                                                   \
    X(NoteMoverTool, , 33071, 25000, None)                                                                             \
    X(OssiaTool, ScorvoTool, 33073, 0, None)                                                                           \
    X(PageLayoutTool, , 33018, 19000, RP)                                                                              \
    X(RepeatTool, , 33012, 29750, K)                                                                                   \
    X(ResizeTool, ScorvoTool, 33017, 0, None)                                                                          \
    X(SelectionTool, , 33000, 0, K)                                                                                    \
    X(SimpleEntryTool, , 33006, 27000, None)                                                                           \
    X(SmartShapesTool, , 33009, 0, None)                                                                               \
    X(SpecialToolsTool, , 33070, 0, None)                                                                              \
    X(SpeedyEntryTool, ScorvoTool, 33019, 17000, None)                                                                 \
    X(StaffTool, , 33001, 28000, K)                                                                                    \
    X(TempoTool, ScorvoTool, 33075, 0, None)                                                                           \
    X(TextTool, , 33015, 29600, None)                                                                                  \
    X(TimeSignatureTool, , 33003, 0, K)                                                                                \
    X(TupletTool, ScorvoTool, 33008, 0, None)                                                                          \
    X(ZoomTool, ScorvoTool, 33061, 0, None)                                                                            \
    X(SimpleDotTool, SimpleEntryTool, 33111, 27000, None)                                                              \
    X(SimpleDoubleWholeNoteTool, SimpleEntryTool, 33102, 27000, None)                                                  \
    X(SimpleEighthNoteTool, SimpleEntryTool, 33106, 27000, None)                                                       \
    X(SimpleEraserTool, SimpleEntryTool, 33100, 27000, None)                                                           \
    X(SimpleRepitchTool, SimpleEntryTool, 33101, 27000, None)                                                          \
    X(SimpleGraceNoteTool, SimpleEntryTool, 33119, 27000, None)                                                        \
    X(SimpleHalfNoteTool, SimpleEntryTool, 33104, 27000, None)                                                         \
    X(SimpleFlatTool, SimpleEntryTool, 33113, 27000, None)                                                             \
    X(SimpleSharpTool, SimpleEntryTool, 33112, 27000, None)                                                            \
    X(Simple128thNoteTool, SimpleEntryTool, 33110, 27000, None)                                                        \
    X(SimpleQuarterNoteTool, SimpleEntryTool, 33105, 27000, None)                                                      \
    X(SimpleNaturalTool, SimpleEntryTool, 33114, 27000, None)                                                          \
    X(SimpleSixteenthNoteTool, SimpleEntryTool, 33107, 27000, None)                                                    \
    X(Simple64thNoteTool, SimpleEntryTool, 33109, 27000, None)                                                         \
    X(Simple32ndNoteTool, SimpleEntryTool, 33108, 27000, None)                                                         \
    X(SimpleTieTool, SimpleEntryTool, 33117, 27000, None)                                                              \
    X(SimpleTupletTool, SimpleEntryTool, 33118, 27000, None)                                                           \
    X(SimpleWholeNoteTool, SimpleEntryTool, 33103, 27000, None)                                                        \
    X(SimpleHalfStepDownTool, SimpleEntryTool, 33116, 27000, None)                                                     \
    X(SimpleHalfStepUpTool, SimpleEntryTool, 33115, 27000, None)                                                       \
    X(SimpleDoubleWholeRestTool, SimpleEntryTool, 33120, 27000, None)                                                  \
    X(SimpleWholeRestTool, SimpleEntryTool, 33121, 27000, None)                                                        \
    X(SimpleHalfRestTool, SimpleEntryTool, 33122, 27000, None)                                                         \
    X(SimpleQuarterRestTool, SimpleEntryTool, 33123, 27000, None)                                                      \
    X(SimpleEighthRestTool, SimpleEntryTool, 33124, 27000, None)                                                       \
    X(SimpleSixteenthRestTool, SimpleEntryTool, 33125, 27000, None)                                                    \
    X(Simple32ndRestTool, SimpleEntryTool, 33126, 27000, None)                                                         \
    X(Simple64thRestTool, SimpleEntryTool, 33127, 27000, None)                                                         \
    X(Simple128thRestTool, SimpleEntryTool, 33128, 27000, None)                                                        \
    X(Smart15maBracketTool, SmartShapesTool, 33212, 24000, None)                                                       \
    X(Smart8vaBracketTool, SmartShapesTool, 33205, 24000, None)                                                        \
    X(SmartCrescendoTool, SmartShapesTool, 33202, 24000, None)                                                         \
    X(SmartDashedBracketTool, SmartShapesTool, 33214, 24000, None)                                                     \
    X(SmartDashedDoubleBracketTool, SmartShapesTool, 33213, 24000, None)                                               \
    X(SmartDashedLineTool, SmartShapesTool, 33210, 24000, None)                                                        \
    X(SmartDashedSlurTool, SmartShapesTool, 33211, 24000, None)                                                        \
    X(SmartDecrescendoTool, SmartShapesTool, 33201, 24000, None)                                                       \
    X(SmartTrillNoTextTool, SmartShapesTool, 33204, 24000, None)                                                       \
    X(SmartSolidBracketTool, SmartShapesTool, 33208, 24000, None)                                                      \
    X(SmartSolidDoubleBracketTool, SmartShapesTool, 33207, 24000, None)                                                \
    X(SmartSolidLineTool, SmartShapesTool, 33209, 24000, None)                                                         \
    X(SmartSolidSlurTool, SmartShapesTool, 33200, 24000, None)                                                         \
    X(SmartTrillTextTool, SmartShapesTool, 33203, 24000, None)                                                         \
    X(SmartGlissandoTool, SmartShapesTool, 33206, 24000, None)                                                         \
    X(SmartCustomLineTool, SmartShapesTool, 33218, 24000, None)                                                        \
    X(SmartTabBendAngleTool, SmartShapesTool, 33216, 24000, None)                                                      \
    X(SmartTabSlideTool, SmartShapesTool, 33217, 24000, None)                                                          \
    X(SmartTabBendCurveTool, SmartShapesTool, 33215, 24000, None)                                                      \
    X(SpecialAccidentalPositionTool, SpecialToolsTool, 33303, 29000, None)                                             \
    X(SpecialBeamAdjustTool, SpecialToolsTool, 33310, 29000, None)                                                     \
    X(SpecialBeamExtendTool, SpecialToolsTool, 33312, 29000, None)                                                     \
    X(SpecialCustomStemTool, SpecialToolsTool, 33309, 29000, None)                                                     \
    X(SpecialDotAdjustTool, SpecialToolsTool, 33315, 29000, None)                                                      \
    X(SpecialDoubleStemTool, SpecialToolsTool, 33307, 29000, None)                                                     \
    X(SpecialEntryPositionTool, SpecialToolsTool, 33300, 29000, None)                                                  \
    X(SpecialFlipStubTool, SpecialToolsTool, 33305, 29000, None)                                                       \
    X(SpecialFreezeStemTool, SpecialToolsTool, 33306, 29000, None)                                                     \
    X(SpecialNoteHeadPositionTool, SpecialToolsTool, 33301, 29000, None)                                               \
    X(SpecialNoteHeadShapeTool, SpecialToolsTool, 33302, 29000, None)                                                  \
    X(SpecialReverseStemTool, SpecialToolsTool, 33308, 29000, None)                                                    \
    X(SpecialSecondaryBeamAdjustTool, SpecialToolsTool, 33313, 29000, None)                                            \
    X(SpecialSecondaryBeamBreakTool, SpecialToolsTool, 33311, 29000, None)                                             \
    X(SpecialStemAdjustTool, SpecialToolsTool, 33304, 29000, None)                                                     \
    X(SpecialTieAdjustTool, SpecialToolsTool, 33314, 29000, None)                                                      \
    X(SpecialBeamWidthTool, SpecialToolsTool, 33316, 29000, None)                                                      \
    X(SpecialBeamStemAdjustTool, SpecialToolsTool, 33317, 29000, None)

// The classes whose base is named in the table; the palette tools are declared above.
#define SCV_TOOL_CLASS(name, base, id, menuId, flags) SCV_TOOL_CLASS_##base(name, base)
#define SCV_TOOL_CLASS_(name, base)
#define SCV_TOOL_CLASS_ScorvoTool(name, base)                                                                          \
    class name : public base {};
#define SCV_TOOL_CLASS_EditSelectTool SCV_TOOL_CLASS_ScorvoTool
#define SCV_TOOL_CLASS_SimpleEntryTool SCV_TOOL_CLASS_ScorvoTool
#define SCV_TOOL_CLASS_SmartShapesTool SCV_TOOL_CLASS_ScorvoTool
#define SCV_TOOL_CLASS_SpecialToolsTool SCV_TOOL_CLASS_ScorvoTool
SCV_TOOL_TABLE(SCV_TOOL_CLASS)
#undef SCV_TOOL_CLASS

class ToolTable {
public:
    static constexpr size_t kToolCount = 95;

    ToolTable();
    ToolTable(const ToolTable&) = delete;
    ToolTable& operator=(const ToolTable&) = delete;

    // The member with the id; the NullTool for 0 and for an id no member has.
    ScorvoTool& GetTool(int toolId);
    // The members in table order, the NullTool first.
    const std::array<ScorvoTool*, kToolCount>& Tools() const { return tools_; }

#define SCV_TOOL_MEMBER(name, base, id, menuId, flags) name m_##name;
    NullTool m_NullTool;
    SCV_TOOL_TABLE(SCV_TOOL_MEMBER)
#undef SCV_TOOL_MEMBER

private:
    std::array<ScorvoTool*, kToolCount> tools_{};
};

// The one tool table of the program.
ToolTable& GetToolTable();
