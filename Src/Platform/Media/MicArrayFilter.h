#pragma once
// The microphone-array library's two calls that the capture device makes, answered over ALSA where that library is
// not installed: voice recording is available while a sound card has a capture device, and the filter asked for is
// kept (0: the voice unfiltered).

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

BOOL AEIsVoiceRecordingAvailable();
void AESetFilter(int32_t filter);
// The filter last asked for; -1 before any.
int32_t AEGetFilter();
