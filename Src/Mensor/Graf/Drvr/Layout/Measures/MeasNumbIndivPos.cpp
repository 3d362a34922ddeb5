/*
 * Stores individual positions of measure numbers as detail records keyed by staff and measure. One
 * key can hold several records, told apart by region number and kind, and Find turns that pair
 * into the index that saving, deleting and the part functions work on. In a part, Save also
 * updates a mask of the words and bits the part holds as its own, while the score's record stays
 * the base. The delete functions clear the measure's flag when its last record on any staff is
 * gone; Save does not call MarkMeasureIndivPositions.
 */
#include "Mensor/Graf/Drvr/Layout/Measures/MeasNumbIndivPos.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DetailRecMgr.h"
#include "Mensor/File/Stores/RecordTags.h"

#include <cstddef>
#include <cstring>

namespace {

// Record n of a key starts at incident 3n, so record 2 begins at incident 6. Every load, save and
// delete must move whole groups of three.
constexpr int16_t kPositionIncidents = 3;
constexpr int16_t kPositionTag = DetailTag::MeasNumbPosition;
// The words a part may hold as its own: the three offsets and the visibility bits of the flags.
constexpr int kPositionXWord = 1, kPositionYWord = 2, kPositionSecondXWord = 3, kPositionFlagsWord = 4,
              kPositionWordCount = 15;
constexpr uint16_t kPositionVisibilityBits = MeasNumbIndivPos::kHidden | MeasNumbIndivPos::kShown;
// The bytes a failed find clears: the reserved words stay.
constexpr size_t kPositionFoundBytes = 22;

// The record seen as 15 words, the form in which masks and selectors are handed to the manager.
// The size check below ties it to the record: a field added there needs the word count and perhaps
// the word indexes changed.
struct PositionWords {
    uint16_t w[kPositionWordCount] = {};
};
static_assert(sizeof(PositionWords) == sizeof(MeasNumbIndivPos));

uint16_t PositionCmper(int16_t value) {
    return static_cast<uint16_t>(value);
}

DetailCmperMapPartialSharedMgr* PositionsManager() {
    // Null when the tag's manager is not of the partially shared kind. The functions that deal
    // with part overrides test for this before using it.
    return dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(kPositionTag));
}

// Kind 1 is the second position, and any other value counts as the first. StorePositionKey draws
// the same line, so a record stored under a kind is found again under it.
bool IsPositionOf(const MeasNumbIndivPos& record, int16_t regionNumber, int kind) {
    return record.region == regionNumber && ((record.flags & MeasNumbIndivPos::kSecondPosition) != 0) == (kind == 1);
}

// Changes just the region and the one kind bit; the visibility bits and other flags stay as the
// caller set them.
void StorePositionKey(MeasNumbIndivPos& record, int16_t regionNumber, int kind) {
    record.region = regionNumber;
    if (kind == 1)
        record.flags |= MeasNumbIndivPos::kSecondPosition;
    else
        record.flags &= static_cast<uint16_t>(~MeasNumbIndivPos::kSecondPosition);
}

} // namespace

bool MeasNumbIndivPos::LoadAt(int16_t staff, int16_t measure, int16_t index) {
    // Succeeds only when all three incidents were read. That failure past the last record is what
    // ends the scans that count the index up from 0.
    return index >= 0 &&
           LoadDetailIncis(DetailTag::MeasNumbPosition, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure),
                           static_cast<int16_t>(index * kPositionIncidents), kPositionIncidents,
                           this) == kPositionIncidents;
}

// Overwrites this object whether or not a record is found, so a caller holding new values must
// search with another object, as Save does. If two records share region and kind, the one with the
// lower index is returned.
int16_t MeasNumbIndivPos::Find(int16_t staff, int16_t measure, int16_t regionNumber, int kind) {
    MeasNumbIndivPos record;
    for (int16_t index = 0; record.LoadAt(staff, measure, index); ++index)
        if (IsPositionOf(record, regionNumber, kind)) {
            *this = record;
            return index;
        }
    // After a miss the first 22 of the 30 bytes are zero, so the offsets read as 0 and neither
    // visibility bit is set.
    std::memset(static_cast<void*>(this), 0, kPositionFoundBytes);
    return -1;
}

