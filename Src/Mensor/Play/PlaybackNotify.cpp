#include "Mensor/Play/PlaybackNotify.h"

#include "Platform/Win32/GlobalResets.h"

namespace {
// The running program registers playback with the database at start-up.
const GlobalReset playbackRegistered(RegisterPlaybackServices, ResetRound::StartUp);
} // namespace
