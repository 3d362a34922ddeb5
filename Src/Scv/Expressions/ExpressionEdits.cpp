/*
 * Changes the expressions whose handles are selected: deletes them, gives them another definition,
 * toggles their hidden flag, sets their part masks and fixes rehearsal mark values. A handle
 * supplies the measure and index of an assignment, and the record is loaded and saved through
 * those two numbers, so they must be right at that moment. Except in the designer, which brings
 * its own undo step, changes run between StartEditTransaction and EndEditTransaction, and a start
 * that returns 0 ends the operation. Deleting and replacing first widen the selection with
 * SelectGroupMembers, so that copies tied by a staff group change together. Where handles are
 * rebuilt, the redraw comes first.
 */
#include "Scv/Expressions/ExpressionEdits.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Dyna/ExpressionOrderList.h"
#include "Mensor/Graf/Dyna/RehearsalMarks.h"
#include "Mensor/Graf/Dyna/ScoreExpression.h"
#include "Mensor/Graf/Dyna/TextExpression.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Scv/Expressions/Dialogs/RehearsalMarkSetDialog.h"
#include "Scv/Expressions/ExpressionCreation.h"
#include "Scv/Expressions/ExpressionHandles.h"
#include "Scv/ScoreDialogs/Selectors/ExprSelectDialog.h"
#include "Scv/ScoreDialogs/Selectors/ExpressionSelectItems.h"
#include "Scv/Tools/ExpressionSelection.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Views/ScoreViews.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint16_t kExprHiddenBit = ScoreExpressionFlag::Hidden;

// Deletes the assignment at the index, with its reports and handles; the other handles of the measure follow.
void DeleteOneExpression(int16_t measure, int16_t index) {
    ScoreExpression::Delete(measure, index);
    RemoveExpressionReports(measure, index);
    // The matching handles must go before the renumbering below: with index 2 deleted, renumbering
    // first would turn the handle of 3 into 2, and this loop would then remove it as well. It runs
    // backwards so that a removal does not shift the entries still to be visited.
    if (SelectionHandleList* list = GetHandleList()) {
        for (int i = list->GetCount() - 1; i >= 0; --i) {
            const SELECTIONS& h = (*list)[i];
            if (h.kind != 0 && IsExpressionHandle(h) && ExprHandleMeasure(h) == measure && ExprHandleIndex(h) == index)
                list->RemoveHandle(i);
        }
    }
    RenumberHandlesAfterDelete(measure, index);
}

} // namespace

void DeleteSelectedExpressions() {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    SelectGroupMembers(false, nullptr);
    // Plain numbers are copied out of the handles, because DeleteOneExpression removes and
    // renumbers handles while the deletion is under way.
    struct Chosen {
        int16_t measure, index, group;
    };
    std::vector<Chosen> chosen;
    for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h; h = list->NextSelectedHandle(h))
        if (IsExpressionHandle(*h))
            chosen.push_back({ExprHandleMeasure(*h), ExprHandleIndex(*h), ExprHandleGroup(*h)});
    if (chosen.empty() || StartEditTransaction(LibraryString::DeleteExpressionCaption) == 0)
        return;
    // Higher indices first, so that the lower ones still name their assignments.
    std::sort(chosen.begin(), chosen.end(), [](const Chosen& a, const Chosen& b) {
        // With 1 and 3 chosen in measure 5, 3 goes first and 1 still names the same assignment;
        // the other way round, 3 would have become 2 by the time its turn came.
        return a.measure != b.measure ? a.measure < b.measure : a.index > b.index;
    });
    // Handles on different staves can name the same assignment. Deleting its index twice would
    // also take the assignment that moved into the gap. The sort has put equal pairs next to each
    // other, which std::unique needs.
    chosen.erase(
        std::unique(chosen.begin(), chosen.end(),
                    [](const Chosen& a, const Chosen& b) { return a.measure == b.measure && a.index == b.index; }),
        chosen.end());
    std::vector<ExprDeletePair> groups;
    for (const Chosen& c : chosen) {
        MSPEC spec;
        if (!spec.Load(c.measure))
            break;
        DeleteOneExpression(c.measure, c.index);
        // A group number of 0 or less means no group. The same number in another measure counts as
        // another group, so the pair is noted, and noted once.
        if (c.group > 0 && std::none_of(groups.begin(), groups.end(), [&](const ExprDeletePair& p) {
                return p.measure == c.measure && p.staffGroup == c.group;
            }))
            groups.push_back({c.measure, c.group});
    }
    // Members of a deleted group that had no handle of their own go as well.
    for (const ExprDeletePair& pair : groups) {
        ScoreExpressionRecord record;
        // The indices in chosen are out of date by now, so the measure is searched afresh by group
        // number. Counting down keeps the indices still to be checked valid after a deletion.
        for (int i = CountMeasureExpressions(pair.measure) - 1; i >= 0; --i)
            if (LoadMeasureExpression(pair.measure, i, record) && record.staffGroup == pair.staffGroup)
                DeleteOneExpression(pair.measure, static_cast<int16_t>(i));
    }
    // The flag is brought up to date after both passes, since the group pass can take further
    // expressions out of the same measures.
    for (const Chosen& c : chosen)
        UpdateMeasureExpressionFlag(c.measure);
    EndEditTransaction(true, true);
    RedrawScoreViewsNow();
    ClearExpressionHandles(false);
    RefreshExpressionHandles(true);
}

