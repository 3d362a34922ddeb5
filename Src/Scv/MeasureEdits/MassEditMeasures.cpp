/*
 * Copies, clears and moves the data that hangs on a measure number: the measure record with its
 * flag words, the records keyed by measure, and the details keyed by staff and measure. The
 * copying functions check the source and destination first, pair their staves slot by slot, then
 * step through source and target measures together. Option lists decide which kinds take part, and
 * flag changes are gathered in a loaded MSPEC that is saved once the measure's work is done.
 * Presence bits in that record have to agree with the details actually stored, so removals are
 * followed by a recount, done here or left to the caller. Playback data is invalidated when
 * records that affect it change.
 */
#include "Scv/MeasureEdits/MassEditMeasures.h"

#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DrawingServices.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasNumbIndivPos.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureFloats.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/Measures/MeasureOssias.h"
#include "Scv/Edits/MassEditShapes.h"
#include "Scv/Edits/MidiToolFunctions.h"
#include "Scv/Edits/RegionEdits.h"
#include "Scv/Views/ScvRegion.h"

#include <cstring>
#include <span>
#include <vector>

namespace {

// Passed to the slot lookups and to PairStaves. Only kPlainSlotKind makes PairStaves leave out
// special staves; kAnySlotKind keeps them.
constexpr int kAnySlotKind = -1;
constexpr int kPlainSlotKind = 0;

// Measure-record bits this module keeps up to date; their meaning belongs to the measure record.
constexpr uint16_t kAuxPositionFlag = MeasureAuxFlag::PositioningFlag;
constexpr uint16_t kAuxFlag0400 = 0x0400;
// These bits travel and are cleared together with the two repeat flags that have setters of their
// own.
constexpr uint16_t kMeasureRepeatBits = MeasureFlag::Flag2 | 0x0001;
// The same mask is applied to both meflag and newflag, so the two words have to be copied and
// reset as a pair.
constexpr uint16_t kNewMeasureField = 0x00F0;
constexpr uint16_t kNewMeasureDefault = 0x0010;
constexpr uint16_t kDefaultPositioningMode = 4;

// The measure items kept as details keyed by staff and measure: those removed within a measure's positions first.
struct ItemDetail {
    int32_t kind;
    int16_t tag;
};
// The order matters: kRangedItemDetails is cut from the front of this table. An entry added among
// the first three would push PlaybackData out of the ranged removal.
constexpr ItemDetail kCopiedItemDetails[] = {{MeasureItem::Ossias, DetailTag::MeasOssiaAssign},
                                             {MeasureItem::Texts, DetailTag::MeasureTextAssign},
                                             {MeasureItem::PlaybackData, DetailTag::MidiExpression},
                                             {MeasureItem::NumberPositions, DetailTag::MeasNumbPosition},
                                             {MeasureItem::Graphics, DetailTag::MeasureGraphic}};
// The first three entries: ossias, texts and playback data. Number positions and graphics belong
// to the measure as a whole and are removed by separate code.
constexpr std::span<const ItemDetail> kRangedItemDetails(kCopiedItemDetails, 3);

// Whether the list has an entry of the kind, chosen or not. A null list has none, and the scan
// runs until kMassEditOptionEnd, so every list must finish with that entry. The first match wins,
// and `chosen` is written only on a match, so the caller must initialize it.
bool Listed(const MassEditOption* list, int32_t kind, bool* chosen = nullptr) {
    for (const MassEditOption* item = list; item && item->kind != kMassEditOptionEnd; ++item)
        if (item->kind == kind) {
            if (chosen)
                *chosen = item->chosen != 0;
            return true;
        }
    return false;
}

// True only for an entry that is both present and switched on. Some callers treat a listed but
// unchosen entry differently from a missing one, so this does not replace Listed.
bool Chosen(const MassEditOption* list, int32_t kind) {
    bool chosen = false;
    return Listed(list, kind, &chosen) && chosen;
}

// Takes only the masked bits from the source. With to = 0x1234, from = 0xABCD and mask = 0x00F0,
// the result is 0x1204 | 0x00C0 = 0x12C4.
void CopyBits(uint16_t& to, uint16_t from, uint16_t mask) {
    to = static_cast<uint16_t>((to & ~mask) | (from & mask));
}

void SetBits(uint16_t& word, uint16_t mask, bool on) {
    word = static_cast<uint16_t>(on ? word | mask : word & ~mask);
}

void InvalidatePlayback() {
    Notify<PlaybackServices>().InvalidatePlaybackData(false, false);
}

// Record keys are unsigned while measures and staves are signed here; the bits stay the same.
uint16_t Cmper(int16_t value) {
    return static_cast<uint16_t>(value);
}

// The measure's records of the tag give way to the source measure's.
void ReplaceMeasureOthers(int16_t tag, int16_t from, int16_t to) {
    // Without this check the delete below would destroy the very records that are to be copied.
    if (from == to)
        return;
    // Deleted even when the source has nothing, so the target ends up matching an empty source
    // instead of keeping its old records.
    DeleteOtherRecords(tag, Cmper(to));
    if (CountOtherIncis(tag, Cmper(from)) > 0)
        CopyOtherCmper(tag, Cmper(from), Cmper(to));
}

// Deletes the measure's records of the tag; whether there were any.
bool DeleteMeasureOthers(int16_t tag, int16_t measure) {
    // Counted before the delete, since the answer tells the caller whether playback data or flags
    // need updating.
    const bool any = CountOtherIncis(tag, Cmper(measure)) > 0;
    if (any)
        DeleteOtherRecords(tag, Cmper(measure));
    return any;
}

// Removes the stored repeat data only; the flags in the measure record are the business of
// ClearRepeatFlags. Back repeats, ending starts and text repeat assignments count as playback
// changes, while the ending texts, passes and separate placements do not. One notification at the
// end covers them all.
void DeleteRepeatRecords(int16_t measure) {
    DeleteMeasureOthers(OtherTag::RepeatEndingText, measure);
    DeleteMeasureOthers(OtherTag::RepeatEndingPasses, measure);
    bool playbackChanged = DeleteMeasureOthers(OtherTag::RepeatBack, measure);
    // The |= always evaluates its right side. A short-circuiting || would skip this delete once
    // the flag is already true.
    playbackChanged |= DeleteMeasureOthers(OtherTag::RepeatEndingStart, measure);
    for (int16_t tag : {OtherTag::SeparatesRepeatBack, OtherTag::SeparatesEndingLine, OtherTag::SeparatesEndingText,
                        OtherTag::SeparatesTextRepeat})
        DeleteMeasureOthers(tag, measure);
    playbackChanged |= DeleteMeasureOthers(OtherTag::TextRepeatAssign, measure);
    if (playbackChanged)
        InvalidatePlayback();
}

// The flag changes stay in the caller's spec until it is saved, but the beat chart is deleted at
// once.
void ResetPositioning(MSPEC& spec, int16_t measure) {
    // The whole mode field is emptied before the default is put in, so no bit of the former mode
    // can mix with it.
    spec.auxflag = static_cast<uint16_t>((spec.auxflag & ~MeasureAuxFlag::PositioningMode) | kDefaultPositioningMode);
    spec.auxflag &= static_cast<uint16_t>(~kAuxPositionFlag);
    DeleteBeatChartIncidents(measure);
}

// Changes the record in memory only; the caller must save it.
void ClearRepeatFlags(MSPEC& spec) {
    spec.SetMeasureFlag8(false);
    spec.SetBackwardRepeat(false);
    spec.meflag &= static_cast<uint16_t>(~kMeasureRepeatBits);
}

// The staves (by cmper1) that have records of the detail tag in the measure.
std::vector<int16_t> StavesWithDetails(int16_t tag, int16_t measure) {
    // The staves are collected completely before the caller deletes or moves anything, so the walk
    // over the incidents is never disturbed by those changes.
    std::vector<int16_t> staves;
    eDetailKey key;
    key.Clear();
    // Walks every incident of the tag in the document, not only those of the measure. Only the
    // last staff added is compared, so duplicates are dropped as long as a staff's incidents for
    // the measure come one after another.
    while (NextDetailInci(key, tag))
        if (key.cmper2 == measure && (staves.empty() || staves.back() != key.cmper1))
            staves.push_back(key.cmper1);
    return staves;
}

bool MeasureHasDetails(int16_t tag, int16_t measure) {
    return !StavesWithDetails(tag, measure).empty();
}

// The position of a measure-attached detail incident in the measure, as its owner keeps it; kNoPosition for those
// that sit on the measure as a whole.
constexpr int32_t kNoPosition = 0;
// Reads the position straight from the incident's bytes: a 16-bit value at byte 6 for texts, a
// 32-bit value at byte 0 for playback data. memcpy is used because the buffer has no guaranteed
// alignment for these types.
int32_t DetailPosition(int16_t tag, const unsigned char* incident) {
    if (tag == DetailTag::MeasureTextAssign) {
        int16_t position = 0;
        std::memcpy(&position, incident + 6, sizeof position);
        return position;
    }
    if (tag == DetailTag::MidiExpression) {
        int32_t position = 0;
        std::memcpy(&position, incident, sizeof position);
        // A negative stored position means the end of the measure, so -1 is caught only by a range
        // that reaches kEndOfMeasure.
        return position < 0 ? kEndOfMeasure : position;
    }
    return kNoPosition;
}

// The staff measure's incidents of the tag inside [from, to]; all at once over the whole measure.
void RemoveDetailsInRange(int16_t tag, int16_t staff, int16_t measure, int32_t from, int32_t to) {
    // Ossias go through a removal of their own that takes the range directly; DetailPosition does
    // not know their layout.
    if (tag == DetailTag::MeasOssiaAssign) {
        DeleteMeasOssiasInRange(staff, measure, from, to);
        return;
    }
    // The whole measure is deleted by key without reading positions, so incidents that could not
    // be loaded go as well.
    if (from <= 0 && to == kEndOfMeasure) {
        DeleteDetailsMatching(tag, Cmper(staff), Cmper(measure));
        return;
    }
    // Counts down so that a deletion cannot change the numbers of the incidents still to be
    // visited, even if later ones close up.
    for (int i = CountDetailIncis(tag, Cmper(staff), Cmper(measure)) - 1; i >= 0; --i) {
        unsigned char incident[kDetailInciSize] = {};
        if (!LoadDetailInci(tag, Cmper(staff), Cmper(measure), static_cast<int16_t>(i), incident))
            continue;
        const int32_t position = DetailPosition(tag, incident);
        // Both ends are inclusive: with a range of 1024 to 2048, items at exactly 1024 and 2048
        // are deleted.
        if (position >= from && position <= to)
            DeleteDetailInci(tag, Cmper(staff), Cmper(measure), static_cast<int16_t>(i));
    }
}

// The first and last position of the measure inside the region.
void RegionSpanInMeasure(const SCVREGION& region, int16_t measure, int32_t& from, int32_t& to) {
    // Only the region's outer measures are cut. For a region from measure 3 at 1024 to measure 5
    // at 2048, measure 3 gives 1024 to the end, measure 4 gives 0 to the end, and measure 5 gives
    // 0 to 2048.
    from = measure == region.start.meas ? region.start.duraPos : 0;
    to = measure == region.end.meas ? region.end.duraPos : kEndOfMeasure;
}

// The presence bits of the measure's items brought up to date; the measure record saved when one changed.
void UpdateMeasureItemFlags(int16_t measure) {
    MSPEC spec;
    if (!spec.Load(measure))
        return;
    // A copy of the plain data part, compared at the end so that an unchanged record is not saved
    // again.
    const MSPECDATA before = spec;
    // The ossia and text bits are only ever cleared here, never set; the three below follow the
    // stored data in both directions.
    if (!MeasureHasDetails(DetailTag::MeasOssiaAssign, measure))
        spec.meflag &= static_cast<uint16_t>(~MeasureFlag::HasOssias);
    if (!MeasureHasDetails(DetailTag::MeasureTextAssign, measure))
        spec.meflag &= static_cast<uint16_t>(~MeasureFlag::HasTexts);
    SetBits(spec.auxflag, MeasureAuxFlag::SmartShapes, CountMeasMarks(measure) > 0);
    SetBits(spec.meflag, MeasureFlag::HasExpressions, CountMeasureExpressions(measure) > 0);
    SetBits(spec.newflag, MeasureNewFlag::HasChords, MeasureHasDetails(DetailTag::ChordAssign, measure));
    if (std::memcmp(&before, static_cast<const MSPECDATA*>(&spec), sizeof before) != 0)
        spec.Save();
}

// Source and destination staves of a copy, slot by slot in parallel from the region's first slot and the
// destination's slot; a slot without a staff on either side ends the pairs.
void PairStaves(const SCVREGION& source, const SCVMUSICPOINT& destination, int kind, StaffNumbers& from,
                StaffNumbers& to) {
    // Emptied first, so an early return leaves no pairs and the callers' loops do nothing.
    from.SetSize(0);
    to.SetSize(0);
    int16_t first = 0, last = 0;
    if (!ScvRegion(source).GetSlotRange(first, last) || destination.iuSlot <= 0)
        return;
    for (int k = 0; first + k <= last; ++k) {
        INSTUSED a, b;
        // Both sides advance by the same k. With source slots 2 to 4 and destination slot 6, slot
        // 2 pairs with 6, 3 with 7 and 4 with 8.
        const int16_t src = SlotToInst(Cmper(source.start.iuList), first + k, kAnySlotKind, &a);
        const int16_t dst = SlotToInst(Cmper(destination.iuList), destination.iuSlot + k, kAnySlotKind, &b);
        if (src == 0 || dst == 0)
            break;
        // A skipped slot is left out on both sides, which keeps from[k] and to[k] belonging
        // together; the slots after it still pair as before.
        if (src == kPlaceholderStaff || dst == kPlaceholderStaff)
            continue;
        if (kind == kPlainSlotKind && (a.IsSpecialStaff() || b.IsSpecialStaff()))
            continue;
        from.Append(src);
        to.Append(dst);
    }
}

// The order counts too: the same staves in another order are a real copy between staves, not a
// copy onto itself.
bool SameStaves(const StaffNumbers& a, const StaffNumbers& b) {
    if (a.GetSize() != b.GetSize())
        return false;
    for (int k = 0; k < a.GetSize(); ++k)
        if (a[k] != b[k])
            return false;
    return true;
}

// The staff slots of the region as staves.
StaffNumbers RegionStaves(const SCVREGION& region) {
    // Stays empty when the region has no slot range, so callers then touch no staff.
    StaffNumbers staves;
    int16_t first = 0, last = 0;
    if (!ScvRegion(region).GetSlotRange(first, last))
        return staves;
    for (int slot = first; slot <= last; ++slot) {
        const int16_t staff = SlotToInst(Cmper(region.start.iuList), slot, kAnySlotKind);
        if (staff != 0 && staff != kPlaceholderStaff)
            staves.Append(staff);
    }
    return staves;
}

// Resaves the frames of one complete measure, from the first slot of the list to its last, not
// just the staves that were copied.
void ResaveMeasureFrames(int16_t list, int16_t measure) {
    SCVREGION whole{};
    whole.start = {list, 1, measure, 0};
    whole.end = {list, static_cast<int16_t>(CountInstruments(Cmper(list), kAnySlotKind)), measure, kEndOfMeasure};
    ResaveRegionFrames(whole);
}

// Measures count from 1. An empty document fails too, since no end measure can then be within the
// count.
bool ValidSourceRegion(const SCVREGION& source) {
    return source.start.meas > 0 && source.end.meas >= source.start.meas && source.end.meas <= MSPEC::CountMeasures();
}

// The source's measures and the destination's measures all exist.
bool ValidCopy(const SCVREGION& source, const SCVMUSICPOINT& destination) {
    // The last target must exist as well: copying measures 3 to 5 to measure 10 needs at least 12
    // measures.
    return ValidSourceRegion(source) && destination.meas > 0 && destination.iuSlot > 0 &&
           destination.meas + (source.end.meas - source.start.meas) <= MSPEC::CountMeasures();
}

} // namespace

