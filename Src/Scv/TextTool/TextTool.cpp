/*
 * Routes messages, menu commands and keys for the score's text blocks to the functions that
 * select, edit, move and delete them. TextToolProc passes each message to TextToolMessage, which
 * reads the parameter as the type that message carries and hands the work on. Activation creates
 * textToolState, which key translation needs; deactivation ends the edit and drops it. Whether a
 * block is being edited decides where cut, paste, Select All and undo go: to its text, or else to
 * the handles, the selected blocks or the document. Page texts are dragged through a helper made
 * here, while measure texts go through MeasureTextItemProc.
 */
#include "Scv/TextTool/TextTool.h"

#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/PageReports.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Accelerators.h"
#include "Platform/Mfc/Caret.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Text/EditTextBlock.h"
#include "Scv/Text/TextMenus.h"
#include "Scv/Tools/AttachedItems.h"
#include "Scv/Tools/Draggers.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolProcedures.h"
#include "Scv/Tools/ToolTable.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScoreViews.h"

#include <algorithm>

void SetTextHandlesHidden(bool hidden);
void RefreshTextEdit();

namespace {

// The tool works for the selection tool (mode 2): its handles are hit but not drawn.
bool textToolDelegated = false;
// Non-null from Activate to Deactivate. GetTextToolState hands out the raw pointer, so callers
// must test it and not keep it past deactivation.
std::unique_ptr<TextToolState> textToolState;
const GlobalReset textToolReset([] {
    textToolDelegated = false;
    textToolState.reset();
});

// A key table of the resource library, read once (and asked for again while the library does not have it).
HACCEL TextToolKeys(int id) {
    // One cached table for each of the two ids; an id other than kSessionKeys shares the tool's
    // slot. A failed load leaves null, so the next call tries again.
    static HACCEL session = nullptr, tool = nullptr;
    HACCEL& table = id == TextToolState::kSessionKeys ? session : tool;
    if (!table)
        table = LoadAcceleratorsW(ResourceLibraryHandle, MAKEINTRESOURCEW(static_cast<WORD>(id)));
    return table;
}

// Accepted without any action when no block is edited, which keeps them from reaching the selected
// blocks or the document's defaults.
constexpr int32_t kClaimedCommands[] = {53123, 53124, 53145};

// The cast to TM_DATA is unchecked, and dynamic_cast then reads the object's run-time type. Use it
// just for messages that carry a TM_DATA record: a HitList_Item, POINT or MSG passed here would be
// undefined behaviour. A null parameter or another record type gives null.
template <typename Record> Record* TextRecord(ToolParam param) {
    return dynamic_cast<Record*>(reinterpret_cast<TM_DATA*>(param));
}

HWND MainWindow() {
    ToolHost* host = GetToolHost();
    return host ? host->MainWindow() : nullptr;
}

void ActivateTextTool(int mode) {
    textToolDelegated = mode == ToolMode::Delegation;
    // A second Activate without a Deactivate keeps the existing state and just changes the mode
    // and rebuilds the handles.
    if (!textToolState) {
        textToolState = std::make_unique<TextToolState>();
        textToolState->sessionKeys = TextToolKeys(TextToolState::kSessionKeys);
        textToolState->toolKeys = TextToolKeys(TextToolState::kToolKeys);
        textToolState->session = GetTextEditSession();
    }
    // The hidden flag is set before the handles are built with drawing on, so that in delegation
    // mode they do not appear on the view.
    SetTextHandlesHidden(textToolDelegated);
    ClearCurrentHandles(false);
    BuildTextHandles(true);
}

void DeactivateTextTool() {
    // The edit ends first, while the handles and textToolState still exist; the state goes last,
    // so the calls before it can still reach it.
    EndTextEdit(true);
    ClearCurrentHandles(true);
    textToolDelegated = false;
    SetTextHandlesHidden(false);
    textToolState.reset();
}

// The key of a message translated against the session's keys while a block is edited, else the tool's.
bool TranslateTextToolKeys(MSG* message) {
    ToolHost* host = GetToolHost();
    HWND main = host ? host->MainWindow() : nullptr;
    if (!textToolState || !message || !main)
        return false;
    // The session's keys come first, so a key found in both tables means the editing command while
    // a block is edited. A key the session's table lacks still falls through to the tool's table.
    if (textToolState->session && textToolState->sessionKeys &&
        TranslateAcceleratorW(main, textToolState->sessionKeys, message) != 0)
        return true;
    return textToolState->toolKeys && TranslateAcceleratorW(main, textToolState->toolKeys, message) != 0;
}

// The first selected handle whose assignment shows a block.
const SELECTIONS* FirstSelectedBlockHandle() {
    SelectionHandleList* list = GetHandleList();
    // With no list h starts as null, so neither the body nor the step that uses list runs.
    for (SELECTIONS* h = list ? list->NextSelectedHandle(nullptr) : nullptr; h; h = list->NextSelectedHandle(h))
        if (IsTextHandle(*h) && TextBlockOfHandle(*h) != 0)
            return h;
    return nullptr;
}

// The blocks of the selected handles, each once (a page text shown on several pages has a handle on each).
std::vector<uint16_t> SelectedTextBlocks() {
    // Blocks keep the order of the selection. Handles showing blocks 7, 9 and 7 again give {7, 9},
    // so a command is applied to block 7 once.
    std::vector<uint16_t> blocks;
    SelectionHandleList* list = GetHandleList();
    for (SELECTIONS* h = list ? list->NextSelectedHandle(nullptr) : nullptr; h; h = list->NextSelectedHandle(h))
        if (const uint16_t block = IsTextHandle(*h) ? TextBlockOfHandle(*h) : 0;
            block != 0 && std::find(blocks.begin(), blocks.end(), block) == blocks.end())
            blocks.push_back(block);
    return blocks;
}

} // namespace

