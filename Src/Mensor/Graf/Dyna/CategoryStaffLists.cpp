/*
 * Keeps measure expressions in line with the staff lists of their categories. A nonzero staffList
 * marks an assignment as following a list, and staffGroup ties its copies together within a
 * measure. MarkingCategory's methods stamp list and group on existing assignments without adding
 * or deleting copies; ApplyCategoryStaffListsToMeasure later fills up each group from its leader,
 * deletes copies on unlisted staves and sets the hidden flags. When a category gives up its list,
 * CollapseUngroupedCopies reduces the copies to one. Assignments are addressed by index within the
 * measure, so deletions dictate the loop order throughout.
 */
#include "Mensor/Graf/Dyna/CategoryStaffLists.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/ShowStaffList.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Dyna/MarkingCategory.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int16_t kCategoryScoreIuList = 0;
constexpr int kCategoryAnyKind = 0;
// Start value for a search for the smallest slot, so that the first matching assignment replaces
// it.
constexpr int kNoCategorySlot = 0x7FFF;

// Runs the step with the score as the current part, then restores the part.
template <typename Step> auto WithScorePart(Step step) {
    const uint16_t saved = GetCurrentPartId();
    SetCurrentPart(SCORE_PART_ID, false);
    // The result is taken while the score is still current; a step that put off its lookups until
    // later would see the restored part instead.
    auto result = step();
    SetCurrentPart(saved, false);
    return result;
}

bool MatchesDefinition(const ScoreExpressionRecord& assignment, int16_t definition, bool isText) {
    // The number alone is not enough, since it does not tell a text from a shape: definition 5
    // with isText true rejects a shape assignment that has dynumber 5.
    return assignment.dynumber == definition && assignment.IsShape() != isText;
}

bool ListHas(const SCVLIST<int16_t>& list, int16_t staff) {
    for (int i = 0; i < list.GetSize(); ++i)
        if (list[i] == staff)
            return true;
    return false;
}

// The slot of the assignment's staff in the score's instrument-use list; 0 when the staff is not in it.
int StaffSlotOf(const ScoreExpression& assignment) {
    const int16_t staff = assignment.GetStaff(kCategoryScoreIuList, false);
    return InstToSlot(kCategoryScoreIuList, staff, kCategoryAnyKind);
}

} // namespace

void MarkingCategory::ApplyStaffListToAssignment(ScoreExpressionRecord& assignment, int16_t measure) const {
    // A category that does not use its staff list is treated as list 0, whatever number its record
    // still holds.
    const int16_t list = GetUsesStaffList() ? record.staffList : 0;
    assignment.staffList = list;
    // Without a list the assignment becomes an ordinary one again: visible everywhere, in no
    // group, and on a real staff instead of the top or bottom staff marker. The marker is resolved
    // only for an assignment that was in a group.
    if (list == 0) {
        assignment.flag = static_cast<uint16_t>(
            assignment.flag & ~(ScoreExpressionFlag::HiddenInParts | ScoreExpressionFlag::HiddenInScore));
        if (assignment.staffGroup > 0) {
            assignment.staffGroup = 0;
            if (assignment.staffAssign == kExpressionTopStaff) {
                const int slot = WithScorePart([] { return GetFirstStaffSlot(kCategoryScoreIuList); });
                assignment.staffAssign = SlotToInst(kCategoryScoreIuList, slot, kCategoryAnyKind);
            } else if (assignment.staffAssign == kExpressionBottomStaff) {
                assignment.staffAssign = WithScorePart([] {
                    // Slots count from 1, so the number of instruments is also the slot of the
                    // bottom staff: with 5 instruments, slot 5.
                    const int slot = CountInstruments(kCategoryScoreIuList, kCategoryAnyKind);
                    return SlotToInst(kCategoryScoreIuList, slot, kCategoryAnyKind);
                });
            }
        }
        return;
    }
    // A group number already given is kept, because the other copies in the measure are tied to
    // it.
    if (assignment.staffGroup == 0)
        assignment.staffGroup = GetNextGroupNumber(measure);
}

void MarkingCategory::ApplyStaffListToDefinition(int16_t definition, bool isText) const {
    int16_t measure = 0;
    int index = 0;
    while (ScoreExpression::GetNext(measure, index)) {
        ScoreExpression assignment = ScoreExpression::Fetch(measure, index);
        if (!MatchesDefinition(assignment, definition, isText))
            continue;
        ApplyStaffListToAssignment(assignment, measure);
        assignment.Save(measure, index, false);
    }
}