// Copies the key and time that a staff keeps apart from the measure. Each is copied only if its
// option is chosen, the source staff is independent in that respect, and the source record is
// marked as having its own.
void CopyIndependentKeyTime(const SCVREGION& source, const SCVMUSICPOINT& destination, const MassEditOption* list) {
    if (!ValidCopy(source, destination))
        return;
    StaffNumbers from, to;
    PairStaves(source, destination, kPlainSlotKind, from, to);
    const bool timeListed = Listed(list, MeasureAttribute::Time), keyListed = Listed(list, MeasureAttribute::Key);
    const bool copyTime = Chosen(list, MeasureAttribute::Time), copyKey = Chosen(list, MeasureAttribute::Key);
    // Both start at 0 and are filled in by StepMeasureForCopy with the next source and target
    // measure until it returns false.
    int16_t current = 0, target = 0;
    while (StepMeasureForCopy(source.start.meas, source.end.meas, destination.meas, current, target)) {
        for (int k = 0; k < from.GetSize(); ++k) {
            // The staff is looked up as of the current measure, so its independence is judged at
            // that place.
            const StaffSpec spec(from[k], MeasPoint{current, 0});
            FLOATS src;
            if (!src.Load(from[k], current))
                continue;
            FLOATS dst;
            // The result is not tested, because a target without a record is allowed: it gets one
            // from the save below if anything was copied.
            dst.Load(to[k], target);
            bool changed = false;
            if (timeListed && (spec.instflag & IndependentFlag::Time) && (src.flag & FloatsFlag::OwnTime) && copyTime) {
                // The destination's own composite records are released; it gets copies of the source's.
                TimeSig ts;
                // Duplicated before the release, so the copy does not depend on composite records
                // that the release gives up.
                ts.DuplicateCompositeRecords(src.GetTimeSig());
                dst.ReleaseTimeSig();
                dst.SetTimeSig(ts);
                dst.flag |= FloatsFlag::OwnTime;
                changed = true;
            }
            if (keyListed && (spec.instflag & IndependentFlag::Key) && (src.flag & FloatsFlag::OwnKey) && copyKey) {
                dst.key = src.key;
                dst.flag |= FloatsFlag::OwnKey;
                changed = true;
            }
            if (changed)
                dst.Save(to[k], target);
        }
    }
}

