/*
 * Carries out the smart shape tool's commands from its menu, its context menu and the keyboard.
 * Many of them have two kinds of target: the shape open in the edit context while context->active
 * is set, otherwise the stored shapes whose handles are selected. An edited shape is copied to
 * previous, changed, saved and redrawn against that copy; stored shapes are loaded by number,
 * changed, saved and collected for one redraw. Edit transactions group such changes into an undo
 * step and are told at their end whether anything changed. ShowShapeContextMenu records the
 * clicked shape in contextReference for the commands that need it.
 */
#include "Scv/SmartShapes/SmartShapeCommands.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Records/SmartLineStyle.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Scv/ScoreDialogs/Selectors/LibrarySelectDialogs.h"
#include "Scv/SmartShapes/SmartShapeDragAdjustments.h"
#include "Scv/SmartShapes/SmartShapeDraggers.h"
#include "Scv/SmartShapes/SmartShapeEditContext.h"
#include "Scv/SmartShapes/SmartShapeEditDisplay.h"
#include "Scv/SmartShapes/SmartShapeMouse.h"
#include "Scv/SmartShapes/SmartShapeTool.h"
#include "Scv/SmartShapes/SmartShapeToolHandles.h"
#include "Scv/SmartShapes/SmartShapeTrackers.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Views/ScoreViews.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace {

constexpr int kSmartShapeContextMenu = 66;
// Device movements of the nudges are in 1/64 pixels.
constexpr int32_t kSubPixels = 64;
// These are requests, not direction values: DirectionOfCode turns them into 1 for over, -1 for
// under and 0 for automatic.
constexpr int kDirectionAuto = 1, kDirectionUp = 2, kDirectionDown = 3, kDirectionFlip = 4;
// Commands of the tool menu taken without doing anything.
constexpr int32_t kSmartShapeIgnoredCommands[] = {53123, 53124, 53145};

// The direction value of a direction code against the shape's present direction.
int DirectionOfCode(int code, const SmartShape& shape) {
    // Flip is resolved against the shape's present direction: -1 goes up, while 1 and 0 both go
    // down.
    if (code == kDirectionFlip) {
        int now = 0;
        shape.GetDirection(now);
        code = now == -1 ? kDirectionUp : kDirectionDown;
    }
    return code == kDirectionUp ? 1 : code == kDirectionDown ? -1 : 0;
}

// Bends take their direction through a setter of their own; all other shapes use the slur's.
void ApplyDirection(SmartShape& shape, int direction) {
    if (shape.IsBend())
        shape.SetBendDirection(direction);
    else
        shape.SetSlurDirection(direction);
}

// Shows changed shapes in the active view in place: the shape being edited against its state before the change, or
// the stored shapes.
void ShowChangedShapes(SmartShapeEditContext& context, const std::vector<int16_t>& stored) {
    // The edited shape is compared with context.previous, so callers must fill that before they
    // change current. The list of stored numbers is not used in this case.
    if (context.active)
        context.RedrawChanged(context.previous, true);
    else
        RedrawStoredShapesInPlace(stored);
    DrawSmartShapeHandles();
}

// Answers true whenever the tool has an edit context, even if nothing was reset, so Backspace
// counts as handled.
bool ResetEditedAdjustments() {
    SmartShapeEditContext* context = GetSmartShapeEditContext();
    if (!context)
        return false;
    const int32_t caption = LibraryString::ResetSmartShapesCaption;
    bool changed = false;
    std::vector<int16_t> stored;
    StartEditTransaction(caption);
    if (context->active) {
        context->previous = context->current;
        SmartShape& shape = context->current.shape;
        if (shape.ResetEntryAdjustments()) {
            shape.SaveSelf();
            changed = true;
        }
    } else if (SelectionHandleList* list = GetHandleList()) {
        for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h; h = list->NextSelectedHandle(h)) {
            SmartShape shape;
            if (IsSmartShapeHandle(*h) && shape.Load(SmartHandleShapeId(*h)) && shape.ResetEntryAdjustments()) {
                shape.SaveSelf();
                stored.push_back(shape.id);
                changed = true;
            }
        }
    }
    // The transaction is ended on every path, and with changed false when no shape had adjustments
    // to drop.
    EndEditTransaction(changed, true);
    if (changed)
        ShowChangedShapes(*context, stored);
    return true;
}

