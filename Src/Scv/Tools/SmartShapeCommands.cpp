/*
 * Turns the tool's keys, menu commands and context-menu choices into changes of smart shapes. Most
 * commands have two paths: while a shape is being edited they work on the copy in the edit
 * context, otherwise they walk the selected handles, load each shape by its number, change it and
 * save it. Changes to selected shapes are bracketed by one edit transaction, and the views are
 * updated after it ends. Opening the context menu also records the shape under it, which the
 * alignment commands later use as their model.
 */
#include "Scv/Tools/SmartShapeCommands.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Records/SmartLineStyle.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Scv/ScoreDialogs/LibrarySelectDialogs.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/SmartShapeDraggers.h"
#include "Scv/Tools/SmartShapeEditContext.h"
#include "Scv/Tools/SmartShapeEditDisplay.h"
#include "Scv/Tools/SmartShapeMouse.h"
#include "Scv/Tools/SmartShapeTool.h"
#include "Scv/Tools/SmartShapeToolHandles.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Views/ScoreViews.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

constexpr int kSmartShapeContextMenu = 66;
// Device movements of the nudges are in 1/64 pixels.
constexpr int32_t kSubPixels = 64;
// These codes are what the menus deal in; the shapes themselves store 0, 1 and -1, and
// DirectionOfCode translates.
constexpr int kDirectionAuto = 1, kDirectionUp = 2, kDirectionDown = 3, kDirectionFlip = 4;
// Commands of the tool menu taken without doing anything.
constexpr int32_t kSmartShapeIgnoredCommands[] = {53123, 53124, 53145};

// The direction value of a direction code against the shape's present direction.
int DirectionOfCode(int code, const SmartShape& shape) {
    // Flip is first turned into a fixed code. Only a present -1 becomes up, so an automatic shape
    // (0) flips to down: now = 0 gives code 3 and the result -1, and the next flip gives 1.
    if (code == kDirectionFlip) {
        int now = 0;
        shape.GetDirection(now);
        code = now == -1 ? kDirectionUp : kDirectionDown;
    }
    return code == kDirectionUp ? 1 : code == kDirectionDown ? -1 : 0;
}

// Bends and slurs keep their direction in different settings, so the setter depends on the kind of
// shape. Nothing is saved here; that is left to the caller.
void ApplyDirection(SmartShape& shape, int direction) {
    if (shape.IsBend())
        shape.SetBendDirection(direction);
    else
        shape.SetSlurDirection(direction);
}

// Answers whether there was an edit context, not whether anything was reset, so Backspace counts
// as handled even when no shape had adjustments to lose. Only shapes whose reset reports a change
// are saved.
bool ResetEditedAdjustments() {
    SmartShapeEditContext* context = GetSmartShapeEditContext();
    if (!context)
        return false;
    const int32_t caption = LibraryString::ResetSmartShapesCaption;
    bool changed = false;
    StartEditTransaction(caption, false, 0, nullptr, nullptr);
    if (context->active) {
        SmartShape& shape = context->current.shape;
        if (shape.ResetEntryAdjustments()) {
            shape.SaveSelf();
            changed = true;
        }
    } else if (SelectionHandleList* list = GetHandleList()) {
        // Every selected smart-shape handle counts here, not just main ones. Each round loads the
        // shape afresh, so a second handle of the same shape sees what the first round saved.
        for (SELECTIONS* h = list->NextHandle(nullptr, true, true); h; h = list->NextHandle(h, true, true)) {
            SmartShape shape;
            if (IsSmartShapeHandle(*h) && shape.Load(SmartHandleShapeId(*h)) && shape.ResetEntryAdjustments()) {
                shape.SaveSelf();
                changed = true;
            }
        }
    }
    EndEditTransaction(changed, true);
    if (changed)
        UpdateScoreViews(ViewUpdateHint::Full);
    return true;
}

