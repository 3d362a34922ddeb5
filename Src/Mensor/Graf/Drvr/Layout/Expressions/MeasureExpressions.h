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
    void SetPosition(int32_t position) {
        horzMdurOffLo = static_cast<uint16_t>(static_cast<uint32_t>(position) & 0xFFFF);
        horzMdurOffHi = static_cast<int16_t>(static_cast<uint32_t>(position) >> 16);
    }
    bool IsSecondClass() const { return staffList != 0; }
    // The layer it is shown in (0: every layer).
    int GetLayer() const { return flag & 0x0007; }
    bool IsShape() const { return (flag & kShapeExpression) != 0; }

    // flag: bits 4-6 the play-source entry it acts on, as (entry + 1) x 16; the position is a place in the laid
    // out measure, or an offset from the measure's start; the definition is a shape expression's.
    static constexpr uint16_t kTargetEntryMask = 0x0070;
    static constexpr int kTargetEntryShift = 4;
    static constexpr uint16_t kLayoutPosition = 0x0200;
    static constexpr uint16_t kOffsetPosition = 0x0400;
    static constexpr uint16_t kShapeExpression = 0x2000;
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
// Saves the assignment at the index as the current part keeps it: in a linked part its position, offsets and hidden
// bit become the part's own where they differ from what the part shows, the rest goes to the score.
bool SaveMeasureExpressionLinked(int16_t measure, int index, const ScoreExpressionRecord& record);
// The staff of the assignment: the top or bottom staff of the score's staff list resolved; 0 for none.
int16_t GetExpressionStaff(const ScoreExpressionRecord& record);
// What the definition of an expression (text or shape; both keep it in words 2-5) does in playback.
struct ExpressionPlayback {
    // Types that are not packet kinds: swing, two values, a percussion MIDI map.
    static constexpr uint8_t kSwing = 14, kTwoValues = 15, kPercussionMap = 19;
    // The low byte of the flag word: 0 none, else the kind of play packet it makes.
    uint8_t type = 0;
    int16_t value = 0;
    int16_t auxdata1 = 0;
    // 0: every pass.
    int16_t playPass = 0;
    // The value numbers an executable shape; the second value is set (a tempo's beat unit).
    bool executableShape = false;
    bool secondValue = false;
};
// Whether the assignment's definition places it by a note (horizontal modes 3 and 9-14; a definition never saved
// has mode 3); false for an assignment without a definition.
bool IsNoteAlignedExpression(const ScoreExpressionRecord& record);
// False when the definition is missing.
bool LoadExpressionPlayback(const ScoreExpressionRecord& record, ExpressionPlayback& playback);
// What the definition of an expression says of its place in the measure and its marking category.
struct ExpressionPlacement {
    // Modes 3 and 9-14 follow the entries at the assignment's position.
    int16_t horizontalMode = 0;
    // MVPU added to the place of the mode.
    int16_t xAdjust = 0;
    // The marking category, 7 (miscellaneous) for 0.
    int16_t category = 0;
    bool IsNoteAligned() const;
};
// False (and the defaults) when the definition is missing.
bool LoadExpressionPlacement(const ScoreExpressionRecord& record, ExpressionPlacement& placement);
// The definition's extra playback record: a count and up to five values; false when it has none.
bool LoadExpressionPlaybackRecord(const ScoreExpressionRecord& record, int16_t values[6]);

// Whether a text expression on the staff in the measure has a definition that hides the measure's number.
bool HasNumberHidingExpression(int16_t staff, int16_t measure);
