#pragma once
// The measure tool, which this folder installs in the tool table at start-up.

#include "Scv/Selection/EditSelectTool.h"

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
    int MenuCheck(int commandId) const override;
    bool IsActive() const { return active; }

private:
    // A command of the measure menu carried out (84 and 0: nothing chosen) for the measure at the client point.
    void RunContextCommand(int command, int16_t measure, POINT point);
    bool UndoOrRedo(void* data, bool redo);
    bool active = false;
};