// The shapes a context command changes: the shape being edited, or every selected shape. Each change that took is
// saved under the shape's own number; all of them are one undo step.
template <typename Change> bool ChangeTargetShapes(Change change) {
    // The callback changes the shape it is given and answers whether it did. A false answer keeps
    // that shape from being saved, and if no shape changed the transaction ends with false and the
    // views are left alone.
    SmartShapeEditContext* context = GetSmartShapeEditContext();
    if (!context)
        return false;
    bool changed = false;
    StartEditTransaction(LibraryString::EditSmartShapeCaption, false, 0, nullptr, nullptr);
    if (context->active) {
        // The state before the change is kept first; after the callback has run, current already
        // holds the new values.
        context->previous = context->current;
        if (change(context->current.shape)) {
            context->SaveCurrent(false);
            changed = true;
        }
    } else if (SelectionHandleList* list = GetHandleList()) {
        // The conditions run in order: only a main handle leads to a load, only a loaded shape is
        // changed, and only a changed one is saved. Moving the save forward would store shapes the
        // callback refused.
        for (SELECTIONS* h = list->NextHandle(nullptr, true, true); h; h = list->NextHandle(h, true, true)) {
            SmartShape shape;
            if (IsSmartShapeHandle(*h) && SmartHandleNumber(*h) == SmartShapeHandleNumber::Main &&
                shape.Load(SmartHandleShapeId(*h)) && change(shape) && shape.SaveSelf())
                changed = true;
        }
    }
    EndEditTransaction(changed, true);
    if (changed)
        UpdateScoreViews(ViewUpdateHint::Full);
    return changed;
}

// The shape whose handle the context menu was opened on: the one the alignment commands align the others with.
struct ContextReference {
    int16_t shapeId = 0;
    int16_t system = 0;
};
// Filled by SmartShapeContextMenu before the menu opens and kept after it closes. A shapeId of 0
// means no menu has named a shape yet, and AlignSelectedShapes then refuses.
ContextReference contextReference;

constexpr int32_t kAlignPositionsCommand = 15110, kAlignHeightsCommand = 15112;
constexpr int kCopyBothPositions = 3, kCopyMiddleHeight = 5;

// Every other selected shape takes the reference shape's positions (on its system only) or middle height; one
// undo step.
bool AlignSelectedShapes(int32_t command) {
    SmartShape reference;
    SelectionHandleList* list = GetHandleList();
    if (!list || contextReference.shapeId == 0 || !reference.Load(contextReference.shapeId))
        return false;
    const bool positions = command == kAlignPositionsCommand;
    bool changed = false;
    StartEditTransaction(LibraryString::EditSmartShapeCaption, false, 0, nullptr, nullptr);
    // Numbers of the shapes already dealt with: one shape can have several selected handles but is
    // to be aligned and saved once.
    std::vector<int16_t> done;
    for (SELECTIONS* h = list->NextHandle(nullptr, true, true); h; h = list->NextHandle(h, true, true)) {
        if (!IsSmartShapeHandle(*h))
            continue;
        const int16_t id = SmartHandleShapeId(*h);
        if (id == contextReference.shapeId || std::find(done.begin(), done.end(), id) != done.end())
            continue;
        // Positions are compared on one system only, while heights are taken over from any system.
        // The test comes before the shape is noted as done, so a handle on another system does not
        // stop the same shape's handle on the reference system from counting later in the walk.
        if (positions && SmartHandleSystem(*h) != contextReference.system)
            continue;
        done.push_back(id);
        SmartShape shape;
        if (shape.Load(id) && shape.CopyHandleValue(reference, positions ? kCopyBothPositions : kCopyMiddleHeight) &&
            shape.SaveSelf())
            changed = true;
    }
    EndEditTransaction(changed, true);
    if (changed)
        UpdateScoreViews(ViewUpdateHint::Full);
    return changed;
}