bool ReplaceSelectedExpressions(int16_t definition, bool isText) {
    SelectionHandleList* list = GetHandleList();
    if (!list || definition <= 0)
        return false;
    if (StartEditTransaction(LibraryString::CreateExpressionCaption) == 0)
        return false;
    SelectGroupMembers(false, nullptr);
    bool replaced = false;
    for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h; h = list->NextSelectedHandle(h)) {
        ScoreExpressionRecord record;
        // A number alone does not identify a definition: text 5 and shape 5 are different ones. An
        // assignment is skipped only when number and kind both match, and below the Shape flag is
        // set or cleared together with the number.
        if (!LoadHandleExpression(*h, record) || (record.dynumber == definition && record.IsShape() == !isText))
            continue;
        ScoreExpression assignment(record);
        assignment.SetDefinitionId(definition);
        if (isText)
            assignment.flag &= static_cast<uint16_t>(~ScoreExpressionFlag::Shape);
        else
            assignment.flag |= ScoreExpressionFlag::Shape;
        assignment.Save(ExprHandleMeasure(*h), ExprHandleIndex(*h), false);
        replaced = true;
    }
    // The same definition chosen again leaves no undo step.
    EndEditTransaction(replaced, true);
    return replaced;
}

bool EditExpressionDefinition(int16_t definition, bool& isText, int32_t playbackValue) {
    ToolHost* host = GetToolHost();
    SelectionDialogItem item{static_cast<uint16_t>(definition),
                             isText ? ExprSelect::kTextKind : ExprSelect::kShapeKind};
    // The old text definition is read before the designer opens, because the assignments are later
    // updated from the difference between it and the stored one.
    TextExprDef before;
    const bool hadText = isText && before.Load(definition);
    ExpressionEditOutcome outcome;
    // Inside the designer's undo step: the assignments follow a changed alignment, and a definition that changed its
    // kind keeps its place in the order in which the expressions are offered.
    const auto follow = [&](const SelectionDialogItem& stored) {
        if (outcome.replaced.number != SelectItems::kNoItem) {
            ExpressionOrderList order;
            if (order.Read()) {
                // The place is looked up before the old item is removed, as it could not be found
                // afterwards. The new item then goes in where the old one stood.
                const int at = order.Find(outcome.replaced);
                order.Remove(outcome.replaced, true);
                order.InsertAt(at, stored);
                order.Save(true);
            }
        } else if (hadText && stored.kind == ExprSelect::kTextKind) {
            TextExpression after;
            if (after.Load(static_cast<int16_t>(stored.number)))
                TextExpression::UpdateAssignmentsAfterAlignChange(before, after);
        }
    };
    if (!EditExpressionInDesigner(host ? host->MainWindow() : nullptr, item, false, 0, playbackValue, outcome, follow))
        return false;
    // The kind is passed back only after OK; otherwise the caller's isText stays as it was.
    isText = item.kind == ExprSelect::kTextKind;
    return true;
}

bool EditExpression(const SELECTIONS& handle, bool editorAllowed) {
    ScoreExpressionRecord record;
    if (!LoadHandleExpression(handle, record))
        return false;
    // The channel of the route that plays the assignment's layer; an assignment without a layer takes the second
    // layer's.
    constexpr int kNoLayerEntry = 1;
    // Layers count from 1 and the entries from 0, so layer 3 reads entry 2, while layer 0 (none)
    // reads entry 1.
    const int32_t playbackValue = GetStaffEntryChannel(ExprHandleStaff(handle), ExprHandleMeasure(handle),
                                                       record.GetLayer() > 0 ? record.GetLayer() - 1 : kNoLayerEntry);
    if (editorAllowed && !record.IsShape()) {
        bool isText = true;
        return EditExpressionDefinition(record.dynumber, isText, playbackValue);
    }
    int16_t definition = record.dynumber;
    bool isText = !record.IsShape(), changed = false;
    if (!ChooseExpressionDefinition(definition, isText, changed, playbackValue)) {
        // A definition may have been changed in the dialog although none was chosen; the views
        // then still need drawing and the caller has to hear of it.
        if (changed)
            RedrawScoreViewsNow();
        return changed;
    }
    // This acts on the selection, not on handle, so the handle must be selected beforehand, as
    // EditExpressionAndRefresh sees to.
    const bool replaced = ReplaceSelectedExpressions(definition, isText);
    if (changed)
        RedrawScoreViewsNow();
    return replaced || changed;
}

