#pragma once
// The MIDI tool, which this folder installs in the tool table at start-up.

#include "Scv/Selection/EditSelectTool.h"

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
    int MenuCheck(int commandId) const override;

private:
    bool UndoOrRedoInWindow(void* data, bool redo);
};
