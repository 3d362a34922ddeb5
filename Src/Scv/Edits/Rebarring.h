#pragma once
// Rebarring a region: the music of each staff layer joined into one stream and poured into measures of their
// current lengths again, notes that cross a new barline split and tied, measures appended for what spills over.

#include "Mensor/File/Stores/SelectionRegion.h"

#include <cstdint>

// Rebars every staff of the region from its start measure to the last measure (with kRebarToRegionEnd to the
// region's end measure); the region's end measure becomes the last measure written. False for a region that
// names no staff.
inline constexpr uint16_t kRebarToRegionEnd = 0x0004;
bool RebarRegion(SCVREGION& region, uint16_t options, bool regroupNotes);
// One staff layer from first to last measure; the last measure written.
int16_t RebarStaffLayer(int16_t staff, int16_t first, int16_t last, int layer, bool regroupNotes);
