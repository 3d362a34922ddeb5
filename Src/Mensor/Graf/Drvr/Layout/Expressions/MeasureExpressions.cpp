/*
 * Keeps the expression assignments stored under each measure and looks up what their definitions
 * say of staff, placement and playback. An assignment's index becomes an incident number, and the
 * Others store functions do the reading and writing. The definition lookups start from a loaded
 * record: its shape flag picks the tag, its dynumber the definition, and one incident of six words
 * is read at a time. In a linked part a save first marks in a mask which fields are the part's
 * own, then goes the ordinary way.
 */
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"

#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherRecMgr.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Measures/Separates.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"

namespace {

constexpr int16_t kTag = OtherTag::MeasureExpression;
// The 24-byte record fills two incidents of six 16-bit words; this factor converts between
// assignment indices and incident numbers.
constexpr int16_t kIncis = 2;

// The definitions' first incident: words 2-4 the playback values, word 5 the flag word.
constexpr int kDefinitionPlaybackWords = 6;
constexpr int kDefinitionValueWord = 2;
constexpr int kDefinitionFlagWord = 5;

// The measure positioning set: word 6 the horizontal mode, word 8 its offset; word 13 the category word (bits
// 0-13 the category). Both kinds of definition keep them there, in their second and third incidents.
constexpr int kPositioningIncident = 1;
constexpr int kCategoryIncident = 2;
// Places within their own incident, not within the definition: word 6 is word 0 of incident 1,
// word 8 is word 2 of it, and word 13 is word 1 of incident 2.
constexpr int kHorizontalModeWord = 0, kXAdjustWord = 2, kCategoryWord = 1;
constexpr uint16_t kCategoryMask = 0x3FFF;
constexpr int16_t kMiscellaneousCategory = 7;
constexpr int16_t kNoteAlignedMode = 3, kFirstEntryMode = 9, kLastEntryMode = 14;

int16_t DefinitionTag(const ScoreExpressionRecord& record) {
    return record.IsShape() ? OtherTag::ShapeExprDef : OtherTag::TextExprDef;
}

// Assignment 3 starts at incident 6 and takes incidents 6 and 7.
int16_t FirstIncident(int index) {
    return static_cast<int16_t>(index * kIncis);
}

} // namespace

// The division drops an incomplete pair: five incidents count as two assignments.
int CountMeasureExpressions(int16_t measure) {
    return CountOtherIncis(kTag, static_cast<uint16_t>(measure)) / kIncis;
}

// Both incidents must be read, so a caller can count up from 0 and stop at the first false.
bool LoadMeasureExpression(int16_t measure, int index, ScoreExpressionRecord& record) {
    return index >= 0 &&
           LoadOtherIncis(kTag, static_cast<uint16_t>(measure), FirstIncident(index), kIncis, &record) == kIncis;
}

bool SaveMeasureExpression(int16_t measure, int index, const ScoreExpressionRecord& record) {
    return index >= 0 && SaveOtherIncis(kTag, static_cast<uint16_t>(measure), FirstIncident(index), kIncis, &record);
}

// The store answers with an incident number, so 6 becomes index 3. Failure is tested before
// dividing, since -1 / 2 is 0 and would pass for the first assignment.
int AppendMeasureExpression(int16_t measure, const ScoreExpressionRecord& record) {
    const int at = AppendOtherIncis(kTag, static_cast<uint16_t>(measure), kIncis, &record);
    return at < 0 ? -1 : at / kIncis;
}

bool DeleteMeasureExpression(int16_t measure, int index) {
    return DeleteOtherIncis(kTag, static_cast<uint16_t>(measure), FirstIncident(index), kIncis);
}

// The new record is compared with what the part shows now, so that has to be loaded before the
// final save replaces it. In the score, or without a partial manager or an assignment at the
// index, only the ordinary save runs.
bool SaveMeasureExpressionLinked(int16_t measure, int index, const ScoreExpressionRecord& record) {
    const auto part = static_cast<int16_t>(GetCurrentPartId());
    OtherCmperMapPartialSharedMgr* manager = PartialManager(kTag);
    ScoreExpressionRecord shown;
    if (part != SCORE_PART_ID && manager && LoadMeasureExpression(measure, index, shown)) {
        constexpr uint16_t kAll = 0xFFFF, kHidden = 0x4000;
        ScoreExpressionRecord mask{};
        // The mask has the record's own layout, a set bit marking a bit the part owns, and is
        // passed as a buffer of exactly two incidents.
        static_assert(sizeof mask == kIncis * kOtherInciWords * sizeof(int16_t));
        const auto cmper = static_cast<uint16_t>(measure);
        // Bits of a stored mask are kept, so fields made the part's own earlier stay so; without
        // one, every field starts as shared.
        if (!manager->LoadOtherIncisMask(cmper, part, FirstIncident(index), kIncis, &mask, nullptr))
            mask = ScoreExpressionRecord{};
        bool unlink = false;
        // Position and offsets are marked as a group: a change of vertOff alone marks all four
        // fields.
        if (record.horzMdurOffLo != shown.horzMdurOffLo || record.horzMdurOffHi != shown.horzMdurOffHi ||
            record.horzMvpuOff != shown.horzMvpuOff || record.vertOff != shown.vertOff) {
            mask.horzMdurOffLo = kAll;
            mask.horzMdurOffHi = static_cast<int16_t>(kAll);
            mask.horzMvpuOff = static_cast<int16_t>(kAll);
            mask.vertOff = static_cast<int16_t>(kAll);
            unlink = true;
        }
        // Only the hidden bit is compared. With flags 0x4001 and 0x0002 the difference is 0x4003,
        // and 0x4000 alone enters the mask; the layer bits do not.
        if ((record.flag ^ shown.flag) & kHidden) {
            mask.flag |= kHidden;
            unlink = true;
        }
        if (unlink)
            manager->SaveOtherIncisMaskRaw(eOtherKey(kTag, cmper, part, FirstIncident(index)), kIncis, &mask,
                                           manager->GetUndoTarget());
    }
    return SaveMeasureExpression(measure, index, record);
}