// A definition of 0 accepts any definition and then ignores isText. On equal slots the earlier
// assignment wins: slots 4, 2, 2 at indices 0, 1, 2 give 1.
int FindGroupLeader(int16_t measure, int16_t group, int16_t definition, bool isText) {
    int leader = -1;
    int best = kNoCategorySlot;
    const int count = ScoreExpression::Count(measure);
    for (int i = 0; i < count; ++i) {
        const ScoreExpression assignment = ScoreExpression::Fetch(measure, i);
        if (assignment.staffGroup != group)
            continue;
        if (definition != 0 && !MatchesDefinition(assignment, definition, isText))
            continue;
        const int slot = StaffSlotOf(assignment);
        if (slot < best) {
            best = slot;
            leader = i;
            // Slot 1 is the first in the list, so no later assignment needs to be looked at.
            if (slot == 1)
                break;
        }
    }
    return leader;
}

// Lists {1, 3} and {3, 5} give {1, 3, 5}. The union is built in a local list, so out may be the
// same object as a or b. Repeats inside a single input are not removed.
void UnionStaffLists(const SCVLIST<int16_t>& a, const SCVLIST<int16_t>& b, SCVLIST<int16_t>& out) {
    SCVLIST<int16_t> result;
    for (int i = 0; i < a.GetSize(); ++i)
        result.Append(a[i]);
    for (int i = 0; i < b.GetSize(); ++i)
        if (!ListHas(a, b[i]))
            result.Append(b[i]);
    out = result;
}

// A staff counts as covered only when list, group and staff all match. The missing staves are
// gathered first and appended afterwards, so the scan sees just the assignments that were there on
// entry. Each copy takes everything from the leader except its staff.
void AddMissingCopies(const SCVLIST<int16_t>& staves, const ScoreExpressionRecord& leader, int16_t measure) {
    SCVLIST<int16_t> missing;
    const int count = ScoreExpression::Count(measure);
    for (int s = 0; s < staves.GetSize(); ++s) {
        bool found = false;
        for (int i = 0; i < count && !found; ++i) {
            const ScoreExpression assignment = ScoreExpression::Fetch(measure, i);
            found = assignment.staffList == leader.staffList && assignment.staffGroup == leader.staffGroup &&
                    assignment.staffAssign == staves[s];
        }
        if (!found)
            missing.Append(staves[s]);
    }
    for (int s = 0; s < missing.GetSize(); ++s) {
        ScoreExpression copy(leader);
        copy.staffAssign = missing[s];
        copy.Append(measure);
    }
}

void ApplyCategoryStaffListsToMeasure(int16_t measure, CategoryListKinds kinds) {
    std::vector<int16_t> done;
    // No count is fixed in advance, because the body both appends and deletes assignments; the
    // loop ends when Load finds nothing at i. Copies appended on the way are thus visited too and
    // get their own flags.
    for (int i = 0;; ++i) {
        ScoreExpression assignment;
        if (!assignment.Load(measure, i))
            break;
        const CategoryListKinds kind = assignment.IsShape() ? CategoryListKinds::Shape : CategoryListKinds::Text;
        // The kinds are bits: Text (1) against a shape expression (2) gives 0 and skips it, while
        // Both (3) lets either through.
        if (assignment.staffList == 0 || !(static_cast<int>(kinds) & static_cast<int>(kind)))
            continue;
        const ShowStaffList lists(SL_TYPE_CATEGORY, assignment.staffList, false);
        const SCVLIST<int16_t>& score = lists.lists[ShowStaffList::kScoreList];
        const SCVLIST<int16_t>& parts = lists.lists[ShowStaffList::kPartList];
        const int16_t group = assignment.staffGroup;
        // Copies are completed once per group, and before any member is deleted, since the leader
        // itself may stand on an unlisted staff. With a leader on staff 1 and a list of {2, 3},
        // copies for 2 and 3 are made from it first, and then the one on staff 1 goes.
        if (std::find(done.begin(), done.end(), group) == done.end()) {
            const int leaderIndex = FindGroupLeader(measure, group, 0, true);
            if (leaderIndex >= 0) {
                SCVLIST<int16_t> all;
                UnionStaffLists(score, parts, all);
                AddMissingCopies(all, ScoreExpression::Fetch(measure, leaderIndex), measure);
            }
            done.push_back(group);
        }
        const bool inScore = ListHas(score, assignment.staffAssign);
        const bool inParts = ListHas(parts, assignment.staffAssign);
        if (!inScore && !inParts) {
            ScoreExpression::Delete(measure, i);
            RemoveAssignmentHandle(measure, static_cast<int16_t>(i));
            // The next assignment has moved into this index, so the index must be visited again.
            --i;
            continue;
        }
        // Both flags are cleared first, so a staff moved between lists loses its old mark. A staff
        // in both lists ends with neither flag, one in the part list alone with HiddenInScore.
        uint16_t flag = static_cast<uint16_t>(
            assignment.flag & ~(ScoreExpressionFlag::HiddenInParts | ScoreExpressionFlag::HiddenInScore));
        if (!inScore)
            flag |= ScoreExpressionFlag::HiddenInScore;
        else if (!inParts)
            flag |= ScoreExpressionFlag::HiddenInParts;
        assignment.flag = flag;
        assignment.Save(measure, i, false);
        const bool scoreView = GetCurrentPartId() == SCORE_PART_ID;
        if ((scoreView && !inScore) || (!scoreView && !inParts))
            RemoveAssignmentHandle(measure, static_cast<int16_t>(i));
    }
}