bool AnyTextBlockSelected() {
    return FirstSelectedBlockHandle() != nullptr;
}

namespace {

// The two dialog commands come first because they work with or without an edited block. After them
// an open session takes every command, and the handle and document paths below are reached with no
// session.
bool TextMenuCommand(int32_t command) {
    if (command == kCmdTextEditInDialog) {
        if (const SELECTIONS* h = FirstSelectedBlockHandle()) {
            // The dialog gets a copy, because the score is redrawn after OK and the pointer into
            // the handle list may not outlive that.
            const SELECTIONS copy = *h;
            EditTextBlockOfHandle(copy);
        }
        // Taken even when no block is selected, so the command does not go on to the text menu.
        return true;
    }
    if (command == kCmdTextEditTextsByNumber) {
        const SELECTIONS* h = FirstSelectedBlockHandle();
        // The default-constructed copy is a placeholder; without a selected handle null is passed,
        // and the dialog starts at the first text.
        const SELECTIONS copy = h ? *h : SELECTIONS();
        EditTextBlockTexts(h ? &copy : nullptr);
        return true;
    }
    EDIT_TEXT_BLOCK_SESSION* session = GetTextEditSession();
    if (session) {
        switch (command) {
        case kCmdEditCut:
        case kCmdEditCutAlso:
            session->Cut();
            RefreshTextEdit();
            return true;
        case kCmdEditCopy:
        case kCmdEditCopyAlso:
            // Copying leaves the text as it was, so unlike cut and paste it needs no refresh.
            session->CopySelection(false);
            return true;
        case kCmdEditPaste:
        case kCmdEditPasteAlso:
            session->Paste();
            RefreshTextEdit();
            return true;
        case kCmdEditSelectAll:
            session->SelectAll();
            RefreshTextEdit();
            return true;
        default: {
            const bool handled =
                DoTextMenuCommand(static_cast<UINT>(command), session, kTextBlockFontKind, MainWindow());
            // The text-block list may have changed the blocks shown: the handle's page takes its scale again.
            if (command == kCmdTextBlockList) {
                // Measure texts are skipped because their keys[0] holds a measure, which must not
                // be taken for a page number.
                if (const SELECTIONS* h = FirstSelectedBlockHandle(); h && h->kind == TextHandleKind::Page)
                    SetPageDrawScale(TextHandlePage(*h));
                UpdateScoreViews(ViewUpdateHint::PaintNow);
            }
            RefreshTextEdit();
            return handled;
        }
        }
    }
    // Reached with no block edited: Select All then means the handles, not characters.
    if (command == kCmdEditSelectAll) {
        if (SelectionHandleList* list = GetHandleList())
            list->SelectAllHandles(true);
        RepaintActiveScoreView();
        return true;
    }
    for (int32_t claimed : kClaimedCommands)
        if (command == claimed)
            return true;
    // Selected blocks take the command; without any the document's defaults do.
    const std::vector<uint16_t> blocks = SelectedTextBlocks();
    if (TextMenuCommandOnBlocks(MainWindow(), static_cast<UINT>(command), blocks)) {
        RedrawAfterTextChange();
        return true;
    }
    // The null session tells the text menu that no edited text is there to receive the command.
    return DoTextMenuCommand(static_cast<UINT>(command), nullptr, kTextBlockFontKind, MainWindow());
}

// Undo and redo while a block is edited act on its text; when nothing is left there the edit ends and the
// document's step runs.
bool UndoOrRedoInText(ToolParam param, bool redo) {
    EDIT_TEXT_BLOCK_SESSION* session = GetTextEditSession();
    auto* record = reinterpret_cast<DocUndoInfo*>(param);
    // The record is tested for null but not read. False leaves the step to the document.
    if (!session || !record)
        return false;
    if (!(redo ? RedoTextEdit(*session) : UndoTextEdit(*session))) {
        EndTextEdit(true);
        return false;
    }
    RefreshTextEdit();
    return true;
}

SELECTIONS* HandleOfItem(const HitList_Item& item, bool select) {
    return FindTextHandleForItem(item, select, false);
}

} // namespace

