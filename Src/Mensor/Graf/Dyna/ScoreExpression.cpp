/*
 * Stores and edits the expressions assigned to measures, addressed by measure number and an index
 * within the measure. An assignment takes two consecutive incidents of a record, and the walking,
 * counting and part-link methods all rest on that layout. Changes that alter what is heard also
 * invalidate the playback data, which is why several methods ask AffectsPlayback before or after a
 * change. The measure's own flag for having expressions is kept apart: only the methods ending in
 * AndMark bring it up to date, so callers of the plain ones must see to it.
 */
#include "Mensor/Graf/Dyna/ScoreExpression.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherRecMgr.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SelectionRegion.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Entries/FrameLayers.h"
#include "Mensor/Graf/Drvr/Layout/Measures/Separates.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTReport.h"
#include "Mensor/Graf/Dyna/MarkingCategory.h"
#include "Mensor/Graf/Dyna/TextExprDef.h"
#include "Mensor/Graf/Dyna/TextExpression.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int16_t kAssignTag = OtherTag::MeasureExpression;
// Index n owns incidents 2n and 2n + 1; index 3, for example, owns 6 and 7.
constexpr int16_t kAssignIncis = 2;
constexpr int16_t kAssignWords = kAssignIncis * kOtherInciWords;
// All sixteen bits set, to mark a whole word in a part mask.
constexpr int16_t kAssignWholeWord = -1;
// The highest incident a key can hold, used as the end of a measure when walking.
constexpr int16_t kAssignLastIncident = 0x7FFF;

int16_t AssignFirstIncident(int n) {
    return static_cast<int16_t>(n * kAssignIncis);
}

void InvalidateAssignmentPlayback() {
    Notify<PlaybackServices>().InvalidatePlaybackData(false, false);
}

// The fields a linked part may hold apart from the score: the position, the offsets and the hidden bit.
void AssignmentPartMask(ScoreExpressionRecord& mask, bool offsets, bool hidden, bool positionHigh) {
    // Starts from an empty record, so only the fields set below are marked.
    mask = ScoreExpressionRecord{};
    if (offsets) {
        mask.horzMdurOffLo = static_cast<uint16_t>(kAssignWholeWord);
        // The high word of the position is marked only on request: GetPartState asks for it,
        // SetPartMasks does not.
        if (positionHigh)
            mask.horzMdurOffHi = kAssignWholeWord;
        mask.horzMvpuOff = kAssignWholeWord;
        mask.vertOff = kAssignWholeWord;
    }
    if (hidden)
        mask.flag = ScoreExpressionFlag::Hidden;
}

} // namespace

// The count is filled in even when the assignment itself cannot be loaded.
bool ScoreExpression::Load(int16_t measure, int n, int* count) {
    if (count)
        *count = Count(measure);
    return LoadMeasureExpression(measure, n, *this);
}

ScoreExpression ScoreExpression::Fetch(int16_t measure, int n) {
    ScoreExpression assignment;
    assignment.Load(measure, n);
    return assignment;
}

// An assignment without a definition, or a negative index, is silently not stored.
void ScoreExpression::Save(int16_t measure, int n, bool propagate) const {
    if (dynumber == 0 || n < 0)
        return;
    // In the score, or with propagate, the record itself is written; otherwise the current part's
    // linked version is.
    if (GetCurrentPartId() == SCORE_PART_ID || propagate)
        SaveMeasureExpression(measure, n, *this);
    else
        SaveMeasureExpressionLinked(measure, n, *this);
}

// Returns the new index, or -1 when there is no definition to assign. The storage's own failure
// value is passed on as well.
int ScoreExpression::Append(int16_t measure) const {
    if (dynumber == 0)
        return -1;
    const int at = AppendMeasureExpression(measure, *this);
    if (at >= 0 && AffectsPlayback())
        InvalidateAssignmentPlayback();
    return at;
}

// The flag is recomputed from what is stored, so it is right even when the append fails.
int ScoreExpression::AppendAndMark(int16_t measure) const {
    const int at = Append(measure);
    UpdateMeasureExpressionFlag(measure);
    return at;
}