// Adds a record without looking for one of the same region and kind; Save makes that check first.
bool MeasNumbIndivPos::Append(int16_t staff, int16_t measure) const {
    return AppendDetailIncis(DetailTag::MeasNumbPosition, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure),
                             kPositionIncidents, this) >= 0;
}

bool MeasNumbIndivPos::SaveAt(int16_t staff, int16_t measure, int16_t index) const {
    return index >= 0 &&
           SaveDetailIncis(DetailTag::MeasNumbPosition, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure),
                           static_cast<int16_t>(index * kPositionIncidents), kPositionIncidents, this);
}

bool MeasNumbIndivPos::DeleteAt(int16_t staff, int16_t measure, int16_t index) {
    return index >= 0 &&
           DeleteDetailIncis(DetailTag::MeasNumbPosition, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure),
                             static_cast<int16_t>(index * kPositionIncidents), kPositionIncidents);
}

bool MeasNumbIndivPos::Any(int16_t staff, int16_t measure) {
    MeasNumbIndivPos record;
    return record.LoadAt(staff, measure, 0);
}

// Stamps region and kind into this object, so the caller need not set them, then writes over the
// matching record or appends a new one. In a part, keepPartMask leaves the mask of the part's own
// values as it is.
bool MeasNumbIndivPos::Save(int16_t staff, int16_t measure, int16_t regionNumber, int kind, bool keepPartMask,
                            int scope) {
    MeasNumbIndivPos existing;
    const int16_t index = existing.Find(staff, measure, regionNumber, kind);
    const auto part = static_cast<int16_t>(GetCurrentPartId());
    if (index < 0) {
        if (part != 0) {
            // A part's own record starts as a plain one in the score, which the part's values then override.
            MeasNumbIndivPos plain;
            StorePositionKey(plain, regionNumber, kind);
            if (!plain.Append(staff, measure))
                return false;
            // The second call finds the plain record just added and compares against it, so a
            // non-zero offset or a set visibility bit counts as the part's own. It passes false
            // for keepPartMask because the mask has to be built here.
            return Save(staff, measure, regionNumber, kind, false, 0);
        }
        StorePositionKey(*this, regionNumber, kind);
        return Append(staff, measure);
    }
    StorePositionKey(*this, regionNumber, kind);
    const auto inci = static_cast<int16_t>(index * kPositionIncidents);
    DetailCmperMapPartialSharedMgr* manager = PositionsManager();
    if (part != 0 && !keepPartMask && manager) {
        PositionWords mask;
        // The present mask is read first and bits are only added to it, so a value the part
        // already owns stays its own even when this save does not change it.
        manager->LoadPartMask(PositionCmper(staff), PositionCmper(measure), part, inci, kPositionIncidents, mask.w);
        // The three offsets become the part's own together: moving x from 0 to 12 also marks y and
        // the second x. The visibility bits are marked one by one, so hiding a number does not
        // claim the other bit.
        if (xOffset != existing.xOffset || yOffset != existing.yOffset || secondXOffset != existing.secondXOffset)
            mask.w[kPositionXWord] = mask.w[kPositionYWord] = mask.w[kPositionSecondXWord] = 0xFFFF;
        for (uint16_t bit : {kHidden, kShown})
            if ((flags & bit) != (existing.flags & bit))
                mask.w[kPositionFlagsWord] |= bit;
        // If the mask cannot be set, the function returns before the record's values are written.
        if (!manager->SetPartMask(eDetailKey(kPositionTag, PositionCmper(staff), PositionCmper(measure), part, inci),
                                  kPositionIncidents, mask.w, manager->GetUndoTarget()))
            return false;
    } else if (part == 0 && keepPartMask) {
        ResetMeasNumbIndivPosOverrides(scope, staff, measure, regionNumber, kind, 0);
    }
    return SaveAt(staff, measure, index);
}

