#pragma once
// The class library's mixer helpers for the sound devices: a line found by component type, its controls, and
// control values by channel or by item (a recording-source selector).

#include "Platform/Media/Mixer.h"

#include <cstdint>

namespace kvLib {

// The destination line of the type; with a source type (not 0), its first source of that type that has a control.
// When no source qualifies the destination itself is the answer, with success. The mixer's error code.
MMRESULT FindMixerLineByType(HMIXER mixer, DWORD destinationType, DWORD sourceType, MIXERLINEW& line);
// The id of that line; 0 when it fails.
MMRESULT FindMixerLineIDByType(HMIXER mixer, DWORD destinationType, DWORD sourceType, int32_t& lineId);
// The line's first control of the type (out zeroed first).
MMRESULT GetMixerControlByType(HMIXER mixer, DWORD lineId, DWORD controlType, MIXERCONTROLW& control);
// Every control of the line; controls must hold the line's control count.
MMRESULT GetAllMixerControls(HMIXER mixer, const MIXERLINEW& line, MIXERCONTROLW* controls);
// The value of the first channel (one channel for a uniform control); 0 for a null mixer or a failed read.
int32_t GetControlValue(HMIXER mixer, int32_t channels, const MIXERCONTROLW& control);
// The value written to every channel; false for a null mixer or a failed write.
bool SetControlValue(HMIXER mixer, int32_t channels, const MIXERCONTROLW& control, int32_t value);
// The value of an item of a multiple-item control; 0 without items, past the last or on failure.
int32_t GetControlItem(HMIXER mixer, const MIXERCONTROLW& control, int32_t item);
// Sets an item of a MUX or MIXER control; a MUX keeps one selected source, so setting an item clears the others.
bool SetControlItem(HMIXER mixer, const MIXERCONTROLW& control, int32_t item, int32_t value);

} // namespace kvLib
