#pragma once
// The selection tool's program-wide state and operations: the hit list of the last click, the current item in it,
// and the item operations that hand the item to the tool that owns it (activated temporarily in delegation mode).
// The tool's class is here too; the folder installs it in the tool table at start-up.

#include "Mensor/Graf/Drvr/Notation/ReportObjects/HitListItem.h"
#include "Scv/Selection/EditSelectTool.h"
#include "Scv/Tools/Draggers.h"
#include "Scv/Tools/ToolMessageRecords.h"

#include <cstdint>

HitList& GetSelectionHitList();
int32_t GetCurrentHitIndex();
// The tool an item goes to: its report's tool (the mirror tool for an item of a mirrored staff-measure); 0 for an
// item without a report.
int GetItemOwnerToolID(const HitList_Item& item);
// The tool handling an item for the selection tool, 0 when none.
int GetItemDelegate();

// Collects the items under a client point of the view with the selection tool's kinds and options.
bool BuildHitListAtPoint(int32_t x, int32_t y);
// Draws (show) or removes the current item's highlight, and with it the item's attachment line unless asked not to.
void HighlightCurrentItem(bool show, bool withLines = true);
// The current item's report taken again from the report table; without one there the hit list is emptied.
void RefreshCurrentItem();
bool CurrentItemContainsPoint(POINT point);
// The item a click chooses after the previous one: the one after it when it is under the point again, else the
// first of its class, else the first (skipping a leading staff-measure report).
int32_t NextHitIndex(const Report_Object* previous);
// A new hit list at the click and the item chosen in it; a left click (keep false) never keeps a bare staff-measure.
bool SelectItemAtPoint(const TM_MOUSECLICK_DATA& record, bool keep, bool* ctrlClicked);
// The current item dragged by its owner from the click, in one drag loop; whether a move was accepted.
bool DragCurrentItem(const TM_MOUSECLICK_DATA& record);
// The current item moved by its owner with an arrow key; the owner's answer.
bool NudgeCurrentItem(int32_t key);
// The item goes to its owner as a click and the owner becomes the current tool. With switchTool set, the new tool is
// asked to select the item and switchTool is cleared when the tool could not be chosen; without it the answer is
// whether the tool was chosen.
bool OpenItem(HitList_Item& item, bool& switchTool);
// Empties the hit list.
void ClearSelectionHitList();

// The item drag tracker: an object dragger over the dragged item's drawing that hands every accepted move to the
// owner and lets the owner's drag helper draw the feedback.
class USTMouseTracker : public ScvObjectDragger {
public:
    USTMouseTracker(std::vector<int32_t> ids, ScvDragHelper* helper, int ownerId, bool repaint);
    bool OnBeginTrack() override;
    bool OnMove() override;
    bool OnEndTrack() override;

    ScvDragHelper* dragHelper = nullptr;
    int ownerId = 0;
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
