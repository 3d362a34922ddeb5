#pragma once
// The tempo map of a run: tempo events kept in time order, the tempo in force at a point, ramps made of small
// steps, and the rule that turns accelerando, ritardando and a-tempo words into ramps.

#include "Scv/PlugIns/VivenzaPlayback/ScoreRecords.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"

namespace vzp {

void InsertTempoEvent(PerformanceScore& score, PerfEvent event);
void AddTempoChange(PerformanceScore& score, int16_t measure, int32_t position, int32_t tempo, uint32_t flags,
                    int16_t extra);
// The index of the event in force at (measure, position): the first event when all lie later, -1 for an empty
// list.
int32_t FindTempoEvent(const PerformanceScore& score, int16_t measure, int32_t position, bool onlyOutranking);
// Quarter-note tempo in force; 120 when none is known.
int32_t TempoAt(const PerformanceScore& score, int16_t measure, int32_t position, bool onlyOutranking);
// The tempo in force at the note's measure and position.
int32_t TempoAtNote(const PerformanceScore& score, const PerfNote& note);
void BuildTempoIndex(PerformanceScore& score);
// The engine tempo of a host tempo record of the measure: a per-mille share of the tempo in force there, or the
// host's absolute unit converted.
int32_t HostTempoToEngine(const PerformanceScore& score, const TempoRecord& record, int16_t measure);
bool RampFitsBeforeNextTempo(const PerformanceScore& score, const PerfEvent& request);
// A ramp request (start point and tempo, end point and tempo) as a staircase of tempo events.
void TempoRamp(PerformanceScore& score, const PerfEvent& request);
// What a fermata pass found: a fermata, a short pause after a note, a long pause.
namespace FermataKind {
inline constexpr int16_t kFermata = 1;
inline constexpr int16_t kShortPause = 2;
inline constexpr int16_t kLongPause = 4;
} // namespace FermataKind
namespace PauseMode {
inline constexpr uint32_t kShort = 0x02;
inline constexpr uint32_t kLong = 0x04;
// Released half a second before the end.
inline constexpr uint32_t kEarlyRelease = 0x20;
} // namespace PauseMode
// The tempo slows into the held point (m, a) and holds it for `hold` MDUR (a fermata), or makes a pause after note
// `note`; the tempo of `after` comes back. The slowing starts no earlier than `earliest` (where the hold before it
// ended), so that it never cuts that one short.
void FermataRamp(PerformanceScore& score, int16_t m, int32_t a, int32_t hold, int32_t after, int32_t note, int16_t kind,
                 ScorePoint earliest = {});
// The slowing down of a last bar, by the staves' mean `level`, into the latest-ending note; its end tempo.
int32_t FinalBarRitardando(PerformanceScore& score, int16_t m, int16_t level, int32_t endPos, int32_t holdLen,
                           int16_t extra);
// The note's release moved for a pause.
void PauseStopShift(PerformanceScore& score, int32_t n, uint32_t mode);
// The tempo-changes pass over the span list's accelerando, ritardando and a-tempo items.
void ApplyTempoWords(PerformanceScore& score);

} // namespace vzp
