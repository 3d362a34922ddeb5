#pragma once
// The body of the apply command: the whole document (or up to the playback end measure) read into the model,
// the interpretation passes run in their fixed order, and the performance written back.

#include "Platform/Win32/WinTypes.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Progress.h"

namespace vzp {

class PerformanceScore;

// One progress step of a run (the progress window's, by default): false when the user stopped the run.
using ProgressStep = bool (*)(float weight);

// True when the run went to its end; false when it was cancelled or found no staves.
bool RunApply(HWND owner);
void DeriveRunConstants();
// The interpretation passes over the notes read, in their fixed order, and the saving pass; false as soon as a step
// that may stop the run (after the score items, the tempo passes, the accompaniment figures, the glissandi, the
// techniques, the hairpins and the note shaping) or the saving pass says so.
bool RunPasses(PerformanceScore& score, HWND owner, ProgressStep step = StepProgress);

// The plug-in's shared-channel check flags: while kAskSharedChannels is set, a run asks before it plays staves that
// share a MIDI channel.
inline constexpr uint16_t kAskSharedChannels = 0x1;
uint16_t& SharedChannelChecks();

} // namespace vzp
