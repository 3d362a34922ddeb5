#pragma once
// A measure assignment of an expression (Others MeasureExpression, cmper = measure, incidents 2n and 2n + 1 for
// assignment n): the record with the operations that keep linked parts, the measure's expression flag and the
// cached playback data in step.

#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Dyna/TextExprDef.h"

#include <cstdint>

struct IMTREPORT;
struct SCVREGION;

namespace ScoreExpressionFlag {
inline constexpr uint16_t LayerMask = 0x0007;
inline constexpr uint16_t EntrySearch = 0x0008;
inline constexpr uint16_t IgnoresEntrySize = 0x0100;
inline constexpr uint16_t PlaybackStartMask = 0x0600;
inline constexpr int PlaybackStartShift = 9;
inline constexpr uint16_t HiddenInParts = 0x0800;
inline constexpr uint16_t HiddenInScore = 0x1000;
inline constexpr uint16_t Shape = 0x2000;
inline constexpr uint16_t Hidden = 0x4000;
} // namespace ScoreExpressionFlag

// Playback-start modes (flag bits 9-10).
namespace ExprPlaybackStart {
inline constexpr int AtPosition = 0;
inline constexpr int AtMdurPosition = 1;
inline constexpr int AtOffsets = 2;
} // namespace ExprPlaybackStart

class ScoreExpression : public ScoreExpressionRecord {
public:
    ScoreExpression() = default;
    explicit ScoreExpression(const ScoreExpressionRecord& record) : ScoreExpressionRecord(record) {}

    // True only when both incidents were read; count gets the measure's assignment count.
    bool Load(int16_t measure, int n, int* count = nullptr);
    static ScoreExpression Fetch(int16_t measure, int n);
    // Nothing for dynumber 0 or a negative index; in a part without propagate the changed offsets and hidden bit
    // become the part's own.
    void Save(int16_t measure, int n, bool propagate) const;
    // The new index; -1 for dynumber 0 or when it could not be stored.
    int Append(int16_t measure) const;
    int AppendAndMark(int16_t measure) const;
    static bool Delete(int16_t measure, int n);
    static void DeleteAndMark(int16_t measure, int n);
    static bool DeleteAll(int16_t measure);
    static bool CopyMeasure(int16_t from, int16_t to);
    static bool MoveMeasure(int16_t from, int16_t to);
    // Appends assignment n to the other measure (the move removes it here); the new index there, -1 on failure.
    static int CopyTo(int16_t measure, int n, int16_t to);
    static int MoveTo(int16_t measure, int n, int16_t to);
    static int Count(int16_t measure);
    static bool Exists(int16_t measure, int n);
    static bool Exists(int16_t measure);
    // The next (previous) stored assignment of the current part; (0, 0) starts at the first one.
    static bool GetNext(int16_t& measure, int& n);
    static bool GetPrevious(int16_t& measure, int& n);

    // The staff: top and bottom resolved through the instrument-use list; 0 when it cannot be.
    int16_t GetStaff(int16_t iuList, bool explicitOnly) const;
    int16_t GetStaffInSystem(int16_t measure, bool explicitOnly) const;
    bool ShowOnCurrentLayer(int16_t measure) const;
    bool IsHiddenByLayer(const SCVREGION& region, int16_t measure) const;

    bool IsNoteAligned() const;
    ExprPositioning GetMeasPositioning() const;
    int GetCategoryId() const;
    bool AffectsPlayback() const;

    void SetDefinitionId(int16_t id);
    void SetHorzMvpuOffset(int16_t value);
    // A negative value puts the assignment at position 0 with that MVPU offset.
    void SetHorzMDUROffset(int32_t value);
    int GetPlaybackStart() const { return (flag & ScoreExpressionFlag::PlaybackStartMask) >> 9; }
    void SetPlaybackStart(int mode);
    bool IsHidden() const { return (flag & ScoreExpressionFlag::Hidden) != 0; }

    // MVPU between the main entry and the grace note the assignment attaches to.
    int32_t GetGraceOffset(const IMTREPORT& report) const;

    // 1, 2 or 3: the assignment's sharing state in the current part.
    static int GetPartState(int16_t measure, int n);
    // Type 0: offsets and hidden bit part-specific; 1 without the offsets; 2 without the hidden bit.
    static void SetPartMasks(bool clear, int16_t measure, int n, int type);
    // Deletes the assignments without a definition (checkOnly: only tells whether there is one).
    static bool RemoveEmpty(bool checkOnly, int* count);
};

// 1 + the largest staff group of the measure's assignments.
int16_t GetNextGroupNumber(int16_t measure);

// Without linked parts, the assignments of miscellaneous-category expressions shown only in parts (hidden in the
// score, not in the parts) show nowhere: they are deleted. The number deleted.
int RemovePartOnlyExpressions();
// Sets or clears the measure's has-expressions flag by whether it has an assignment.
void UpdateMeasureExpressionFlag(int16_t measure);