void ApplyCategoryStaffLists() {
    int16_t measure = 0;
    int index = 0;
    int16_t done = -1;
    while (ScoreExpression::GetNext(measure, index)) {
        if (measure == done)
            continue;
        done = measure;
        ApplyCategoryStaffListsToMeasure(measure);
        // The count is read again because the call may have changed it. Pointing at the last
        // assignment, index 3 of 4, lets GetNext go straight on to the next measure.
        const int count = ScoreExpression::Count(measure);
        index = count > 0 ? count - 1 : 0;
    }
}

// In a measure that has copies of the definition in group 0, the top-most of those stays and the
// definition's other assignments go. A measure without such a copy is left alone.
void CollapseUngroupedCopies(int16_t definition, bool isText) {
    int16_t measure = 0;
    int index = 0;
    int16_t current = -1;
    int keep = -1;
    SCVLIST<int16_t> collected;
    while (ScoreExpression::GetNext(measure, index)) {
        if (measure != current) {
            // Deletion waits until the walk has left the measure, as it would shift the indices
            // that GetNext and keep still rely on.
            if (current >= 0)
                DeleteCollapsedCopies(current, collected, definition);
            current = measure;
            keep = FindGroupLeader(measure, 0, definition, isText);
        }
        if (keep < 0)
            continue;
        const ScoreExpression assignment = ScoreExpression::Fetch(measure, index);
        if (index != keep && MatchesDefinition(assignment, definition, isText))
            collected.Append(static_cast<int16_t>(index));
    }
    // No further measure follows to trigger the deletion for the last one.
    if (current >= 0)
        DeleteCollapsedCopies(current, collected, definition);
}

void DeleteCollapsedCopies(int16_t measure, SCVLIST<int16_t>& indices, int16_t /*definition*/) {
    // Runs from the back, which needs ascending indices: deleting 2 before 4 would move the second
    // target to 3. The list is emptied at the end so the caller can refill it for the next
    // measure.
    for (int i = indices.GetSize() - 1; i >= 0; --i) {
        ScoreExpression::Delete(measure, indices[i]);
        RemoveAssignmentHandle(measure, indices[i]);
    }
    indices.SetSize(0);
}

// Returns false and leaves the handles untouched when there is no handle list, no handle for this
// assignment, or the measure cannot be loaded.
bool RemoveAssignmentHandle(int16_t measure, int16_t index) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return false;
    int found = -1;
    for (int i = 0; i < list->GetCount(); ++i) {
        const SELECTIONS& handle = (*list)[i];
        if (handle.kind == OtherTag::MeasureExpression && handle.keyHigh == measure && handle.subKey == index) {
            found = i;
            break;
        }
    }
    if (found < 0)
        return false;
    // Only a measure that still exists keeps a list to fix.
    if (MSPEC spec; !spec.Load(measure))
        return false;
    list->RemoveHandle(found);
    for (int i = 0; i < list->GetCount(); ++i) {
        SELECTIONS& handle = (*list)[i];
        if (handle.kind == OtherTag::MeasureExpression && handle.keyHigh == measure && handle.subKey > index)
            --handle.subKey;
    }
    return true;
}