// Carries the chosen attributes to the target measures; whatever is not chosen keeps the target's
// value. The staves' own keys and times go first, then each measure record is changed in memory,
// saved once, and followed by the work that needs the saved record.
void CopyMeasureAttributes(const SCVREGION& source, const SCVMUSICPOINT& destination, const MassEditOption* list) {
    if (destination.iuSlot == kPlaceholderStaff || !ValidCopy(source, destination))
        return;
    CopyIndependentKeyTime(source, destination, list);
    int16_t current = 0, target = 0;
    while (StepMeasureForCopy(source.start.meas, source.end.meas, destination.meas, current, target)) {
        MSPEC src, dst;
        if (!src.Load(current))
            continue;
        dst.Load(target);
        // Set explicitly so that the record carries the target's number even if none could be
        // loaded.
        dst.number = target;
        bool timeChanged = false;
        if (Chosen(list, MeasureAttribute::Key))
            dst.key = src.key;
        // A measure copied onto itself already has this time, so its time signature records are
        // left alone.
        if (Chosen(list, MeasureAttribute::Time) && current != target) {
            if (!(src.GetTimeSig() == dst.GetTimeSig())) {
                dst.CopyTimeSigFrom(src);
                // Remembered for the end of the loop, where an existing beat chart has to be
                // rebuilt for the new time.
                timeChanged = true;
            }
            if (!(src.GetDisplayTimeSig() == dst.GetDisplayTimeSig()))
                dst.CopyDisplayTimeSigFrom(src);
            CopyBits(dst.newflag, src.newflag, MeasureNewFlag::ShowsDisplayTimeSig);
        }
        if (Chosen(list, MeasureAttribute::Width))
            dst.measpace = src.measpace;
        // Listing alone brings the beat chart over; the positioning bits follow only when the
        // entry is also chosen.
        if (Listed(list, MeasureAttribute::Positioning)) {
            if (Chosen(list, MeasureAttribute::Positioning))
                CopyBits(dst.auxflag, src.auxflag, MeasureAuxFlag::PositioningMode | kAuxPositionFlag);
            if (current != target)
                CopyBeatChart(current, target);
        }
        // Flags and stored records are taken over as a set, so a source without repeats also
        // removes those of the target.
        if (Chosen(list, MeasureAttribute::Repeats)) {
            dst.SetMeasureFlag8((src.meflag & MeasureFlag::SecondRepeatBar) != 0);
            dst.SetBackwardRepeat((src.meflag & MeasureFlag::BackwardRepeat) != 0);
            CopyBits(dst.meflag, src.meflag, kMeasureRepeatBits);
            for (int16_t tag :
                 {OtherTag::RepeatEndingText, OtherTag::RepeatEndingPasses, OtherTag::RepeatBack,
                  OtherTag::RepeatEndingStart, OtherTag::SeparatesRepeatBack, OtherTag::SeparatesEndingLine,
                  OtherTag::SeparatesEndingText, OtherTag::SeparatesTextRepeat, OtherTag::TextRepeatAssign})
                ReplaceMeasureOthers(tag, current, target);
            InvalidatePlayback();
        }
        if (Chosen(list, MeasureAttribute::Tempo))
            CopyTempoChanges(current, target);
        if (Chosen(list, MeasureAttribute::Flag0400))
            CopyBits(dst.auxflag, src.auxflag, kAuxFlag0400);
        // The flag and the split points go together, so the target is not marked splittable with
        // points from its former content.
        if (Chosen(list, MeasureAttribute::Splitting)) {
            CopyBits(dst.auxflag, src.auxflag, MeasureAuxFlag::Splittable);
            if (current != target)
                ReplaceMeasureOthers(OtherTag::SplitPoints, current, target);
        }
        if (Chosen(list, MeasureAttribute::NewPage))
            CopyBits(dst.newflag, src.newflag, MeasureNewFlag::NewPage);
        if (Chosen(list, MeasureAttribute::NewSystem))
            CopyBits(dst.meflag, src.meflag, MeasureFlag::NewSystem);
        if (Chosen(list, MeasureAttribute::ExtraSpace)) {
            dst.frontSpaceExtra = src.frontSpaceExtra;
            dst.backSpaceExtra = src.backSpaceExtra;
        }
        if (Chosen(list, MeasureAttribute::NewMeasureBits)) {
            CopyBits(dst.meflag, src.meflag, kNewMeasureField);
            CopyBits(dst.newflag, src.newflag, kNewMeasureField);
        }
        // Saved before the frames are resaved and the beat chart rebuilt, so both steps find the
        // new values stored.
        dst.Save(target);
        ResaveMeasureFrames(destination.iuList, target);
        // Runs last, with the width and time the target now has, so it comes after a chart copied
        // for Positioning. Measures without a chart are not given one.
        if (timeChanged && BeatChartExists(target))
            BuildBeatChartFromTimeSig(target, dst.measpace, dst.GetTimeSig());
    }
}