int16_t GetExpressionStaff(const ScoreExpressionRecord& record) {
    if (record.staffAssign > 0)
        return record.staffAssign;
    if (record.staffAssign == kExpressionTopStaff)
        return SlotToInst(kScoreIUList, GetFirstStaffSlot(kScoreIUList), -1);
    // The number of staves in the list doubles as the slot of its last one.
    if (record.staffAssign == kExpressionBottomStaff)
        return SlotToInst(kScoreIUList, CountInstruments(kScoreIUList, -1), -1);
    // Reached for 0 and for negative values other than -1 and -2.
    return 0;
}

bool IsNoteAlignedExpression(const ScoreExpressionRecord& record) {
    // The horizontal mode is word 0 of the definition's second incident.
    constexpr int kAlignIncident = 1;
    constexpr int16_t kDefaultAlign = 3, kFirstNoteModes = 9, kLastNoteModes = 14;
    if (record.dynumber <= 0)
        return false;
    int16_t words[kDefinitionPlaybackWords] = {};
    const int16_t tag = record.IsShape() ? OtherTag::ShapeExprDef : OtherTag::TextExprDef;
    // A definition without a second incident counts as mode 3 and so as note-aligned, whereas
    // LoadExpressionPlacement leaves the mode at 0 in that case.
    if (!LoadOtherInci(tag, static_cast<uint16_t>(record.dynumber), kAlignIncident, words))
        words[0] = kDefaultAlign;
    return words[0] == kDefaultAlign || (words[0] >= kFirstNoteModes && words[0] <= kLastNoteModes);
}

// The playback is left untouched when the result is false. A flag word of 0x300F gives type 15
// with both executableShape and secondValue set.
bool LoadExpressionPlayback(const ScoreExpressionRecord& record, ExpressionPlayback& playback) {
    constexpr uint16_t kTypeMask = 0x00FF, kSecondValue = 0x1000, kExecutableShape = 0x2000;
    int16_t words[kDefinitionPlaybackWords] = {};
    const int16_t tag = DefinitionTag(record);
    if (record.dynumber <= 0 || !LoadOtherInci(tag, static_cast<uint16_t>(record.dynumber), 0, words))
        return false;
    const auto flag = static_cast<uint16_t>(words[kDefinitionFlagWord]);
    playback.type = static_cast<uint8_t>(flag & kTypeMask);
    playback.value = words[kDefinitionValueWord];
    playback.auxdata1 = words[kDefinitionValueWord + 1];
    playback.playPass = words[kDefinitionValueWord + 2];
    playback.executableShape = (flag & kExecutableShape) != 0;
    playback.secondValue = (flag & kSecondValue) != 0;
    return true;
}

bool ExpressionPlacement::IsNoteAligned() const {
    return horizontalMode == kNoteAlignedMode ||
           (horizontalMode >= kFirstEntryMode && horizontalMode <= kLastEntryMode);
}

bool LoadExpressionPlacement(const ScoreExpressionRecord& record, ExpressionPlacement& placement) {
    placement = ExpressionPlacement{};
    int16_t positioning[kDefinitionPlaybackWords] = {}, category[kDefinitionPlaybackWords] = {};
    const auto id = static_cast<uint16_t>(record.dynumber);
    // Both incidents are required: when the category incident is missing, the mode and offset
    // already read are not handed on either.
    const bool found = record.dynumber > 0 &&
                       LoadOtherInci(DefinitionTag(record), id, kPositioningIncident, positioning) &&
                       LoadOtherInci(DefinitionTag(record), id, kCategoryIncident, category);
    if (found) {
        placement.horizontalMode = positioning[kHorizontalModeWord];
        placement.xAdjust = positioning[kXAdjustWord];
        placement.category = static_cast<int16_t>(static_cast<uint16_t>(category[kCategoryWord]) & kCategoryMask);
    }
    // Applies to a missing definition too, so the category is 7 there and never 0 on return.
    if (placement.category == 0)
        placement.category = kMiscellaneousCategory;
    return found;
}

// The whole incident is read into the array, so it needs room for six words even when fewer values
// are in use.
bool LoadExpressionPlaybackRecord(const ScoreExpressionRecord& record, int16_t values[6]) {
    const int16_t tag = record.IsShape() ? OtherTag::ShapeExprPlayback : OtherTag::TextExprPlayback;
    return record.dynumber > 0 && LoadOtherInci(tag, static_cast<uint16_t>(record.dynumber), 0, values);
}

bool HasNumberHidingExpression(int16_t staff, int16_t measure) {
    constexpr uint16_t kHidesMeasureNumbers = 0x8000;
    ScoreExpressionRecord record;
    // The staff is resolved before comparing, so an assignment to the top or bottom staff also
    // counts for the staff it lands on.
    for (int i = 0; LoadMeasureExpression(measure, i, record); ++i) {
        if (record.IsShape() || GetExpressionStaff(record) != staff)
            continue;
        int16_t definition[kDefinitionPlaybackWords] = {};
        if (LoadOtherInci(OtherTag::TextExprDef, static_cast<uint16_t>(record.dynumber), 0, definition) &&
            (static_cast<uint16_t>(definition[kDefinitionFlagWord]) & kHidesMeasureNumbers))
            return true;
    }
    return false;
}
