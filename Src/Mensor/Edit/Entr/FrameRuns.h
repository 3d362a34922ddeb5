#pragma once
// The entry run of a layer's frame in a measure, as its holder and frame record name it. What was read is kept
// while the records stay as they were (their edit count, the current document and part): loading and saving frame
// after frame, as a pass over a score does, each holder and frame record is read once rather than once more for
// each neighbour that a save looks up.

#include <cstdint>

// The holder of (staff, measure) is not a mirror and names frame for the layer, and that frame record is one run
// from first to last and nothing else; known from an earlier read, without reading the records. False when that
// is not so, or not known.
bool FindKnownOnlyRun(int16_t staff, int16_t measure, int layer, int16_t* frame, int32_t* first, int32_t* last);
// What a load just read: the holder is not a mirror and names frame for the layer, whose record is the one run.
void NoteOnlyRun(int16_t staff, int16_t measure, int layer, int16_t frame, int32_t first, int32_t last);