// The shapes a context command changes: the shape being edited, or every selected shape. Each change that took is
// saved under the shape's own number; all of them are one undo step.
template <typename Change> bool ChangeTargetShapes(Change change) {
    // The change answers whether it altered the shape; on false nothing is saved or redrawn for
    // it.
    SmartShapeEditContext* context = GetSmartShapeEditContext();
    if (!context)
        return false;
    bool changed = false;
    std::vector<int16_t> stored;
    StartEditTransaction(LibraryString::EditSmartShapeCaption);
    if (context->active) {
        context->previous = context->current;
        if (change(context->current.shape)) {
            context->SaveCurrent(false);
            changed = true;
        }
    } else if (SelectionHandleList* list = GetHandleList()) {
        for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h; h = list->NextSelectedHandle(h)) {
            SmartShape shape;
            // The order of the tests matters: a shape must load before it is changed and is saved
            // only if the change took. Looking at main handles alone keeps a shape's end and
            // control handles from applying the change again, which would undo a flip.
            if (IsSmartShapeHandle(*h) && SmartHandleNumber(*h) == SmartShapeHandleNumber::Main &&
                shape.Load(SmartHandleShapeId(*h)) && change(shape) && shape.SaveSelf()) {
                stored.push_back(shape.id);
                changed = true;
            }
        }
    }
    EndEditTransaction(changed, true);
    if (changed)
        ShowChangedShapes(*context, stored);
    return changed;
}

// The shape whose handle the context menu was opened on: the one the alignment commands align the others with.
struct ContextReference {
    // A shapeId of 0 means that no reference has been set yet. The values stay until the context
    // menu finds its next target.
    int16_t shapeId = 0;
    int16_t system = 0;
};
ContextReference contextReference;

constexpr int kCopyBothPositions = 3, kCopyMiddleHeight = 5;

// Every other selected shape takes the reference shape's positions (on its system only) or middle height; one
// undo step.
bool AlignSelectedShapes(int32_t command) {
    SmartShape reference;
    SelectionHandleList* list = GetHandleList();
    if (!list || contextReference.shapeId == 0 || !reference.Load(contextReference.shapeId))
        return false;
    const bool positions = command == kCmdSmartShapeAlignPositions;
    bool changed = false;
    StartEditTransaction(LibraryString::EditSmartShapeCaption);
    std::vector<int16_t> done, stored;
    for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h; h = list->NextSelectedHandle(h)) {
        if (!IsSmartShapeHandle(*h))
            continue;
        const int16_t id = SmartHandleShapeId(*h);
        // The reference itself is left alone, and a shape with several selected handles is handled
        // once.
        if (id == contextReference.shapeId || std::find(done.begin(), done.end(), id) != done.end())
            continue;
        if (positions && SmartHandleSystem(*h) != contextReference.system)
            continue;
        // The shape is marked as done only after the system test, so that a handle on another
        // system does not keep its handle on the reference's system from being used.
        done.push_back(id);
        SmartShape shape;
        if (shape.Load(id) && shape.CopyHandleValue(reference, positions ? kCopyBothPositions : kCopyMiddleHeight) &&
            shape.SaveSelf()) {
            stored.push_back(id);
            changed = true;
        }
    }
    EndEditTransaction(changed, true);
    if (changed)
        RedrawStoredShapesInPlace(stored);
    return changed;
}

// value must lie within mask. A shape already in the wanted mode answers false, so choosing the
// same mode again saves nothing.
bool SetModeBits(SmartShape& shape, uint32_t mask, uint32_t value) {
    if (!shape.IsSlur() || !shape.IsEntryBased() || (shape.flags & mask) == value)
        return false;
    shape.flags = (shape.flags & ~mask) | value;
    return true;
}

// A main handle in the order Tab walks them.
struct TabListRec {
    // The position in the handle list, which must not change between collecting and selecting.
    int16_t index = 0;
    int16_t system = 0;
    int16_t startStaff = 0;
    int32_t x = 0, y = 0;
};

// Handle positions are relative to the drawing origin, so the origin is added to get window
// coordinates. Without a view or its client area the handle counts as visible, and Tab goes on
// working.
bool HandleInView(const SELECTIONS& h) {
    ToolHost* host = GetToolHost();
    HWND view = host ? host->ActiveScoreView() : nullptr;
    RECT client{};
    if (!view || !GetClientRect(view, &client))
        return true;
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
        // While a shape is edited only the handles of its piece on the edited system take part,
        // since the same shape may have pieces on other systems.
        if (context.active ? (f.shapeId != context.current.shapeId || f.system != context.current.drawnSystem.system)
                           : f.number != SmartShapeHandleNumber::Main)
            continue;
        order.push_back(TabListRec{static_cast<int16_t>(i), f.system, f.startStaff, h.x, h.y});
    }
    if (order.empty())
        return false;
    // The handles of an edited shape keep the order of the handle list.
    if (!context.active)
        std::stable_sort(order.begin(), order.end(), [](const TabListRec& a, const TabListRec& b) {
            return std::tie(a.system, a.startStaff, a.x, a.y) < std::tie(b.system, b.startStaff, b.x, b.y);
        });
    const int count = static_cast<int>(order.size());
    int at = -1;
    // With several handles selected the first one in walking order is the starting point.
    for (int i = 0; i < count && at < 0; ++i)
        if ((*list)[order[i].index].selected)
            at = i;
    // Stepping back adds count - 1 rather than subtracting 1, which keeps the remainder from going
    // negative: of 4 handles, 0 goes back to (0 + 3) % 4 = 3, and 3 goes on to (3 + 1) % 4 = 0.
    // With none selected the walk enters at the first or the last.
    const int next = at < 0 ? (backwards ? count - 1 : 0) : (at + (backwards ? count - 1 : 1)) % count;
    list->DeselectAllHandles();
    SELECTIONS& chosen = (*list)[order[next].index];
    chosen.selected = true;
    // The edit state must name the same handle as the selection.
    if (context.active)
        context.current.activeHandle = GetSmartShapeHandleFields(chosen).number;
    DrawSmartShapeHandles();
    return true;
}

