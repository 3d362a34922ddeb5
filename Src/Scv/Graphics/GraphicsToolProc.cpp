/*
 * Translates tool messages into calls on the current document's GraphicsToolState, and supplies
 * the outline that follows the pointer while a graphic is dragged. An item drag spans several
 * messages: the begin message opens an edit and hands out a GraphicDragHelper, the helper's
 * EndDrag moves the selection, and the end message deletes the helper and commits. EndDrag has to
 * run before that commit, or its move would fall outside the open edit. Two flags carry state from
 * one message to the next: whether the tool is delegated, and whether a scroll still calls for a
 * new selection.
 */
#include "Scv/Graphics/GraphicsToolProc.h"

#include "Mensor/Graf/Drvr/Notation/Graphics/PlacedGraphics.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/HitListItem.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Scv/Graphics/GraphicsToolState.h"
#include "Scv/Tools/GridsAndGuides.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolProcedures.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScoreViews.h"

#include <new>

namespace {

constexpr uint32_t kGraphicOutlineColor = 0x00000000;
// Activation modes of the tool messages.
constexpr ToolParam kTemporaryActivation = 1;
constexpr ToolParam kDelegatedActivation = 2;

// Set by each Activate message and kept until the next one. While it is true SelectGraphic draws
// no handles and OnMouseDown refuses the press.
bool graphicsToolDelegated = false;
// The view scrolled in page view: the selection is made again at the end of the next redraw.
bool graphicsReselectPending = false;
const GlobalReset graphicsToolFlagsReset([] { graphicsToolDelegated = graphicsReselectPending = false; });

// The range test relies on the virtual key codes for left, up, right and down following one
// another without a gap; both ends carry the mark that the key values carry.
bool IsGraphicNudgeKey(int32_t key) {
    return key >= (kVirtualKeyMark | VK_LEFT) && key <= (kVirtualKeyMark | VK_DOWN);
}

// The key counts as handled even when nothing is selected or no whole unit is moved, since the
// answer of Nudge is not passed on.
bool NudgeGraphicsByKey(GraphicsToolState& state, int32_t key) {
    int32_t dx = 0, dy = 0;
    KeyToNudgeDelta(key, dx, dy);
    state.Nudge(dx, dy);
    return true;
}

// The parameter must be null or hold a TM_DATA pointer. The dynamic cast answers null for a record
// of another kind, so one null test covers both cases. Messages that carry a HitList_Item, a POINT
// or a MSG cannot go through here and are cast directly.
template <typename Record> Record* GraphicToolRecord(ToolParam param) {
    return dynamic_cast<Record*>(reinterpret_cast<TM_DATA*>(param));
}

// An item that reports no graphic gives an empty rectangle, for which DrawOutline paints nothing.
RECT GraphicOutlineStart(const HitList_Item& item) {
    const auto* graphic = dynamic_cast<const XGraphic*>(item.report.get());
    return graphic ? const_cast<XGraphic*>(graphic)->GetDeviceRect() : RECT{};
}

} // namespace

GraphicDragHelper::GraphicDragHelper(HWND view, GraphicsToolState& state, const RECT& start)
    : view(view), state(state), start(start) {}

bool GraphicDragHelper::BeginDrag(GdiDC& work, POINT) {
    DrawOutline(work, 0, 0);
    return true;
}

// The offsets are measured from the start of the drag, not from the previous call, so the outline
// is drawn at the start rectangle plus the offset. Device y runs down and MVPU y runs up, hence
// the changed sign.
bool GraphicDragHelper::Move(GdiDC& work, int32_t dx, int32_t dy) {
    const GState& g = GetGState();
    deviceDX = dx;
    deviceDY = dy;
    OnDrag(g.DeviceToMVPUX(dx), g.DeviceToMVPUY(-dy));
    DrawOutline(work, dx, dy);
    return true;
}