bool EditExpressionAndRefresh(const SELECTIONS& handle, bool editorAllowed) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return false;
    // A copy, because handle may refer to an entry of the very list that is changed below.
    const SELECTIONS edited = handle;
    list->DeselectAllHandles();
    if (SELECTIONS* own =
            FindExpressionHandle(ExprHandleStaff(edited), ExprHandleMeasure(edited), ExprHandleIndex(edited)))
        own->selected = true;
    if (!EditExpression(edited, editorAllowed))
        return false;
    Notify<PlaybackServices>().MarkMusicChanged(false);
    RedrawScoreViewsNow();
    RefreshExpressionHandles(true);
    return true;
}

bool ToggleSelectedExpressionsFlag(const SELECTIONS& handle) {
    ScoreExpressionRecord first;
    SelectionHandleList* list = GetHandleList();
    if (!list || !LoadHandleExpression(handle, first))
        return false;
    // The given expression decides for the whole selection, so a mixed one ends in a single state:
    // if it is shown, the shown ones are hidden and those already hidden are skipped.
    const bool hide = (first.flag & kExprHiddenBit) == 0;
    if (StartEditTransaction(LibraryString::HideExpressionCaption) == 0)
        return false;
    for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h; h = list->NextSelectedHandle(h)) {
        ScoreExpressionRecord record;
        if (!LoadHandleExpression(*h, record) || ((record.flag & kExprHiddenBit) != 0) == hide)
            continue;
        record.flag = static_cast<uint16_t>(hide ? record.flag | kExprHiddenBit : record.flag & ~kExprHiddenBit);
        SaveMeasureExpression(ExprHandleMeasure(*h), ExprHandleIndex(*h), record);
    }
    EndEditTransaction(true, true);
    RedrawScoreViewsNow();
    RefreshExpressionHandles(true);
    return true;
}

void ApplyPartMasksToSelection() {
    SelectionHandleList* list = GetHandleList();
    if (!list || StartEditTransaction(LibraryString::PartExpressionCaption) == 0)
        return;
    // Staff group members without a selected handle are not added here, unlike in
    // DeleteSelectedExpressions.
    for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h; h = list->NextSelectedHandle(h))
        if (IsExpressionHandle(*h))
            ScoreExpression::SetPartMasks(false, ExprHandleMeasure(*h), ExprHandleIndex(*h), 0);
    EndEditTransaction(true, true);
    RedrawScoreViewsNow();
}

bool CanSetRehearsalMarkOffset(const SELECTIONS& handle, int16_t* style) {
    MSPEC spec;
    ScoreExpressionRecord record;
    if (!spec.Load(ExprHandleMeasure(handle)) || !(spec.meflag & MeasureFlag::HasExpressions) ||
        !LoadHandleExpression(handle, record) || record.IsShape())
        return false;
    TextExpression definition;
    // A rehearsal mark of style 0 is refused just like an ordinary text. The caller's style is
    // written only when the answer is true.
    if (!definition.Load(record.dynumber) || !definition.IsRehearsalMark() || definition.GetRehearsalMarkStyle() == 0)
        return false;
    if (style)
        *style = definition.GetRehearsalMarkStyle();
    return true;
}

bool SetRehearsalMarkOffset(const SELECTIONS& handle) {
    int16_t style = 0;
    ScoreExpressionRecord record;
    if (!CanSetRehearsalMarkOffset(handle, &style) || !LoadHandleExpression(handle, record))
        return false;
    const int16_t measure = ExprHandleMeasure(handle);
    ToolHost* host = GetToolHost();
    // The dialog runs before the transaction starts, so that Cancel leaves no undo step open.
    RehearsalMarkSetDialog dialog(record.rehearsalMarkOffset, CountRehearsalSequence(style, measure, record.dynumber),
                                  host ? host->MainWindow() : nullptr);
    dialog.sequenceStyle = style;
    if (!dialog.DoModal())
        return false;
    if (StartEditTransaction(LibraryString::EditExpressionCaption) == 0)
        return false;
    ScoreExpression assignment;
    // The loop ends at the first index that does not load. Each assignment is loaded whole before
    // it is saved, so its other values are written back as they were.
    for (int i = 0; assignment.Load(measure, i); ++i) {
        assignment.rehearsalMarkOffset = dialog.chosenValue;
        assignment.Save(measure, i, false);
    }
    EndEditTransaction(true, true);
    RedrawScoreViewsNow();
    return true;
}