bool DeleteMeasNumbIndivPos(int16_t staff, int16_t measure, int16_t regionNumber, int kind) {
    MeasNumbIndivPos record;
    const int16_t index = record.Find(staff, measure, regionNumber, kind);
    if (index < 0 || !MeasNumbIndivPos::DeleteAt(staff, measure, index))
        return false;
    // The flag belongs to the whole measure, so a record left on another staff keeps it set. The
    // check has to follow the deletion, or it would still count the deleted record.
    if (!MeasureHasIndivPositions(measure))
        MarkMeasureIndivPositions(measure, false);
    return true;
}

void DeleteMeasNumbIndivPositions(int16_t staff, int16_t measure) {
    // With nothing stored for the staff and measure, the measure's record and its flag are left
    // untouched.
    if (!MeasNumbIndivPos::Any(staff, measure))
        return;
    DeleteDetailsMatching(kPositionTag, PositionCmper(staff), PositionCmper(measure));
    if (!MeasureHasIndivPositions(measure))
        MarkMeasureIndivPositions(measure, false);
}

// Hands over all records of the key without comparing regions or kinds with those at the target.
// Where a pair then occurs twice, Find returns the one with the lower index.
bool CopyMeasNumbIndivPositionsAppend(int16_t staff, int16_t measure, int16_t toStaff, int16_t toMeasure) {
    return CopyDetailAppend(kPositionTag, PositionCmper(staff), PositionCmper(measure), PositionCmper(toStaff),
                            PositionCmper(toMeasure));
}

bool CopyMeasNumbIndivPositionsReplace(int16_t staff, int16_t measure, int16_t toStaff, int16_t toMeasure) {
    return CopyDetailReplace(kPositionTag, PositionCmper(staff), PositionCmper(measure), PositionCmper(toStaff),
                             PositionCmper(toMeasure));
}

bool MoveMeasNumbIndivPositionsAppend(int16_t staff, int16_t measure, int16_t toStaff, int16_t toMeasure) {
    return MoveDetailAppend(kPositionTag, PositionCmper(staff), PositionCmper(measure), PositionCmper(toStaff),
                            PositionCmper(toMeasure));
}

bool MoveMeasNumbIndivPositionsReplace(int16_t staff, int16_t measure, int16_t toStaff, int16_t toMeasure) {
    return MoveDetailReplace(kPositionTag, PositionCmper(staff), PositionCmper(measure), PositionCmper(toStaff),
                             PositionCmper(toMeasure));
}

// The arguments are both the cursor and the result: staff 0 with measure 0 starts the walk, and
// passing back the values of the last call continues it. They are written only on success.
bool NextMeasNumbIndivPos(int16_t& staff, int16_t& measure, int16_t& index, int16_t& regionNumber, int& kind) {
    eDetailKey key;
    if (staff != 0 || measure != 0) {
        key.tag = kPositionTag;
        key.cmper1 = staff;
        key.cmper2 = measure;
        key.inci = static_cast<int16_t>(index * kPositionIncidents);
    }
    while (NextDetailInci(key, kPositionTag)) {
        // The key steps by single incidents while a record has three. From index 1 the walk starts
        // at incident 3, passes over 4 and 5, and takes 6 as index 2.
        if (key.inci % kPositionIncidents != 0)
            continue;
        MeasNumbIndivPos record;
        const auto at = static_cast<int16_t>(key.inci / kPositionIncidents);
        if (!record.LoadAt(key.cmper1, key.cmper2, at))
            return false;
        staff = key.cmper1, measure = key.cmper2, index = at;
        regionNumber = record.region;
        kind = (record.flags & MeasNumbIndivPos::kSecondPosition) != 0 ? 1 : 0;
        return true;
    }
    return false;
}

