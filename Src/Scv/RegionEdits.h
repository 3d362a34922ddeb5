#pragma once
// Region edits of entries, layers and frames.

#include "Mensor/File/SelectionRegion.h"

// Every layer that loads, of every ordinary staff of the region's list in every measure of the region, saved again.
void ResaveRegionFrames(const SCVREGION& region);
