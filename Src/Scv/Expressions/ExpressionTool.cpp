/*
 * Turns the messages of the tool framework into work on the handles of the score's expressions. A
 * registration object hands over the message procedure and the menu-state function at start-up;
 * the procedure then unpacks the message's parameter and passes it to a mouse, key, menu or drag
 * routine. Many of those routines act on whatever handles are selected, so a message that names
 * one item selects it first and then runs the same command as the keyboard. Handles are dropped on
 * scrolling and built again after a redraw, and two flags carry drag and scroll state from one
 * message to a later one.
 */
#include "Scv/Expressions/ExpressionTool.h"

#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/HitListItem.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/FrameLookups.h"
#include "Mensor/Graf/Dyna/ScoreExpression.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Accelerators.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Scv/Expressions/ExpressionBaselines.h"
#include "Scv/Expressions/ExpressionCreation.h"
#include "Scv/Expressions/ExpressionEdits.h"
#include "Scv/Expressions/ExpressionHandles.h"
#include "Scv/Expressions/ExpressionMoves.h"
#include "Scv/Expressions/ExpressionToolHelpers.h"
#include "Scv/Selection/BeatAttachment.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/MeasureCursor.h"
#include "Scv/Tools/Metatools.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolProcedures.h"

#include <new>

namespace {

// The first and last message the procedure answers.
constexpr int kFirstExprToolMessage = 2, kLastExprToolMessage = 71;

// Set by OnItemDragBegin and cleared by OnItemDragEnd, so that a second begin message during a
// drag can select its item differently from the first.
bool exprToolDragging = false;
// Set when the view scrolls and kept until the next OnEndRedraw, which hands it to
// RefreshExprBaseLineWindow and then clears it.
bool exprToolScrolled = false;
const GlobalReset exprToolStateReset([] { exprToolDragging = exprToolScrolled = false; });

// The parameter is read as a TM_DATA pointer and then checked by dynamic_cast: zero or a record of
// another class gives null, so callers must test the result. It suits only messages whose record
// derives from TM_DATA; those carrying a POINT, an MSG or a HitList_Item are cast directly in the
// procedure.
template <typename Record> Record* ExprToolRecord(ToolParam param) {
    return dynamic_cast<Record*>(reinterpret_cast<TM_DATA*>(param));
}

HACCEL ExpressionToolKeys() {
    // Asked again at every activation while the library does not have it; kept once loaded.
    static HACCEL keys = nullptr;
    if (!keys)
        keys = LoadAcceleratorsW(ResourceLibraryHandle, MAKEINTRESOURCEW(kExpressionToolKeys));
    return keys;
}

bool TranslateExpressionToolKeys(MSG* message) {
    ToolHost* host = GetToolHost();
    HWND main = host ? host->MainWindow() : nullptr;
    HACCEL keys = ExpressionToolKeys();
    // TranslateAcceleratorW sends the matching command to the main window, so true means the
    // keystroke has been used up. Without a message, a main window or a loaded table the answer is
    // false.
    return message && keys && main && TranslateAcceleratorW(main, keys, message) != 0;
}

bool IsArrowKey(int32_t key) {
    // The codes run left, up, right, down (0x25 to 0x28) without a gap, so one range test covers
    // all four. Both ends carry the key mark; a plain character such as '%' (0x25) lies outside.
    return key >= (kVirtualKeyMark | VK_LEFT) && key <= (kVirtualKeyMark | VK_DOWN);
}

// The drawn handles after a change: the views drawn again and the music marked changed.
void AfterExprToolChange() {
    RepaintActiveScoreView();
    Notify<PlaybackServices>().MarkMusicChanged(true);
}

// The item's handle after a rebuild becomes the only selected one.
void SelectItemAlone(const HitList_Item& item) {
    if (SelectionHandleList* list = GetHandleList())
        list->DeselectAllHandles();
    SelectReportedExpression(item, nullptr, true);
}

// The constructor runs while static objects are initialised, which is what makes the tool known to
// the framework before any message arrives.
struct ExpressionToolRegistration {
    ExpressionToolRegistration() {
        RegisterToolProcedure(kCmdExpressionTool, kCmdExpressionTool, &ExpressionToolMessage);
        RegisterToolMenuState(kCmdExpressionTool, &ExprToolMenuState);
    }
};
const ExpressionToolRegistration expressionToolRegistration;

} // namespace