// Without a move nothing is stored. Otherwise the outline's top left corner is offered to the grid
// and guides: with start.left 100 and deviceDX 30 it lies at 130, and a snap to 128 makes the
// horizontal offset 30 + 128 - 130 = 28 device units. Without a snap the last offset given to
// OnDrag stands.
bool GraphicDragHelper::EndDrag(POINT, POINT, bool moved) {
    rects.Clear();
    if (!moved)
        return true;
    POINT corner{start.left + deviceDX, start.top + deviceDY};
    const POINT before = corner;
    if (SnapToGridAndGuides(SnapItem::Graphics, corner)) {
        const GState& g = GetGState();
        OnDrag(g.DeviceToMVPUX(deviceDX + corner.x - before.x), g.DeviceToMVPUY(-(deviceDY + corner.y - before.y)));
    }
    // The move takes its offset down the page.
    state.MoveSelection(pageDX, -pageDY);
    return true;
}

void GraphicDragHelper::OnDrag(int32_t dx, int32_t dy) {
    pageDX = dx;
    pageDY = dy;
}

// Four strips one pixel thick form the frame; the right and bottom edges are exclusive, hence the
// minus one. The rectangle list is cleared first, so it holds just the outline drawn last.
void GraphicDragHelper::DrawOutline(GdiDC& work, int32_t dx, int32_t dy) {
    rects.Clear();
    if (start.right <= start.left || start.bottom <= start.top)
        return;
    const RECT r{start.left + dx, start.top + dy, start.right + dx, start.bottom + dy};
    work.FillRect(r.left, r.top, r.right, r.top + 1, kGraphicOutlineColor);
    work.FillRect(r.left, r.bottom - 1, r.right, r.bottom, kGraphicOutlineColor);
    work.FillRect(r.left, r.top, r.left + 1, r.bottom, kGraphicOutlineColor);
    work.FillRect(r.right - 1, r.top, r.right, r.bottom, kGraphicOutlineColor);
    rects.AppendRect(r);
}

// The document's loaded graphic is preferred to the reported object, which serves only when the
// lookup finds none. On false neither the selection nor the caller's pointer is touched.
bool SelectReportedGraphic(const HitList_Item& item, const XGraphic** graphic) {
    const auto* reported = dynamic_cast<const XGraphic*>(item.report.get());
    GraphicsToolState* state = GetGraphicsToolState();
    if (!reported || !state)
        return false;
    const XGraphic* found = state->FindGraphic(reported->Id(), reported->Key1());
    if (!found)
        found = reported;
    state->SelectGraphic(*found, graphicsToolDelegated);
    if (graphic)
        *graphic = found;
    return true;
}

bool IsGraphicsToolDelegated() {
    return graphicsToolDelegated;
}