// The result tells the sender whether the message was taken; several cases return true although
// they found nothing to do. The type behind param depends on the message: a mode number for
// Activate, a TM_DATA record, or a plain pointer. A new case must use the matching cast.
bool TextToolMessage(int message, ToolParam param) {
    switch (message) {
    case ToolMessage::UpdateMenus:
        UpdateTextMenu(GetTextEditSession());
        return true;
    case ToolMessage::Deactivate:
        DeactivateTextTool();
        return true;
    case ToolMessage::Activate:
        ActivateTextTool(static_cast<int>(param));
        return true;
    case ToolMessage::OnKeyDown: {
        const auto* key = TextRecord<TM_KEYDOWN_DATA>(param);
        return key && TextToolKeyDown(*key);
    }
    case ToolMessage::OnMenuCommand: {
        const auto* menu = TextRecord<TM_MENU_DATA>(param);
        return menu && TextMenuCommand(menu->commandId);
    }
    case ToolMessage::OnMouseDown: {
        const auto* click = TextRecord<TM_MOUSECLICK_DATA>(param);
        if (click)
            TextToolMouseDown(*click);
        return true;
    }
    case ToolMessage::OnContextMenu: {
        const auto* click = TextRecord<TM_MOUSECLICK_DATA>(param);
        return click && TextToolContextMenu(*click);
    }
    case ToolMessage::OnItemCtrlClick:
        // A plain item pointer, not a record. The item's handle is looked up without selecting it,
        // so following a link leaves the selection alone.
        if (const auto* item = reinterpret_cast<const HitList_Item*>(param))
            if (SELECTIONS* h = HandleOfItem(*item, false))
                return OpenTextLink(*h, true, true);
        return false;
    case ToolMessage::OnDocumentSaving:
        // Writes the text so the saved document contains it, but keeps the session open; false
        // means an empty block is not deleted in the middle of an edit.
        CommitTextEdit(false);
        return true;
    case ToolMessage::OnViewScrolled:
        // A scroll that still shows the session's page or first measure keeps the edit open.
        if (IsTextEditing() && !TextEditViewShowsSession())
            EndTextEdit(true);
        return true;
    case ToolMessage::OnZoomChanged:
        EndTextEdit(false);
        return true;
    case ToolMessage::SelectReportedItem:
        if (const auto* item = reinterpret_cast<const HitList_Item*>(param))
            FindTextHandleForItem(*item, true, true);
        return true;
    case ToolMessage::OnItemDragBegin: {
        // A page text moves with the blocks linked to it as the tool's own drag moves them; a measure text as the
        // other attached items.
        auto* record = TextRecord<TM_ITEM_DRAG_BEGIN_DATA>(param);
        // A missing record, an empty report pointer or a report of another class fails the cast
        // and takes the measure text path.
        if (!record || !dynamic_cast<const Page_Att_Text_Object*>(record->item.report.get()))
            return MeasureTextItemProc(message, param);
        // Selecting comes before the linked handles are added and the helper is made, because the
        // drag moves whatever is selected. Without a handle no helper is made and the drag is
        // refused.
        if (!HandleOfItem(record->item, true))
            return false;
        SelectLinkedTextHandles(false);
        EHRECT bounds;
        // The outline starts from the report's own rectangle, converted to window coordinates.
        record->item.report->GetHiResRectInto(bounds);
        // The helper now belongs to the record and lives until OnItemDragEnd deletes it.
        record->dragHelper = NewTextBlockDragHelper(ReportRectToWindow(bounds));
        return true;
    }
    case ToolMessage::OnItemDrag: {
        const auto* record = TextRecord<TM_ITEM_DRAG_DATA>(param);
        // For a page text this just accepts the message, since the helper does the work; a measure
        // text is moved by the call on the right.
        return record && (dynamic_cast<const Page_Att_Text_Object*>(record->item.report.get()) ||
                          MeasureTextItemProc(message, param));
    }
    case ToolMessage::OnItemDragEnd: {
        auto* record = TextRecord<TM_ITEM_DRAG_END_DATA>(param);
        if (!record || !dynamic_cast<const Page_Att_Text_Object*>(record->item.report.get()))
            return MeasureTextItemProc(message, param);
        // The helper moved the blocks at the release.
        delete record->dragHelper;
        // Cleared because the record outlives the helper and would otherwise hold a dangling
        // pointer.
        record->dragHelper = nullptr;
        BuildTextHandles(true);
        return true;
    }
    case ToolMessage::OnItemNudge: {
        // Measure texts the selection tool hands over move as its other attached items do.
        if (MeasureTextItemProc(message, param))
            return true;
        const auto* record = TextRecord<TM_ITEM_NUDGE_DATA>(param);
        // NudgeTexts works on the selection, so the item's handle must be selected first.
        if (record && HandleOfItem(record->item, true))
            NudgeTexts(record->key);
        return true;
    }
    case ToolMessage::OnItemDelete:
        if (MeasureTextItemProc(message, param))
            return true;
        // This message carries the item itself, not a record. As with the nudge, selecting must
        // succeed before the selected texts are deleted.
        if (const auto* item = reinterpret_cast<const HitList_Item*>(param))
            if (HandleOfItem(*item, true))
                DeleteSelectedTexts();
        return true;
    case ToolMessage::OnItemContextMenu: {
        if (MeasureTextItemProc(message, param))
            return true;
        auto* record = TextRecord<TM_ITEM_CONTEXTMENU_DISPLAY_DATA>(param);
        if (!record)
            return false;
        if (SELECTIONS* h = HandleOfItem(record->item, false)) {
            // The choice is stored in the record and not carried out here; OnItemContextCommand
            // does that with the command it receives. Choosing to edit the text also asks for a
            // switch of tool.
            record->command = ShowTextContextMenu(*h, record->window, POINT{record->x, record->y});
            record->switchTool = record->command == kCmdTextBlockEditText;
        }
        return true;
    }
    case ToolMessage::OnItemContextCommand: {
        if (MeasureTextItemProc(message, param))
            return true;
        const auto* record = TextRecord<TM_ITEM_CONTEXTMENU_COMMAND_DATA>(param);
        if (record)
            if (SELECTIONS* h = HandleOfItem(record->item, false))
                DoTextContextCommand(*h, record->command);
        return true;
    }
    case ToolMessage::OnBeginViewUpdate:
        // First half of a pair: the handles are marked as not drawn before the view changes, and
        // the end messages below rebuild them.
        RedrawAllHandles();
        return true;
    case ToolMessage::OnEndRedraw:
    case ToolMessage::OnEndViewUpdate:
        BuildTextHandles(false);
        // Follows the rebuild, so the caret and frame are placed after the handles match the new
        // drawing.
        FollowTextEditView();
        return true;
    case ToolMessage::OnUndoCommand:
        return UndoOrRedoInText(param, false);
    case ToolMessage::OnRedoCommand:
        return UndoOrRedoInText(param, true);
    case ToolMessage::OnKillFocus:
        // The focus is going elsewhere, and Windows has one caret per message queue; OnSetFocus
        // shows the selection again when the focus returns.
        if (IsTextEditing())
            DestroyCaret();
        return true;
    case ToolMessage::OnSetFocus:
        if (EDIT_TEXT_BLOCK_SESSION* session = GetTextEditSession())
            session->ShowSelectionIfActive();
        return true;
    case ToolMessage::OnMouseMove:
        if (const auto* point = reinterpret_cast<const POINT*>(param))
            TextToolMouseMove(*point);
        return true;
    case ToolMessage::OnItemMouseMove:
        if (const auto* item = reinterpret_cast<const HitList_Item*>(param))
            return SetItemHoverCursor(*item);
        return false;
    case ToolMessage::PreTranslateMessage:
        return TranslateTextToolKeys(reinterpret_cast<MSG*>(param));
    case ToolMessage::OnRightMouseDown: {
        const auto* click = TextRecord<TM_MOUSECLICK_DATA>(param);
        SelectionHandleList* list = GetHandleList();
        // Claims the click when a handle lies under it; the menu itself comes with OnContextMenu.
        return click && list &&
               list->FindHandleAtPoint(POINT{click->x, click->y}, GetCurrentReportTable().DrawOrigin(), true);
    }
    default:
        // The drags of measure texts the selection tool hands over move them as before.
        return MeasureTextItemProc(message, param);
    }
}