// Arrow keys: with no shape being edited every selected shape moves one nudge step, as one undo step; the shape being
// edited moves its piece on its system.
bool NudgeWithArrow(SmartShapeEditContext& context, const TM_KEYDOWN_DATA& record) {
    const int32_t key = record.key;
    if (context.active)
        return NudgeEditedShape(record);
    SelectionHandleList* list = GetHandleList();
    // Without a selected main handle the key is reported as not taken.
    if (!list || !FirstSelectedMainHandle())
        return false;
    const int32_t dx64 = NudgeDX(key) * kSubPixels, dy64 = NudgeDY(key) * kSubPixels;
    std::vector<int16_t> moved;
    StartEditTransaction(LibraryString::NudgeSmartShapeCaption);
    for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h; h = list->NextSelectedHandle(h))
        if (IsSmartShapeHandle(*h) && SmartHandleNumber(*h) == SmartShapeHandleNumber::Main &&
            NudgeShape(SmartHandleShapeId(*h), SmartHandleSystem(*h), dx64, dy64))
            moved.push_back(SmartHandleShapeId(*h));
    // An arrow that moved no shape ends the transaction as unchanged, yet the key still counts as
    // handled.
    EndEditTransaction(!moved.empty(), true);
    RedrawStoredShapesInPlace(moved);
    DrawSmartShapeHandles();
    return true;
}

} // namespace