void ActivateExpressionTool(int mode) {
    // The delegated state has to be set first, because the ClearExpressionHandles call below reads
    // it: a delegated activation passes false there, any other mode true.
    SetExpressionToolDelegated(mode == ToolMode::Delegation);
    ClearCurrentIMTReport();
    ClearExpressionHandles(!IsExpressionToolDelegated());
    BuildExpressionHandles();
    RepaintActiveScoreView();
    OpenExprBaseLineWindow(false, nullptr);
    // Called for its side effect alone: the key table is loaded now rather than at the first
    // keystroke.
    ExpressionToolKeys();
}

void DeactivateExpressionTool() {
    ClearExpressionHandles(!IsExpressionToolDelegated());
    ResetMeasureCursor();
    // The baseline windows stay open through a temporary switch of tool and in delegated use; only
    // a plain change of tool closes them.
    if (!IsTemporaryToolSwitch() && !IsExpressionToolDelegated())
        CloseExprBaseLineWindows();
    RepaintActiveScoreView();
}

bool ExprToolMouseDown(const TM_MOUSECLICK_DATA& click) {
    SelectionHandleList* list = GetHandleList();
    SELECTIONS* handle =
        list ? list->FindHandleAtPoint(POINT{click.x, click.y}, GetCurrentReportTable().DrawOrigin(), true) : nullptr;
    // A shape expression is also taken by its drawn outline.
    if (!handle || !IsExpressionHandle(*handle))
        if (SELECTIONS* shape = FindShapeExpressionHandleAt(POINT{click.x, click.y}))
            handle = shape;
    // The kind is tested again because a handle that is not an expression's may still be held here
    // when no shape outline replaced it; such a press goes to ClickOnScore like one on empty
    // space.
    const bool changed =
        handle && IsExpressionHandle(*handle) ? ClickOnExpressionHandle(click, *handle) : ClickOnScore(click);
    if (changed)
        RepaintActiveScoreView();
    return true;
}

// Backspace, Return and Delete come first and are matched whatever Ctrl is, so Ctrl+Delete deletes
// too. Ctrl then splits the rest: with it Home, End, Up and Down copy, without it the arrows
// nudge. Ctrl+Left and Ctrl+Right fit neither branch and come back unconsumed.
bool DoProcessNormalKey(const TM_KEYDOWN_DATA& key, bool& doUpdate) {
    switch (key.key) {
    case kVirtualKeyMark | VK_BACK:
        ResetSelectedExpressions();
        return true;
    case kVirtualKeyMark | VK_RETURN:
        // Alt+Return is consumed without editing anything.
        if (!key.alt)
            if (SELECTIONS* h = FirstSelectedExpressionHandle())
                EditExpressionAndRefresh(*h, key.ctrl);
        return true;
    case kVirtualKeyMark | VK_DELETE:
        if (!FirstSelectedExpressionHandle()) {
            // The key still counts as consumed, but ExprToolKeyDown must not repaint or mark the
            // music changed when there was nothing to delete.
            doUpdate = false;
            return true;
        }
        DeleteSelectedExpressions();
        return true;
    default:
        break;
    }
    if (key.ctrl) {
        switch (key.key) {
        case kVirtualKeyMark | VK_HOME:
            // The number is the same direction code the copy commands of the menu produce: 0 staff
            // above, 1 staff below, 2 all staves above, 3 all staves below.
            CopySelectedExpressions(2);
            return true;
        case kVirtualKeyMark | VK_END:
            CopySelectedExpressions(3);
            return true;
        case kVirtualKeyMark | VK_UP:
            CopySelectedExpressions(0);
            return true;
        case kVirtualKeyMark | VK_DOWN:
            CopySelectedExpressions(1);
            return true;
        default:
            break;
        }
    } else if (IsArrowKey(key.key)) {
        NudgeSelectedExpressions(key.key);
        return true;
    }
    doUpdate = false;
    return false;
}