bool ScoreExpression::Delete(int16_t measure, int n) {
    ScoreExpression old;
    // The question has to be settled before the deletion, because afterwards there is no record
    // left to load.
    const bool plays = measure >= 1 && old.Load(measure, n) && old.AffectsPlayback();
    const bool deleted = DeleteMeasureExpression(measure, n);
    if (deleted && plays)
        InvalidateAssignmentPlayback();
    return deleted;
}

void ScoreExpression::DeleteAndMark(int16_t measure, int n) {
    Delete(measure, n);
    UpdateMeasureExpressionFlag(measure);
}

// Looks at no single assignment: playback data is invalidated whenever there was anything to
// delete. The measure's expression flag is not touched.
bool ScoreExpression::DeleteAll(int16_t measure) {
    const bool any = CountOtherIncis(kAssignTag, static_cast<uint16_t>(measure)) > 0;
    if (any) {
        DeleteOtherRecords(kAssignTag, static_cast<uint16_t>(measure));
        InvalidateAssignmentPlayback();
    }
    return any;
}

bool ScoreExpression::CopyMeasure(int16_t from, int16_t to) {
    bool done = false;
    // The count is taken once, so copying a measure onto itself ends. CopyTo stands on the left of
    // the || so that it still runs after an earlier copy has succeeded.
    for (int i = 0, count = Count(from); i < count; ++i)
        done = CopyTo(from, i, to) >= 0 || done;
    if (done)
        InvalidateAssignmentPlayback();
    return done;
}

bool ScoreExpression::MoveMeasure(int16_t from, int16_t to) {
    const bool done = CopyMeasure(from, to);
    // The source is emptied only when at least one assignment was copied.
    if (done)
        DeleteAll(from);
    return done;
}

int ScoreExpression::CopyTo(int16_t measure, int n, int16_t to) {
    ScoreExpression assignment;
    if (!assignment.Load(measure, n))
        return -1;
    return assignment.Append(to);
}

// Copies first and deletes afterwards, so a failed copy leaves the original in place.
int ScoreExpression::MoveTo(int16_t measure, int n, int16_t to) {
    const int at = CopyTo(measure, n, to);
    if (at >= 0)
        Delete(measure, n);
    return at;
}

int ScoreExpression::Count(int16_t measure) {
    return CountMeasureExpressions(measure);
}

bool ScoreExpression::Exists(int16_t measure, int n) {
    return n >= 0 && OtherInciExists(kAssignTag, static_cast<uint16_t>(measure), AssignFirstIncident(n));
}

// Index 0 starts at incident 0, so testing that one incident answers for the whole measure.
bool ScoreExpression::Exists(int16_t measure) {
    return OtherInciExists(kAssignTag, static_cast<uint16_t>(measure), 0);
}

// Starts from the second incident of assignment n, so the next incident belongs to a later one:
// from n = 3 the key is 7, the next incident 8, and 8 / 2 gives index 4. On false, measure and n
// keep their values.
bool ScoreExpression::GetNext(int16_t& measure, int& n) {
    eOtherKey key(kAssignTag, static_cast<uint16_t>(measure), static_cast<int16_t>(GetCurrentPartId()),
                  static_cast<int16_t>(AssignFirstIncident(n) + 1));
    if (!NextOtherInci(key, kAssignTag) || key.tag != kAssignTag)
        return false;
    measure = key.cmper;
    n = key.inci / kAssignIncis;
    return true;
}

bool ScoreExpression::GetPrevious(int16_t& measure, int& n) {
    // An index too large for the incident range is clamped to the end of the measure, so a caller
    // can begin behind the last assignment. From n = 3 the key is 6, the incident before it 5, and
    // 5 / 2 gives index 2.
    const int16_t inci = n > kAssignLastIncident / kAssignIncis ? kAssignLastIncident : AssignFirstIncident(n);
    eOtherKey key(kAssignTag, static_cast<uint16_t>(measure), static_cast<int16_t>(GetCurrentPartId()), inci);
    // Records of number 0 belong to no measure and end the walk.
    if (!PreviousOtherInci(key, kAssignTag) || key.tag != kAssignTag || key.cmper == 0)
        return false;
    measure = key.cmper;
    n = key.inci / kAssignIncis;
    return true;
}

