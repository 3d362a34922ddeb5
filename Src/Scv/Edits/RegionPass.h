#pragma once
// The region pass: the measures and layers of a region walked and what an edit filter asks carried out on each
// (measure attributes cleared, entries transposed, rebeamed or remapped, details cleared, spacing and widths, layers
// mapped), with progress in the status bar; a click in the score view, Esc or Ctrl+C stops it.

#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Stores/SelectionRegion.h"

#include <cstdint>

class EditFilter;
struct TimeSig;

// The layer mapping of the pass: for each layer its target layer and whether it takes part; mode 1 moves, 0 copies.
struct RegionLayerMapping {
    bool on = false;
    uint8_t mode = 0;
    int16_t targets[kLayerCount] = {0, 1, 2, 3};
    uint8_t chosen[kLayerCount] = {};
};

// Runs inside the caller's edit: false when a step failed, the user answered No to the question of a filter that
// asks it, or stopped the pass; the caller then cancels its edit.
bool ApplyRegionEdit(const SCVREGION& region, EditFilter& filter, const RegionLayerMapping& mapping = {});
// The listed items of the region cleared (null: the full filter) as one undo step with the caption.
bool ClearRegionItems(const SCVREGION& region, const EditFilter* filter, int32_t caption, bool deleteEntries);
// Rebeams the entries of the region to the time signature (null: each measure's own), inside the caller's edit.
bool RebeamRegion(const SCVREGION& region, const TimeSig* timeSig);
// The articulations of the region cleared as one undo step; the measures respaced when automatic spacing is on.
bool ClearRegionArticulations(const SCVREGION& region);
// The digit presets of the region tools on the current region (4 and 5 space the music, 6-9 transpose it by a
// step or an octave down or up) as one undo step; false when nothing was done.
bool ApplyKeyPreset(int digit);
// Where mirrored music comes from: a staff, and how many measures before (negative) or after the mirroring ones.
struct MirrorSource {
    int16_t staff = 0;
    int16_t measureOffset = 0;
};
// The current region's measures mirror the source's, layer by layer, as one undo step; whether any layer was
// treated.
bool ApplyMirrorsToRegion(const MirrorSource& source);
// The pass with a filter over the current region as one undo step with the caption; views drawn again after it.
bool RunRegionPassCommand(EditFilter& filter, int32_t caption, const RegionLayerMapping& mapping = {});