bool ExprToolAppKeyDown(const TM_KEYDOWN_DATA& key) {
    if (!IsMetatoolDefinitionPress(key))
        return false;
    ToolHost* host = GetToolHost();
    // The result is not looked at: once the press qualifies it is consumed, even if the dialog is
    // cancelled and the key keeps what it had.
    AssignExpressionMetatool(GetMetatoolKeyOfPress(key, true), nullptr, host ? host->MainWindow() : nullptr);
    return true;
}

bool ExprToolKeyDown(const TM_KEYDOWN_DATA& key) {
    if (!(key.key & kVirtualKeyMark))
        return false;
    // The key routine only ever clears this flag, so a key added there repaints and marks the
    // music changed unless it opts out.
    bool doUpdate = true;
    const bool consumed = DoProcessNormalKey(key, doUpdate);
    if (doUpdate)
        AfterExprToolChange();
    return consumed;
}

// True means that the command belongs to this tool, not that anything changed: the hide and
// rehearsal-mark commands do nothing without a selected expression and still return true.
bool ExprToolMenuCommand(int32_t command) {
    SelectionHandleList* list = GetHandleList();
    switch (command) {
    case kCmdEditSelectAll:
        if (list)
            list->SelectAllHandles(false);
        RepaintActiveScoreView();
        return true;
    case kCmdExpressionCopyToStaffAbove:
    case kCmdExpressionCopyToStaffBelow:
    case kCmdExpressionCopyToAllStavesAbove:
    case kCmdExpressionCopyToAllStavesBelow:
        // The distance from the first command is the direction code, so the four command numbers
        // must stay consecutive and in this order: staff above gives 0, all staves below gives 3.
        CopySelectedExpressions(command - kCmdExpressionCopyToStaffAbove);
        return true;
    case kCmdToolMakePartSpecific:
    case kCmdToolMenuOther:
        ApplyPartMasksToSelection();
        return true;
    case kCmdToolHideOrShow:
        if (SELECTIONS* h = FirstSelectedExpressionHandle())
            ToggleSelectedExpressionsFlag(*h);
        return true;
    case kCmdExpressionAttachToCurrentLayer:
        SetExpressionLayerOption(!GetExpressionLayerOption());
        return true;
    case kCmdExpressionRehearsalMarkValue:
        if (SELECTIONS* h = FirstSelectedExpressionHandle())
            SetRehearsalMarkOffset(*h);
        return true;
    case kCmdExpressionBaselineWindowAboveTheStaff:
        ToggleExprBaseLineWindow(ExprBaselineKind::Above);
        return true;
    case kCmdExpressionBaselineWindowBelowTheStaff:
        ToggleExprBaseLineWindow(ExprBaselineKind::Below);
        return true;
    default:
        return false;
    }
}

// The record is loaded to choose between the two menus. A handle of another kind, or one whose
// record cannot be loaded, gives kNoMenuCommand before any menu opens. The choice is only
// returned; carrying it out is left to DoExpressionContextCommand.
int32_t ShowExpressionContextMenu(const SELECTIONS& handle, HWND window, POINT point) {
    ScoreExpressionRecord record;
    if (!IsExpressionHandle(handle) || !LoadHandleExpression(handle, record))
        return kNoMenuCommand;
    const int menu = record.IsShape() ? kShapeExpressionContextMenu : kTextExpressionContextMenu;
    return TrackContextSubmenu(window, point, menu, kNoMenuCommand, [&](HMENU popup) {
        // The item is addressed by its command, and EnableMenuItem changes nothing in a popup that
        // lacks it, so the call needs no test for the kind of menu.
        EnableMenuItem(popup, static_cast<UINT>(kCmdTextExpressionRehearsalMarkValue),
                       MF_BYCOMMAND | (CanSetRehearsalMarkOffset(handle) ? MF_ENABLED : MF_GRAYED));
    });
}

