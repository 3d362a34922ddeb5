#pragma once
// The frame's half in playback (TGRAF): the notes of a frame as events of a play-event list, each with its start
// and end as written and as played, its sounding key, its ties, its note id and entry, and the channel of its
// string.

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Play/Quantise.h"

#include <cstdint>

class KeySigInfo;

// The loudness a frame's notes are read with.
inline constexpr uint8_t kFrameNoteVelocity = 64;

struct NotePitchContext;

class GrafNoteEvents {
public:
    // One note of the entry as an event: written and played from the entry's place (moved by the offset) for its
    // duration, its sounding key in the key, its ties, its note id and entry, the frame's loudness.
    static void FillNoteEvent(SCRBRECORD& event, const TENTRY& entry, int note, const NotePitchContext& context,
                              const KeySigInfo& key, int32_t timeOffset);
    // The events of the frame's note entries (up to its first invalid entry) from element from of the list on, the
    // notes of an entry last first, while they fit before the list's last element (an entry that does not fit is
    // left out); the element after them ends the list and the events from from on are sorted by time. The index
    // after the last event. With performance, a note on a string of a tablature takes that string's channel when
    // string channels are on.
    static int CollectNoteEvents(const TGRAF& frame, ScrbList& events, int from, bool withPerformance,
                                 int32_t timeOffset, const KeySigInfo& key);
    // From the list's end record on when appending, else from its start.
    static int CollectNoteEventsAt(const TGRAF& frame, ScrbList& events, bool append, const KeySigInfo& key);
    static int CollectNoteEventsWithPerformance(const TGRAF& frame, ScrbList& events, bool append, int32_t timeOffset,
                                                const KeySigInfo& key);
};
