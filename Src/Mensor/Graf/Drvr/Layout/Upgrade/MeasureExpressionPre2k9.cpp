/*
 * Turns one older six-word expression assignment into a ScoreExpressionRecord for a given staff
 * and stores it. The older offsets are first joined with the staff's separate position, then kept
 * as a duration or as a plain horizontal offset, depending on how the expression is aligned.
 * Visibility is settled last, just before the write, so nothing is stored when neither the score
 * nor the parts would show the expression.
 */
#include "Mensor/Graf/Drvr/Layout/Upgrade/MeasureExpressionPre2k9.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasPoint.h"
#include "Mensor/Graf/Drvr/Layout/Measures/Separates.h"
#include "Mensor/Graf/Drvr/Layout/Staves/ShowStaffList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"

#include <algorithm>

namespace {

// Older flag word: per-staff positions kept apart, playback at the offset.
constexpr uint16_t kPre2k9SeparatePositions = 0x0800;
// Clears bits 11 and 12. Bit 11 meant separate positions in the older word but means not in parts
// in the new one, so it must not be copied across.
constexpr uint16_t kPre2k9KeptBits = 0xE7FF;
constexpr uint16_t kPre2k9SizeOfEntryIgnored = 0x0100;
constexpr uint16_t kPre2k9ModeBits = ScoreExpressionRecord::kLayoutPosition | ScoreExpressionRecord::kOffsetPosition;
// Assignment flag word: hidden, not shown while a part is current, not shown in the score.
constexpr uint16_t kPre2k9Hidden = 0x4000, kPre2k9NotInParts = 0x0800, kPre2k9NotInScore = 0x1000;
// A staff whose expressions follow the show-staff list of the item (bit 0x800 of the word at byte 22).
constexpr uint16_t kPre2k9FollowsStaffList = 0x0800;
constexpr int16_t kPre2k9RightAlignedMode = 7;
constexpr int kPre2k9Layers = 4;

// The longest of the staff's layers in the measure scaled against the notated duration, for an offset of a
// note-aligned expression: the offset grows with layers longer than the measure.
int32_t ScalePre2k9ToLayers(int32_t h, int16_t staff, int16_t measure) {
    int32_t longest = 0;
    for (int layer = 0; layer < kPre2k9Layers; ++layer) {
        TGRAF graph;
        if (graph.LoadFrame(staff, measure, layer) != 0)
            longest = std::max(longest, graph.GetDuration());
    }
    // An offset of 1024 with a longest layer of 6144 in a measure of 4096 becomes 1536. Shorter or
    // absent layers leave it alone, and the 64-bit product keeps the multiplication from
    // overflowing.
    const int32_t notated = MSPEC(measure).GetMeasureDuration(false);
    return notated > 0 && longest > notated ? static_cast<int32_t>(int64_t{h} * longest / notated) : h;
}

} // namespace

int ConvertMeasureExpressionPre2k9(const int16_t old[6], int16_t staff, int16_t measure, int index, bool inScore,
                                   bool inParts, const ShowStaffList* list) {
    const auto oldFlags = static_cast<uint16_t>(old[5]);
    ScoreExpressionRecord a{};
    a.dynumber = old[0];
    a.vertOff = old[2];
    a.staffAssign = staff;
    a.flag = static_cast<uint16_t>(((oldFlags & kPre2k9KeptBits) | kPre2k9SizeOfEntryIgnored) & ~kPre2k9ModeBits);
    if (oldFlags & ScoreExpressionRecord::kOffsetPosition)
        a.flag |= ScoreExpressionRecord::kOffsetPosition;
    // The record keeps the staff as given, even -1 or -2, while the lookups below need the staff
    // it resolves to.
    const int16_t resolved = GetExpressionStaff(a);
    int32_t h = old[1];
    if (oldFlags & kPre2k9SeparatePositions) {
        SEPARATES_DYNAMIC_Pre2k9 position;
        if (position.FindForStaff(static_cast<uint16_t>(measure), resolved, old[3]) >= 0) {
            h += position.words[2];
            a.vertOff = static_cast<int16_t>(a.vertOff + position.words[3]);
            if (position.words[5] & SEPARATES::kShownBit)
                a.flag |= kPre2k9Hidden;
        }
    }
    ExpressionPlacement placement;
    LoadExpressionPlacement(a, placement);
    // A duration is split into 16-bit halves: 70000 is stored as 1 high and 4464 low. A negative
    // offset goes to horzMvpuOff instead, with a duration of 0.
    if (IsNoteAlignedExpression(a) || placement.horizontalMode == kPre2k9RightAlignedMode) {
        const int32_t position = h < 0 ? 0 : ScalePre2k9ToLayers(h, resolved, measure);
        a.horzMdurOffLo = static_cast<uint16_t>(position & 0xFFFF);
        a.horzMdurOffHi = static_cast<int16_t>(position >> 16);
        a.horzMvpuOff = static_cast<int16_t>(h < 0 ? h : 0);
    } else {
        a.horzMvpuOff = static_cast<int16_t>(h);
    }
    // The list can only switch things off: a staff in list 3 alone may show in the score but not
    // in the parts, and one in list 4 may show in both.
    if (StaffSpec(resolved, MeasPoint{measure, 0}).instflag & kPre2k9FollowsStaffList) {
        if (!list)
            return -1;
        inScore = inScore && (list->Contains(resolved, OtherTag::RepeatStaffList3) ||
                              list->Contains(resolved, OtherTag::RepeatStaffList4));
        inParts = inParts && list->Contains(resolved, OtherTag::RepeatStaffList4);
    }
    if (!inScore && !inParts)
        return -1;
    a.flag &= static_cast<uint16_t>(~(kPre2k9NotInParts | kPre2k9NotInScore));
    if (!inParts)
        a.flag |= kPre2k9NotInParts;
    if (!inScore)
        a.flag |= kPre2k9NotInScore;
    // Here -1 can also mean that saving at the given index failed.
    if (index < 0 || index == kAppendPre2k9Expression)
        return AppendMeasureExpression(measure, a);
    return SaveMeasureExpressionLinked(measure, index, a) ? index : -1;
}