// Replaces one group of mode bits in an entry-based slur; value must lie within mask. A value of 0
// clears the group. Other shapes, and slurs that already have the value, answer false so that
// ChangeTargetShapes does not save them.
bool SetModeBits(SmartShape& shape, uint32_t mask, uint32_t value) {
    if (!shape.IsSlur() || !shape.IsEntryBased() || (shape.flags & mask) == value)
        return false;
    shape.flags = (shape.flags & ~mask) | value;
    return true;
}

// A main handle in the order Tab walks them.
struct TabListRec {
    // Place of the handle in the handle list, so the sorted order can lead back to the handle
    // itself.
    int16_t index = 0;
    int16_t system = 0;
    int16_t startStaff = 0;
    int32_t x = 0, y = 0;
};

// Tests against the client area of the active score view. With no view or no client rectangle
// every handle counts as in view, so Tab still has something to walk.
bool HandleInView(const SELECTIONS& h) {
    ToolHost* host = GetToolHost();
    HWND view = host ? host->ActiveScoreView() : nullptr;
    RECT client{};
    if (!view || !GetClientRect(view, &client))
        return true;
    // Handle coordinates are relative to the drawing origin and must be shifted by it before they
    // can be compared with the client rectangle. With the origin at x = -300, a handle at 350 lies
    // at client x = 50.
    const IMTReportTable& table = GetCurrentReportTable();
    const POINT at{h.x + table.drawOriginX, h.y + table.drawOriginY};
    return PtInRect(&client, at) != 0;
}

// Tab moves the selection to the next handle (Shift+Tab the previous one), wrapping around: among the shown handles
// of the shape being edited, else among the main handles in the window by system, start staff, x and y.
bool TabToNextHandle(SmartShapeEditContext& context, bool backwards) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return false;
    std::vector<TabListRec> order;
    for (int i = 0; i < list->GetCount(); ++i) {
        const SELECTIONS& h = (*list)[i];
        if (!h.visible || !IsSmartShapeHandle(h) || h.style == SmartShapeHandleStyle::Hidden || !HandleInView(h))
            continue;
        const SmartShapeHandleFields f = GetSmartShapeHandleFields(h);
        // While editing, only handles of the edited piece qualify, meaning the same shape on the
        // same system. Otherwise each shape is represented by its main handles, so Tab steps from
        // shape to shape and not through their inner handles.
        if (context.active ? (f.shapeId != context.current.shapeId || f.system != context.current.drawnSystem.system)
                           : f.number != SmartShapeHandleNumber::Main)
            continue;
        order.push_back(TabListRec{static_cast<int16_t>(i), f.system, f.startStaff, h.x, h.y});
    }
    if (order.empty())
        return false;
    // While a shape is edited its handles keep the order of the list. Only the main handles are
    // sorted, and the stable sort leaves handles with equal keys in list order.
    if (!context.active)
        std::stable_sort(order.begin(), order.end(), [](const TabListRec& a, const TabListRec& b) {
            return std::tie(a.system, a.startStaff, a.x, a.y) < std::tie(b.system, b.startStaff, b.x, b.y);
        });
    const int count = static_cast<int>(order.size());
    int at = -1;
    // The first selected handle in walking order is the starting point, even when several are
    // selected.
    for (int i = 0; i < count && at < 0; ++i)
        if ((*list)[order[i].index].selected)
            at = i;
    // Going back adds count - 1 instead of subtracting 1, which keeps the remainder from turning
    // negative. With four handles, back from 0 gives (0 + 3) % 4 = 3, and forward from 3 gives (3
    // + 1) % 4 = 0. With nothing selected, Tab starts at the first handle and Shift+Tab at the
    // last.
    const int next = at < 0 ? (backwards ? count - 1 : 0) : (at + (backwards ? count - 1 : 1)) % count;
    list->DeselectAllHandles();
    SELECTIONS& chosen = (*list)[order[next].index];
    chosen.selected = true;
    // The edit state keeps its own number of the active handle, and it has to follow the
    // selection.
    if (context.active)
        context.current.activeHandle = GetSmartShapeHandleFields(chosen).number;
    DrawSmartShapeHandles();
    return true;
}