// Answers whether the message was handled. With no current document there is no state, and each
// message answers false.
bool GraphicsToolProc(int message, ToolParam param) {
    GraphicsToolState* state = GetGraphicsToolState();
    if (!state)
        return false;
    ToolHost* host = GetToolHost();
    switch (message) {
    case ToolMessage::UpdateMenus:
        state->UpdateMenus();
        return true;
    case ToolMessage::Deactivate:
        state->Deactivate(graphicsToolDelegated || param == kTemporaryActivation);
        return true;
    case ToolMessage::Activate:
        // Chosen by the user, the tool is active for its own presses and keys as well.
        graphicsToolDelegated = param == kDelegatedActivation;
        state->Activate();
        return true;
    case ToolMessage::OnKeyDown: {
        const auto* key = GraphicToolRecord<TM_KEYDOWN_DATA>(param);
        if (!key)
            return false;
        if (IsGraphicNudgeKey(key->key))
            return NudgeGraphicsByKey(*state, key->key);
        if (key->key == (kVirtualKeyMark | VK_DELETE)) {
            state->DeleteSelected();
            return true;
        }
        return false;
    }
    case ToolMessage::OnMenuCommand: {
        const auto* menu = GraphicToolRecord<TM_MENU_DATA>(param);
        return state->AcceptMenuCommand(menu ? menu->commandId : 0);
    }
    case ToolMessage::OnContextMenu: {
        const auto* click = GraphicToolRecord<TM_MOUSECLICK_DATA>(param);
        return click && state->ContextMenu(*click);
    }
    case ToolMessage::OnViewScrolled:
        if (host && host->CurrentViewMode() == ViewMode::Page)
            graphicsReselectPending = true;
        return true;
    case ToolMessage::SelectReportedItem:
        if (const auto* item = reinterpret_cast<const HitList_Item*>(param))
            SelectReportedGraphic(*item);
        return true;
    case ToolMessage::OnItemDragBegin: {
        auto* record = GraphicToolRecord<TM_ITEM_DRAG_BEGIN_DATA>(param);
        if (!record)
            return true;
        state->BeginEdit(LibraryString::MoveGraphicCaption);
        SelectReportedGraphic(record->item);
        state->BeginDrag(graphicsToolDelegated);
        // The record carries the helper from here on, and OnItemDragEnd deletes it. If the
        // allocation fails the pointer is null, which both OnItemDrag and the delete accept.
        record->dragHelper = new (std::nothrow)
            GraphicDragHelper(host ? host->ActiveScoreView() : nullptr, *state, GraphicOutlineStart(record->item));
        return true;
    }
    case ToolMessage::OnItemDrag: {
        const auto* record = GraphicToolRecord<TM_ITEM_DRAG_DATA>(param);
        auto* helper = record ? dynamic_cast<GraphicDragHelper*>(record->dragHelper) : nullptr;
        // A zero offset is passed over, so the helper keeps the offset it had.
        if (helper && (record->pageDX != 0 || record->pageDY != 0))
            helper->OnDrag(record->pageDX, record->pageDY);
        return true;
    }
    case ToolMessage::OnItemDragEnd: {
        auto* record = GraphicToolRecord<TM_ITEM_DRAG_END_DATA>(param);
        if (!record)
            return true;
        delete record->dragHelper;
        record->dragHelper = nullptr;
        state->Commit();
        if (record->result && host)
            host->UpdateScoreViews(ViewUpdateHint::Full);
        return true;
    }
    case ToolMessage::OnItemNudge: {
        const auto* record = GraphicToolRecord<TM_ITEM_NUDGE_DATA>(param);
        if (!record || !SelectReportedGraphic(record->item))
            return false;
        if (IsGraphicNudgeKey(record->key))
            NudgeGraphicsByKey(*state, record->key);
        return true;
    }
    case ToolMessage::OnItemDelete:
        if (const auto* item = reinterpret_cast<const HitList_Item*>(param)) {
            SelectReportedGraphic(*item);
            state->DeleteSelected();
        }
        return true;
    case ToolMessage::OnItemContextMenu: {
        // A picture clicked with the right button in the selection tool shows the graphics' menu.
        auto* record = GraphicToolRecord<TM_ITEM_CONTEXTMENU_DISPLAY_DATA>(param);
        if (!record || !SelectReportedGraphic(record->item))
            return false;
        // Here the command is only chosen and left in the record; OnItemContextCommand selects the
        // item's graphic again and carries a command out.
        record->command = state->ChooseContextCommand(record->window, POINT{record->x, record->y});
        return true;
    }
    case ToolMessage::OnItemContextCommand: {
        const auto* record = GraphicToolRecord<TM_ITEM_CONTEXTMENU_COMMAND_DATA>(param);
        const XGraphic* graphic = nullptr;
        if (record && SelectReportedGraphic(record->item, &graphic))
            state->DoContextCommand(record->command, graphic, graphicsToolDelegated);
        return true;
    }
    case ToolMessage::OnMouseDown: {
        // The tool's own presses; a delegated tool gets its graphics from the selection tool.
        const auto* click = GraphicToolRecord<TM_MOUSECLICK_DATA>(param);
        return click && !graphicsToolDelegated && state->MouseDown(*click);
    }
    case ToolMessage::OnMouseMove: {
        const auto* point = reinterpret_cast<const POINT*>(param);
        return point && state->SetCursor(*point);
    }
    case ToolMessage::OnEndRedraw:
        // The selection is renewed before RedrawHandles, which builds the handles from it.
        // Clearing the flag keeps later redraws from selecting again.
        if (graphicsReselectPending) {
            state->ReselectAfterScroll();
            graphicsReselectPending = false;
        }
        state->RedrawHandles();
        return true;
    case ToolMessage::OnRightMouseDown: {
        const auto* click = GraphicToolRecord<TM_MOUSECLICK_DATA>(param);
        return click && state->HasGraphicAt(click->x, click->y);
    }
    case ToolMessage::PreTranslateMessage:
        return state->TranslateAccelerators(reinterpret_cast<MSG*>(param));
    default:
        return false;
    }
}

namespace {
// The tool manager sends the tool's messages here.
const ToolProcedureRegistration graphicsToolProc(kCmdGraphicsTool, kCmdGraphicsTool, &GraphicsToolProc);
} // namespace
