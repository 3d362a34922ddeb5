#pragma once
// The MIDI keys that the notes of entries play, as Simple Entry sounds them and scrub playback holds them.

#include <cstdint>

class KeySigInfo;
class TENTRY;

// The MIDI key a note of an entry plays: its note type's key through the percussion map (-1: none) when it has one,
// else its pitch in the key.
uint8_t EntryNoteKey(const TENTRY& entry, int n, const KeySigInfo& key, int32_t percussionMap);
