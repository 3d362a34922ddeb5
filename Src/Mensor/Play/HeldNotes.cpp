/*
 * Slows the music under held notes by queueing pairs of relative tempo packets for a measure.
 * QueueHeldNotes walks the list's staves, layers and entries, asks EntryHeldPercent for the share
 * of each note in range and makes a span of it. MergeHeldSpans joins the spans of all staves
 * before a packet is queued, so notes held together slow the tempo once and not once per staff.
 */
#include "Mensor/Play/HeldNotes.h"

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/Play/PlaybackAbort.h"
#include "Mensor/Play/PlaybackDelta.h"
#include "Mensor/Play/StaffNotes.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int16_t kWrittenLength = 100;
// A lengthening up to a quarter more overlaps the next note (a legato); beyond it the note is held.
constexpr int16_t kLongestOverlap = 125;
// The most a note is held: three times its value.
constexpr int16_t kLongestHold = 300;
constexpr int32_t kPerMille = 1000;
// The tempo comes back just before the held note's end, so that a tempo change where the next note starts (an "a
// tempo") comes after it.
constexpr int32_t kBackBeforeEnd = 1;

PLAYPACKET TempoShare(int32_t time, int32_t perMille) {
    PLAYPACKET p;
    p.time = time;
    p.layerKey = kUnfilteredLayer;
    p.kind = PlayPacketKind::PP_TEMPOCHANGE;
    p.count = 2;
    p.SetLong14(perMille);
    p.flags = PlayPacketFlag::kPerMille;
    return p;
}

} // namespace

int16_t HeldLengthPercent(const ArticDef& definition) {
    constexpr uint16_t kHolds = PlaybackDelta::kEnabled | PlaybackDelta::kEndPercent;
    // Both bits must be set. The larger of the top and bottom note values counts: 200 gives 200,
    // 400 is cut to 300, and 125 still passes for an overlap and gives 0.
    if ((definition.flags2 & kHolds) != kHolds)
        return 0;
    const int16_t* values = definition.placement19to24;
    const int16_t percent = std::max(values[ArticDef::kDurTopNote], values[ArticDef::kDurBotNote]);
    return percent > kLongestOverlap ? std::min(percent, kLongestHold) : int16_t{0};
}

int16_t EntryHeldPercent(const TENTRY& entry) {
    if (!(entry.ef & EntryFlag::Articulations) || (entry.xef & ExtraFlag::PlaybackAdjustmentsOff))
        return 0;
    int16_t held = 0;
    ArticAssign assign;
    int16_t count = 0;
    // The load stands first in the condition because it fills count, which is 0 until then.
    for (int a = 0; LoadArticulationAssign(assign, entry.entnum, a, &count) && a < count; ++a) {
        ArticDef definition;
        if (definition.Load(assign.def))
            held = std::max(held, HeldLengthPercent(definition));
    }
    return held;
}

std::vector<HeldSpan> MergeHeldSpans(std::vector<HeldSpan> spans) {
    std::sort(spans.begin(), spans.end(), [](const HeldSpan& a, const HeldSpan& b) { return a.start < b.start; });
    std::vector<HeldSpan> merged;
    for (const HeldSpan& span : spans) {
        // Comparing with the last span is enough because the spans are sorted by start. 0 to 1024
        // at 150 and 512 to 2048 at 200 become 0 to 2048 at 200; a span starting exactly at 2048
        // stays separate.
        if (!merged.empty() && span.start < merged.back().end) {
            merged.back().end = std::max(merged.back().end, span.end);
            merged.back().percent = std::max(merged.back().percent, span.percent);
        } else {
            merged.push_back(span);
        }
    }
    return merged;
}

bool QueueHeldNotes(const MeasureRange& range, uint16_t list, int32_t time, int16_t runType, bool recordedTimes) {
    std::vector<HeldSpan> spans;
    TGRAF graph;
    for (const PlayStaff& played : PlayListStaves(list)) {
        GFHOLD holder;
        if (!holder.Load(played.staff, range.measure))
            continue;
        for (int layer = 0; layer < kLayerCount; ++layer) {
            if (!graph.LoadFrameNumber(played.staff, range.measure, holder.GetFrame(layer), false, false, nullptr))
                continue;
            for (int e = 0; e < graph.GetEntryCount(); ++e) {
                const TENTRY& entry = *graph.GetEntry(e);
                if (entry.IsGrace() || entry.actdur <= 0 || !range.Holds(entry.elldur) ||
                    (recordedTimes && (entry.ef & EntryFlag::Details1060)))
                    continue;
                if (const int16_t percent = EntryHeldPercent(entry); percent > 0)
                    spans.push_back(HeldSpan{entry.elldur, entry.elldur + entry.actdur, percent});
            }
        }
    }
    for (const HeldSpan& span : MergeHeldSpans(std::move(spans))) {
        // Both factors are per mille, the second the reciprocal of the first: 200 percent gives
        // 500 and then 2000, 150 percent gives 667 and then 1499.
        const auto slower = static_cast<int32_t>(std::lround(double(kPerMille) * kWrittenLength / span.percent));
        const auto back = static_cast<int32_t>(std::lround(double(kPerMille) * kPerMille / slower));
        // A span one MDUR long would end where it starts, so the return comes at least one MDUR
        // after the slowdown.
        const int32_t end = std::max(span.end - kBackBeforeEnd, span.start + 1);
        if (!SchedulePacketWaiting(TempoShare(time + span.start - range.start, slower), runType) ||
            !SchedulePacketWaiting(TempoShare(time + end - range.start, back), runType))
            return false;
    }
    return true;
}
