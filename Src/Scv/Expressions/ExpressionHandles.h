#pragma once
// The expression tool's handles: one for every measure expression the drawing of the page reported, keyed by the
// assignment's measure (high half of the item key), staff (low half) and index in its measure. A rebuild reuses the
// handles that still exist, so the selection survives redraws. The copies of one expression that a staff list
// placed on several staves share a group number in their measure; the member on the list's top staff leads them.

#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Dyna/ScoreExpression.h"

#include <cstdint>
#include <vector>

struct SELECTIONS;
struct HitList_Item;
struct ScoreExpressionRecord;

// The kind of an expression handle: the record tag of the measure assignments.
inline constexpr int16_t kExpressionHandleKind = OtherTag::MeasureExpression;

// Where the fields of an expression handle live in a selection handle.
namespace ExprHandleField {
// keys[]: the assignment's offsets, staff and measure (kept equal to the item key), MDUR low half, group, system.
inline constexpr int HorzOffset = 0, VertOffset = 1, Staff = 2, Measure = 3, MdurLow = 4, Group = 5, System = 6;
// values[]: the drawing type (1: built while delegated, not drawn), the point before a move, the report id.
inline constexpr int DrawingType = 0, OriginX = 1, OriginY = 2, ReportId = 6;
} // namespace ExprHandleField

// What an expression handle's aux data (a BEAT_AUX_INFO) records: the expression's layer (-1 none) and, during
// moves, what the handle stood for before the move.
struct ExprAuxValues {
    int16_t layer = -1;
    int16_t staff = 0, measure = 0, group = 0, groupAgain = 0;
    int16_t horzOffset = 0, vertOffset = 0;
};

// Handles made while the selection tool delegates to the expression tool are hit but not drawn.
void SetExpressionToolDelegated(bool delegated);
bool IsExpressionToolDelegated();

// One expression on the score as the in-place drawing names it: its staff system, staff, measure and assignment
// index, its shape id, the shape of a shape expression as it was drawn, whether drawing it added its group, the
// report it was drawn from and its assignment. Built from an expression handle it takes the handle's keys and report
// id; the group is not added yet.
struct OnScoreShapeStuff {
    OnScoreShapeStuff() = default;
    explicit OnScoreShapeStuff(const SELECTIONS& handle);
    // The measure's assignment at the index, not drawn yet.
    OnScoreShapeStuff(int16_t measure, int16_t index);
    int16_t system = 0, staff = 0, measure = 0, index = 0, shapeId = 0;
    SHAPEPATH path;
    bool addedGroup = false;
    int32_t reportId = 0;
    ScoreExpression expression;
};

// The handle's keys.
int16_t ExprHandleMeasure(const SELECTIONS& handle);
int16_t ExprHandleStaff(const SELECTIONS& handle);
int16_t ExprHandleIndex(const SELECTIONS& handle);
int16_t ExprHandleGroup(const SELECTIONS& handle);
bool IsExpressionHandle(const SELECTIONS& handle);
// The handle's aux data; the defaults without one.
ExprAuxValues ExprHandleAux(const SELECTIONS& handle);
void SetExprHandleAux(SELECTIONS& handle, const ExprAuxValues& values);
// The handle now stands for the assignment at the index of the measure on the staff.
void SetExprHandleKeys(SELECTIONS& handle, int16_t staff, int16_t measure, int16_t index);
// The assignment a handle stands for; false when it does not load.
bool LoadHandleExpression(const SELECTIONS& handle, ScoreExpressionRecord& record);

// The handles emptied (turned off on the screen first when asked).
void ClearExpressionHandles(bool turnOff);
// Makes or refreshes the handle of every drawn expression (reports of the current report table); a handle already
// there keeps its selection. Handles of expressions no longer drawn go.
void BuildExpressionHandles();
// The rebuild, with the view drawn again when asked.
void RefreshExpressionHandles(bool draw);
// Every score view drawn again from the document, the active one at once, so that the handles built next stand
// where the expressions are now drawn (a handle painted with the drawing would otherwise show the old place).
void RedrawScoreViewsNow();
// Selects the handle of the expression the item reports (rebuilding first when asked), copying it into the target
// when given; true always.
bool SelectReportedExpression(const HitList_Item& item, SELECTIONS* target, bool rebuild);

// The first selected expression handle, null when none; how many are selected.
SELECTIONS* FirstSelectedExpressionHandle();
int CountSelectedExpressionHandles();
// The expression handle of the staff, measure and index; null when none.
SELECTIONS* FindExpressionHandle(int16_t staff, int16_t measure, int16_t index);
// The handle of the drawn shape expression whose outline lies under the window point; null when none does.
SELECTIONS* FindShapeExpressionHandleAt(POINT point);
// The handles of the drawn shape expressions with part of their outline in the window rectangle become selected;
// whether any did.
bool SelectShapeExpressionHandlesInRect(const RECT& rect);

// Staff groups.
bool IsGroupLeader(const SELECTIONS& handle);
// Every other handle of a selected handle's measure and group becomes selected (only for leaders when asked); the
// report ids of those it selects are appended to the list when given.
void SelectGroupMembers(bool leadersOnly, std::vector<uint32_t>* ids);
// A selected leader deselects the other selected members of its group.
void KeepGroupLeadersSelected();
// Null when the handle leads; else the first leader of its measure and group (among the selected handles by the
// measure and group their aux data recorded, when asked).
SELECTIONS* FindGroupLeader(const SELECTIONS& handle, bool selectedOnly);
bool IsGroupLeaderSelected(const SELECTIONS& handle);

// Every expression handle takes its assignment's present offsets.
void RefreshHandleOffsets();
// Every handle keeps its point and its keys and offsets as they are before a move.
void RecordDragOrigins();

// Renumbers the expression handles of the measure above the index one lower (an assignment before them went).
void RenumberHandlesAfterDelete(int16_t measure, int16_t index);
// The drawn report of the assignment at the index taken out of every staff-measure report of the measure; the
// later ones of the measure numbered one lower.
void RemoveExpressionReports(int16_t measure, int16_t index);
