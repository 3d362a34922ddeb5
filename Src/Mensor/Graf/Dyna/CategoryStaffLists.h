#pragma once
// Measure expressions of a category with a staff list: one copy of the assignment per listed staff, tied by a group
// id, marked when the score or the linked parts alone show it.

#include "Mensor/Graf/Dyna/ScoreExpression.h"
#include "Mensor/Util/ScvList.h"

#include <cstdint>

// The leader of group g (the copy on the top-most staff); -1 when no assignment matches.
int FindGroupLeader(int16_t measure, int16_t group, int16_t definition, bool isText);
// a, then the members of b that a lacks, in b's order.
void UnionStaffLists(const SCVLIST<int16_t>& a, const SCVLIST<int16_t>& b, SCVLIST<int16_t>& out);
void AddMissingCopies(const SCVLIST<int16_t>& staves, const ScoreExpressionRecord& leader, int16_t measure);
// Which assignments follow their category's staff lists: text expressions, shape expressions or both.
enum class CategoryListKinds { Text = 1, Shape = 2, Both = 3 };
void ApplyCategoryStaffListsToMeasure(int16_t measure, CategoryListKinds kinds = CategoryListKinds::Both);
void ApplyCategoryStaffLists();
void CollapseUngroupedCopies(int16_t definition, bool isText);
void DeleteCollapsedCopies(int16_t measure, SCVLIST<int16_t>& indices, int16_t definition);
bool RemoveAssignmentHandle(int16_t measure, int16_t index);
