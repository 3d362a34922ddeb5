/*
 * Turns mouse presses into selecting, opening, dragging, creating and deleting smart shapes. Two
 * pieces of state are shared: the edit context, whose current member holds the shape being worked
 * on, and the handle list, whose selected marks decide what a drag or a deletion applies to. A
 * press on a handle opens its shape and drags it, a double-click elsewhere creates one, and a
 * plain drag elsewhere selects handles in a rectangle. An open edit is normally ended before
 * another shape takes its place, and changes to stored shapes run inside undo transactions.
 */
#include "Scv/SmartShapes/SmartShapeMouse.h"

#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/HitListItem.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/MultiPointReports.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/SmartShapes/SmartShapeDraggers.h"
#include "Scv/SmartShapes/SmartShapeEditContext.h"
#include "Scv/SmartShapes/SmartShapeEditDisplay.h"
#include "Scv/SmartShapes/SmartShapeTool.h"
#include "Scv/SmartShapes/SmartShapeToolHandles.h"
#include "Scv/SmartShapes/SmartShapeTrackers.h"
#include "Scv/Tools/RubberBands.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/TrackMouse.h"
#include "Scv/Views/ScoreViews.h"

#include <vector>

namespace {

// Hit tests and rectangle selection take window points together with this origin. It is read anew
// at each call, so it follows the current report table.
POINT SmartViewOrigin() {
    const IMTReportTable& table = GetCurrentReportTable();
    return POINT{table.drawOriginX, table.drawOriginY};
}

// Opens the shape for editing on the system and shows its edit handles with the active one selected.
bool OpenAndShow(SmartShapeEditContext& context, int16_t shapeId, int16_t centerNum, int16_t system, int number) {
    if (!context.OpenShape(shapeId, centerNum, system, number))
        return false;
    context.RedrawOwnSystem();
    ShowShapeHandles(system, shapeId);
    SelectActiveHandle(shapeId, system, static_cast<int16_t>(number));
    return true;
}

void ShowDrawPrompt() {
    ToolHost* host = GetToolHost();
    HWND frame = host ? host->MainWindow() : nullptr;
    if (!frame)
        return;
    const std::u16string text = LoadStringResourceText(LibraryString::SmartShapeDrawPrompt);
    // SendMessageW returns only after the window has handled the message, so a pointer into the
    // local string is enough.
    SendMessageW(frame, WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

} // namespace

// Makes the shape at the point, then lets the user drag its end handle. A dropped drag undoes the
// creation, and the stored record is deleted if there is one.
bool CreateByDrag(POINT point, bool alt, int32_t key) {
    SmartShapeEditContext* context = GetSmartShapeEditContext();
    if (!context)
        return false;
    // The open edit ends first because BeginCreateAt puts the new shape into the same
    // context->current.
    EndEditing(true);
    if (!context->BeginCreateAt(point, alt, key))
        return false;
    SmartShape& shape = context->current.shape;
    if (shape.IsSlur()) {
        shape.SetSlurShapeMode(SmartShapeFlag::SlurShapeOn);
        shape.SetSlurInsetMode(SmartShapeFlag::SlurInsetOn);
    }
    // Both numbers name the end handle before DragNewEnd runs, so the drag starts on the end of
    // the shape and not on its start.
    context->current.grabbedHandle = context->current.activeHandle = SmartShapeHandleNumber::EndEnd;
    // The transaction starts after the last early return, so both the kept and the dropped outcome
    // reach EndEditTransaction below.
    StartEditTransaction(LibraryString::CreateSmartShapeCaption);
    bool kept = DragNewEnd(*context, point, alt);
    if (kept) {
        kept = context->SaveCurrent(true);
        context->RedrawAll(true);
    } else {
        // The id and the isNew mark are read before EndEditing closes the edit they belong to.
        const int16_t id = context->current.shapeId;
        const bool stored = !context->current.isNew;
        RemoveShapeHandles(id);
        EndEditing(true);
        // A shape that is no longer new already has a stored record, which must go; a shape that
        // is still new has none to delete.
        if (stored) {
            KeptEdit edit(LibraryString::DeleteSmartShapeCaption);
            SmartShape::Delete(id);
        }
    }
    EndEditTransaction(true, true);
    return kept;
}

// With a context the answer is true whatever was hit, even when the press only cleared the
// selection.
bool SmartShapeMouseDown(const TM_MOUSECLICK_DATA& mouse) {
    SmartShapeEditContext* context = GetSmartShapeEditContext();
    SelectionHandleList* list = GetHandleList();
    if (!context)
        return false;
    const POINT point{mouse.x, mouse.y};
    // The high bit tells whether the key is down now; the other bits are masked off.
    const bool alt = (GetAsyncKeyState(VK_MENU) & 0x8000) != 0;
    SELECTIONS* hit = list ? list->FindHandleAtPoint(point, SmartViewOrigin(), true) : nullptr;
    if (hit && IsSmartShapeHandle(*hit)) {
        list->SelectHandle(*hit, mouse.shift);
        const int16_t id = SmartHandleShapeId(*hit);
        const int number = SmartHandleNumber(*hit);
        if (number == SmartShapeHandleNumber::Main) {
            int main = 0, other = 0;
            // Counted after SelectHandle has applied the press, so the number separates opening
            // one shape from moving several.
            SmartShapeEditContext::CountSelectedHandles(main, other);
            // If a Shift press leaves no main handle selected, the pressed one is marked again and
            // counted as 1, so it is opened like a plain press.
            if (mouse.shift && main == 0) {
                hit->selected = true;
                main = 1;
            }
            if (main == 1 && !IsSmartShapeLyricRequest() && !IsSmartShapeToolDelegated()) {
                list->DeselectAllHandles();
                hit->selected = true;
                // A copy, because hit points into the handle list, and the calls below may change
                // that list before DragHandle needs the values.
                const SELECTIONS pressed = *hit;
                EndEditing(true);
                OpenAndShow(*context, id, SmartHandleCenter(pressed), SmartHandleSystem(pressed), number);
                DragHandle(*context, point, mouse.shift, alt, pressed);
            } else if (hit->selected && !IsSmartShapeToolDelegated()) {
                EndEditing(true);
                StartEditTransaction(LibraryString::MoveSmartShapesCaption);
                WHOLESHAPEDRAG drag;
                const bool moved = drag.Track(point, TrackAxis::WithShift);
                EndEditTransaction(true, true);
                if (moved)
                    RedrawStoredShapesInPlace(SelectedMainHandleShapes());
            }
        } else {
            list->DeselectAllHandles();
            hit->selected = true;
            const SELECTIONS pressed = *hit;
            const SmartShapeEditState& state = context->current;
            // The same shape on another system or centre counts as a different edit. When the
            // three values match, the drag continues the open edit without reopening it.
            if (id != state.shapeId || SmartHandleSystem(pressed) != state.drawnSystem.system ||
                SmartHandleCenter(pressed) != state.centerNum)
                OpenAndShow(*context, id, SmartHandleCenter(pressed), SmartHandleSystem(pressed), number);
            DragHandle(*context, point, mouse.shift, alt, pressed);
        }
    } else if (mouse.doubleClick) {
        // Digits, capital letters and '-' are passed on as the held key; another key, such as
        // Shift alone (0x10), becomes 0.
        const int32_t key = (mouse.heldKey >= '0' && mouse.heldKey <= '9') ||
                                    (mouse.heldKey >= 'A' && mouse.heldKey <= 'Z') || mouse.heldKey == '-'
                                ? mouse.heldKey
                                : 0;
        CreateByDrag(point, alt, key);
    } else if (list) {
        ScvDragRectHandles band(point);
        band.Track(point, TrackAxis::Free);
        // Without Shift the rectangle replaces the old selection; with Shift the old selection
        // stays and the rectangle works on top of it.
        if (!mouse.shift)
            list->DeselectAllHandles();
        bool any = false;
        list->SelectHandlesInRect(band.rect, SmartViewOrigin(), !mouse.shift, &any);
        int main = 0, other = 0;
        SmartShapeEditContext::CountSelectedHandles(main, other);
        // Main handles take precedence over other handles. Two or more close the edit, exactly one
        // opens its shape, and other handles count only when no main handle is selected.
        if (main >= 2) {
            EndEditing(true);
        } else if (main == 1) {
            if (!IsSmartShapeToolDelegated()) {
                // Looked up before the list is deselected, since the selected mark is what finds
                // it.
                SELECTIONS* selected = FirstSelectedMainHandle();
                list->DeselectAllHandles();
                selected->selected = true;
                EndEditing(true);
                OpenAndShow(*context, SmartHandleShapeId(*selected), SmartHandleCenter(*selected),
                            SmartHandleSystem(*selected), SmartShapeHandleNumber::Main);
            }
        } else if (other > 0) {
            SELECTIONS* selected = list->NextSelectedHandle(nullptr);
            list->DeselectAllHandles();
            selected->selected = true;
            if (SmartHandleShapeId(*selected) != context->current.shapeId)
                OpenAndShow(*context, SmartHandleShapeId(*selected), SmartHandleCenter(*selected),
                            SmartHandleSystem(*selected), SmartHandleNumber(*selected));
        } else {
            EndEditing(true);
            // System 0 is not negative, so SetRememberedShape overwrites the system too and
            // nothing stays remembered.
            SetRememberedShape(0, 0, 0);
            // A plain drag only selects handles: the status bar says how a shape is drawn.
            ShowDrawPrompt();
        }
    }
    DrawSmartShapeHandles();
    return true;
}

// True does not mean that a shape was opened, so callers also test context->active. An item
// without a report casts to null and is skipped.
bool SelectReportedShape(const HitList_Item& item) {
    SmartShapeEditContext* context = GetSmartShapeEditContext();
    const auto* report = dynamic_cast<const Smartshape_Object*>(item.report.get());
    if (!context || !report)
        return true;
    EndEditing(true);
    if (OpenAndShow(*context, report->shapeId, report->centerNum, report->system, SmartShapeHandleNumber::Main))
        SelectActiveHandle(report->shapeId, report->system, SmartShapeHandleNumber::Main);
    return true;
}

void SelectAllShapes() {
    // While a shape is open, DeleteSelectedShapes deletes that shape alone, so the edit must end
    // for the whole selection to count.
    EndEditing(true);
    if (SelectionHandleList* list = GetHandleList())
        for (SELECTIONS* h = list->NextVisibleHandle(nullptr); h; h = list->NextVisibleHandle(h))
            if (IsSmartShapeHandle(*h) && SmartHandleNumber(*h) == SmartShapeHandleNumber::Main)
                h->selected = true;
    DrawSmartShapeHandles();
}

// The handles go and the edit ends before the record is deleted, so neither is left working on a
// missing shape.
bool DeleteShape(int16_t shapeId) {
    RemoveShapeHandles(shapeId);
    EndEditing(false);
    KeptEdit edit(LibraryString::DeleteSmartShapeCaption);
    const bool deleted = SmartShape::Delete(shapeId);
    return deleted;
}

bool DeleteSelectedShapes() {
    SmartShapeEditContext* context = GetSmartShapeEditContext();
    if (!context)
        return false;
    std::vector<int16_t> gone;
    // An open shape takes precedence over the selection marks.
    if (context->active) {
        const int16_t id = context->current.shapeId;
        if (DeleteShape(id))
            gone.push_back(id);
    } else {
        KeptEdit edit(LibraryString::DeleteSmartShapeCaption);
        // The search starts again each time, so no pointer into the list is held across a
        // deletion. The loop ends because DeleteShape removes the handles even when deleting the
        // record fails.
        while (SELECTIONS* handle = FirstSelectedMainHandle()) {
            const int16_t id = SmartHandleShapeId(*handle);
            if (DeleteShape(id))
                gone.push_back(id);
        }
    }
    // Only where the deleted shapes were drawn is drawn again.
    RedrawStoredShapesInPlace(gone);
    DrawSmartShapeHandles();
    return !gone.empty();
}

// Ids are not made unique: a shape with two selected main handles, say on two systems, appears
// twice.
std::vector<int16_t> SelectedMainHandleShapes() {
    std::vector<int16_t> ids;
    if (SelectionHandleList* list = GetHandleList())
        for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h; h = list->NextSelectedHandle(h))
            if (IsSmartShapeHandle(*h) && SmartHandleNumber(*h) == SmartShapeHandleNumber::Main)
                ids.push_back(SmartHandleShapeId(*h));
    return ids;
}