// Resets every listed attribute to its default, whether or not the entry is chosen. Key, time and
// width have no default to return to and are left alone even when listed.
void ClearMeasureAttributes(const MassEditOption* list, int16_t measure) {
    MSPEC spec;
    if (!spec.Load(measure))
        return;
    bool save = false;
    // Wraps Listed and notes that the record must be saved, so a list without matching entries
    // causes no save.
    auto listed = [&](int32_t kind) {
        const bool is = Listed(list, kind);
        save |= is;
        return is;
    };
    if (listed(MeasureAttribute::Positioning))
        ResetPositioning(spec, measure);
    if (listed(MeasureAttribute::Repeats)) {
        ClearRepeatFlags(spec);
        DeleteRepeatRecords(measure);
    }
    // Uses Listed directly, since tempo changes are records of their own and leave nothing in the
    // measure record to save.
    if (Listed(list, MeasureAttribute::Tempo) && DeleteMeasureOthers(OtherTag::TempoChange, measure))
        InvalidatePlayback();
    if (listed(MeasureAttribute::Flag0400))
        spec.auxflag &= static_cast<uint16_t>(~kAuxFlag0400);
    if (listed(MeasureAttribute::Splitting)) {
        spec.auxflag &= static_cast<uint16_t>(~MeasureAuxFlag::Splittable);
        DeleteMeasureOthers(OtherTag::SplitPoints, measure);
    }
    if (listed(MeasureAttribute::NewPage))
        spec.newflag &= static_cast<uint16_t>(~MeasureNewFlag::NewPage);
    if (listed(MeasureAttribute::NewSystem))
        spec.meflag &= static_cast<uint16_t>(~MeasureFlag::NewSystem);
    if (listed(MeasureAttribute::ExtraSpace))
        spec.frontSpaceExtra = spec.backSpaceExtra = 0;
    if (listed(MeasureAttribute::NewMeasureBits)) {
        // Replaces the field and keeps the other bits: 0x12F5 becomes 0x1205 | 0x0010 = 0x1215.
        spec.meflag = static_cast<uint16_t>((spec.meflag & ~kNewMeasureField) | kNewMeasureDefault);
        spec.newflag = static_cast<uint16_t>((spec.newflag & ~kNewMeasureField) | kNewMeasureDefault);
    }
    if (save)
        spec.Save();
}