namespace {

// A nudged end keeps moving by the step until it moves on the screen.
inline constexpr int kMostNudgeSteps = 64;
// The horizontal control values of a slur are fractions of its chord, with 2048 standing for the
// whole chord.
inline constexpr int32_t kChordFraction = 2048;

// An end point or a break point of the edited piece nudged by a page step (MVPU, y up).
bool NudgeEnd(SmartShapeEditContext& context, int16_t number, POINT step) {
    SmartShapeEditState& s = context.current;
    // The level mode is read before the shape changes and used by FollowLevel after the move.
    const int32_t levelMode = EndDragLevelMode(s);
    FreezeSlur(s.shape, s.drawnSystem, s.centers[0], s.pieceKind, true);
    std::unique_ptr<SSDRAWCONTEXT> drawContext;
    SmartShapeSegmentPoints geometry;
    if (!ResolveEditedGeometry(s, drawContext, geometry))
        return false;
    const int end = number == SmartShapeHandleNumber::StartEnd ? 0 : 1;
    const SmartShapeEndPoint& p = end == 0 ? geometry.start : geometry.end;
    EPOINT w{p.x + step.x, p.y + step.y};
    const POINT from = ReportPointToWindow(p.x, p.y);
    // A step may be smaller than a pixel, so it is repeated until the window x changes: with a
    // step of 3 and the next pixel 8 units away, w.x advances by 3, 6 and then 9. A zero x step
    // could never get there and is left out; the count bounds the loop.
    for (int i = 0; step.x != 0 && i < kMostNudgeSteps && ReportPointToWindow(w.x, w.y).x == from.x; ++i)
        w.x += step.x;
    // The distance is taken from w, so it includes the repeated steps.
    const int32_t dx = w.x - p.x, dy = w.y - p.y;
    // An adjustment here means that this end of the piece lies at a system break; the nudge then
    // goes to the break's own offsets and not to the attached end.
    if (SmartShapeBreakAdj* adj = SegmentBreakAdjustment(s, end)) {
        SmartShapeTerm& term = s.pieceKind == SSSegmentKind::Last ? s.shape.endTerm : s.shape.startTerm;
        DrawnSystemInfo info;
        GetDrawnSystemInfo(s.drawnSystem.system, info);
        // A horizontal line stays level when its height is changed at the term, so the break keeps
        // no height of its own.
        if (s.shape.IsHorizontal() && s.pieceKind != SSSegmentKind::Middle) {
            term.yOffset = static_cast<int16_t>(term.yOffset + dy);
            adj->dy = 0;
        } else {
            // An adjustment not yet in use is first filled from the drawn geometry, so that the
            // nudge starts where the end is seen.
            if (!(adj->breakFlags & SmartShapeAdjFlag::Active) &&
                !SetBreakFromGeometry(s.shape, *adj, s.pieceKind, end, info, geometry, drawContext.get()))
                return false;
            adj->dy = static_cast<int16_t>(adj->dy + dy);
        }
        adj->dx = static_cast<int16_t>(adj->dx + dx);
        adj->breakFlags |= SmartShapeAdjFlag::Active;
        return true;
    }
    const bool lyric = s.shape.HasType() && (s.shape.shapeType == SmartShapeType::LyricHyphen ||
                                             s.shape.shapeType == SmartShapeType::WordExtension);
    const bool entryEnd = (s.shape.IsEntryBased() || s.shape.WordExtensionLacksEndLyric());
    if (lyric && !entryEnd) {
        // A syllable's end moves by the step and keeps its syllable.
        context.SetLyricEndOffset(s, w, end == 0, 0);
    } else {
        // The end is moved as if dragged from its old window position to the new one, which lets
        // it find another entry.
        MoveEditedEnd(context, ReportPointToWindow(w.x, w.y), from, false);
        FollowLevel(context, levelMode, dy);
    }
    return true;
}

// A control, opening or height handle of the edited piece nudged by a page step (MVPU, y up).
bool NudgeControl(SmartShapeEditContext& context, int16_t number, POINT step, bool shift, bool alt) {
    SmartShapeEditState& s = context.current;
    std::unique_ptr<SSDRAWCONTEXT> drawContext;
    SmartShapeSegmentPoints geometry;
    if (!ResolveEditedGeometry(s, drawContext, geometry))
        return false;
    // A reference into the edited state: the additions below change the shape directly, and
    // NudgeHandle takes them back only when the nudge fails.
    SmartShapeCtlAdj& adj = SegmentControlAdjustment(s);
    int32_t chord = 0;
    if (s.shape.IsSlur()) {
        FrozenSlurControls frozen;
        FreezeSlur(s.shape, s.drawnSystem, s.centers[0], s.pieceKind, false, &frozen);
        chord = frozen.chordLength;
    } else {
        // The values now in effect become the starting point of the nudge. The assignment replaces
        // the flags too, so the old ones are put back before the adjustment is marked as set.
        const uint16_t flags = adj.ctlFlags;
        adj = EffectiveControlValues(s, *drawContext);
        adj.ctlFlags = flags;
        MarkAdjustmentSet(adj.ctlFlags, drawContext.get(), -1);
    }
    const bool mirror = alt;
    // The slur's shape handle moves sideways only with Shift; otherwise just its height changes.
    const bool xMoves = number == SmartShapeHandleNumber::Control1 || number == SmartShapeHandleNumber::Control2 ||
                        (number == SmartShapeHandleNumber::SlurShape && shift);
    auto atLeastOne = [](int32_t v, int32_t sign) { return v != 0 ? v : sign; };
    auto shift16 = [](int16_t& v, int32_t by) { v = static_cast<int16_t>(v + by); };
    if (xMoves && step.x != 0) {
        const int32_t sign = step.x > 0 ? 1 : -1;
        int32_t h = step.x;
        // The step is turned into a fraction of the chord: 10 on a chord of 1000 gives 20. On a
        // chord of 8192 a step of 1 rounds to 0 and is raised to 1, so that a key press always has
        // an effect.
        if (s.shape.IsSlur() && chord != 0)
            h = atLeastOne(static_cast<int32_t>(std::lround(double(h) * kChordFraction / chord)), sign);
        if (number == SmartShapeHandleNumber::Control1) {
            shift16(adj.x1, h);
            // With Alt the other control point mirrors the move: opposite in x, and the same in y
            // further down.
            if (mirror)
                shift16(adj.x2, -h);
        } else if (number == SmartShapeHandleNumber::Control2) {
            shift16(adj.x2, h);
            if (mirror)
                shift16(adj.x1, -h);
        } else {
            shift16(adj.x1, h);
            shift16(adj.x2, h);
        }
    }
    if (step.y != 0) {
        const int32_t m = step.y;
        switch (number) {
        case SmartShapeHandleNumber::Control1:
            shift16(adj.y1, m);
            if (mirror)
                shift16(adj.y2, m);
            break;
        case SmartShapeHandleNumber::Control2:
            shift16(adj.y2, m);
            if (mirror)
                shift16(adj.y1, m);
            break;
        case SmartShapeHandleNumber::OpeningLeft:
        case SmartShapeHandleNumber::OpeningRight:
            // Both opening handles change the one value by twice the step: a step of 5 adds 10.
            shift16(adj.y1, 2 * m);
            break;
        default:
            // Other handles shift both control heights alike, which keeps the difference between
            // them.
            shift16(adj.y1, m);
            shift16(adj.y2, m);
            break;
        }
    }
    return true;
}

} // namespace

