#pragma once
// Frames written again in the current layout: every layer of every staff and measure of a region loaded and saved,
// so that what loading settles (older frame layouts, entry flags) is kept.

#include <cstdint>

struct SCVREGION;

// The region over the score's whole staff list: slot 1 to the last, measure 1 to the last measure's end.
SCVREGION WholeDocumentRegion();
// Every frame of the region's real staves (special staves are left out), all four layers.
void ResaveFramesOfRegion(const SCVREGION& region);
