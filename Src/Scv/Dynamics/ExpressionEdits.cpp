/*
 * Applies edits to the selected expressions: deletion, replacement by another definition, and
 * hiding or showing. Each command extends or reads the selection in the shared handle list,
 * changes the measure's records inside one transaction and then has views and handles refreshed.
 * Assignments are addressed by measure and index, and a deletion shifts the later indices, which
 * decides the order of work in the deleting code. Changes that can be heard also discard the
 * playback data.
 */
#include "Scv/Dynamics/ExpressionEdits.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Notation/SelectionHandles.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Scv/Dynamics/ExpressionCreation.h"
#include "Scv/Dynamics/ExpressionHandles.h"
#include "Scv/Dynamics/ExpressionSelection.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Views/ScoreViews.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint16_t kExprHiddenBit = 0x4000;
constexpr uint16_t kExprShapeFlag = 0x2000;

// Keeps the measure's flag in step with its records. It is cleared only when no assignment is
// left, and the measure is saved only if the flag was set.
void ClearMeasureExpressionFlagWhenEmpty(int16_t measure) {
    if (CountMeasureExpressions(measure) > 0)
        return;
    MSPEC spec;
    if (spec.Load(measure) && (spec.meflag & MeasureFlag::HasExpressions)) {
        spec.meflag &= static_cast<uint16_t>(~MeasureFlag::HasExpressions);
        spec.Save(measure);
    }
}

// Deletes the assignment at the index, with its reports and handles; the other handles of the measure follow.
void DeleteOneExpression(int16_t measure, int16_t index) {
    ScoreExpressionRecord record;
    // Read before the deletion, because the playback check needs the record's content and the
    // index no longer names it afterwards.
    const bool loaded = LoadMeasureExpression(measure, index, record);
    DeleteMeasureExpression(measure, index);
    if (loaded)
        InvalidatePlaybackFor(record);
    RemoveExpressionReports(measure, index);
    if (SelectionHandleList* list = GetHandleList()) {
        // Walks backwards, so that removing a handle does not move one that is still to be
        // checked.
        for (int i = list->GetCount() - 1; i >= 0; --i) {
            const SELECTIONS& h = (*list)[i];
            if (h.kind != 0 && IsExpressionHandle(h) && ExprHandleMeasure(h) == measure && ExprHandleIndex(h) == index)
                list->RemoveHandle(i);
        }
    }
    // Comes after the removal: when index 2 is deleted, the handle of 3 takes over 2 and must not
    // be mistaken for the deleted one's.
    RenumberHandlesAfterDelete(measure, index);
}

} // namespace

void DeleteSelectedExpressions() {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    // Brings group members into the selection before it is collected.
    SelectGroupMembers(false, nullptr);
    struct Chosen {
        int16_t measure, index, group;
    };
    // Copies of the keys are kept because each deletion removes handles from the list and
    // renumbers others.
    std::vector<Chosen> chosen;
    for (SELECTIONS* h = list->NextHandle(nullptr, true, true); h; h = list->NextHandle(h, true, true))
        if (IsExpressionHandle(*h))
            chosen.push_back({ExprHandleMeasure(*h), ExprHandleIndex(*h), ExprHandleGroup(*h)});
    if (chosen.empty() || StartEditTransaction(LibraryString::DeleteExpressionCaption, false, 0, nullptr, nullptr) == 0)
        return;
    // Higher indices first, so that the lower ones still name their assignments.
    std::sort(chosen.begin(), chosen.end(), [](const Chosen& a, const Chosen& b) {
        // Measures ascend and indices descend: 5/1, 5/3 and 4/2 become 4/2, 5/3, 5/1. Deleting 5/1
        // first would turn 5/3 into 5/2.
        return a.measure != b.measure ? a.measure < b.measure : a.index > b.index;
    });
    // Several handles can stand for one assignment. Without this a second deletion at the same
    // index would take the next expression. It relies on the sort, since only neighbours are
    // compared.
    chosen.erase(std::unique(chosen.begin(), chosen.end(),
                             [](const Chosen& a, const Chosen& b) { return a.measure == b.measure && a.index == b.index; }),
                 chosen.end());
    std::vector<ExprDeletePair> groups;
    for (const Chosen& c : chosen) {
        MSPEC spec;
        if (!spec.Load(c.measure))
            break;
        DeleteOneExpression(c.measure, c.index);
        // Each measure and group pair is noted once, for the pass over the remaining members.
        if (c.group > 0 && std::none_of(groups.begin(), groups.end(), [&](const ExprDeletePair& p) {
                return p.measure == c.measure && p.staffGroup == c.group;
            }))
            groups.push_back({c.measure, c.group});
    }
    // Members of a deleted group that had no handle of their own go as well.
    for (const ExprDeletePair& pair : groups) {
        ScoreExpressionRecord record;
        // Counts down for the same reason as the sort: a deletion then shifts only indices already
        // visited.
        for (int i = CountMeasureExpressions(pair.measure) - 1; i >= 0; --i)
            if (LoadMeasureExpression(pair.measure, i, record) && record.staffGroup == pair.staffGroup)
                DeleteOneExpression(pair.measure, static_cast<int16_t>(i));
    }
    // Waits for both passes, since removing leftover group members may be what empties the
    // measure.
    for (const Chosen& c : chosen)
        ClearMeasureExpressionFlagWhenEmpty(c.measure);
    EndEditTransaction(true, true);
    UpdateScoreViews(ViewUpdateHint::Full);
    ClearExpressionHandles(false);
    RefreshExpressionHandles(true);
}

