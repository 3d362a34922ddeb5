/*
 * Holds the rules for the layer an expression belongs to, and the routines that rewrite an
 * assignment after a move, link an expression to a metatool key and redraw an expression to
 * measure it. The layer rules start from the mask of layers with frames in a staff-measure, and a
 * new choice and a move share the same single-layer test.
 */
#include "Scv/Expressions/ExpressionToolHelpers.h"

#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/Graf/Drvr/Layout/Entries/FrameLayers.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Metatools/Metatools.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageViewLists.h"
#include "Mensor/Graf/Drvr/Reports/StaffMeasureRedraw.h"
#include "Mensor/Graf/Dyna/SelectionDialogItem.h"
#include "Mensor/Output/GState.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/ScoreDialogs/Selectors/ExprSelectDialog.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScoreViews.h"

namespace {

bool expressionLayerOption = false;
const GlobalReset expressionLayerOptionReset([] { expressionLayerOption = false; });

constexpr uint16_t kExprLayerBits = 0x0007;

// The only layer (0-3) with a frame in the mask, -1 when none or several.
int16_t OnlyLayerOf(uint16_t mask) {
    // Bits outside the layers are dropped before counting. A mask of 0x0004 gives layer 2; 0x0006
    // has two layers and gives -1.
    mask &= kLayerMaskAll;
    if (CountLayersInMask(mask) != 1)
        return -1;
    for (int16_t layer = 0; layer < kLayerCount; ++layer)
        if (mask & (1u << layer))
            return layer;
    return -1;
}

} // namespace

bool GetExpressionLayerOption() {
    return expressionLayerOption;
}

void SetExpressionLayerOption(bool on) {
    expressionLayerOption = on;
}

int16_t ChooseExpressionLayer(int16_t staff, int16_t measure, bool allLayers) {
    if (allLayers)
        return -1;
    const uint16_t mask = GetFrameLayerMask(staff, measure, 0);
    if (const int16_t only = OnlyLayerOf(mask); only >= 0)
        return only;
    const int16_t current = GetCurrentLayer();
    // Several layers, or none, have frames here. With the option on and a mask of 0x0005, current
    // layer 2 is taken, but current layer 1 has no frame and gives -1.
    if (expressionLayerOption && current >= 0 && current < kLayerCount && (mask & (1u << current)))
        return current;
    return -1;
}

int MoveExpressionAssignment(int32_t position, int16_t newMeasure, ScoreExpressionRecord& record, int16_t oldMeasure,
                             int oldIncident, int16_t staff, bool setStaff) {
    // A grace note index refers to the old position, so it is reset when a note-aligned expression
    // moves.
    if (position != record.GetPosition() && IsNoteAlignedExpression(record))
        record.graceNoteIndex = 0;
    record.SetPosition(position);
    // A negative assignment that already resolves to this staff is kept instead of being replaced
    // by the staff number.
    if (setStaff && !(record.staffAssign < 0 && GetExpressionStaff(record) == staff))
        record.staffAssign = staff;
    // Within the same measure only the caller's record has changed; saving it is left to the
    // caller.
    if (newMeasure == oldMeasure)
        return oldIncident;
    DeleteMeasureExpression(oldMeasure, oldIncident);
    if (record.staffList == 0) {
        const uint16_t mask = GetFrameLayerMask(GetExpressionStaff(record), newMeasure, 0) & kLayerMaskAll;
        const int layer = record.GetLayer();
        const int16_t only = OnlyLayerOf(mask);
        // The layer bits hold the layer plus one, 0 meaning none in particular. An expression on
        // layer value 3 moved to a mask of 0x0002 gets 2; with 0x0003 it gets 0, as no single
        // layer stands out.
        if (layer > 0 && !(mask & (1u << (layer - 1))))
            record.flag = static_cast<uint16_t>((record.flag & ~kExprLayerBits) | (only >= 0 ? only + 1 : 0));
        else if (layer == 0 && only >= 0)
            record.flag = static_cast<uint16_t>((record.flag & ~kExprLayerBits) | (only + 1));
    }
    return AppendMeasureExpression(newMeasure, record);
}

bool AssignExpressionMetatool(int16_t key, const SelectionDialogItem* preselected, HWND owner) {
    if (key == 0)
        return false;
    SelectionDialogItem item;
    METADYNAM held;
    if (held.Load(key) && held.expression != 0) {
        item.number = static_cast<uint16_t>(held.expression);
        item.kind = held.kind == METADYNAM::kShapeExpression ? ExprSelect::kShapeKind : ExprSelect::kTextKind;
    } else {
        // A key without an expression starts from the shape expressions.
        item.number = 0;
        item.kind = ExprSelect::kShapeKind;
    }
    bool edited = false;
    if (preselected)
        item = *preselected;
    else if (!RunExprSelectDialog(owner, item, &edited, true, 0, nullptr) || item.number == SelectItems::kNoItem ||
             item.number == 0) {
        // The dialog can change definitions even when no choice is made, so the views are
        // refreshed on this path too.
        if (edited)
            UpdateScoreViews(0);
        return false;
    }
    const auto id = static_cast<int16_t>(item.number);
    const int16_t kind = item.kind == ExprSelect::kShapeKind ? METADYNAM::kShapeExpression : METADYNAM::kTextExpression;
    // An expression stays on one key only: other keys holding it are deleted before this one is
    // saved.
    for (int16_t other = METADYNAM::Find(id, kind, 0, true); other != 0; other = METADYNAM::Find(id, kind, other, true))
        if (other != key)
            METADYNAM::Delete(other);
    METADYNAM(id, kind).Save(key);
    if (edited)
        UpdateScoreViews(0);
    return true;
}

int32_t MeasureExpressionsOutsidePageView(int16_t measure, int index, Shape* shape) {
    const StDrawContext session;
    ToolHost* host = GetToolHost();
    const int mode = host ? host->CurrentViewMode() : ViewMode::Page;
    if (mode != ViewMode::Scroll && mode != ViewMode::Third)
        return DrawExpressionAgain(measure, index, shape);
    const int32_t options = GetPageDrawOptions();
    // The options are global to page drawing, so they are cleared for this one call and put back.
    SetPageDrawOptions(0);
    const int32_t drawn = DrawExpressionAgain(measure, index, shape);
    SetPageDrawOptions(options);
    return drawn;
}