// Clears the records kept for a measure, either with the measure record itself (deleteSpec) or
// with that record kept and its repeat and positioning flags reset. The separate records are
// removed even if the measure record cannot be loaded. Tempo changes go only on request.
void ClearMeasureRecords(int16_t measure, bool deleteSpec, bool clearTempo) {
    MSPEC spec;
    const bool loaded = spec.Load(measure);
    const MSPECDATA before = spec;
    if (deleteSpec) {
        DeleteMeasureSpec(measure);
        DeleteMeasureFloats(measure);
    } else if (loaded) {
        ClearRepeatFlags(spec);
    }
    if (clearTempo && DeleteMeasureOthers(OtherTag::TempoChange, measure))
        InvalidatePlayback();
    // ResetPositioning also deletes the beat chart; without a record to reset, only the chart is
    // deleted.
    if (loaded && !deleteSpec)
        ResetPositioning(spec, measure);
    else
        DeleteBeatChartIncidents(measure);
    DeleteRepeatRecords(measure);
    // The delete comes first in the condition, so the split points go even when there is no flag
    // to clear.
    if (DeleteMeasureOthers(OtherTag::SplitPoints, measure) && loaded && !deleteSpec)
        spec.auxflag &= static_cast<uint16_t>(~MeasureAuxFlag::Splittable);
    // The deleteSpec test is essential here: a save would bring back the record that was just
    // deleted.
    if (loaded && !deleteSpec && std::memcmp(&before, static_cast<const MSPECDATA*>(&spec), sizeof before) != 0)
        spec.Save();
}

