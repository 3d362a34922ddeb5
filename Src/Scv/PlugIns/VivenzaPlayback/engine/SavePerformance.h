#pragma once
// The last pass of a run: the model's notes, tempo events and continuous events written into the score as note
// performance data, tempo records and MIDI expressions.

#include "Platform/Win32/WinTypes.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"

namespace vzp {

// The tempo record value of an event made in quarter-note tempo (unit 512): the host's absolute tempo unit.
int32_t HostTempoValue(int32_t value, int32_t unit);
// The MIDI expression a continuous event becomes; false for an event that writes nothing.
struct MidiMessage {
    int16_t status = 0, data1 = 0, data2 = 0;
};
bool ContinuousMessage(const PerformanceScore& score, const PerfEvent& event, MidiMessage& message);
// False when the user stopped the run in a phase that reports progress.
bool SavePerformance(PerformanceScore& score, HWND owner);

} // namespace vzp