void DoExpressionContextCommand(const SELECTIONS& handle, int32_t command) {
    if (!IsExpressionHandle(handle))
        return;
    // The command works on the staff-measure of the expression.
    const int32_t previous = GetCurrentIMTReport(nullptr);
    SetCurrentIMTReport(FindIMTReport(ExprHandleStaff(handle), ExprHandleMeasure(handle), nullptr));
    switch (command) {
    // The two menus use different numbers for the same action, hence the paired cases. Delete and
    // reset work on the whole selection, while edit and the rehearsal mark work on the given
    // handle.
    case kCmdTextExpressionDelete:
    case kCmdShapeExpressionDelete:
        DeleteSelectedExpressions();
        break;
    case kCmdTextExpressionEditExpression:
    case kCmdShapeExpressionEditExpression:
        EditExpressionAndRefresh(handle, true);
        break;
    case kCmdTextExpressionResetPosition:
    case kCmdShapeExpressionResetPosition:
        ResetSelectedExpressions();
        break;
    case kCmdTextExpressionRehearsalMarkValue:
        SetRehearsalMarkOffset(handle);
        break;
    default:
        break;
    }
    SetCurrentIMTReport(previous);
    RepaintActiveScoreView();
}

bool ExprToolContextMenu(const TM_MOUSECLICK_DATA& click) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return false;
    POINT point{click.x, click.y};
    SELECTIONS* handle = nullptr;
    if (click.keyboardMenu) {
        handle = FirstSelectedExpressionHandle();
        if (!handle)
            return false;
        const POINT origin = GetCurrentReportTable().DrawOrigin();
        // The menu key has no mouse position, so the menu opens at the handle itself. Handle
        // positions are relative to the draw origin: a handle at (40, 25) with the origin at (100,
        // 10) gives (140, 35).
        point = POINT{handle->x + origin.x, handle->y + origin.y};
    } else {
        handle = list->FindHandleAtPoint(point, GetCurrentReportTable().DrawOrigin(), true);
        if (!handle || !IsExpressionHandle(*handle))
            return false;
        // A press on a handle that is already selected keeps the whole selection, so delete and
        // reset from the menu reach all of it; an unselected handle becomes the only one.
        if (!handle->selected) {
            list->DeselectAllHandles();
            handle->selected = true;
        }
        RepaintActiveScoreView();
    }
    const SELECTIONS chosen = *handle;
    const int32_t command = ShowExpressionContextMenu(chosen, click.window, point);
    if (command == kNoMenuCommand)
        return false;
    DoExpressionContextCommand(chosen, command);
    return true;
}

bool ExprToolMenuState(int commandId, bool& enabled, int& checked) {
    // Stays -1 for commands that are not toggles; those that are overwrite it with 0 or 1.
    checked = -1;
    switch (commandId) {
    case kCmdExpressionCopyToStaffAbove:
    case kCmdExpressionCopyToStaffBelow:
    case kCmdExpressionCopyToAllStavesAbove:
    case kCmdExpressionCopyToAllStavesBelow:
        enabled = FirstSelectedExpressionHandle() != nullptr;
        return true;
    case kCmdExpressionAttachToCurrentLayer:
        enabled = true;
        checked = GetExpressionLayerOption() ? 1 : 0;
        return true;
    case kCmdExpressionBaselineWindowAboveTheStaff:
    case kCmdExpressionBaselineWindowBelowTheStaff:
        enabled = true;
        // There is a single active kind to compare with, so the two baseline items are never
        // checked together.
        checked = GetActiveExprBaselineKind() == (commandId == kCmdExpressionBaselineWindowAboveTheStaff
                                                      ? ExprBaselineKind::Above
                                                      : ExprBaselineKind::Below)
                      ? 1
                      : 0;
        return true;
    case kCmdToolHideOrShow:
    case kCmdToolMakePartSpecific:
    case kCmdToolMenuOther:
        enabled = FirstSelectedExpressionHandle() != nullptr;
        return true;
    case kCmdExpressionRehearsalMarkValue: {
        const SELECTIONS* h = FirstSelectedExpressionHandle();
        // The value belongs to one expression, so a selection of two or more disables the command
        // even if the first would accept it.
        enabled = h && CountSelectedExpressionHandles() == 1 && CanSetRehearsalMarkOffset(*h);
        return true;
    }
    default:
        // The menu's caption.
        enabled = true;
        // The caption's id comes from the tool's own block of menu numbers: 26000 is accepted,
        // 25999 is not. The caller has to go by the result, since enabled is set to true in both
        // cases.
        return commandId >= 26000 && commandId <= 26999;
    }
}