// Makes the target's separate records match the source's. The measure record itself is not copied,
// so its flags are for the caller to bring into line.
void CopyMeasureRecords(int16_t from, int16_t to) {
    if (from == to)
        return;
    CopyMeasureFloats(from, to);
    CopyTempoChanges(from, to);
    ReplaceMeasureOthers(OtherTag::RepeatBack, from, to);
    ReplaceMeasureOthers(OtherTag::SeparatesRepeatBack, from, to);
    CopyBeatChart(from, to);
    // The target's expressions are removed without a replacement; copying them is left to
    // CopyMeasureItems, which needs to know the staves.
    DeleteMeasureOthers(OtherTag::MeasureExpression, to);
    for (int16_t tag : {OtherTag::RepeatEndingText, OtherTag::RepeatEndingPasses, OtherTag::SplitPoints,
                        OtherTag::RepeatEndingStart, OtherTag::SeparatesEndingLine, OtherTag::SeparatesEndingText,
                        OtherTag::SeparatesTextRepeat, OtherTag::TextRepeatAssign})
        ReplaceMeasureOthers(tag, from, to);
}

void CopyMeasureFloats(int16_t from, int16_t to) {
    if (from == to)
        return;
    // All of the target's records go first, so a staff that has its own only in the target does
    // not keep them.
    DeleteMeasureFloats(to);
    for (int16_t staff : StavesWithDetails(DetailTag::IndependentTimeSig, from)) {
        FLOATS floats;
        if (floats.Load(staff, from)) {
            const FLOATS copy(floats);
            copy.Save(staff, to);
        }
    }
}

void DeleteMeasureFloats(int16_t measure) {
    for (int16_t staff : StavesWithDetails(DetailTag::IndependentTimeSig, measure))
        FLOATS::Delete(staff, measure);
}

