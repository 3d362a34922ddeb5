#pragma once
// Which layers of a staff-measure, or of a whole region, carry music: the frame numbers in a frame holder's layer
// slots as masks (bit i: layer i + 1 has a frame; bit 15: the holder is a mirror), and the note lookup of a frame.

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Stores/SelectionRegion.h"

#include <cstdint>

inline constexpr uint16_t kLayerMaskAll = 0x000F;
inline constexpr uint16_t kLayerMaskMirror = 0x8000;

// The frame number in the layer's slot; 0 without a holder, or for a mirror when mirrors are not asked for.
int16_t GetLayerFrameNumber(int16_t staff, int16_t measure, int layer, bool includeMirrors);
uint16_t GetFrameLayerMask(int16_t staff, int16_t measure, uint16_t startMask);
uint16_t GetRegionLayerMask(const SCVREGION& region);
// Layer slots holding a frame, a slot counting when it is the layer or its layer attributes do not hide it.
int CountLayersWithFrames(int layer, const GFHOLD& holder, const LayerAttributes* attributes);
bool LayerHasFrameRecord(int16_t staff, int16_t measure, int layer);
int CountStaffMeasureLayers(int16_t staff, int16_t measure);
bool IsLayerInMask(int layer, uint16_t mask);
int CountLayersInMask(uint16_t mask);