// Gives the selected assignments and their group members another definition, keeping their offsets
// and positions. Answers whether at least one record changed, so choosing the definition already
// in use gives false.
bool ReplaceSelectedExpressions(int16_t definition, bool isText) {
    SelectionHandleList* list = GetHandleList();
    if (!list || definition <= 0)
        return false;
    if (StartEditTransaction(LibraryString::CreateExpressionCaption, false, 0, nullptr, nullptr) == 0)
        return false;
    SelectGroupMembers(false, nullptr);
    bool replaced = false;
    for (SELECTIONS* h = list->NextHandle(nullptr, true, true); h; h = list->NextHandle(h, true, true)) {
        ScoreExpressionRecord record;
        // Both number and kind must match to skip a record, because a text and a shape definition
        // can share a number.
        if (!LoadHandleExpression(*h, record) || (record.dynumber == definition && record.IsShape() == !isText))
            continue;
        const bool playedBefore = ExpressionAffectsPlayback(record);
        record.dynumber = definition;
        if (isText)
            record.flag &= static_cast<uint16_t>(~kExprShapeFlag);
        else
            record.flag |= kExprShapeFlag;
        SaveMeasureExpression(ExprHandleMeasure(*h), ExprHandleIndex(*h), record);
        // Either side matters: replacing a sounding expression with a silent one changes playback
        // as much as the reverse.
        if (playedBefore || ExpressionAffectsPlayback(record))
            Notify<PlaybackServices>().InvalidatePlaybackData(false, false);
        replaced = true;
    }
    EndEditTransaction(true, true);
    return replaced;
}

// The handle supplies the chooser's starting definition, but the replacement acts on the
// selection, so the caller must have selected what is to be edited. The answer is true if
// assignments or definitions changed.
bool EditExpression(const SELECTIONS& handle, bool /*editorAllowed*/) {
    ScoreExpressionRecord record;
    if (!LoadHandleExpression(handle, record))
        return false;
    int16_t definition = record.dynumber;
    bool isText = !record.IsShape(), changed = false;
    if (!ChooseExpressionDefinition(definition, isText, changed)) {
        if (changed)
            UpdateScoreViews(ViewUpdateHint::Full);
        // Definitions may have been edited in the chooser even though no choice was made, so that
        // is still reported as a change.
        return changed;
    }
    const bool replaced = ReplaceSelectedExpressions(definition, isText);
    if (changed)
        UpdateScoreViews(ViewUpdateHint::Full);
    return replaced || changed;
}

bool EditExpressionAndRefresh(const SELECTIONS& handle, bool editorAllowed) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return false;
    // Works on a copy, since the handle may be an element of the list that is changed below.
    const SELECTIONS edited = handle;
    // Narrows the selection to this one expression; otherwise the others selected would be
    // replaced with it.
    list->DeselectAllHandles();
    if (SELECTIONS* own = FindExpressionHandle(ExprHandleStaff(edited), ExprHandleMeasure(edited),
                                               ExprHandleIndex(edited)))
        own->selected = true;
    if (!EditExpression(edited, editorAllowed))
        return false;
    Notify<PlaybackServices>().MarkMusicChanged(false);
    UpdateScoreViews(ViewUpdateHint::Full);
    RefreshExpressionHandles(true);
    return true;
}

// The given handle decides for the whole selection. If it is shown and another is hidden, both end
// up hidden, and the next call shows both. Toggling each by itself would only swap them.
bool ToggleSelectedExpressionsFlag(const SELECTIONS& handle) {
    ScoreExpressionRecord first;
    SelectionHandleList* list = GetHandleList();
    if (!list || !LoadHandleExpression(handle, first))
        return false;
    const bool hide = (first.flag & kExprHiddenBit) == 0;
    if (StartEditTransaction(LibraryString::HideExpressionCaption, false, 0, nullptr, nullptr) == 0)
        return false;
    for (SELECTIONS* h = list->NextHandle(nullptr, true, true); h; h = list->NextHandle(h, true, true)) {
        ScoreExpressionRecord record;
        // Records already in the wanted state are not saved again.
        if (!LoadHandleExpression(*h, record) || ((record.flag & kExprHiddenBit) != 0) == hide)
            continue;
        record.flag = static_cast<uint16_t>(hide ? record.flag | kExprHiddenBit : record.flag & ~kExprHiddenBit);
        SaveMeasureExpression(ExprHandleMeasure(*h), ExprHandleIndex(*h), record);
    }
    EndEditTransaction(true, true);
    UpdateScoreViews(ViewUpdateHint::Full);
    RefreshExpressionHandles(true);
    return true;
}