// Copies the listed staff items, where being listed is enough and `chosen` is not looked at.
// Unlike the key and time copy, it pairs special staves too. Both measure records must load,
// otherwise that pair of measures is skipped.
void CopyMeasureItems(const SCVREGION& source, const SCVMUSICPOINT& destination, const MassEditItemOptions& options) {
    if (!ValidCopy(source, destination))
        return;
    const MassEditOption* list = options.items;
    StaffNumbers from, to;
    PairStaves(source, destination, kAnySlotKind, from, to);
    int16_t current = 0, target = 0;
    while (StepMeasureForCopy(source.start.meas, source.end.meas, destination.meas, current, target)) {
        MSPEC src, dst;
        if (!src.Load(current) || !dst.Load(target))
            continue;
        const MSPECDATA before = dst;
        // Nothing to do when a measure would be copied onto the same staves; the same measure with
        // other staves is still copied.
        if (current == target && SameStaves(from, to))
            continue;
        for (int k = 0; k < from.GetSize(); ++k) {
            for (const ItemDetail& item : kCopiedItemDetails)
                if (Listed(list, item.kind))
                    CopyDetailReplace(item.tag, Cmper(from[k]), Cmper(current), Cmper(to[k]), Cmper(target));
        }
        // Ossia, text and smart shape bits are taken from the source, while the expression bit is
        // counted anew in the target.
        if (Listed(list, MeasureItem::Ossias))
            CopyBits(dst.meflag, src.meflag, MeasureFlag::HasOssias);
        if (Listed(list, MeasureItem::Texts))
            CopyBits(dst.meflag, src.meflag, MeasureFlag::HasTexts);
        if (Listed(list, MeasureItem::SmartShapes)) {
            // Takes the target side first, the reverse of CopyMeasureExpressions below; swapped
            // measures would compile without complaint.
            CopyMeasureSmartShapes(to, target, current, from);
            CopyBits(dst.auxflag, src.auxflag, MeasureAuxFlag::SmartShapes);
        }
        const bool firstClass = Listed(list, MeasureItem::Expressions);
        // Either class is enough to start the copy, and the two flags tell it which classes to
        // take.
        if (firstClass || options.secondClassExpressions) {
            CopyMeasureExpressions(current, target, from, to, options.secondClassExpressions, firstClass);
            SetBits(dst.meflag, MeasureFlag::HasExpressions, CountMeasureExpressions(target) > 0);
        }
        if (std::memcmp(&before, static_cast<const MSPECDATA*>(&dst), sizeof before) != 0)
            dst.Save();
    }
}

// Removes the listed items inside the region, staff by staff. Ossias, texts and playback data
// respect the positions in the first and last measure, while graphics and chord assignments go for
// the complete measure. Expressions have no branch here.
void ClearMeasureItems(const SCVREGION& region, const MassEditItemOptions& options) {
    if (!ValidSourceRegion(region))
        return;
    const MassEditOption* list = options.items;
    const StaffNumbers staves = RegionStaves(region);
    for (int16_t m = region.start.meas; m <= region.end.meas; ++m) {
        int32_t from = 0, to = 0;
        RegionSpanInMeasure(region, m, from, to);
        // The start is compared with the measure's own start position, so a region beginning at or
        // before it counts as whole. The end must be kEndOfMeasure exactly.
        const bool wholeMeasure = from <= GetMeasureStartPos(m) && to == kEndOfMeasure;
        for (int k = 0; k < staves.GetSize(); ++k) {
            const int16_t staff = staves[k];
            for (const ItemDetail& item : kRangedItemDetails)
                if (Listed(list, item.kind))
                    RemoveDetailsInRange(item.tag, staff, m, from, to);
            if (Listed(list, MeasureItem::SmartShapes))
                DeleteRegionSmartShapes(&region, m, staff);
            if (Listed(list, MeasureItem::NumberPositions) && wholeMeasure)
                DeleteMeasNumbIndivPositions(staff, m);
            if (Listed(list, MeasureItem::Graphics)) {
                DeleteDetailsMatching(DetailTag::MeasureGraphic, Cmper(staff), Cmper(m));
                Notify<DrawingServices>().RefreshPlacedGraphics();
            }
            if (Listed(list, MeasureItem::ChordAssignments))
                DeleteDetailsMatching(DetailTag::ChordAssign, Cmper(staff), Cmper(m));
        }
        // Done after all staves, because the bits speak for the measure: one remaining staff with
        // texts keeps the text bit set.
        UpdateMeasureItemFlags(m);
    }
}

// Clears all the staff's items in the measure without consulting an option list. The presence bits
// are not updated, so the caller has to do that after its last staff.
void ClearStaffMeasureItems(int16_t measure, const SCVREGION& region, int16_t staff) {
    int32_t from = 0, to = 0;
    RegionSpanInMeasure(region, measure, from, to);
    for (const ItemDetail& item : kRangedItemDetails)
        RemoveDetailsInRange(item.tag, staff, measure, from, to);
    if (from <= GetMeasureStartPos(measure) && to == kEndOfMeasure)
        DeleteMeasNumbIndivPositions(staff, measure);
    DeleteRegionSmartShapes(&region, measure, staff);
    // Checked first so that the drawing service is told to refresh only when there was a graphic
    // to remove.
    if (CountDetailIncis(DetailTag::MeasureGraphic, Cmper(staff), Cmper(measure)) > 0) {
        DeleteDetailsMatching(DetailTag::MeasureGraphic, Cmper(staff), Cmper(measure));
        Notify<DrawingServices>().RefreshPlacedGraphics();
    }
    DeleteDetailsMatching(DetailTag::ChordAssign, Cmper(staff), Cmper(measure));
}