// Walks the records of one staff and measure. A negative index starts it, and at the end the index
// still names the last record returned.
bool NextMeasNumbIndivPosInMeasure(int16_t staff, int16_t measure, int16_t& index, int16_t& regionNumber, int& kind) {
    MeasNumbIndivPos record;
    const auto next = static_cast<int16_t>(index < 0 ? 0 : index + 1);
    if (!record.LoadAt(staff, measure, next))
        return false;
    index = next;
    regionNumber = record.region;
    kind = (record.flags & MeasNumbIndivPos::kSecondPosition) != 0 ? 1 : 0;
    return true;
}

// Looks through the records of all staves, as the measure is the second part of the key; the cost
// grows with the number of positions in the document.
bool MeasureHasIndivPositions(int16_t measure) {
    eDetailKey key;
    while (NextDetailInci(key, kPositionTag))
        if (key.cmper2 == measure)
            return true;
    return false;
}

void MarkMeasureIndivPositions(int16_t measure, bool on) {
    MSPEC spec;
    // Without a stored measure record there is nothing to mark, and none is created.
    if (!spec.Load(measure))
        return;
    const uint16_t before = spec.auxflag;
    if (on)
        spec.auxflag |= MeasureAuxFlag::IndividualNumbers;
    else
        spec.auxflag &= static_cast<uint16_t>(~MeasureAuxFlag::IndividualNumbers);
    // Saves only when the flag really changed, so repeated calls do not write the measure again.
    if (spec.auxflag != before)
        spec.Save(measure);
}

// Answers 2 without asking the manager when the record does not exist or the manager keeps no part
// data; otherwise the manager's answer is passed on.
int GetMeasNumbIndivPosLinkState(int16_t staff, int16_t measure, int16_t regionNumber, int kind) {
    MeasNumbIndivPos record;
    const int16_t index = record.Find(staff, measure, regionNumber, kind);
    DetailCmperMapPartialSharedMgr* manager = PositionsManager();
    if (index < 0 || !manager)
        return 2;
    // The selector keeps the bits to compare clear: the offsets and the visibility bits.
    PositionWords selector;
    for (uint16_t& word : selector.w)
        word = 0xFFFF;
    selector.w[kPositionXWord] = selector.w[kPositionYWord] = selector.w[kPositionSecondXWord] = 0;
    selector.w[kPositionFlagsWord] = static_cast<uint16_t>(~kPositionVisibilityBits);
    const PositionWords pattern;
    return manager->GetLinkStates(
        PositionCmper(staff), PositionCmper(measure), static_cast<int16_t>(GetCurrentPartId()),
        static_cast<int16_t>(index * kPositionIncidents), kPositionIncidents, pattern.w, selector.w);
}

// Neither scope argument is used: the reset covers one record, and for it the current part alone.
void ResetMeasNumbIndivPosOverrides(int /*scope*/, int16_t staff, int16_t measure, int16_t regionNumber, int kind,
                                    int /*kindScope*/) {
    MeasNumbIndivPos record;
    const int16_t index = record.Find(staff, measure, regionNumber, kind);
    DetailCmperMapPartialSharedMgr* manager = PositionsManager();
    if (index < 0 || !manager)
        return;
    // The words a part may own: the offsets and the visibility bits.
    PositionWords mask;
    // These are the words that GetMeasNumbIndivPosLinkState compares, marked the other way round:
    // set bits select them here, clear bits do there. A word that parts may newly own has to be
    // added in both places.
    mask.w[kPositionXWord] = mask.w[kPositionYWord] = mask.w[kPositionSecondXWord] = 0xFFFF;
    mask.w[kPositionFlagsWord] = kPositionVisibilityBits;
    manager->ResetPartOverride(eDetailKey(kPositionTag, PositionCmper(staff), PositionCmper(measure),
                                          static_cast<int16_t>(GetCurrentPartId()),
                                          static_cast<int16_t>(index * kPositionIncidents)),
                               kPositionIncidents, &record, mask.w);
}