// Arrow keys: with no shape being edited every selected shape moves one nudge step, as one undo step; the shape being
// edited moves its piece on its system.
bool NudgeWithArrow(SmartShapeEditContext& context, int32_t key) {
    if (context.active)
        return NudgeEditedShape(key);
    SelectionHandleList* list = GetHandleList();
    // Checked before the transaction starts: without a selected main handle the key stays
    // unhandled and no undo step is opened.
    if (!list || !FirstSelectedMainHandle())
        return false;
    // A nudge of 2 pixels becomes 128 sub-pixel units.
    const int32_t dx64 = NudgeDX(key) * kSubPixels, dy64 = NudgeDY(key) * kSubPixels;
    bool moved = false;
    StartEditTransaction(LibraryString::NudgeSmartShapeCaption, false, 0, nullptr, nullptr);
    // NudgeShape stands on the left of the || on purpose. With moved first, evaluation would stop
    // there once one shape had moved, and the remaining shapes would stay where they are.
    for (SELECTIONS* h = list->NextHandle(nullptr, true, true); h; h = list->NextHandle(h, true, true))
        if (IsSmartShapeHandle(*h) && SmartHandleNumber(*h) == SmartShapeHandleNumber::Main)
            moved = NudgeShape(SmartHandleShapeId(*h), SmartHandleSystem(*h), dx64, dy64) || moved;
    EndEditTransaction(moved, true);
    if (moved)
        UpdateScoreViews(ViewUpdateHint::Full);
    DrawSmartShapeHandles();
    return true;
}

} // namespace

// Moves the stored shape by its number, on the edited system, and then reopens it so that the edit
// state shows the new place. It answers true even when the shape did not move, because the key
// belongs to the edited shape either way.
bool NudgeEditedShape(int32_t key) {
    SmartShapeEditContext* context = GetSmartShapeEditContext();
    if (!context || !context->active)
        return false;
    const int16_t shapeId = context->current.shapeId, system = context->current.drawnSystem.system;
    StartEditTransaction(LibraryString::NudgeSmartShapeCaption, false, 0, nullptr, nullptr);
    const bool moved = NudgeShape(shapeId, system, NudgeDX(key) * kSubPixels, NudgeDY(key) * kSubPixels);
    EndEditTransaction(moved, true);
    if (moved) {
        // The edit state follows the stored shape.
        const int16_t center = context->current.centerNum;
        // The center and handle are copied out first because OpenShape is called on the same
        // context they come from; the handle the user had active stays active after the reopening.
        const int32_t handle = context->current.activeHandle;
        context->OpenShape(shapeId, center, system, handle);
        UpdateScoreViews(ViewUpdateHint::Full);
    }
    DrawSmartShapeHandles();
    return true;
}

// Answers false when the shape already has the mode, so ChangeTargetShapes neither saves nor
// redraws for it. The mode is cut to the bits of its flag group before it is compared and stored.
bool SetEndHeightMode(int mode, SmartShape& shape) {
    const auto bits = static_cast<uint32_t>(mode) & SmartShapeFlag::EndHeightMode;
    if ((shape.flags & SmartShapeFlag::EndHeightMode) == bits)
        return false;
    shape.flags = (shape.flags & ~SmartShapeFlag::EndHeightMode) | bits;
    // A horizontal shape entering mode 1 has its end brought level with its start, and the end's
    // break adjustment is emptied, so no earlier offset remains there. For example, a start
    // yOffset of 24 and an end of 40 become 24 and 24.
    if (mode == 1 && shape.IsHorizontal()) {
        shape.endTerm.yOffset = shape.startTerm.yOffset;
        shape.endTerm.breakAdj = SmartShapeBreakAdj{};
    }
    return true;
}

