#pragma once
// Playback routes made for a MIDI channel, and the drum staff that plays on the drum channel.

#include "Mensor/Play/ScvPatch.h"

#include <cstdint>

// The route of the channel, made on it with the patch and, when named, named after its General MIDI program (its
// drum kit on the drum channel) when none exists; kNoRoute when none could be made.
int16_t RouteForChannel(int16_t channel, const ScvPatch& patch, bool named);
// A percussion staff set up to play as drums, as the drum part of a MIDI file comes in: the document's General
// MIDI kit as its percussion map when it has none, and the route of the drum channel.
bool SetUpDrumStaff(int16_t staff);