// True tells the framework that the message was answered. The range test turns away foreign
// numbers early; a number inside the range that has no case still ends in default and returns
// false.
bool ExpressionToolMessage(int message, ToolParam param) {
    if (message < kFirstExprToolMessage || message > kLastExprToolMessage)
        return false;
    switch (message) {
    case ToolMessage::UpdateMenus:
        return true;
    case ToolMessage::Deactivate:
        DeactivateExpressionTool();
        return true;
    case ToolMessage::Activate:
        // Here the parameter is the mode number itself, not a pointer to a record.
        ActivateExpressionTool(static_cast<int>(param));
        return true;
    case ToolMessage::OnKeyDown: {
        const auto* key = ExprToolRecord<TM_KEYDOWN_DATA>(param);
        return key && ExprToolKeyDown(*key);
    }
    case ToolMessage::OnAppKeyDown: {
        const auto* key = ExprToolRecord<TM_KEYDOWN_DATA>(param);
        return key && ExprToolAppKeyDown(*key);
    }
    case ToolMessage::OnKeyUp: {
        const auto* key = ExprToolRecord<TM_KEYDOWN_DATA>(param);
        // A release does no work but is claimed for every marked key, whether or not its press was
        // consumed.
        return key && (key->key & kVirtualKeyMark) != 0;
    }
    case ToolMessage::OnLayerChanged:
        ClearExpressionHandles(true);
        BuildExpressionHandles();
        RepaintActiveScoreView();
        return true;
    case ToolMessage::OnMenuCommand: {
        const auto* menu = ExprToolRecord<TM_MENU_DATA>(param);
        return menu && ExprToolMenuCommand(menu->commandId);
    }
    case ToolMessage::OnMouseDown: {
        const auto* click = ExprToolRecord<TM_MOUSECLICK_DATA>(param);
        return click && ExprToolMouseDown(*click);
    }
    case ToolMessage::OnContextMenu: {
        const auto* click = ExprToolRecord<TM_MOUSECLICK_DATA>(param);
        return click && ExprToolContextMenu(*click);
    }
    case ToolMessage::OnItemContextMenu: {
        auto* record = ExprToolRecord<TM_ITEM_CONTEXTMENU_DISPLAY_DATA>(param);
        if (!record)
            return true;
        // Starts zeroed and is filled by SelectReportedExpression; the menu function then checks
        // the handle's kind before loading its record.
        SELECTIONS chosen{};
        SelectReportedExpression(record->item, &chosen, true);
        record->command = ShowExpressionContextMenu(chosen, record->window, POINT{record->x, record->y});
        return true;
    }
    case ToolMessage::OnItemContextCommand: {
        const auto* record = ExprToolRecord<TM_ITEM_CONTEXTMENU_COMMAND_DATA>(param);
        if (!record)
            return true;
        SELECTIONS chosen{};
        SelectReportedExpression(record->item, &chosen, true);
        DoExpressionContextCommand(chosen, record->command);
        return true;
    }
    case ToolMessage::OnMouseMove:
        if (const auto* point = reinterpret_cast<const POINT*>(param))
            return TrackMeasureCursor(*point, GetHandleList(), false, false);
        return false;
    case ToolMessage::PreTranslateMessage:
        return TranslateExpressionToolKeys(reinterpret_cast<MSG*>(param));
    case ToolMessage::OnViewScrolled:
        exprToolScrolled = true;
        // The handles are only dropped here; OnEndRedraw builds them again once the view has been
        // drawn.
        ClearExpressionHandles(true);
        return true;
    case ToolMessage::SelectReportedItem:
        if (const auto* item = reinterpret_cast<const HitList_Item*>(param))
            SelectReportedExpression(*item, nullptr, true);
        return true;
    case ToolMessage::OnItemDragBegin: {
        auto* record = ExprToolRecord<TM_ITEM_DRAG_BEGIN_DATA>(param);
        if (!record)
            return true;
        // The last argument is true only for the first item of a drag; while one is running,
        // further items pass false.
        SelectReportedExpression(record->item, nullptr, !exprToolDragging);
        StartEditTransaction(LibraryString::MoveExpressionCaption);
        std::vector<uint32_t> ids;
        // Group members join the drag, and their ids go back through extraIds so that the sender
        // knows which other items are affected.
        SelectGroupMembers(true, &ids);
        for (const uint32_t id : ids)
            record->extraIds.push_back(static_cast<int32_t>(id));
        auto* helper = new (std::nothrow) ExpressionDragHelper;
        if (helper) {
            helper->startX = record->x;
            helper->startY = record->y;
            // The origins are recorded once the selection, group members included, is complete,
            // because each later move sets offsets from these positions and not from the previous
            // move.
            RecordDragOrigins();
        }
        // May be null when the allocation failed; OnItemDrag then finds no helper and returns
        // false, and the end message has nothing to delete.
        record->dragHelper = helper;
        exprToolDragging = true;
        return true;
    }
    case ToolMessage::OnItemDrag: {
        const auto* record = ExprToolRecord<TM_ITEM_DRAG_DATA>(param);
        auto* helper = record ? dynamic_cast<ExpressionDragHelper*>(record->dragHelper) : nullptr;
        return helper && helper->DragTo(record->deviceDX, record->deviceDY);
    }
    case ToolMessage::OnItemDragEnd: {
        auto* record = ExprToolRecord<TM_ITEM_DRAG_END_DATA>(param);
        if (!record)
            return true;
        // Only a helper of this tool's own class is deleted, and the pointer is cleared so that
        // the record does not keep a dead one. The edit opened at the beginning is ended whether
        // or not there was a helper.
        if (dynamic_cast<ExpressionDragHelper*>(record->dragHelper)) {
            delete record->dragHelper;
            record->dragHelper = nullptr;
        }
        exprToolDragging = false;
        EndEditTransaction(true, true);
        // The selection tool finds the item again where the drop put it.
        BindHandleReports(record->item, kExpressionHandleKind);
        return true;
    }
    case ToolMessage::OnItemNudge: {
        const auto* record = ExprToolRecord<TM_ITEM_NUDGE_DATA>(param);
        if (!record)
            return true;
        // The nudge acts on the selection, so the item must be the only one selected or others
        // would move with it. Delete and Backspace below work the same way.
        SelectItemAlone(record->item);
        NudgeSelectedExpressions(record->key);
        return true;
    }
    case ToolMessage::OnItemDelete:
        if (const auto* item = reinterpret_cast<const HitList_Item*>(param)) {
            SelectItemAlone(*item);
            DeleteSelectedExpressions();
        }
        return true;
    case ToolMessage::OnItemBackspace:
        if (const auto* item = reinterpret_cast<const HitList_Item*>(param)) {
            SelectItemAlone(*item);
            ResetSelectedExpressions();
        }
        return true;
    case ToolMessage::OnBeginRedraw:
        if (SelectionHandleList* list = GetHandleList())
            list->DropHandleBackgrounds();
        return true;
    case ToolMessage::OnEndRedraw:
        // The order matters: a newly created expression can be selected only after its handle has
        // been built, and the scroll flag may be cleared only after the baseline window has read
        // it.
        BuildExpressionHandles();
        SelectPendingNewExpression();
        RefreshExprBaseLineWindow(exprToolScrolled);
        exprToolScrolled = false;
        return true;
    case ToolMessage::OnRightMouseDown: {
        const auto* click = ExprToolRecord<TM_MOUSECLICK_DATA>(param);
        SelectionHandleList* list = GetHandleList();
        // A handle of any kind under the point is enough here; ExprToolContextMenu makes the
        // narrower test for an expression.
        return click && list &&
               list->FindHandleAtPoint(POINT{click->x, click->y}, GetCurrentReportTable().DrawOrigin(), true);
    }
    default:
        return false;
    }
}
