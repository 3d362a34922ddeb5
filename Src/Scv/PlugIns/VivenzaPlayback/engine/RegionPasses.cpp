/*
 * Passes over the run's region that take in the document's own tempo and MIDI data, set staff
 * roles and starting volumes, and write swing markers, dynamics and levels back. They work on the
 * shared score. ReadHostMidiData has to come before RestoreLevelsAfterRegion, because it marks the
 * cells after the region whose levels are the user's, and the latter leaves those alone.
 */
#include "Scv/PlugIns/VivenzaPlayback/engine/RegionPasses.h"

#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/VivenzaPlayback/ScoreRecords.h"
#include "Scv/PlugIns/VivenzaPlayback/VivenzaPlayback.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/ContinuousEvents.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/GeneratedEntries.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/MarkerExpressions.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Markings.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/MetricAccent.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteLoaders.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/PhraseDynamics.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TempoMap.h"

#include <vector>

namespace vzp {
namespace {

constexpr uint32_t kSeveralTempoRecords = 0x1000000;
// A control change on the first MIDI channel; the comparison below is exact, so other channels do
// not match.
constexpr int16_t kControllerStatus = 0xB0;
constexpr int kMostSlotsWithKeyboardSolo = 6, kMostSlotsWithSections = 5;
// A start event stays at the very start of the region.
constexpr uint32_t kAtMeasureStart = 0x04;
// A solo staff with the two staves of a keyboard.
constexpr int kSoloWithKeyboardSlots = 3;
// The vertical offset of the solo's copy of the keyboard's mark.
constexpr int16_t kAlignedMarkOffset = -144;
constexpr int kMostSlotsWithHiddenLayerMarks = 6;
constexpr int kHiddenLayer = kLayers - 1;
// The frame flag a volume expression's hidden note carries.
constexpr uint16_t kHiddenLayerMark = 0x0400;
// The swing marker stands a little above the first staff.
constexpr int16_t kSwingMarkerOffset = 30;
// The score's swing when the settings leave it to the document.
constexpr int16_t kDocumentSwing = -1;

// Both edges count as inside the phrase.
bool MarkWithinPhrase(const Marking& mark, const Marking& phrase) {
    const ScorePoint at{mark.measure, mark.position};
    return !PointBefore(at, ScorePoint{phrase.measure, phrase.position}) &&
           !PointBefore(ScorePoint{phrase.endMeasure, phrase.endPosition}, at);
}

} // namespace

void ReadHostTempo(PerformanceScore& score) {
    const RunRegion& region = score.region;
    // A share of the tempo before it needs the document's own tempo as its base.
    PerfEvent initial;
    // Has to come first, and only when no tempo event exists yet.
    if (score.tempoEvents.empty() && MakeInitialTempoEntry(initial))
        InsertTempoEvent(score, initial);
    for (int16_t m = region.startMeasure; m <= region.endMeasure; ++m) {
        const std::vector<TempoRecord> users = UserTempoRecords(m);
        // A measure's single record outranks other tempo changes. Several records lose that flag,
        // and the measure is marked instead.
        const uint32_t flags = users.size() == 1 ? TempoFlag::kOutranks | TempoFlag::kFromHost : TempoFlag::kFromHost;
        if (users.size() > 1)
            score.MarkMeasure(m, kSeveralTempoRecords);
        for (const TempoRecord& r : users)
            AddTempoChange(score, m, r.position, HostTempoToEngine(score, r, m), flags, 0);
    }
}

// With a region of measures 5 to 8 in a document ending at 20, kIncorporate reads 5 to 9 and the
// other modes read 9 alone. The measure after the region yields no events, only the levels already
// set there.
void ReadHostMidiData(PerformanceScore& score) {
    const RunRegion& region = score.region;
    const int16_t documentEnd = score.document.endMeasure;
    const int16_t after = static_cast<int16_t>(region.endMeasure + 1);
    int16_t from = after, to = after;
    if (score.prefSet.block.continuousDataMode == DataMode::kIncorporate) {
        from = region.startMeasure;
        to = region.endMeasure >= documentEnd ? region.endMeasure : after;
    } else if (after >= documentEnd) {
        return;
    }
    for (int16_t m = from; m <= to; ++m)
        for (int16_t slot = region.startSlot; slot <= region.endSlot; ++slot) {
            const int16_t staff = pdk::SX_SlotToInst(slot, region.list, kVersion);
            int levels = 0;
            MidiExpressionRecord last{};
            for (const MidiExpressionRecord& record : UserMidiExpressions(staff, m)) {
                const auto status = static_cast<int16_t>(record.status & 0xFF);
                if (m >= region.startMeasure && m <= region.endMeasure) {
                    PerfEvent e;
                    e.kind = ContinuousKind::kRaw;
                    e.slot = slot;
                    e.measure = m;
                    e.position = record.position;
                    e.value = record.data1;
                    e.endValue = record.data2;
                    // A raw event carries the MIDI message itself: the status in `ref`, the data
                    // bytes in `value` and `endValue`.
                    e.ref = status;
                    InsertContinuousEvent(score, e, 0);
                }
                if (status == kControllerStatus &&
                    (record.data1 == ControllerNumber::kVolume || record.data1 == ControllerNumber::kModulation)) {
                    ++levels;
                    last = record;
                }
            }
            // One volume or modulation record becomes a volume marking with its level. Two or more
            // form a course of their own, so the cell is only flagged as holding the user's
            // levels.
            if (levels >= 2)
                score.MarkCell(m, slot, CellFlag::kUserLevels);
            else if (levels == 1)
                AddMarking(score, m, slot, last.position, last.data2, MarkingFlag::kVolume);
        }
}

// Markers go on the staff of the document's first slot, even when the region starts lower down.
void PlaceSwingMarkers(PerformanceScore& score) {
    const int16_t swing = score.settings.swing;
    if (swing == 0)
        return;
    const RunRegion& region = score.region;
    const int16_t staff = pdk::SX_SlotToInst(score.document.startSlot, region.list, kVersion);
    const auto place = [&](int16_t value, int16_t measure) {
        PlaceExpression(GetMarkerExpression(score, MarkerCode::kSwing, value, -1, 0, false), measure, 0, staff,
                        kSwingMarkerOffset, kMarkerAssignment);
    };
    // The document's own swing is stored as -1, which is no marker value, so it is written as 0.
    place(swing == kDocumentSwing ? int16_t{0} : swing, region.startMeasure);
    // The music after the run plays straight again.
    if (region.endMeasure < score.document.endMeasure)
        place(0, static_cast<int16_t>(region.endMeasure + 1));
}

// Without these events the music after the region would keep the volume the run ended on.
void RestoreLevelsAfterRegion(PerformanceScore& score) {
    const RunRegion& region = score.region;
    if (region.endMeasure >= score.document.endMeasure)
        return;
    const auto after = static_cast<int16_t>(region.endMeasure + 1);
    for (int16_t slot = region.startSlot; slot <= region.endSlot; ++slot) {
        // A level the user set there, or one already kept, must not be overridden.
        if (score.CellFlags(after, slot) & (CellFlag::kUserLevels | CellFlag::kLevelKept))
            continue;
        PerfEvent e;
        e.kind = ContinuousKind::kVolume;
        e.slot = slot;
        e.measure = e.endMeasure = after;
        e.value = DynamicLevelAt(score, slot, region.endMeasure, 0);
        InsertContinuousEvent(score, e, 0);
    }
}

// Walks the solo's phrases and, where solo and keyboard start one on different dynamics, gives the
// solo the keyboard's. It needs exactly three slots: the solo first, then the two keyboard staves.
void AlignSoloDynamics(PerformanceScore& score) {
    const RunRegion& region = score.region;
    const int16_t solo = region.startSlot, upper = static_cast<int16_t>(solo + 1);
    if (region.endSlot - region.startSlot + 1 != kSoloWithKeyboardSlots ||
        !(score.SlotInstrument(solo).staffFlags & StaffRole::kSolo) ||
        !(score.SlotInstrument(upper).staffFlags & StaffRole::kKeyboardMember) ||
        !(score.SlotInstrument(region.endSlot).staffFlags & StaffRole::kKeyboardMember))
        return;
    ScorePoint from{region.startMeasure, 0};
    Marking ph;
    while (PhraseFrom(score, solo, from, ph)) {
        int32_t own = 0, partner = 0;
        const int16_t level = MarkingLevelAt(score, ph.measure, solo, ph.position, &own);
        const int16_t partnerLevel = MarkingLevelAt(score, ph.measure, upper, ph.position, &partner);
        // The solo's own mark must come from an expression and lie within this phrase; a level
        // carried over from earlier is left alone.
        if (level > 0 && partnerLevel > 0 && partnerLevel != level && score.markings[own].definition != 0 &&
            MarkWithinPhrase(score.markings[own], ph)) {
            // Copied out before AddMarking changes the list that `own` and `partner` index.
            const int16_t definition = score.markings[partner].definition;
            PlaceExpression(definition, ph.measure, ph.position + AccentCurve(score, ph.measure, ph.position),
                            score.SlotStaff(solo), kAlignedMarkOffset, kMarkerAssignment);
            // The score gets the marking as well as the document, so that later level queries see
            // the new dynamic.
            const int32_t at = AddMarking(score, ph.measure, solo, ph.position, partnerLevel, MarkingFlag::kDynamic);
            score.markings[static_cast<size_t>(at)].definition = definition;
        }
        if (!NextPhraseStart(score, ph, from))
            break;
    }
}

// Clears the phrase-end mark from silent notes of the last layer, both in the score and in the
// document's entries. Regions of more than six slots are left as they are.
void ResetHiddenLayerMarks(PerformanceScore& score) {
    const RunRegion& region = score.region;
    if (region.endSlot - region.startSlot + 1 > kMostSlotsWithHiddenLayerMarks)
        return;
    for (int16_t slot = region.startSlot; slot <= region.endSlot; ++slot)
        for (int16_t m = region.startMeasure; m <= region.endMeasure; ++m) {
            const LayerRange range = score.GetCell(slot, m).layers[kHiddenLayer];
            if (range.firstNote <= 0 || (range.layerFlags & kPlaceholderLayer))
                continue;
            // Collected per cell, so that one call clears the document's flags for the whole
            // layer.
            std::vector<int32_t> entries;
            for (int32_t i = range.firstNote; i <= range.lastNote && i < score.NoteCount(); ++i) {
                PerfNote& note = score.NoteAt(i);
                if ((note.noteFlags & NoteFlag::kSounds) || !(note.passFlags & PassFlag::kEndsPhrase))
                    continue;
                note.passFlags &= ~PassFlag::kEndsPhrase;
                entries.push_back(note.entryNumber);
            }
            if (!entries.empty())
                ClearSecondFlags(score, slot, m, kHiddenLayer, entries, kHiddenLayerMark);
        }
}

// Roles are only added, never taken away, and they are written to the instrument held in the cells
// of the score's first measure. The start volumes follow for each slot, whether or not solo
// detection is on.
void SetSectionFlagsAndStartVolumes(PerformanceScore& score) {
    const RunRegion& region = score.region;
    const int slots = region.endSlot - region.startSlot + 1;
    const auto instrument = [&](int16_t slot) -> UniversalInstrumentProperty& {
        return score.CellAt(slot, score.firstMeasure).instrument;
    };
    if (score.settings.optionFlags & Option::kDetectSolo) {
        // Needs its own loop, because a keyboard staff may lie below slots that depend on the
        // answer.
        bool keyboard = false;
        for (int16_t slot = region.startSlot; slot <= region.endSlot; ++slot)
            keyboard = keyboard || (instrument(slot).staffFlags & StaffRole::kKeyboardMember);
        for (int16_t slot = region.startSlot; slot <= region.endSlot; ++slot) {
            uint32_t& roles = instrument(slot).staffFlags;
            // For a violin above a two-staff piano, the violin becomes a section, the first piano
            // staff the solo and the second its partner. Without a keyboard, up to five slots
            // become sections unless already solo.
            if (slots == 1)
                roles |= StaffRole::kSolo;
            else if (keyboard && slots <= kMostSlotsWithKeyboardSolo)
                roles |= !(roles & StaffRole::kKeyboardMember) ? StaffRole::kSection
                         : (roles & StaffRole::kKeyboardFirst) ? StaffRole::kSolo
                                                               : StaffRole::kKeyboardPartner;
            else if (slots <= kMostSlotsWithSections && !(roles & StaffRole::kSolo))
                roles |= StaffRole::kSection;
        }
    }
    for (int16_t slot = region.startSlot; slot <= region.endSlot; ++slot) {
        PerfEvent e;
        e.kind = ContinuousKind::kVolume;
        e.slot = slot;
        e.measure = region.startMeasure;
        e.value = StartLevel(score, slot);
        e.flags = kAtMeasureStart;
        InsertContinuousEvent(score, e, 0);
    }
}

} // namespace vzp