bool NudgeHandle(SmartShapeEditContext& context, int16_t number, const TM_KEYDOWN_DATA& key) {
    SmartShapeEditState& s = context.current;
    s.grabbedHandle = s.activeHandle = number;
    // Both copies are taken after the handle is set. previous serves to roll back a failed nudge,
    // initial to find changed entries and to redraw.
    context.previous = s;
    context.initial = s;
    const POINT step = DeviceMoveToPageMove(NudgeDX(key.key) * kSubPixels, NudgeDY(key.key) * kSubPixels);
    bool moved = false;
    if (number == SmartShapeHandleNumber::StartEnd || number == SmartShapeHandleNumber::EndEnd) {
        moved = NudgeEnd(context, number, step);
        if (moved) {
            // Both calls apply to a moved end only: a horizontal line is levelled again, and
            // adjustments are reset if the end now hangs on another entry than in initial.
            SmartShapeEditContext::LevelIfHorizontal(s);
            SmartShapeEditContext::ResetAdjustmentsIfEntriesChanged(s, context.initial);
        }
    } else if (number == SmartShapeHandleNumber::Main) {
        FreezeSlur(s.shape, s.drawnSystem, s.centers[0], s.pieceKind, false);
        moved = MoveShapeOnSystem(s.shape, s.centers[0], s.drawnSystem, step);
    } else {
        moved = NudgeControl(context, number, step, key.shift, key.alt);
    }
    if (!moved) {
        // A failed nudge may already have frozen the slur or changed adjustments, so the whole
        // state is restored.
        context.current = context.previous;
        return false;
    }
    context.SaveCurrent(false);
    context.RedrawChanged(context.initial, true);
    SelectActiveHandle(s.shapeId, s.drawnSystem.system, number);
    return true;
}

// Answers true once a handle has been chosen, moved or not, so the arrow key is used up.
bool NudgeEditedShape(const TM_KEYDOWN_DATA& key) {
    SmartShapeEditContext* context = GetSmartShapeEditContext();
    if (!context || !context->active)
        return false;
    const SmartShape& shape = context->current.shape;
    int16_t number = SmartShapeHandleNumber::Main;
    // For a word extension the arrows always act on the end, whichever handle is selected.
    if (shape.HasType() && shape.shapeType == SmartShapeType::WordExtension) {
        number = SmartShapeHandleNumber::EndEnd;
    } else if (SelectionHandleList* list = GetHandleList()) {
        // The first selected handle of the edited shape decides; with none selected the main
        // handle's number stays and the whole piece moves.
        for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h; h = list->NextSelectedHandle(h))
            if (IsSmartShapeHandle(*h) && SmartHandleShapeId(*h) == context->current.shapeId) {
                number = GetEditHandleNumber(*h);
                break;
            }
    }
    if (number == 0)
        return false;
    StartEditTransaction(LibraryString::NudgeSmartShapeCaption);
    const bool moved = NudgeHandle(*context, number, key);
    EndEditTransaction(moved, true);
    DrawSmartShapeHandles();
    return true;
}

bool SetEndHeightMode(int mode, SmartShape& shape) {
    const auto bits = static_cast<uint32_t>(mode) & SmartShapeFlag::EndHeightMode;
    if ((shape.flags & SmartShapeFlag::EndHeightMode) == bits)
        return false;
    shape.flags = (shape.flags & ~SmartShapeFlag::EndHeightMode) | bits;
    // In mode 1 a horizontal line's end takes the start's height, and the adjustment at its break
    // is emptied.
    if (mode == 1 && shape.IsHorizontal()) {
        shape.endTerm.yOffset = shape.startTerm.yOffset;
        shape.endTerm.breakAdj = SmartShapeBreakAdj{};
    }
    return true;
}

