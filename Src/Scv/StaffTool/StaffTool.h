#pragma once
// The staff tool, which this folder installs in the tool table at start-up.

#include "Scv/Selection/EditSelectTool.h"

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
    int MenuCheck(int commandId) const override;
    // Empties the overlay of staff-style assignments drawn over the staves.
    virtual void ClearStyleOverlay();
};