// A positive value is the staff itself. The top and bottom staff markers are resolved through the
// given instrument list, unless only explicit staves are wanted; anything else gives 0.
int16_t ScoreExpression::GetStaff(int16_t iuList, bool explicitOnly) const {
    if (staffAssign > 0)
        return staffAssign;
    if (explicitOnly || (staffAssign != kExpressionTopStaff && staffAssign != kExpressionBottomStaff))
        return 0;
    const auto list = static_cast<uint16_t>(iuList);
    if (staffAssign == kExpressionTopStaff)
        return SlotToInst(list, GetFirstStaffSlot(list), -1);
    // The number of instruments serves as the slot of the last one.
    return SlotToInst(list, CountInstruments(list, -1), -1);
}

int16_t ScoreExpression::GetStaffInSystem(int16_t measure, bool explicitOnly) const {
    const int16_t list = measure == 0 ? int16_t{0} : StaffSystemSpec::FindSystemOfMeasure(measure);
    // Measure 0, or a system lookup with a negative result, falls back to list 0.
    return GetStaff(std::max<int16_t>(list, 0), explicitOnly);
}

bool ScoreExpression::ShowOnCurrentLayer(int16_t) const {
    const int layer = GetLayer();
    // Layer 0 means that the assignment is tied to no layer. Others count from 1, while the layer
    // functions count from 0, hence the layer - 1 below.
    if (layer == 0)
        return true;
    if (GetShowCurrentLayerOnly())
        return layer - 1 == GetCurrentLayer();
    return IsLayerShown(layer - 1, nullptr);
}

bool ScoreExpression::IsHiddenByLayer(const SCVREGION& region, int16_t measure) const {
    const int layer = GetLayer();
    if (layer != 0)
        return !IsLayerShown(layer - 1, nullptr);
    // Without a layer of its own, the expression counts as hidden as soon as one staff of the
    // region has music in this measure on a hidden layer.
    for (int slot = region.start.iuSlot; slot <= region.end.iuSlot; ++slot) {
        const int16_t staff = SlotToInst(0, slot, -1);
        if (staff <= 0)
            continue;
        // One bit per layer: a mask of binary 101 means music on layers 0 and 2, and only those
        // two are tested.
        const uint16_t music = GetFrameLayerMask(staff, measure, kLayerMaskAll);
        for (int l = 0; l < kLayerCount; ++l)
            if ((music & (1u << l)) && !IsLayerShown(l, nullptr))
                return true;
    }
    return false;
}

bool ScoreExpression::IsNoteAligned() const {
    return IsNoteAlignedExpression(*this);
}

// Text and shape definitions are both read as raw words and viewed through TextExprDef, so the two
// layouts must agree in the fields that give the positioning. Without a stored definition, the
// defaults of TextExprDef decide.
ExprPositioning ScoreExpression::GetMeasPositioning() const {
    TextExprDef definition;
    if (dynumber > 0) {
        int16_t words[3 * kOtherInciWords] = {};
        const int16_t tag = IsShape() ? OtherTag::ShapeExprDef : OtherTag::TextExprDef;
        if (LoadOtherIncis(tag, static_cast<uint16_t>(dynumber), 0, 3, words) > 0)
            std::copy_n(reinterpret_cast<const uint8_t*>(words), kTextExprDefBytes,
                        reinterpret_cast<uint8_t*>(&definition));
    }
    return definition.GetMeasPositioning();
}

int ScoreExpression::GetCategoryId() const {
    ExpressionPlacement placement;
    LoadExpressionPlacement(*this, placement);
    return placement.category;
}

// False without a definition or when its playback data cannot be loaded, so those cases never
// cause an invalidation.
bool ScoreExpression::AffectsPlayback() const {
    ExpressionPlayback playback;
    return dynumber != 0 && LoadExpressionPlayback(*this, playback) && TextExprDef::KindAffectsPlayback(playback.type);
}

// Asks the same question with the old and the new definition, and invalidates only when the answer
// changes.
void ScoreExpression::SetDefinitionId(int16_t id) {
    const bool before = AffectsPlayback();
    dynumber = id;
    if (AffectsPlayback() != before)
        InvalidateAssignmentPlayback();
}