// Carries out one context-menu command on the edited shape or the selected ones. False means an
// unknown command or one that found nothing to change.
bool DoShapeContextCommand(int32_t command) {
    switch (command) {
    case 15091:
    case 15092:
        return ChangeTargetShapes(
            [command](SmartShape& shape) { return SetEndHeightMode(HorizontalCommandValue(command), shape); });
    case 15104:
        return ChangeTargetShapes([](SmartShape& shape) {
            // Entry-based shapes refuse the switch. For the others each shape is toggled from its
            // own state, so a mixed selection stays mixed.
            if (shape.IsEntryBased())
                return false;
            shape.SetHorizontal(!shape.IsHorizontal());
            return true;
        });
    case 15105: {
        SmartShapeEditContext* context = GetSmartShapeEditContext();
        SELECTIONS* handle = FirstSelectedMainHandle();
        if (!context || !handle)
            return false;
        // Any editing still going on is ended before the context is opened on the chosen shape.
        EndEditing(true);
        context->OpenShape(SmartHandleShapeId(*handle), SmartHandleCenter(*handle), SmartHandleSystem(*handle),
                           SmartShapeHandleNumber::Main);
        DrawSmartShapeHandles();
        return true;
    }
    case 15115:
    case 15116:
    case 15117: {
        // Indexed by the command number, so the table must keep the order of the three cases:
        // 15115 picks 0, which clears both mode bits, 15116 picks on and 15117 picks off.
        static constexpr uint32_t kShapeModes[] = {0, SmartShapeFlag::SlurShapeOn, SmartShapeFlag::SlurShapeOff};
        const uint32_t value = kShapeModes[command - 15115];
        return ChangeTargetShapes(
            [value](SmartShape& shape) { return SetModeBits(shape, SmartShapeFlag::SlurShapeMode, value); });
    }
    case 15118:
    case 15119:
    case 15120: {
        // Same scheme as the shape modes: 15120 - 15118 = 2 picks SlurInsetOff.
        static constexpr uint32_t kInsetModes[] = {0, SmartShapeFlag::SlurInsetOn, SmartShapeFlag::SlurInsetOff};
        const uint32_t value = kInsetModes[command - 15118];
        return ChangeTargetShapes(
            [value](SmartShape& shape) { return SetModeBits(shape, SmartShapeFlag::SlurInsetMode, value); });
    }
    case 15121:
    case 15122:
    case 15123:
    case 15124: {
        // Only 15122 is given its code here; the other three go through SlurCommandCode, which the
        // tool menu also uses.
        const int code = command == 15122 ? kDirectionAuto : SlurCommandCode(command);
        return ChangeTargetShapes([code](SmartShape& shape) {
            if (!shape.IsEntrySlurOrHat())
                return false;
            // The code is resolved inside the callback, so a flip is judged against each shape's
            // own present direction.
            ApplyDirection(shape, DirectionOfCode(code, shape));
            return true;
        });
    }
    case kAlignPositionsCommand:
    case kAlignHeightsCommand:
        return AlignSelectedShapes(command);
    case 15151:
        return ResetEditedAdjustments();
    case 15154:
        return DeleteSelectedShapes();
    default:
        return false;
    }
}

