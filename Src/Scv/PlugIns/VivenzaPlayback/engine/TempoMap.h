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
void BuildTempoIndex(PerformanceScore& score);
// The engine tempo of a host tempo record of the measure: a per-mille share of the tempo in force there, or the
// host's absolute unit converted.
int32_t HostTempoToEngine(const PerformanceScore& score, const TempoRecord& record, int16_t measure);
bool RampFitsBeforeNextTempo(const PerformanceScore& score, const PerfEvent& request);
// A ramp request (start point and tempo, end point and tempo) as a staircase of tempo events.
void TempoRamp(PerformanceScore& score, const PerfEvent& request);
// The tempo-changes pass over the span list's accelerando, ritardando and a-tempo items.
void ApplyTempoWords(PerformanceScore& score);

} // namespace vzp