void ScoreExpression::SetHorzMvpuOffset(int16_t value) {
    // Must run before the assignment below, since it compares with the old value. The offset is
    // heard only when playback starts at the offsets.
    if (GetPlaybackStart() == ExprPlaybackStart::AtOffsets && value != horzMvpuOff && AffectsPlayback())
        InvalidateAssignmentPlayback();
    horzMvpuOff = value;
}

void ScoreExpression::SetHorzMDUROffset(int32_t value) {
    // A negative value cannot be a position in the measure, so it becomes the other horizontal
    // offset at position 0: -36 gives position 0 and horzMvpuOff -36.
    if (value < 0) {
        SetPosition(0);
        SetHorzMvpuOffset(static_cast<int16_t>(value));
        return;
    }
    // The position affects the sound in just these two start modes; in others it moves without
    // invalidating.
    const int mode = GetPlaybackStart();
    if ((mode == ExprPlaybackStart::AtMdurPosition || mode == ExprPlaybackStart::AtOffsets) && value != GetPosition() &&
        AffectsPlayback())
        InvalidateAssignmentPlayback();
    SetPosition(value);
}

void ScoreExpression::SetPlaybackStart(int mode) {
    const int old = GetPlaybackStart();
    // Only the bits under the mask are replaced; the remaining flags in the word stay as they are.
    flag = static_cast<uint16_t>(
        (flag & ~ScoreExpressionFlag::PlaybackStartMask) |
        ((mode << ScoreExpressionFlag::PlaybackStartShift) & ScoreExpressionFlag::PlaybackStartMask));
    if (old != mode && AffectsPlayback())
        InvalidateAssignmentPlayback();
}

// The distance from a chosen grace note to the main note it leads to, both at the assignment's
// position. With the first grace note at entry 4, the main note at 7 and graceNoteIndex 2, it is
// the left edge of entry 7 minus that of entry 5.
int32_t ScoreExpression::GetGraceOffset(const IMTREPORT& report) const {
    if (graceNoteIndex == 0 || !IsNoteAligned())
        return 0;
    const int32_t at = GetPosition();
    const auto& entries = report.entries;
    int g = -1, m = -1;
    // Looks for the first grace note at the position, then for the first entry there that is not
    // one; entries at other positions are passed over.
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        if (entries[i].elapsedPosition != at)
            continue;
        if (g < 0 && entries[i].IsGrace())
            g = i;
        else if (g >= 0 && !entries[i].IsGrace()) {
            m = i;
            break;
        }
    }
    // The index counts from 1 and must lie within the m - g entries before the main note;
    // otherwise there is no offset.
    if (g < 0 || m < 0 || graceNoteIndex > m - g)
        return 0;
    return entries[m].entryRect.left - entries[g + graceNoteIndex - 1].entryRect.left;
}

int ScoreExpression::GetPartState(int16_t measure, int n) {
    OtherCmperMapPartialSharedMgr* manager = PartialManager(kAssignTag);
    if (!manager)
        return 3;
    // Here the mask marks all the fields that a part may hold apart, and selector receives the
    // complement, the fields it shares.
    ScoreExpressionRecord pattern;
    AssignmentPartMask(pattern, true, true, true);
    int16_t words[kAssignWords], selector[kAssignWords];
    std::copy_n(reinterpret_cast<const int16_t*>(&pattern), kAssignWords, words);
    for (int i = 0; i < kAssignWords; ++i)
        selector[i] = static_cast<int16_t>(~words[i]);
    const auto part = static_cast<int16_t>(GetCurrentPartId());
    const auto cmper = static_cast<uint16_t>(measure);
    // Each of the two incidents has a link state of its own, so both are asked, with the matching
    // half of the words.
    const int first = manager->GetOtherLinkState(cmper, part, AssignFirstIncident(n), words, selector);
    const int second = manager->GetOtherLinkState(cmper, part, static_cast<int16_t>(AssignFirstIncident(n) + 1),
                                                  words + kOtherInciWords, selector + kOtherInciWords);
    // Incidents that disagree give 1, whatever their own states are.
    return first == second ? first : 1;
}

