#pragma once
// An assignment of the one-incident layout before 2009 (Others MeasureExpression) made an assignment of the current
// layout for one staff, with its older per-staff position (Others SeparatesDynamic) folded in.

#include <cstdint>

class ShowStaffList;

// The index that asks for a new assignment of the measure (as a negative index does).
inline constexpr int kAppendPre2k9Expression = 0x8000;

// Makes the assignment of the older words for the staff (a staff, or -1 / -2 for the top / bottom staff) in the
// measure and saves it at the index (linked-part aware) or appends it; shown in the score and in the parts as the
// two switches say, limited by the show-staff list where the staff asks for one. The index written; -1 when it is
// shown nowhere (nothing is written).
int ConvertMeasureExpressionPre2k9(const int16_t old[6], int16_t staff, int16_t measure, int index, bool inScore,
                                   bool inParts, const ShowStaffList* list);
