#pragma once
// The sound of Simple Entry: the notes entered, changed or Ctrl-clicked are played at once on the channel of the
// staff's current layer while the option to play entered notes is on; the player is kept ready while the tool is
// active.

#include <cstdint>

class KeySigInfo;
class TENTRY;

// Plays the note (noteIndex >= 0) or all notes of a note entry; whether anything was played. Without a key the key
// in effect at the staff and measure; on a percussion staff with usePercussionMap the notes play the keys of their
// note types.
bool PlayEntryFeedback(const TENTRY& entry, int noteIndex, int16_t staff, int16_t measure, const KeySigInfo* key,
                       bool usePercussionMap);
// The notes of a Simple Entry edit or Ctrl-click played (noteIndex -1: all of them), percussion through the staff's
// map; a rest plays nothing.
void PlaySimpleEntryNotes(const TENTRY& entry, int noteIndex, int16_t staff, int16_t measure,
                          const KeySigInfo* key = nullptr);
