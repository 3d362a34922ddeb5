#pragma once
// The repeat tool, which this folder installs in the tool table at start-up.

#include "Scv/Selection/EditSelectTool.h"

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
