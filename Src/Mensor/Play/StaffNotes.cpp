#include "Mensor/Play/StaffNotes.h"

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/LayerVisibility.h"
#include "Mensor/Graf/Drvr/Layout/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/KeySigInfo.h"
#include "Mensor/Play/MidiPlayer.h"
#include "Mensor/Play/NotePackets.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackAbort.h"
#include "Platform/Win32/GlobalResets.h"

#include <vector>

namespace {

constexpr int16_t kDefaultGraceDuration = 128;
// Bit 12 of the layer attributes' flag word at offset 10: the layer plays.
constexpr uint8_t kLayerPlaysBit = 0x10;
// The score-order list starts with a placeholder entry.
constexpr int kScoreOrderFirstStaff = 2;

int16_t graceDuration = kDefaultGraceDuration;
const GlobalReset graceReset([] { graceDuration = kDefaultGraceDuration; });

// A layer without an attribute record plays; one with a record plays when it says so.
bool LayerPlays(int layer) {
    LayerAttributes attributes{};
    return !LoadLayerAttributes(attributes, layer) || (attributes.byte11 & kLayerPlaysBit) != 0;
}

// Grace notes sound before the note that follows them, one grace duration apart, never before score time 0.
void PlaceGraceNotes(TGRAF& graph, int32_t time) {
    const int count = graph.GetEntryCount();
    for (int e = 0; e < count; ++e) {
        TENTRY* entry = graph.GetEntry(e);
        if (!entry->IsGrace())
            continue;
        int run = 0;
        for (int g = e; g < count && graph.GetEntry(g)->IsGrace(); ++g)
            ++run;
        int32_t position = entry->elldur - run * graceDuration;
        if (time + position < 0)
            position = -time;
        entry->elldur = position;
        entry->actdur = graceDuration;
    }
}

} // namespace

int16_t GetGracePlaybackDuration() {
    return graceDuration;
}

void SetGracePlaybackDuration(int16_t duration) {
    graceDuration = duration;
}

int16_t PlaybackStaffIndex(int16_t staff) {
    return static_cast<int16_t>(InstToSlot(kFirstSpecialIUList, staff, -1) - kScoreOrderFirstStaff);
}

bool PlayStaffNotes(const MeasureRange& range, uint16_t list, int32_t time, int16_t runType, bool midiData) {
    std::vector<PLAYDELTA> deltas;
    TGRAF graph;
    for (int slot = 1;; ++slot) {
        INSTUSED entry;
        const int16_t staff = SlotToInst(list, slot, -1, &entry);
        if (staff == 0)
            break;
        if (entry.IsSpecialStaff() || staff == kPlaceholderStaff)
            continue;
        const SV_PlaySpec spec = LoadPlaySpecInEffect(staff, range.measure);
        if (midiData && spec.IsPlaying(PlaySpecEntry::kExpressions) &&
            !PlayMeasureMidiExprs(range, runType, PlaybackStaffIndex(staff), staff, time,
                                  spec.GetRoute(PlaySpecEntry::kExpressions)))
            return false;
        GFHOLD holder;
        if (holder.Load(staff, range.measure)) {
            KeySigInfo key;
            key.LoadForMeasure(staff, range.measure);
            for (int layer = 0; layer < kLayerCount; ++layer) {
                if (!spec.IsPlaying(layer) || spec.GetRoute(layer) < 0 || !LayerPlays(layer) ||
                    !graph.LoadFrameNumber(staff, range.measure, holder.GetFrame(layer), false, true, &key))
                    continue;
                PlaceGraceNotes(graph, time);
                const int count = graph.GetEntryCount();
                deltas.assign(static_cast<size_t>(count) * kMaxEntryNotes, PLAYDELTA{});
                const NoteSource source{PlaybackStaffIndex(staff), staff, static_cast<uint16_t>(layer),
                                        spec.GetRoute(layer)};
                NoteResume resume;
                while (!ScheduleEntryNotes(graph.GetEntry(0), count, deltas.data(), source, time, resume, runType,
                                           range, key)) {
                    AdvancePlayer(false, false, 0);
                    if (CheckPlaybackAbort())
                        return false;
                    PlaybackWaitStep();
                }
            }
        }
        if (CheckPlaybackAbort())
            return false;
    }
    return true;
}
