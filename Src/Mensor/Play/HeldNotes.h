#pragma once
// Notes that hold the time: an articulation that lengthens its note well beyond its value (a fermata) does not make
// the note overlap the next one, it stops the music. The tempo falls by the articulation's share for the note's
// written length, on every staff at once, and comes back as the next note starts.

#include "Mensor/Play/MeasureEvents.h"

#include <cstdint>
#include <vector>

struct ArticDef;
class TENTRY;

// The percentage of its value the definition holds its note for (a fermata's 200); 0 when it holds no time: it
// does not change the length, or lengthens it only a little (a legato overlap).
int16_t HeldLengthPercent(const ArticDef& definition);
// The largest share any of the entry's articulations holds it for; 0 for none.
int16_t EntryHeldPercent(const TENTRY& entry);

// A stretch of a measure held longer than written: from start to end (positions in the measure) at percent.
struct HeldSpan {
    int32_t start = 0;
    int32_t end = 0;
    int16_t percent = 0;
};
// The spans held, merged where they overlap (the largest share counts), in order.
std::vector<HeldSpan> MergeHeldSpans(std::vector<HeldSpan> spans);

// Queues the tempo changes that hold the measure's held notes of the play list's staves (at time + their
// positions); the notes a performance was recorded for (the expressive run's, with recorded times on) keep the
// time their own tempo records give. False when stopped.
bool QueueHeldNotes(const MeasureRange& range, uint16_t list, int32_t time, int16_t runType, bool recordedTimes);
