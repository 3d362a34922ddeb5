/*
 * Turns runs of notes played alike into technique items in score.spans and those items into
 * continuous events. TechniqueSequencePass drives it: per staff and layer, SlotTechniques asks
 * ChooseNoteTechnique about the counted notes and closes a segment when the choice changes, and
 * SegmentItems inserts the segment's item, with a companion for the dynamics where the record
 * needs one. MarkTechniqueModeChanges then fills in missing approaches, and AddTechniqueEvents
 * reads the finished items. ResendControllersAtTechniques reads the same items but is no step of
 * that pass, so its caller has to run it once they exist.
 */
#include "Scv/PlugIns/VivenzaPlayback/engine/TechniqueItems.h"

#include "Scv/PlugIns/VivenzaPlayback/engine/ContinuousEvents.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Markings.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteQueries.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteTechniques.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/PhraseDynamics.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/SpanList.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TechniqueQueries.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TempoMap.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/DeviceDetection.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/InstrumentTable.h"

#include <algorithm>
#include <iterator>

namespace vzp {
namespace {

// Lies ahead of the items of a note at position 0 with no graces before it: an early mute starts
// at -48 and its companion at -56.
constexpr int32_t kDefaultItemPosition = -64;
constexpr int32_t kEarlyStart = 48, kEndLead = 32, kDynamicStartDelay = 64, kGraceStartLead = 32, kCompanionLead = 8;
// The numbers come from the code tables behind TechniqueCode, 601 and 602 from kBrassCodes, 122
// and 118 from kStringCodes, and have to change with them.
constexpr int16_t kFallCode = 601, kDoitCode = 602, kDetacheCode = 122, kSnapPizzicatoCode = 118;
// Mutes and pizzicati start early: the sound changes before the note.
constexpr int16_t kEarlyCodes[] = {TechniqueState::kMute,       TechniqueState::kCupMute,   TechniqueState::kHarmonMute,
                                   TechniqueState::kBucketMute, TechniqueState::kPizzicato, kSnapPizzicatoCode};
constexpr uint32_t kAfterRepeatEvent = 0x10000;
constexpr uint32_t kTechniqueItemFlags = ItemFlag::kTechnique | ItemFlag::kActive;
constexpr uint32_t kBaseVolumeMarking = MarkingFlag::kVolume | MarkingFlag::kRelative;
constexpr int16_t kOpensRepeat = -1;

bool HasTechniques(uint32_t family) {
    return (family & Family::kSustaining) || UniversalInstrumentProperty::IsHarp(family) ||
           UniversalInstrumentProperty::IsAnyPercussion(family) || UniversalInstrumentProperty::IsOrgan(family);
}

// Returns a decoded copy without a range check, so the index must be valid; a code cached in the
// copy does not reach the preference set.
TechniqueRecord Technique(const PerformanceScore& score, int32_t index) {
    return ReadTechnique(score.prefSet.techniques[static_cast<size_t>(index)]);
}

bool ValidTechnique(const PerformanceScore& score, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < score.prefSet.techniques.size();
}

// The approach a staff starts with when its technique records give none.
int16_t StartApproach(const PerformanceScore& score, int16_t slot) {
    const UniversalInstrumentProperty& instrument = score.SlotInstrument(slot);
    const uint32_t family = instrument.familyWord;
    // The standard record is tried only when there is no dynamic-controller record. A record found
    // without a dynamic action falls through to the choices below.
    int16_t t = SelectTechniqueRule(score, TechniqueCodeOf::kDynamicController, slot, 0);
    if (t == -1)
        t = SelectTechniqueRule(score, TechniqueCodeOf::kStandard, slot, 0);
    if (t != -1) {
        const int16_t approach = DynamicApproachOf(Technique(score, t));
        if (approach != 0)
            return approach;
    }
    if (UniversalInstrumentProperty::IsTimpaniOrUnpitched(family))
        return Approach::kVelocityOnly;
    const int16_t set = score.prefSet.block.dynamicApproach;
    if (set != Approach::kAutomatic)
        return set;
    if (UniversalInstrumentProperty::IsOrgan(family))
        return Approach::kVelocityOnly;
    if (PlaysSoloStringLibrary(instrument))
        return Approach::kExpressionOnly;
    return UsesBellacoreLibrary(instrument) ? Approach::kModulation : Approach::kVolume;
}

// The run of notes being collected in a layer: pending is the index it opened at, 0 for none, and
// last the latest entry counted in.
struct Segment {
    int32_t pending = 0;
    int32_t last = 0;
    bool afterRepeat = false;
};

// The items of the segment from the pending note to the last counted one, played with `technique`.
void SegmentItems(PerformanceScore& score, int16_t slot, Segment& s, const TechniqueSlots& current, int16_t technique,
                  int32_t next) {
    // An early return leaves s.afterRepeat as it is, so a repeat mark passes on to the next
    // segment that does get an item.
    if (technique < 0 || !ValidTechnique(score, technique))
        return;
    const PerfNote p = score.GetNote(s.pending);
    const PerfNote l = score.GetNote(s.last);
    TechniqueRecord t = Technique(score, technique);
    const int16_t code = TechniqueCode(t);
    // A technique already in force can hold back the new one. After a repeat start this test is
    // skipped, so the technique is set again there.
    if (const ScoreItem* active = ActiveTechniqueItemAt(score, s.pending);
        active && !s.afterRepeat && ValidTechnique(score, active->definitionId)) {
        TechniqueRecord a = Technique(score, active->definitionId);
        if (OverridesTechnique(a, t))
            return;
    }
    // next is the index that closed the segment. If it directly follows pending, the detache
    // covers one lone entry and gets no item.
    if (code == kDetacheCode && next == s.pending + 1)
        return;
    ScoreItem item;
    item.code = ItemCode::kTechniqueMarker;
    item.itemFlags = kTechniqueItemFlags;
    item.slot = slot;
    item.measure = p.measure;
    // Each grace note before the main note moves the start back by hostPrefValue;
    // referencePosition keeps the note's own position for the phrase-end lookup in
    // MarkTechniqueModeChanges.
    item.position = p.position - GraceCountBefore(score, s.pending) * score.hostPrefValue;
    item.referencePosition = p.position;
    item.definitionId = technique;
    if (HasValuedController(t)) {
        item.itemFlags |= ItemFlag::kHasEnd;
        // For a note from 1024 to 2048 the end becomes 1984 with legato, 2080 with a fall or doit
        // and 2016 with other codes.
        item.endMeasure = l.measure;
        item.endPosition = l.position + l.duration;
        if (code == TechniqueCodeOf::kLegato) {
            // The delay puts the controller behind the companion inserted below: for a note at
            // 1024 without graces it starts at 1088, the companion at 1016.
            if (p.entryFlags & EntryBit::kGrace)
                item.position -= kGraceStartLead;
            else if (ControllerWithDynamics(t))
                item.position += kDynamicStartDelay;
            item.endPosition -= 2 * kEndLead;
        } else {
            item.endPosition += code == kFallCode || code == kDoitCode ? kEndLead : -kEndLead;
        }
    }
    // A snap pizzicato that the pizzicato record plays starts no pizzicato passage for the notes after it.
    item.techniqueCode = HasMarkCode(p, kSnapPizzicatoMark) ? kSnapPizzicatoCode : code;
    if (std::find(std::begin(kEarlyCodes), std::end(kEarlyCodes), code) != std::end(kEarlyCodes))
        item.position -= kEarlyStart;
    if (s.afterRepeat)
        item.itemFlags |= ItemFlag::kAfterRepeat;
    const int32_t first = item.position;
    InsertScoreItem(score, item);
    if (ControllerWithDynamics(t)) {
        // The dynamics go on with the technique of the mute in force.
        static constexpr int kMuteSlots[] = {TechniqueSlot::kStandard, TechniqueSlot::kMute, TechniqueSlot::kCupMute,
                                             TechniqueSlot::kHarmonMute, TechniqueSlot::kBucketMute};
        // The distance from kNoMute picks the slot, so kMuteSlots must follow the order of the
        // mute states. A state outside the table or an empty slot, -1, leaves the companion with
        // the segment's own technique.
        const int16_t mute = MuteStateAt(score, s.pending, false);
        const int k = mute - TechniqueState::kNoMute;
        if (k >= 0 && k < static_cast<int>(std::size(kMuteSlots)) && current.slots[kMuteSlots[k]] != -1) {
            item.definitionId = current.slots[kMuteSlots[k]];
            item.techniqueCode = mute;
        }
        item.itemFlags &= ~ItemFlag::kHasEnd;
        item.endMeasure = 0;
        item.endPosition = 0;
        // If the first item starts before the measure, at -48 for example, the companion goes
        // further ahead, to -56; otherwise it goes just before the note.
        item.position = (first < 0 ? first : p.position) - kCompanionLead;
        item.referencePosition = -1;
        InsertScoreItem(score, item);
    }
    s.afterRepeat = false;
}

void SlotTechniques(PerformanceScore& score, int16_t slot) {
    const RunRegion& region = score.region;
    TechniqueSlots current = BuildTechniqueSlots(score, slot);
    const uint32_t family = current.instrument.familyWord;
    // Holds the staff's starting approach for MarkTechniqueModeChanges. Without kActive and with
    // definitionId -1 it gives no event in AddTechniqueEvents.
    if ((family & Family::kIndex) != Family::kHarp) {
        ScoreItem item;
        item.code = ItemCode::kDefaultTechnique;
        item.slot = slot;
        item.measure = region.startMeasure;
        item.position = kDefaultItemPosition;
        item.techniqueCode = TechniqueCodeOf::kDynamicController;
        item.itemFlags = ItemFlag::kTechnique;
        item.definitionId = -1;
        item.approach = StartApproach(score, slot);
        InsertScoreItem(score, item);
    }
    for (int layer = 0; layer < kLayers; ++layer) {
        // A layer that the frames leave empty at the region's start is taken from its first notes on.
        const int32_t first = score.FirstNoteFrom(slot, region.startMeasure, layer);
        const int32_t last = score.LastNoteFrom(slot, region.endMeasure, layer);
        if (first == 0 || last < first)
            continue;
        TechniqueSlots previous = current;
        ClearTechniqueSlots(previous);
        current.word = 0;
        Segment s;
        int16_t seenMeasure = 0;
        bool repeatStart = false;
        int32_t tempo = kDefaultTempo;
        // Goes one step past the last note, without reading a note there, so that the final
        // segment is closed by the same code.
        for (int32_t k = first; k <= last + 1; ++k) {
            if (k <= last) {
                PerfNote& n = score.NoteAt(k);
                // Taken at the first entry of a measure, ahead of the continue below, so a measure
                // that opens with a skipped entry still has its repeat mark seen.
                if (n.measure > seenMeasure) {
                    seenMeasure = n.measure;
                    tempo = TempoAtNote(score, n);
                    if (score.RepeatMark(n.measure) == kOpensRepeat)
                        repeatStart = true;
                }
                // Only the first note of a chord counts, and an entry that is no note counts only
                // while legato is chosen. Skipped entries don't reach s.last and so don't lengthen
                // the segment.
                if (n.chordIndex != 0 || (!IsNoteEntry(n) && !(current.word & TechniqueBit::kLegato)))
                    continue;
                // FitsInstrument can limit a record to certain keys, so the tremolo rule is chosen
                // anew for each counted note.
                if (family & Family::kUnpitchedPercussion)
                    current.slots[TechniqueSlot::kTremolo] = SelectTechniqueRule(score, 800, slot, n.midiKey);
                ChooseNoteTechnique(score, k, current, tempo);
                // The offset is added to what pitchShift holds, so a second run over the same
                // notes would shift them again.
                if ((current.word & TechniqueBit::kTremolo) && UniversalInstrumentProperty::IsAnyPercussion(family))
                    n.pitchShift = static_cast<int16_t>(
                        n.pitchShift + PitchOffsetOf(score.prefSet, current.slots[TechniqueSlot::kTremolo], n.midiKey));
                else if (current.word & TechniqueBit::kHarmonics)
                    n.pitchShift = static_cast<int16_t>(
                        n.pitchShift +
                        PitchOffsetOf(score.prefSet, current.slots[TechniqueSlot::kHarmonics], n.midiKey));
            }
            // current already holds the choice for entry k, so the segment being closed takes its
            // technique from previous.
            if (k == last + 1 || TechniqueChanged(current, previous) || repeatStart) {
                if (s.pending != 0)
                    SegmentItems(score, slot, s, current, ChosenTechnique(previous), k);
                s.pending = k;
            }
            if (k <= last && (score.GetNote(k).noteFlags & NoteFlag::kSounds)) {
                // Set after the old segment is closed, so the mark lands on the one that opens at
                // k. Until a note sounds, repeatStart stays set and counted silent entries move
                // that opening on.
                if (repeatStart) {
                    s.afterRepeat = true;
                    repeatStart = false;
                }
                previous = current;
            }
            s.last = k;
        }
    }
}

} // namespace

void ApplyInstrumentTechniques(PerformanceScore& score) {
    for (int16_t slot = score.region.startSlot; slot <= score.region.endSlot; ++slot)
        if (HasTechniques(score.SlotInstrument(slot).familyWord))
            SlotTechniques(score, slot);
}

void MarkTechniqueModeChanges(PerformanceScore& score) {
    int16_t slot = -1, lastMode = 0, lastValue = -1, firstMode = 0, firstValue = 0;
    for (size_t i = 1; i < score.spans.size(); ++i) {
        ScoreItem& item = score.spans[i];
        const bool isDefault = item.code == ItemCode::kDefaultTechnique;
        if (!(item.itemFlags & ItemFlag::kTechnique) || (!isDefault && item.definitionId == -1))
            continue;
        // The carried state belongs to one staff and restarts at a new slot, so a staff's items
        // have to stand together in the list.
        if (item.slot != slot) {
            slot = item.slot;
            lastMode = 0;
            lastValue = -1;
            firstMode = 0;
        }
        int16_t mode = item.approach, value = item.approachValue;
        // A record that names no approach returns to the staff's first one, not the last: after
        // kVolume and then kModulation, such an item gets kVolume, and both changes can end a
        // phrase.
        if (!isDefault && mode == 0 && ValidTechnique(score, item.definitionId)) {
            mode = DynamicApproachOf(Technique(score, item.definitionId), &value);
            if (mode == 0) {
                mode = firstMode;
                value = firstValue;
            }
            item.approach = mode;
            item.approachValue = value;
        }
        if ((mode != 0 && mode != lastMode) || value != lastValue) {
            // The staff's first approach breaks no phrase: nothing plays before it.
            const bool change = lastMode != 0;
            lastMode = mode;
            lastValue = value;
            const int32_t n = NearestSoundingNote(score, item.slot, item.measure, item.referencePosition, false);
            if (change && n > 0)
                score.NoteAt(n).passFlags |= PassFlag::kEndsPhrase;
        }
        if (firstMode == 0) {
            firstMode = lastMode;
            firstValue = value;
        }
    }
}

void AddTechniqueEvents(PerformanceScore& score) {
    for (size_t i = 1; i < score.spans.size(); ++i) {
        const ScoreItem item = score.spans[i];
        if ((item.itemFlags & kTechniqueItemFlags) != kTechniqueItemFlags || !ValidTechnique(score, item.definitionId))
            continue;
        PerfEvent e;
        e.kind = ContinuousKind::kTechnique;
        e.slot = item.slot;
        e.measure = item.measure;
        e.position = item.position;
        e.unit = item.definitionId;
        e.ref = item.index;
        if (item.itemFlags & ItemFlag::kHasEnd) {
            e.endMeasure = item.endMeasure;
            e.endPosition = item.endPosition;
        }
        e.flags = (item.itemFlags & ItemFlag::kAfterRepeat) ? kAfterRepeatEvent : 0;
        InsertContinuousEvent(score, e, 0);
        const TechniqueRecord t = Technique(score, item.definitionId);
        // Action 1 wins if both set a base volume. The marking holds the distance from
        // kBaseVolumeZero, so a value1 five above it gives +5.
        const TechniqueAction* base = t.action1.kind == ActionKind::kBaseVolume   ? &t.action1
                                      : t.action2.kind == ActionKind::kBaseVolume ? &t.action2
                                                                                  : nullptr;
        if (base)
            AddMarking(score, item.measure, item.slot, item.position,
                       static_cast<int16_t>(base->value1 - kBaseVolumeZero), kBaseVolumeMarking);
    }
}

void ResendControllersAtTechniques(PerformanceScore& score) {
    int16_t slot = -1, slotMode = 0;
    for (size_t i = 1; i < score.spans.size(); ++i) {
        const ScoreItem item = score.spans[i];
        if ((item.itemFlags & kTechniqueItemFlags) != kTechniqueItemFlags || !ValidTechnique(score, item.definitionId))
            continue;
        const TechniqueRecord t = Technique(score, item.definitionId);
        if (!ChangesChannel(t))
            continue;
        // The staff's approach at the region's start serves the records that name none. If it is 0
        // as well, not even the volume is sent.
        if (item.slot != slot) {
            slot = item.slot;
            slotMode = DynamicApproachAt(score, slot, score.region.startMeasure, 0);
        }
        int16_t mode = DynamicApproachOf(t);
        if (mode == 0)
            mode = slotMode;
        if (mode == 0)
            continue;
        // Repeats the value in force at the item's point; -1 means there is none, and nothing is
        // sent.
        auto resend = [&](int16_t kind) {
            const int16_t v =
                LastContinuousValue(score, item.slot, item.measure, static_cast<int16_t>(item.position), kind);
            if (v == -1)
                return;
            PerfEvent e;
            e.kind = kind;
            e.slot = item.slot;
            e.measure = item.measure;
            e.position = item.position;
            e.value = v;
            InsertContinuousEvent(score, e, 0);
        };
        resend(ContinuousKind::kVolume);
        if (mode == Approach::kModulation)
            resend(ContinuousKind::kModulation);
        else if (mode == Approach::kExpression || mode == Approach::kExpressionOnly)
            resend(ContinuousKind::kExpression);
    }
}

// The segments' items must be in the list before their modes are compared, and the events come
// last because they copy the items' fields as they then stand.
void TechniqueSequencePass(PerformanceScore& score) {
    AddTextTechniqueMarkers(score);
    ApplyInstrumentTechniques(score);
    if ((score.prefSet.block.playbackOptions & PlaybackOption::kTonguingForSwing) && score.settings.swing != 0)
        MarkLegatoRuns(score);
    MarkTechniqueModeChanges(score);
    if (score.settings.optionFlags & Option::kStrumPluckedChords)
        MarkPizzicatoRolls(score);
    AddTechniqueEvents(score);
}

} // namespace vzp