void ClearRegionMeasureItems(const SCVREGION& region, bool wholeDocument, bool updateFlags) {
    // Works on a copy, so widening it to the whole document leaves the caller's region as it was.
    ScvRegion area(region);
    if (wholeDocument)
        area.SetFullDocument(kScoreIUList, false);
    if (!ValidSourceRegion(area.region))
        return;
    // Expressions are cleared once for the whole region, before the loop, so that the flag update
    // below already counts without them.
    ClearRegionExpressions(area.region, nullptr);
    const StaffNumbers staves = RegionStaves(area.region);
    for (int16_t m = area.region.start.meas; m <= area.region.end.meas; ++m) {
        for (int k = 0; k < staves.GetSize(); ++k)
            ClearStaffMeasureItems(m, area.region, staves[k]);
        // With updateFlags false the bits still describe the former items, and the caller must
        // bring them up to date or replace the records.
        if (updateFlags)
            UpdateMeasureItemFlags(m);
    }
}

// Moves the measure-level records and the staves' own keys and times to another number.
// Expressions, frames and staff items are handled by MoveMeasureContents, so a full move needs
// both. Equal or non-positive numbers do nothing.
void MoveMeasureItems(int16_t from, int16_t to) {
    if (from == to || from <= 0 || to <= 0)
        return;
    // The target is emptied first, because the loop visits only staves that have a record in the
    // source.
    DeleteMeasureFloats(to);
    for (int16_t staff : StavesWithDetails(DetailTag::IndependentTimeSig, from))
        MoveDetailReplace(DetailTag::IndependentTimeSig, Cmper(staff), Cmper(from), Cmper(staff), Cmper(to));
    struct MovedTag {
        int16_t tag;
        bool playback;
    };
    // The per-staff records of text repeats are kept by the text repeat, not by the measure.
    static constexpr MovedTag kMovedTags[] = {
        {OtherTag::TempoChange, true},          {OtherTag::RepeatBack, true},
        {OtherTag::SeparatesRepeatBack, false}, {OtherTag::RepeatEndingText, false},
        {OtherTag::RepeatEndingPasses, false},  {OtherTag::RepeatEndingStart, true},
        {OtherTag::SeparatesEndingLine, false}, {OtherTag::SeparatesEndingText, false},
        {OtherTag::SplitPoints, false},         {OtherTag::TextRepeatAssign, true}};
    bool playbackChanged = false;
    for (const MovedTag& moved : kMovedTags) {
        // Skipped only when neither measure has records. If just the target has some, the move is
        // still made and playback counts as changed.
        if (CountOtherIncis(moved.tag, Cmper(from)) == 0 && CountOtherIncis(moved.tag, Cmper(to)) == 0)
            continue;
        MoveOtherCmper(moved.tag, Cmper(from), Cmper(to));
        playbackChanged |= moved.playback;
    }
    // Each part keeps beat charts of its own.
    ForEachPart([&](uint16_t) {
        MoveBeatChart(from, to);
        return true;
    });
    if (playbackChanged)
        InvalidatePlayback();
}

// Moves the expressions and each staff's frame and items, but not the measure record. Only the
// chord bit is maintained here, and only in the target.
void MoveMeasureContents(int16_t from, int16_t to) {
    if (from == to || from <= 0 || to <= 0)
        return;
    // The target comes first in the smart shape calls, the reverse of this function's own
    // parameters.
    MoveEntrySmartShapeMarks(to, from);
    if (MoveOtherCmper(OtherTag::MeasureExpression, Cmper(from), Cmper(to)))
        InvalidatePlayback();
    // Runs through the slots of the list until the first without a staff, so no count is needed;
    // placeholder slots are passed over without ending the walk.
    for (int slot = 1;; ++slot) {
        const int16_t staff = SlotToInst(kFirstSpecialIUList, slot, kAnySlotKind);
        if (staff == 0)
            break;
        if (staff == kPlaceholderStaff)
            continue;
        const uint16_t s = Cmper(staff), a = Cmper(from), b = Cmper(to);
        // Without a frame in the source no move is made, and whatever frame the target has stays.
        if (DetailInciExists(DetailTag::FrameHolder, s, a, 0))
            MoveDetailReplace(DetailTag::FrameHolder, s, a, s, b);
        MoveMeasureSmartShapes(to, staff, from, staff);
        for (int16_t tag : {DetailTag::MeasureTextAssign, DetailTag::MeasNumbPosition, DetailTag::MeasOssiaAssign,
                            DetailTag::MidiExpression, DetailTag::MeasureGraphic})
            MoveDetailReplace(tag, s, a, s, b);
        // The bit is set only if chords were really moved. The record is loaded anew for each such
        // staff, so earlier saves are not overwritten.
        if (MoveDetailReplace(DetailTag::ChordAssign, s, a, s, b)) {
            MSPEC spec;
            if (spec.Load(to)) {
                spec.newflag |= MeasureNewFlag::HasChords;
                spec.Save();
            }
        }
    }
}
