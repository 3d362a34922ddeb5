#pragma once
// The tools of the signatures, which this folder installs in the tool table at start-up.

#include "Scv/Selection/EditSelectTool.h"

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