// Finds the handle the menu belongs to, makes it part of the selection, records it as the
// alignment reference and runs the chosen command. False, with no menu shown, when no smart-shape
// handle is there. A menu closed without a choice still counts as handled.
bool SmartShapeContextMenu(const TM_MOUSECLICK_DATA& mouse) {
    SmartShapeEditContext* context = GetSmartShapeEditContext();
    SelectionHandleList* list = GetHandleList();
    if (!context || !list)
        return false;
    const IMTReportTable& table = GetCurrentReportTable();
    const POINT origin{table.drawOriginX, table.drawOriginY};
    POINT point{mouse.x, mouse.y};
    // A menu opened from the keyboard has no useful mouse position: it takes the first selected
    // handle, and the menu point is then set to that handle's place.
    SELECTIONS* handle =
        mouse.keyboardMenu ? list->NextHandle(nullptr, true, true) : list->FindHandleAtPoint(point, origin, true);
    if (!handle || !IsSmartShapeHandle(*handle))
        return false;
    if (mouse.keyboardMenu)
        point = POINT{handle->x + origin.x, handle->y + origin.y};
    // Editing goes on only if the menu was opened on the same piece. The same shape on another
    // system ends it too, since the edit state describes the piece on one system.
    if (context->active && (SmartHandleShapeId(*handle) != context->current.shapeId ||
                            SmartHandleSystem(*handle) != context->current.drawnSystem.system))
        EndEditing(true);
    // A handle outside the selection becomes the whole selection. One already inside leaves the
    // others selected, so the command can reach them all.
    if (!handle->selected) {
        list->DeselectAllHandles();
        handle->selected = true;
    }
    // Must be set before the menu runs, because the alignment commands read it as soon as a choice
    // is made.
    contextReference = {SmartHandleShapeId(*handle), SmartHandleSystem(*handle)};
    DrawSmartShapeHandles();
    const int32_t command = TrackContextSubmenu(mouse.window, point, kSmartShapeContextMenu);
    if (command != kNoMenuCommand)
        DoShapeContextCommand(command);
    return true;
}

// Works on the copy in the edit context and does nothing unless an entry slur or hat is being
// edited. The earlier state goes to previous before the change.
void SetEditedShapeDirection(int code) {
    SmartShapeEditContext* context = GetSmartShapeEditContext();
    if (!context || !context->active || !context->current.shape.IsEntrySlurOrHat())
        return;
    context->previous = context->current;
    SmartShape& shape = context->current.shape;
    ApplyDirection(shape, DirectionOfCode(code, shape));
    context->SaveCurrent(false);
}

// Loads, changes and saves a stored shape without opening a transaction, so the caller brackets
// it, as SmartShapeMenuCommand does. False when the shape cannot be loaded, is no entry slur or
// hat, or is not saved.
bool SetShapeDirection(int code, int16_t shapeId) {
    SmartShape shape;
    if (!shape.Load(shapeId) || !shape.IsEntrySlurOrHat())
        return false;
    ApplyDirection(shape, DirectionOfCode(code, shape));
    return shape.SaveSelf();
}

// The line-style select dialog on the custom lines' default style; OK makes the chosen one the default.
bool ChooseCustomLineStyle() {
    int16_t& style = GetDefaultLineStyleNumbers().words[DefaultLineStyleNumbers::kSolid];
    // The stored number is signed and the dialog's is not. A negative default is passed as 0
    // instead of wrapping around to a large style number.
    uint16_t number = static_cast<uint16_t>(std::max<int16_t>(style, 0));
    bool edited = false;
    ToolHost* host = GetToolHost();
    const bool chosen = RunSmartLineStyleSelectDialog(host ? host->MainWindow() : nullptr, number, &edited, true);
    // OK on the style that is already the default, or on no style (0), makes no undo step.
    if (chosen && number != 0 && number != static_cast<uint16_t>(style)) {
        StartEditTransaction(LibraryString::CustomLineStyleCaption, false, 0, nullptr, nullptr);
        style = static_cast<int16_t>(number);
        SaveDefaultLineStyleNumbers();
        EndEditTransaction(true, true);
    }
    // Styles can be edited in the dialog even when it is then cancelled, so the redraw depends on
    // edited alone and not on chosen.
    if (edited)
        UpdateScoreViews(ViewUpdateHint::Full);
    return true;
}

