/*
 * Registers a global reset that switches the percussion map mode off.
 */
#include "Mensor/Graf/Drvr/Layout/PercussionMapMode.h"

#include "Platform/Win32/GlobalResets.h"

namespace {
const GlobalReset percussionMapModeReset([] { PercussionMapState::on = false; });
} // namespace
