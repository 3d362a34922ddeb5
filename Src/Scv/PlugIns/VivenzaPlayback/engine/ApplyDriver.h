#pragma once
// The body of the apply command: the whole document (or up to the playback end measure) read into the model,
// the interpretation passes run in their fixed order, and the performance written back.

#include "Platform/Win32/WinTypes.h"

namespace vzp {

// True when the run went to its end; false when it was cancelled or found no staves.
bool RunApply(HWND owner);
void DeriveRunConstants();

// The plug-in's shared-channel check flags: while kAskSharedChannels is set, a run asks before it plays staves that
// share a MIDI channel.
inline constexpr uint16_t kAskSharedChannels = 0x1;
uint16_t& SharedChannelChecks();

} // namespace vzp