bool DoShapeContextCommand(int32_t command) {
    switch (command) {
    case kCmdEndingPairOrIndependentEndHeights:
    case kCmdSmartShapeEqualEndHeights:
        return ChangeTargetShapes(
            [command](SmartShape& shape) { return SetEndHeightMode(HorizontalCommandValue(command), shape); });
    case kCmdSmartShapeHorizontal: {
        // The edited line turns its own setting over; selected lines all take the opposite of the clicked one's.
        SmartShapeEditContext* context = GetSmartShapeEditContext();
        SmartShape clicked;
        std::optional<bool> value;
        // The value is fixed before the loop, because the clicked line may be among the changed
        // ones. With two lines on and one off, clicking a line that is on turns all three off.
        if (context && !context->active && clicked.Load(contextReference.shapeId))
            value = !clicked.IsHorizontal();
        return ChangeTargetShapes([value](SmartShape& shape) {
            const bool on = value.value_or(!shape.IsHorizontal());
            // Answering false for lines already set as wanted keeps them from being saved and
            // redrawn.
            if (!shape.IsLineKind() || shape.IsHorizontal() == on)
                return false;
            shape.SetHorizontal(on);
            return true;
        });
    }
    case kCmdSmartShapeEdit: {
        SmartShapeEditContext* context = GetSmartShapeEditContext();
        SELECTIONS* handle = FirstSelectedMainHandle();
        if (!context || !handle)
            return false;
        // The shape still being edited is closed before the next one is opened.
        EndEditing(true);
        if (context->OpenShape(SmartHandleShapeId(*handle), SmartHandleCenter(*handle), SmartHandleSystem(*handle),
                               SmartShapeHandleNumber::Main))
            context->RedrawOwnSystem();
        DrawSmartShapeHandles();
        return true;
    }
    case kCmdSmartShapeSlurShapeDocument:
    case kCmdSmartShapeSlurShapeAlways:
    case kCmdSmartShapeSlurShapeNever: {
        static constexpr uint32_t kShapeModes[] = {0, SmartShapeFlag::SlurShapeOn, SmartShapeFlag::SlurShapeOff};
        // This needs the three command ids to follow one another from 15115 in the order of the
        // table: 15116 picks index 1, SlurShapeOn. Reordering the ids would silently choose
        // another mode.
        const uint32_t value = kShapeModes[command - 15115];
        return ChangeTargetShapes(
            [value](SmartShape& shape) { return SetModeBits(shape, SmartShapeFlag::SlurShapeMode, value); });
    }
    case kCmdSmartShapeSlurInsetDocument:
    case kCmdSmartShapeSlurInsetAlways:
    case kCmdSmartShapeSlurInsetNever: {
        static constexpr uint32_t kInsetModes[] = {0, SmartShapeFlag::SlurInsetOn, SmartShapeFlag::SlurInsetOff};
        // The same scheme with ids from 15118 on: 15120 picks index 2, SlurInsetOff.
        const uint32_t value = kInsetModes[command - 15118];
        return ChangeTargetShapes(
            [value](SmartShape& shape) { return SetModeBits(shape, SmartShapeFlag::SlurInsetMode, value); });
    }
    case kCmdSmartShapeFlip:
    case kCmdSmartShapeDirectionAutomatic:
    case kCmdSmartShapeDirectionOver:
    case kCmdSmartShapeDirectionUnder: {
        const int code = command == kCmdSmartShapeDirectionAutomatic ? kDirectionAuto : SlurCommandCode(command);
        // The direction is worked out inside the change, so with Flip each selected shape turns
        // over its own direction.
        return ChangeTargetShapes([code](SmartShape& shape) {
            if (!shape.IsEntrySlurOrHat())
                return false;
            ApplyDirection(shape, DirectionOfCode(code, shape));
            return true;
        });
    }
    case kCmdSmartShapeAlignPositions:
    case kCmdSmartShapeAlignHeights:
        return AlignSelectedShapes(command);
    case kCmdSmartShapeReset:
        return ResetEditedAdjustments();
    case kCmdSmartShapeDelete:
        return DeleteSelectedShapes();
    default:
        return false;
    }
}

// Tailors the menu to the checked shape by removing what does not apply, so it expects a menu that
// still holds all the commands.
void AdjustShapeContextMenu(HMENU menu, const SmartShape& shape, bool offerReset) {
    auto remove = [menu](int32_t command) { DeleteMenu(menu, static_cast<UINT>(command), MF_BYCOMMAND); };
    if (!offerReset)
        remove(kCmdSmartShapeReset);
    if (shape.IsEntrySlurOrHat()) {
        int direction = 0;
        shape.GetDirection(direction);
        const int32_t checked = direction > 0   ? kCmdSmartShapeDirectionOver
                                : direction < 0 ? kCmdSmartShapeDirectionUnder
                                                : kCmdSmartShapeDirectionAutomatic;
        CheckMenuItem(menu, static_cast<UINT>(checked), MF_BYCOMMAND | MF_CHECKED);
    } else {
        for (int32_t command : {kCmdSmartShapeFlip, kCmdSmartShapeDirectionAutomatic, kCmdSmartShapeDirectionOver,
                                kCmdSmartShapeDirectionUnder})
            remove(command);
    }
    // A line shows its present setting as a check mark; for other shapes the command is removed.
    if (shape.IsLineKind()) {
        EnableMenuItem(menu, static_cast<UINT>(kCmdSmartShapeHorizontal), MF_BYCOMMAND | MF_ENABLED);
        CheckMenuItem(menu, static_cast<UINT>(kCmdSmartShapeHorizontal),
                      MF_BYCOMMAND | (shape.IsHorizontal() ? MF_CHECKED : MF_UNCHECKED));
    } else {
        remove(kCmdSmartShapeHorizontal);
    }
}

namespace {

bool IsEntrySlur(const SmartShape& shape) {
    return shape.IsSlur() && shape.IsEntryBased();
}

// One entry-based slur is enough, and the handle need not be a main one.
bool AnySelectedEntrySlur(SelectionHandleList& list) {
    for (SELECTIONS* h = list.NextSelectedHandle(nullptr); h; h = list.NextSelectedHandle(h)) {
        SmartShape shape;
        if (IsSmartShapeHandle(*h) && shape.Load(SmartHandleShapeId(*h)) && IsEntrySlur(shape))
            return true;
    }
    return false;
}

// The found handle is selected as a click selects it: alone, or with the other selected main handles when it is a
// main handle itself.
void SelectContextHandle(SelectionHandleList& list, SELECTIONS& found) {
    const bool main = SmartHandleNumber(found) == SmartShapeHandleNumber::Main;
    for (int i = 0; i < list.GetCount(); ++i) {
        SELECTIONS& h = list[i];
        // Other main handles keep their selection when the found one is a main handle, so that a
        // command chosen from the menu acts on the whole group.
        if (&h != &found && !(main && IsSmartShapeHandle(h) && SmartHandleNumber(h) == SmartShapeHandleNumber::Main))
            h.selected = false;
    }
    found.selected = true;
}

} // namespace