// Tries the targets of a direction command in order: the shape being edited, then the selected
// shapes, and with neither of them the default direction for slurs.
bool SmartShapeMenuCommand(const TM_MENU_DATA& menu) {
    const int32_t command = menu.commandId;
    if (command == SmartShapeMenu::CustomLineStyle)
        return ChooseCustomLineStyle();
    // Answered as handled, so these commands go no further.
    for (int32_t ignored : kSmartShapeIgnoredCommands)
        if (command == ignored)
            return true;
    // The slur commands are taken as one run of numbers from SlurAuto to SlurFlip.
    if (command < SmartShapeMenu::SlurAuto || command > SmartShapeMenu::SlurFlip)
        return false;
    const int code = SlurCommandCode(command);
    SmartShapeEditContext* context = GetSmartShapeEditContext();
    if (context && context->active) {
        SetEditedShapeDirection(code);
        return true;
    }
    SelectionHandleList* list = GetHandleList();
    if (list && list->NextHandle(nullptr, true, true)) {
        StartEditTransaction(LibraryString::EditSmartShapeCaption, false, 0, nullptr, nullptr);
        for (SELECTIONS* h = list->NextHandle(nullptr, true, true); h; h = list->NextHandle(h, true, true))
            if (IsSmartShapeHandle(*h))
                SetShapeDirection(code, SmartHandleShapeId(*h));
        EndEditTransaction(true, true);
        DrawSmartShapeHandles();
        UpdateScoreViews(ViewUpdateHint::Full);
        return true;
    }
    // A flip needs a shape with a present direction. There is none for the default, so the command
    // is taken without effect.
    if (code == kDirectionFlip)
        return true;
    StartEditTransaction(LibraryString::SetSlurDirectionCaption, false, 0, nullptr, nullptr);
    // Automatic becomes 0, up 1 and down -1, the same values DirectionOfCode gives for a shape.
    SetDefaultSlurDirection(code == kDirectionUp ? 1 : code == kDirectionDown ? -1 : 0);
    EndEditTransaction(true, true);
    return true;
}

// Answers whether the key was used. Return opens the selected shape for editing and Escape leaves
// it again, so each of them is handled in only one of the two states; the remaining keys work in
// both.
bool SmartShapeKeyDown(const TM_KEYDOWN_DATA& key) {
    SmartShapeEditContext* context = GetSmartShapeEditContext();
    if (!context)
        return false;
    switch (key.key) {
    case kVirtualKeyMark | VK_BACK:
        return ResetEditedAdjustments();
    case kVirtualKeyMark | VK_RETURN: {
        SELECTIONS* handle = FirstSelectedMainHandle();
        // While a shape is already being edited, Return is left unhandled.
        if (context->active || !handle)
            return false;
        context->OpenShape(SmartHandleShapeId(*handle), SmartHandleCenter(*handle), SmartHandleSystem(*handle),
                           SmartShapeHandleNumber::Main);
        DrawSmartShapeHandles();
        return true;
    }
    case kEscapeKeyCode: {
        if (!context->active)
            return false;
        // Shape and system are read before EndEditing closes the edit they describe. They are
        // needed afterwards to select the main handle of the same piece, so the user stays on the
        // shape just edited.
        const int16_t shapeId = context->current.shapeId, system = context->current.drawnSystem.system;
        EndEditing(true);
        if (SelectionHandleList* list = GetHandleList())
            list->DeselectAllHandles();
        SelectActiveHandle(shapeId, system, SmartShapeHandleNumber::Main);
        DrawSmartShapeHandles();
        return true;
    }
    case kVirtualKeyMark | VK_LEFT:
    case kVirtualKeyMark | VK_RIGHT:
    case kVirtualKeyMark | VK_UP:
    case kVirtualKeyMark | VK_DOWN:
        return NudgeWithArrow(*context, key.key);
    case kVirtualKeyMark | VK_TAB:
        return TabToNextHandle(*context, key.shift);
    case kVirtualKeyMark | VK_DELETE:
        // The key counts as handled even when no shape was deleted.
        DeleteSelectedShapes();
        return true;
    default:
        return false;
    }
}
