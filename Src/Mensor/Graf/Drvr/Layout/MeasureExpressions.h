#pragma once
// The expressions assigned to measures (Others MeasureExpression, cmper = measure, two incidents an assignment) as
// mass edits copy and clear them; the expression subsystem owns their meaning and drawing.

#include <cstdint>

#pragma pack(push, 1)
struct ScoreExpressionRecord {
    int16_t dynumber = 0;
    uint16_t horzMdurOffLo = 0;
    int16_t horzMvpuOff = 0;
    int16_t vertOff = 0;
    // A staff; -1 the top and -2 the bottom staff of the staves shown.
    int16_t staffAssign = 0;
    uint16_t flag = 0;
    int16_t staffGroup = 0;
    // A staff list: the assignments of the second class have one.
    int16_t staffList = 0;
    int16_t horzMdurOffHi = 0;
    int16_t graceNoteIndex = 0;
    int16_t rehearsalMarkOffset = 0;
    int16_t unused = 0;

    int32_t GetPosition() const { return (static_cast<int32_t>(horzMdurOffHi) << 16) | horzMdurOffLo; }
    bool IsSecondClass() const { return staffList != 0; }
    // The layer it is shown in (0: every layer).
    int GetLayer() const { return flag & 0x0007; }
};
#pragma pack(pop)
static_assert(sizeof(ScoreExpressionRecord) == 24);

inline constexpr int16_t kExpressionTopStaff = -1;
inline constexpr int16_t kExpressionBottomStaff = -2;

int CountMeasureExpressions(int16_t measure);
bool LoadMeasureExpression(int16_t measure, int index, ScoreExpressionRecord& record);
bool SaveMeasureExpression(int16_t measure, int index, const ScoreExpressionRecord& record);
// The new assignment's index; -1 on failure.
int AppendMeasureExpression(int16_t measure, const ScoreExpressionRecord& record);
bool DeleteMeasureExpression(int16_t measure, int index);
// The staff of the assignment: the top or bottom staff of the score's staff list resolved; 0 for none.
int16_t GetExpressionStaff(const ScoreExpressionRecord& record);
// Whether a text expression on the staff in the measure has a definition that hides the measure's number.
bool HasNumberHidingExpression(int16_t staff, int16_t measure);
