#pragma once
// Region re-transcription: the notes of every staff and layer of a region read back as a performance, quantised
// again window by window (at least 16 quarter notes and two measures ahead), and written back measure by measure;
// a note that crosses a barline is stored as a note tied into a continuation in the next measure. In the
// quantiser's beat mode the beat map and its grid are kept across windows and handed to each measure's notation.

#include "Mensor/File/Stores/SelectionRegion.h"
#include "Mensor/Play/Quantise.h"

#include <cstdint>
#include <vector>

struct TimeSig;
class MassEditState;

using EventList = std::vector<SCRBRECORD>;

// Re-transcribes the region; false when it has no slots or the user stopped it (measures stored stay changed).
bool RetranscribeRegion(const SCVREGION& region, MassEditState* progress);

// The steps, over lists that grow as needed (no event is ever left out for want of room).
int32_t LoadMeasureEvents(int16_t measure, int16_t staff, EventList& events, int layer, int32_t offset);
// A note tied into a later event of the same pitch that starts where it ends is joined with it (chains collapse).
void JoinTiedEvents(EventList& events);
int32_t LatestEventEnd(const EventList& events);
// Events whose continuation starts past the measure's end (and the margin) wait in the carry list; the others are
// quantised again from their performed times.
void CarryOverEvents(EventList& events, EventList& carry, int32_t measureEnd, int32_t beatLength);
// The events of the measure [from, to) taken out of src into dst, relative to the measure: one that reaches past
// `to` is cut there (tied on), its rest staying in src from `to`.
void ExtractMeasureEvents(EventList& src, EventList& dst, int32_t from, int32_t to);
// The quantiser's beat map for the window from the first measure, at most as many rows as the map holds, closed.
void BuildBeatGrid(const EventList& events, int16_t staff, int16_t firstMeasure, int32_t startTime,
                   int16_t lastMeasure);
// The quantiser's list steps over the work lists: a list copied over another, one event taken out.
void CopyEvents(const EventList& src, EventList& dst);
void RemoveEvent(EventList& events, size_t index);
// Orders the events by quantised start, then longest first, then pitch.
void SortEvents(EventList& events);
