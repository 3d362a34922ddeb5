#include "Scv/PlugIns/VivenzaPlayback/engine/RegionPasses.h"

#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/VivenzaPlayback/ScoreRecords.h"
#include "Scv/PlugIns/VivenzaPlayback/VivenzaPlayback.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/ContinuousEvents.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Markings.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteLoaders.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TempoMap.h"

#include <vector>

namespace vzp {
namespace {

constexpr uint32_t kSeveralTempoRecords = 0x1000000;
constexpr int16_t kControllerStatus = 0xB0;
constexpr int16_t kVolumeController = 7, kModulationController = 1;
constexpr int kMostSlotsWithKeyboardSolo = 6, kMostSlotsWithSections = 5;
// A start event stays at the very start of the region.
constexpr uint32_t kAtMeasureStart = 0x04;

} // namespace

void ReadHostTempo(PerformanceScore& score) {
    const RunRegion& region = score.region;
    // A share of the tempo before it needs the document's own tempo as its base.
    PerfEvent initial;
    if (score.tempoEvents.empty() && MakeInitialTempoEntry(initial))
        InsertTempoEvent(score, initial);
    for (int16_t m = region.startMeasure; m <= region.endMeasure; ++m) {
        const std::vector<TempoRecord> users = UserTempoRecords(m);
        const uint32_t flags = users.size() == 1 ? TempoFlag::kOutranks | TempoFlag::kFromHost : TempoFlag::kFromHost;
        if (users.size() > 1)
            score.MarkMeasure(m, kSeveralTempoRecords);
        for (const TempoRecord& r : users)
            AddTempoChange(score, m, r.position, HostTempoToEngine(score, r, m), flags, 0);
    }
}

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
                    e.ref = status;
                    InsertContinuousEvent(score, e, 0);
                }
                if (status == kControllerStatus &&
                    (record.data1 == kVolumeController || record.data1 == kModulationController)) {
                    ++levels;
                    last = record;
                }
            }
            if (levels >= 2)
                score.MarkCell(m, slot, CellFlag::kUserLevels);
            else if (levels == 1)
                AddMarking(score, m, slot, last.position, last.data2, MarkingFlag::kVolume);
        }
}

void SetSectionFlagsAndStartVolumes(PerformanceScore& score) {
    const RunRegion& region = score.region;
    const int slots = region.endSlot - region.startSlot + 1;
    const auto instrument = [&](int16_t slot) -> UniversalInstrumentProperty& {
        return score.CellAt(slot, score.firstMeasure).instrument;
    };
    if (score.settings.optionFlags & Option::kDetectSolo) {
        bool keyboard = false;
        for (int16_t slot = region.startSlot; slot <= region.endSlot; ++slot)
            keyboard = keyboard || (instrument(slot).staffFlags & StaffRole::kKeyboardMember);
        for (int16_t slot = region.startSlot; slot <= region.endSlot; ++slot) {
            uint32_t& roles = instrument(slot).staffFlags;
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
