#pragma once
// The mixer helpers of the practice library for the audio input: a line found by its component types, one of its
// controls by type, and the control's value read from the first channel or written to the first and last.

#include "Platform/Media/Mixer.h"

namespace Tutorio {

// The destination line of a component type; with a source type (not 0) the source of that type among its
// connections. MIXERR_INVALLINE when the destination has connections but none of the source type.
MMRESULT FindMixerLine(HMIXER mixer, DWORD destinationType, DWORD sourceType, MIXERLINEW& line);
// The same, answering the line's id (0 on failure).
MMRESULT GetMixerLineId(HMIXER mixer, DWORD destinationType, DWORD sourceType, DWORD& lineId);
MMRESULT GetMixerControl(HMIXER mixer, DWORD lineId, DWORD controlType, MIXERCONTROLW& control);
// The value of the first channel; 0 when it cannot be read.
DWORD GetMixerValue(HMIXER mixer, const MIXERLINEW& line, const MIXERCONTROLW& control);
// Writes the value into the first and the last channel (the channels between keep theirs); false without a mixer
// or when the mixer refuses.
bool SetMixerValue(HMIXER mixer, const MIXERLINEW& line, const MIXERCONTROLW& control, DWORD value);

} // namespace Tutorio
