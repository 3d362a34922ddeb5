#pragma once
// New measure expressions of the expression tool: where the user double-clicks a measure (the definition from the
// expression selection dialog, or from the metatool of the key held while clicking), and copies of selected
// expressions on the staves above or below. Each is one undo step.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

class TM_MOUSECLICK_DATA;
struct ScoreExpressionRecord;

// The key of a new assignment, filled for the caller.
struct NewExpressionKey {
    int16_t system = 0, staff = 0, measure = 0, group = 0, index = -1, definition = 0;
};

// The kind the selection dialog starts with: true for text expressions, false for shape expressions.
bool GetLastExpressionKindIsText();
void SetLastExpressionKindIsText(bool text);

// The handle of the expression created last becomes the only selected one once a drawing has made it.
void SelectPendingNewExpression();

// A press on the score without a handle under it: a rubber band selects the handles inside it; a double-click (or
// a click with a metatool key) creates an expression in the staff-measure under the point.
bool ClickOnScore(const TM_MOUSECLICK_DATA& click);
// The definition chosen (the click's metatool, else the selection dialog), placed at the click; false when nothing
// was made.
bool CreateExpressionAtClick(const TM_MOUSECLICK_DATA& click, int16_t staff, int16_t measure, int32_t above,
                             int32_t below);
// A band dragged over empty score: the definition chosen (the click's metatool, else the selection dialog) placed at
// the band's start on every staff it covers (on the first only for a category with a staff list), all at the first
// one's position; one undo step. False when nothing was made.
bool AssignExpressionToRegion(const TM_MOUSECLICK_DATA& click, const RECT& rect);
// Places the definition in the staff-measure of the report (index in the current report table) at the click's
// distance mvpu from the start of its music (MDUR position mdur), records it in expression metatool 189; true when
// the assignment was made. A definition whose category has a staff list is placed on every staff of that list, the
// copies tied by a group number. vertical: the page y (MVPU at full size) the click chose, for definitions placed on
// the reference line.
bool AssignExpression(int32_t mdur, int32_t mvpu, int32_t vertical, int32_t report, int16_t definition,
                      bool fromMetatool, bool isText, int32_t above, int32_t below, NewExpressionKey* key,
                      bool keepVertical);
// One new assignment on the staff (0: the report's) of the report's measure; with convert the click distance is
// turned into the nearest entry's position and a remaining offset. True when it was appended.
bool AddExpressionAssignment(int16_t definition, int32_t report, bool isText, bool fromMetatool, int32_t mdur,
                             int32_t mvpu, int32_t vertical, bool convert, int32_t above, int32_t below,
                             NewExpressionKey* key, int16_t staff, ScoreExpressionRecord* out, bool keepVertical,
                             bool noLayer);

// A copy of the assignment on the staff of the measure, unless one equal to it (offsets aside) is there already;
// its handle is selected. False for a staff below 1 or an assignment with a staff list.
bool CopyExpressionToStaff(int16_t staff, int16_t measure, const ScoreExpressionRecord& record);
// The copies from the slot of the instrument-use list up or down (one staff only when asked); stops at the first
// refusal.
bool CopyExpressionUpward(const ScoreExpressionRecord& record, uint16_t list, int slot, int16_t measure, bool onlyOne);
bool CopyExpressionDownward(const ScoreExpressionRecord& record, uint16_t list, int slot, int16_t measure,
                            bool onlyOne);
// The selected expressions copied: 0 the staff above, 1 the staff below, 2 every staff above, 3 every staff below.
void CopySelectedExpressions(int kind);

// Whether the assignment's definition changes playback (text kinds 1, 7, 8 and 10; a shape that plays).
bool ExpressionAffectsPlayback(const ScoreExpressionRecord& record);
// The cached playback data dropped when the assignment changes playback.
void InvalidatePlaybackFor(const ScoreExpressionRecord& record);