void ScoreExpression::SetPartMasks(bool clear, int16_t measure, int n, int type) {
    OtherCmperMapPartialSharedMgr* manager = PartialManager(kAssignTag);
    const auto part = static_cast<int16_t>(GetCurrentPartId());
    // The score has no variations of its own to mask, so this works only while a linked part is
    // current.
    if (!manager || part == SCORE_PART_ID)
        return;
    ScoreExpressionRecord mask;
    // Type 1 marks the hidden bit alone, type 2 the offsets alone, and other values both.
    if (!clear)
        AssignmentPartMask(mask, type != 1, type != 2, false);
    manager->SaveOtherIncisMaskRaw(eOtherKey(kAssignTag, static_cast<uint16_t>(measure), part, AssignFirstIncident(n)),
                                   kAssignIncis, &mask, manager->GetUndoTarget());
}

// With checkOnly it stops with true at the first assignment without a definition and leaves count
// unset. Otherwise it deletes them all, reports their number and returns false.
bool ScoreExpression::RemoveEmpty(bool checkOnly, int* count) {
    int removed = 0;
    int16_t measure = 0;
    int n = 0;
    while (GetNext(measure, n)) {
        ScoreExpression assignment;
        if (!assignment.Load(measure, n) || assignment.dynumber != 0)
            continue;
        if (checkOnly)
            return true;
        Delete(measure, n);
        ++removed;
        // The walk goes on with the assignment that took this index.
        if (n == 0) {
            // After index 0 of measure 5 is deleted, the walk resumes from the last possible index
            // of measure 4, and its next step finds the new index 0 of measure 5.
            --measure;
            n = kAssignLastIncident / kAssignIncis;
            if (measure < 0)
                measure = 0;
        } else {
            --n;
        }
    }
    if (count)
        *count = removed;
    return false;
}

// One more than the largest number in use, so gaps are not filled: groups 1 and 4 give 5, and a
// measure without assignments gives 1.
int16_t GetNextGroupNumber(int16_t measure) {
    int16_t largest = 0;
    ScoreExpression assignment;
    for (int i = 0; assignment.Load(measure, i); ++i)
        largest = std::max(largest, assignment.staffGroup);
    return static_cast<int16_t>(largest + 1);
}

// Derives the flag from the stored assignments instead of trusting the old value, and saves the
// measure only when the flag changes.
void UpdateMeasureExpressionFlag(int16_t measure) {
    MSPEC spec;
    if (!spec.Load(measure))
        return;
    const uint16_t before = spec.meflag;
    if (ScoreExpression::Exists(measure))
        spec.meflag |= MeasureFlag::HasExpressions;
    else
        spec.meflag &= static_cast<uint16_t>(~MeasureFlag::HasExpressions);
    if (spec.meflag != before)
        spec.Save(measure);
}

// Does nothing while the document has any parts, since an expression hidden in the score may still
// show there.
int RemovePartOnlyExpressions() {
    if (CountParts() != 0)
        return 0;
    // Measures are gathered before anything is deleted, so the walk does not run over changing
    // records. It goes in measure order, so comparing with the last one is enough to avoid
    // duplicates.
    std::vector<int16_t> measures;
    int16_t measure = 0;
    int n = 0;
    while (ScoreExpression::GetNext(measure, n))
        if (measures.empty() || measures.back() != measure)
            measures.push_back(measure);
    int removed = 0;
    // Count is asked anew on each turn because deletions shorten the list.
    for (const int16_t m : measures)
        for (int i = 0; i < ScoreExpression::Count(m); ++i) {
            ScoreExpression e;
            if (!e.Load(m, i))
                continue;
            // Only the pair hidden in the score and not hidden in parts qualifies; an expression
            // with both bits set stays.
            const uint16_t shown = e.flag & (ScoreExpressionFlag::HiddenInScore | ScoreExpressionFlag::HiddenInParts);
            if (shown != ScoreExpressionFlag::HiddenInScore ||
                LoadMarkingCategoryType(static_cast<int16_t>(e.GetCategoryId())) != CategoryType::Misc)
                continue;
            ScoreExpression::DeleteAndMark(m, i);
            // The next assignment now stands at this index.
            --i;
            ++removed;
        }
    return removed;
}