// When false is returned, enabled is left untouched, so the caller can go on to ask the text menu.
bool TextToolDialogCommandState(int32_t command, bool& enabled) {
    if (command == kCmdTextEditInDialog)
        enabled = FirstSelectedBlockHandle() != nullptr;
    else if (command == kCmdTextEditTextsByNumber)
        enabled = true;
    else
        return false;
    return true;
}

bool TextTool::IsEditCommandEnabled(int commandId) {
    EDIT_TEXT_BLOCK_SESSION* session = GetTextEditSession();
    switch (commandId) {
    case kCmdEditSelectAll:
        return true;
    case kCmdEditCut:
    case kCmdEditCopy:
        // Equal ends mean a bare caret: start 4 and end 4 disable cut and copy, start 4 and end 7
        // enable them.
        return session && session->SelectionStart() != session->SelectionEnd();
    case kCmdEditPaste:
        return session && CanPasteText();
    default:
        return false;
    }
}

bool TextToolProc(int message, ToolParam param) {
    return TextToolMessage(message, param);
}

TextToolState* GetTextToolState() {
    return textToolState.get();
}

bool TextToolContextMenu(const TM_MOUSECLICK_DATA& click) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return false;
    const POINT origin = GetCurrentReportTable().DrawOrigin();
    SELECTIONS* h =
        click.keyboardMenu ? FirstSelectedTextHandle() : list->FindHandleAtPoint(POINT{click.x, click.y}, origin, true);
    if (!h || !IsTextHandle(*h))
        return false;
    // Handle positions are relative to the draw origin, mouse points are not. A handle at (120,
    // 80) with the origin at (30, -50) opens the keyboard menu at (150, 30).
    const POINT at = click.keyboardMenu ? POINT{h->x + origin.x, h->y + origin.y} : POINT{click.x, click.y};
    const int32_t command = ShowTextContextMenu(*h, click.window, at);
    // A menu closed without a choice counts as not handled.
    if (command == kNoMenuCommand)
        return false;
    DoTextContextCommand(*h, command);
    return true;
}

