/*
 * Turns a technique event into the key switches, controllers, program changes and channel changes
 * that prepare its sound a little ahead of the notes. ApplyTechniqueActions reads the event's
 * technique and runs its two actions in turn; RunTechniqueAction moves each one earlier by its
 * kind's lead, and by the anticipation unless the instrument is a soft synth, then places it in
 * the measure. The score's item list is the shared memory: it tells which key switch or channel is
 * already in force, so that a repeat can be left out.
 */
#include "Scv/PlugIns/VivenzaPlayback/engine/TechniqueActions.h"

#include "Scv/PlugIns/VivenzaPlayback/ScoreRecords.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/MarkerExpressions.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/SpanList.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TechniqueQueries.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TempoMap.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/DeviceDetection.h"

namespace vzp {
namespace {

// The leads add up. For an event at 1024 on a soft synth, a key switch goes to 1008 as the first
// action (1024 - 8 - 8) and to 1016 as the second; a program change goes to 1006 or 1014.
constexpr int32_t kFirstActionLead = 8, kKeySwitchLead = 8, kControllerLead = 4, kProgramLead = 10;
constexpr int32_t kKeySwitchLength = 24;
// The four starts differ so that changes pushed to the start of the region keep their order:
// controller, channel, program, key switch.
constexpr int32_t kKeySwitchStart = 3, kProgramStart = 2, kChannelStart = 1, kControllerStart = 0;
constexpr int16_t kKeySwitchOffset = 30, kProgramOffset = 30, kChannelOffset = 40;
constexpr int16_t kActionControllerStatus = 0xB0;
constexpr int16_t kNoKey = static_cast<int16_t>(0x8000);
constexpr uint32_t kForcedEvent = 0x10000;
constexpr int16_t kHighestChannel = 127;
// Program-change variants: the bank select's controller in the high byte of the value.
constexpr int16_t kBankZeroProgram = 0x200, kBankThirtyTwoProgram = 0x300, kDoubleProgram = 0x400;
constexpr int16_t kLowByte = 0xFF;
constexpr int16_t kBankStep = 256;
constexpr int16_t kBankZeroKind = 9, kBankThirtyTwoKind = 10, kDoubleProgramKind = 11;
constexpr int64_t kMsPerMinute = 60000;

struct ActionPlace {
    int16_t staff;
    int16_t slot;
    int16_t measure;
    int32_t technique;
    int32_t ref;
    bool forced;
};

// Early positions of the region's first measure move to its start.
int32_t Placed(const PerformanceScore& score, int16_t measure, int32_t p, int32_t start) {
    return p < 0 && measure == score.region.startMeasure ? start : p;
}

void PlaceKeySwitch(PerformanceScore& score, const ActionPlace& at, int32_t p, int16_t key) {
    // Any negative key has this bit and means that there is nothing to press.
    if (key & kNoKey)
        return;
    if (!at.forced && LastKeySwitchItem(score, at.slot, key, at.technique, at.ref) != 0)
        return;
    // The end marker is reckoned from the moved position, so the key switch keeps its length: -8
    // in the region's first measure becomes 3, and the end 27.
    p = Placed(score, at.measure, p, kKeySwitchStart);
    PlaceExpression(GetMarkerExpression(score, MarkerCode::kKeySwitch, key, -1, 0, false), at.measure, p, at.staff,
                    kKeySwitchOffset, kMarkerAssignment);
    PlaceExpression(GetMarkerExpression(score, MarkerCode::kKeySwitch, key, -1, 0, true), at.measure,
                    p + kKeySwitchLength, at.staff, kKeySwitchOffset, kMarkerAssignment);
}

void PlaceProgramChange(PerformanceScore& score, const ActionPlace& at, int32_t p, int16_t value, int16_t aux) {
    p = Placed(score, at.measure, p, kProgramStart);
    PlaceExpression(GetMarkerExpression(score, MarkerCode::kProgramChange, value, aux, 0, false), at.measure, p,
                    at.staff, kProgramOffset, kMarkerAssignment);
}

void PlaceChannelChange(PerformanceScore& score, const ActionPlace& at, int32_t p, int16_t channel) {
    if (channel < 0)
        return;
    p = Placed(score, at.measure, p, kChannelStart);
    if (at.forced || ChannelItemMatches(score, at.slot, at.measure, p, channel))
        return;
    PlaceExpression(GetMarkerExpression(score, MarkerCode::kChannel, channel, 0, 0, false), at.measure, p, at.staff,
                    kChannelOffset, kMarkerAssignment);
    // The change is also recorded as a score item, because ChannelItemMatches looks there; without
    // it a later event could place the same channel again.
    ScoreItem item;
    item.code = ItemCode::kChannelChange;
    item.slot = at.slot;
    item.measure = at.measure;
    item.position = p;
    item.value = channel;
    InsertScoreItem(score, item);
}

void RunTechniqueAction(PerformanceScore& score, const TechniqueAction& action, const ActionPlace& at, int32_t p) {
    const UniversalInstrumentProperty& instrument = score.SlotInstrument(at.slot);
    if (!instrument.IsSoftSynth())
        p -= AnticipationEdu(score, at.measure, p, score.prefSet.block.anticipationMs);
    const int32_t q = p - kProgramLead;
    const int16_t v = action.value1, w = action.value2;
    switch (action.kind) {
    case ActionKind::kKeySwitch:
        PlaceKeySwitch(score, at, p - kKeySwitchLead, v);
        break;
    case ActionKind::kController: {
        // The controller is appended directly as a MIDI expression, with no marker and no test for
        // a repeat.
        const MidiExpressionRecord record{Placed(score, at.measure, p - kControllerLead, kControllerStart),
                                          static_cast<int16_t>(kActionControllerStatus | kStatusByRun), v, w};
        AppendMidiExpression(at.staff, at.measure, record);
        break;
    }
    case ActionKind::kChannelChange:
        // A host that reports its instrument slots plays only the channels that have one.
        if (ChannelHasDevice(v))
            PlaceChannelChange(score, at, q, v);
        break;
    case ActionKind::kStaffChannel:
        PlaceChannelChange(score, at, q, instrument.channel);
        break;
    case ActionKind::kStaffRelativeChannel: {
        // The action stores its offset raised by kChannelOffsetZero, so that value itself means
        // the staff's own channel. The sum is range-checked as an int before it is narrowed.
        const int channel = v + instrument.channel - kChannelOffsetZero;
        if (channel >= 0 && channel <= kHighestChannel && ChannelHasDevice(static_cast<int16_t>(channel)))
            PlaceChannelChange(score, at, q, static_cast<int16_t>(channel));
        break;
    }
    case ActionKind::kStaffPatch: {
        int16_t patch = 0, bank = 0;
        SlotChannel(at.slot, &patch, &bank);
        PlaceProgramChange(score, at, q, patch, bank);
        break;
    }
    case ActionKind::kProgramChange:
        PlaceProgramChange(score, at, q, v, 0);
        break;
    case kBankZeroKind:
        // Here value1 is the bank and value2 the program, and the high byte names the variant:
        // program 5 becomes 0x205.
        PlaceProgramChange(score, at, q, static_cast<int16_t>((w & kLowByte) | kBankZeroProgram), v);
        break;
    case kBankThirtyTwoKind:
        PlaceProgramChange(score, at, q, static_cast<int16_t>((w & kLowByte) | kBankThirtyTwoProgram),
                           static_cast<int16_t>(v * kBankStep));
        break;
    case kDoubleProgramKind:
        PlaceProgramChange(score, at, q, static_cast<int16_t>((w & kLowByte) | kDoubleProgram), v);
        break;
    default:
        // Skip, and the kinds the per-note passes apply.
        break;
    }
}

} // namespace

int32_t AnticipationEdu(const PerformanceScore& score, int16_t measure, int32_t position, int32_t ms) {
    // At a tempo of 120, 100 ms come to a fifth of kTempoUnit. The product is taken in 64 bits and
    // divided last.
    return static_cast<int32_t>(static_cast<int64_t>(ms) * TempoAt(score, measure, position, false) * kTempoUnit /
                                kMsPerMinute);
}

void ApplyTechniqueActions(PerformanceScore& score, const PerfEvent& e, int16_t staff) {
    if (e.unit < 0 || static_cast<size_t>(e.unit) >= score.prefSet.techniques.size())
        return;
    const TechniqueRecord t = ReadTechnique(score.prefSet.techniques[static_cast<size_t>(e.unit)]);
    ActionPlace at{staff, e.slot, e.measure, e.unit, e.ref, (e.flags & kForcedEvent) != 0};
    auto run = [&](const TechniqueAction& action, int32_t lead) {
        if (action.kind == ActionKind::kSkip)
            return;
        // The place is shared by both actions, and a controller's return leaves it at the end
        // measure, so it is set again for each.
        at.measure = e.measure;
        RunTechniqueAction(score, action, at, e.position - lead);
        // An end measure of 0 means no end, and no return is placed. The return takes the same
        // leads as the start.
        if (action.kind == ActionKind::kController && e.endMeasure != 0) {
            // The controller goes back to 0 at the end of the passage.
            TechniqueAction back = action;
            back.value2 = 0;
            at.measure = e.endMeasure;
            RunTechniqueAction(score, back, at, e.endPosition - lead);
        }
    };
    run(t.action1, kFirstActionLead);
    run(t.action2, 0);
}

} // namespace vzp