int32_t ShowShapeContextMenu(HWND window, POINT point, bool pointer, bool keyboard, bool* shown) {
    // Cleared first, so that each early return reports that no menu appeared.
    if (shown)
        *shown = false;
    SmartShapeEditContext* context = GetSmartShapeEditContext();
    SelectionHandleList* list = GetHandleList();
    if (!context || !list)
        return kNoMenuCommand;
    const IMTReportTable& table = GetCurrentReportTable();
    const POINT origin{table.drawOriginX, table.drawOriginY};
    if (context->active) {
        // The edit handle the command acts on: the main handle unless the mouse is on another of the shape's handles.
        int16_t number = SmartShapeHandleNumber::Main;
        if (pointer && !keyboard) {
            const SELECTIONS* under = list->FindHandleAtPoint(point, origin, false);
            // An empty spot, a locked handle or a handle of something else gives 0, and no menu
            // opens.
            number = under && !under->locked && IsSmartShapeHandle(*under) ? GetEditHandleNumber(*under) : 0;
        }
        if (number == 0)
            return kNoMenuCommand;
        SmartShapeEditState& s = context->current;
        s.grabbedHandle = s.activeHandle = number;
        // The copies are taken before the menu runs, so a chosen command has a state to compare
        // with.
        context->previous = s;
        context->initial = s;
    }
    SELECTIONS* handle = nullptr;
    // A menu asked for by key through a mouse record has no useful point, so the first selected
    // handle stands in and the menu opens there. A key request without a pointer looks for no
    // handle and can only serve the shape being edited.
    if (keyboard && pointer)
        handle = list->NextSelectedHandle(nullptr);
    else if (!keyboard)
        handle = list->FindHandleAtPoint(point, origin, true);
    if (handle && !IsSmartShapeHandle(*handle))
        handle = nullptr;
    SmartShape shape;
    if (handle) {
        if (keyboard)
            point = POINT{handle->x + origin.x, handle->y + origin.y};
        contextReference = {SmartHandleShapeId(*handle), SmartHandleSystem(*handle)};
        // A menu on another shape, or on another system's piece of the same shape, ends the
        // editing first. That is why context->active is asked again below.
        if (context->active && (contextReference.shapeId != context->current.shapeId ||
                                contextReference.system != context->current.drawnSystem.system))
            EndEditing(true);
        SelectContextHandle(*list, *handle);
        DrawSmartShapeHandles();
        if (!context->active && !shape.Load(contextReference.shapeId))
            return kNoMenuCommand;
    } else if (context->active) {
        contextReference = {context->current.shapeId, context->current.drawnSystem.system};
    } else {
        return kNoMenuCommand;
    }
    // Chosen only now, since the editing may have ended above.
    const SmartShape& checked = context->active ? context->current.shape : shape;
    const bool offerReset = context->active ? IsEntrySlur(checked) : AnySelectedEntrySlur(*list);
    if (shown)
        *shown = true;
    return TrackContextSubmenu(window, point, kSmartShapeContextMenu, kNoMenuCommand,
                               [&](HMENU menu) { AdjustShapeContextMenu(menu, checked, offerReset); });
}

// Answers whether a menu was shown, not whether a command ran; a menu dismissed without a choice
// still counts as handled.
bool SmartShapeContextMenu(const TM_MOUSECLICK_DATA& mouse) {
    bool shown = false;
    const int32_t command =
        ShowShapeContextMenu(mouse.window, POINT{mouse.x, mouse.y}, true, mouse.keyboardMenu, &shown);
    if (command != kNoMenuCommand)
        DoShapeContextCommand(command);
    return shown;
}

void SetEditedShapeDirection(int code) {
    SmartShapeEditContext* context = GetSmartShapeEditContext();
    if (!context || !context->active || !context->current.shape.IsEntrySlurOrHat())
        return;
    context->previous = context->current;
    SmartShape& shape = context->current.shape;
    ApplyDirection(shape, DirectionOfCode(code, shape));
    context->SaveCurrent(false);
    context->RedrawChanged(context->previous, false);
    DrawSmartShapeHandles();
}

// Changes one stored shape without redrawing it; the caller supplies the transaction and the
// redraw.
bool SetShapeDirection(int code, int16_t shapeId) {
    SmartShape shape;
    if (!shape.Load(shapeId) || !shape.IsEntrySlurOrHat())
        return false;
    ApplyDirection(shape, DirectionOfCode(code, shape));
    return shape.SaveSelf();
}

