#pragma once
// Ties that cross the edges of a region, cut on both sides before a region edit changes the music inside it: the
// entries at the region's edges in one staff and layer, the tie flags of their notes (and of the entries joined to
// them in two voices), and the matching flags of the neighbouring entries outside.

#include "Mensor/File/Stores/SelectionRegion.h"

#include <cstdint>

// At most this many tone codes are matched on the other side of one edge.
inline constexpr int kMostEdgeTies = 24;

// The first note entry at the region's start and the last note entry ending at its end in the staff and layer, 0
// when none; a start at position 0 takes the first entry of the frame, an end at the end of the measure its last.
void FindRegionEdgeEntries(const SCVREGION& region, int16_t staff, int layer, int32_t& first, int32_t& last);
// The tie flags of the entry's notes (tied to the next entry when forward, else tied from the previous one): with
// clear, taken off every such note (a tie from the previous entry taken off asks for the accidentals again); the
// tone codes of the first notes, up to maxCount, stored from startIndex on (when toneCodes is given). The running
// index: startIndex plus the codes stored.
int CollectTieFlags(int16_t staff, int16_t measure, int startIndex, int32_t entry, bool forward, int16_t* toneCodes,
                    int maxCount, bool clear);
// The flags (tied to the next when forward, else tied from the previous) taken off the notes of the entry, or of
// the entry joined to it in two voices, that have the count tone codes.
void ClearTieFlagsOnPartner(const int16_t* toneCodes, int16_t staff, int16_t measure, int32_t entry, bool forward,
                            int count);
// CollectTieFlags over the entry and then over the entry joined to it in two voices; the codes gathered.
int CollectTieFlagsWithJoined(int32_t entry, bool forward, int16_t* toneCodes, int maxCount, bool clear, int16_t staff,
                              int16_t measure);
// The ties into the entry from the previous one, and out of the entry into the next one, cut on both sides.
void BreakTiesIntoEntry(int32_t entry, int16_t staff, int16_t measure);
void BreakTiesOutOfEntry(int32_t entry, int16_t staff, int16_t measure);
// The ties from the measure before into the measure cut in every layer of every ordinary staff of the score, as
// measures are about to go in between; nothing for the first measure.
void BreakTiesIntoMeasure(int16_t measure);
// The ties across the region's edges cut in every layer of every ordinary staff of its slots.
void BreakTiesAtRegionEdges(const SCVREGION& region);
// Ties at the edges of music just placed in the region (pasted or inserted): nothing is tied into its first entry,
// from outside or from what the music brought, and each of its last entry's ties to the next note stays only when
// that entry holds the note, which then shows the tie end; the next entry's other tie ends go. In every layer of
// every ordinary staff of its slots.
void FitTiesAtPlacedEdges(const SCVREGION& region);
void FitTiesIntoPlacedEntry(int32_t entry, int16_t staff, int16_t measure);
void FitTiesOutOfPlacedEntry(int32_t entry, int16_t staff, int16_t measure);
// The region's music made rests (deleted with deleteEntries), the ties across its edges cut first; inside the
// caller's edit transaction.
void BreakTiesAndClearRegion(const SCVREGION& region, bool deleteEntries);