void RedrawAllHandles() {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    // An entry of kind 0 marks the end of the handles in use, so the loop can stop before
    // GetCount.
    for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0; ++i)
        (*list)[i].drawn = false;
    list->DropHandleBackgrounds();
}

bool SetItemHoverCursor(const HitList_Item& item) {
    const SELECTIONS* h = FindTextHandleForItem(item, false, false);
    ToolHost* host = GetToolHost();
    // With open false OpenTextLink just reports whether the block has a link; passing true would
    // open it as the pointer moved over it.
    if (!h || !host || !OpenTextLink(*h, true, false))
        return false;
    // A system cursor is shared, so it must not be destroyed.
    host->SetViewCursor(host->ActiveScoreView(), LoadCursorW(nullptr, IDC_HAND));
    return true;
}

namespace {
// The text menu: its dialog commands follow the selected blocks, the rest the text defaults and the edited block.
bool TextToolMenuState(int commandId, bool& enabled, int& checked) {
    // Dialog commands set enabled and leave checked as the caller passed it.
    if (TextToolDialogCommandState(commandId, enabled))
        return true;
    TextMenuItemState state;
    if (!GetTextMenuItemState(static_cast<UINT>(commandId), GetTextEditSession(), state, AnyTextBlockSelected()))
        return false;
    enabled = state.enabled;
    checked = state.checked;
    return true;
}

// The tool manager sends the tool's messages here, and asks the state of its menu.
const ToolProcedureRegistration textToolProc(kCmdTextTool, kCmdTextTool, &TextToolProc);
// Registration happens in the constructors of these namespace-scope objects, during static
// initialisation, so no call from elsewhere in this code is needed.
const ToolMenuStateRegistration textToolMenu(kCmdTextTool, &TextToolMenuState);
} // namespace

// The tool is this folder's, installed in its row of the tool table at start-up.
const ToolRegistration<TextTool> textToolRegistration(kCmdTextTool, kCmdTextTool);