// The line-style select dialog on the custom lines' default style; OK makes the chosen one the default.
bool ChooseCustomLineStyle() {
    // A reference into the default numbers: the assignment below is what changes the default, and
    // the save must come after it.
    int16_t& style = GetDefaultLineStyleNumbers().words[DefaultLineStyleNumbers::kSolid];
    uint16_t number = static_cast<uint16_t>(std::max<int16_t>(style, 0));
    bool edited = false;
    ToolHost* host = GetToolHost();
    const bool chosen = RunSmartLineStyleSelectDialog(host ? host->MainWindow() : nullptr, number, &edited, true);
    // A choice of 0 or of the style already in use makes no undo step.
    if (chosen && number != 0 && number != static_cast<uint16_t>(style)) {
        KeptEdit edit(LibraryString::CustomLineStyleCaption);
        style = static_cast<int16_t>(number);
        SaveDefaultLineStyleNumbers();
    }
    // Styles may have been edited in the dialog even if it was cancelled, so the views are updated
    // independently of the choice.
    if (edited)
        UpdateScoreViews(ViewUpdateHint::Full);
    return true;
}

bool SmartShapeMenuCommand(const TM_MENU_DATA& menu) {
    const int32_t command = menu.commandId;
    if (command == kCmdSmartShapeCustomLineStyle)
        return ChooseCustomLineStyle();
    for (int32_t ignored : kSmartShapeIgnoredCommands)
        if (command == ignored)
            return true;
    // The range test relies on the slur direction commands having consecutive ids between these
    // two.
    if (command < kCmdSmartShapeSlurDirectionAutomatic || command > kCmdSmartShapeFlipSlurDirection)
        return false;
    const int code = SlurCommandCode(command);
    SmartShapeEditContext* context = GetSmartShapeEditContext();
    if (context && context->active) {
        SetEditedShapeDirection(code);
        return true;
    }
    SelectionHandleList* list = GetHandleList();
    // Any selected handle directs the command at the selection; the default direction is then left
    // alone even if no selected shape could take the change.
    if (list && list->NextSelectedHandle(nullptr)) {
        std::vector<int16_t> changed;
        StartEditTransaction(LibraryString::EditSmartShapeCaption);
        for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h; h = list->NextSelectedHandle(h))
            if (IsSmartShapeHandle(*h) && SetShapeDirection(code, SmartHandleShapeId(*h)))
                changed.push_back(SmartHandleShapeId(*h));
        EndEditTransaction(!changed.empty(), true);
        RedrawStoredShapesInPlace(changed);
        DrawSmartShapeHandles();
        return true;
    }
    // Without a shape there is no direction to turn over, so Flip is taken without effect.
    if (code == kDirectionFlip)
        return true;
    KeptEdit edit(LibraryString::SetSlurDirectionCaption);
    SetDefaultSlurDirection(code == kDirectionUp ? 1 : code == kDirectionDown ? -1 : 0);
    return true;
}

// Answers whether the key was used.
bool SmartShapeKeyDown(const TM_KEYDOWN_DATA& key) {
    SmartShapeEditContext* context = GetSmartShapeEditContext();
    if (!context)
        return false;
    switch (key.key) {
    case kVirtualKeyMark | VK_BACK:
        return ResetEditedAdjustments();
    case kVirtualKeyMark | VK_RETURN: {
        SELECTIONS* handle = FirstSelectedMainHandle();
        // Return opens a selected shape only while none is being edited.
        if (context->active || !handle)
            return false;
        if (context->OpenShape(SmartHandleShapeId(*handle), SmartHandleCenter(*handle), SmartHandleSystem(*handle),
                               SmartShapeHandleNumber::Main))
            context->RedrawOwnSystem();
        DrawSmartShapeHandles();
        return true;
    }
    case kEscapeKeyCode: {
        if (!context->active)
            return false;
        // The numbers are copied out before EndEditing, because they are needed afterwards to find
        // the handle again.
        const int16_t shapeId = context->current.shapeId, system = context->current.drawnSystem.system;
        EndEditing(true);
        if (SelectionHandleList* list = GetHandleList())
            list->DeselectAllHandles();
        // The shape just closed is left selected by its main handle, so Return can open it again.
        SelectActiveHandle(shapeId, system, SmartShapeHandleNumber::Main);
        DrawSmartShapeHandles();
        return true;
    }
    case kVirtualKeyMark | VK_LEFT:
    case kVirtualKeyMark | VK_RIGHT:
    case kVirtualKeyMark | VK_UP:
    case kVirtualKeyMark | VK_DOWN:
        return NudgeWithArrow(*context, key);
    case kVirtualKeyMark | VK_TAB:
        return TabToNextHandle(*context, key.shift);
    case kVirtualKeyMark | VK_DELETE:
        // The key counts as handled whether or not anything was deleted.
        DeleteSelectedShapes();
        return true;
    default:
        return false;
    }
}
