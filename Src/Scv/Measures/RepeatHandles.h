#pragma once
// The selection handles of the repeat elements drawn in the score view, where each sits, and how dragging or nudging
// them moves the offsets of their records (or the staff's own offsets under individual positioning).

#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTReport.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Scv/Tools/Draggers.h"

#include <cstdint>
#include <vector>

struct HitList_Item;

// The handles of every staff-measure the view shows, keeping the selection of handles that stay; the view repaints
// them when asked. Whether a handle came, moved or went.
bool RebuildRepeatHandles(bool redraw);
// While the selection tool lends the repeat tool for one item, new handles are locked.
void SetRepeatHandlesDelegated(bool delegated);
// The handles of one staff-measure.
void AddMeasureRepeatHandles(const IMTREPORT& frame);
// The handle's device point (relative to the view origin) on its staff-measure; false when the element no longer
// loads.
bool GetRepeatHandlePosition(const SELECTIONS& handle, const IMTRACKER& frame, POINT& device);
// The handles taken off the view (they come back at the next repaint after ShowRepeatHandles or a rebuild).
void EraseRepeatHandles();
void ShowRepeatHandles();

// The other handles of an element with the handle's keys on other staves (none under individual positioning).
void SelectTwinRepeatHandles(const SELECTIONS& handle);
// The handles of a reported repeat item selected (with allParts every handle of the item); the first one copied into
// scratch when given.
bool SelectRepeatHandleForReport(const HitList_Item& item, bool allParts, SELECTIONS* scratch);
// The report ids of the drawn items of the selected handles (per-staff ones only with includeIndividual).
void CollectRepeatReportIds(std::vector<int32_t>& ids, bool includeIndividual);
// False only for a lone forward-repeat or backward-repeat barline handle, which does not move.
bool IsNotLoneRepeatBarlineSelection();

// Moves the selected handles' elements by a device offset; whether a handle moved.
bool ApplyRepeatDrag(int32_t deviceDX, int32_t deviceDY);
// An arrow key: the selected elements move by one device pixel, one undoable step.
bool NudgeSelectedRepeats(int32_t key);

// A repeat drag: the selected elements' records follow the mouse inside one edit and their items are drawn where
// they now stand; the edit is kept as one undoable step when the mouse moved, else taken back.
class RepeatDragHelper : public ScvDragHelper {
public:
    bool BeginDrag(GdiDC& work, POINT start) override;
    bool Move(GdiDC& work, int32_t dx, int32_t dy) override;
    bool EndDrag(POINT start, POINT current, bool moved) override;

private:
    bool editOpen = false;
};

class RepeatDragger : public ScvHelperDragger {
public:
    explicit RepeatDragger(std::vector<int32_t> ids) : ScvHelperDragger(std::move(ids)) {}

    RepeatDragHelper helper;

protected:
    ScvDragHelper& Helper() override { return helper; }
};
