/*
 * Finds the layers in use by loading a staff-measure's frame holder and testing its slots for a
 * frame number other than 0. GetFrameLayerMask adds its bits to the mask it is given, which lets
 * GetRegionLayerMask gather a whole region by passing one mask from measure to measure. The other
 * functions count or test slots of a holder or bits of such a mask.
 */
#include "Mensor/Graf/Drvr/Layout/Entries/FrameLayers.h"

#include "Mensor/Edit/Entr/FrameRecord.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"

#include <algorithm>
#include <bit>

int16_t GetLayerFrameNumber(int16_t staff, int16_t measure, int layer, bool includeMirrors) {
    GFHOLD holder;
    if (!holder.Load(staff, measure) || (holder.IsMirror() && !includeMirrors))
        return 0;
    return holder.GetFrame(layer);
}

uint16_t GetFrameLayerMask(int16_t staff, int16_t measure, uint16_t startMask) {
    GFHOLD holder;
    if (!holder.Load(staff, measure))
        return startMask;
    // A mirror with numbers in slots 0 and 2 adds 0x8005 to the start mask.
    uint16_t mask = startMask;
    if (holder.IsMirror())
        mask |= kLayerMaskMirror;
    for (int layer = 0; layer < kLayerCount; ++layer)
        if (holder.GetFrame(layer) != 0)
            mask |= static_cast<uint16_t>(1u << layer);
    return mask;
}

uint16_t GetRegionLayerMask(const SCVREGION& region) {
    uint16_t mask = 0;
    const uint16_t list = static_cast<uint16_t>(region.start.iuList);
    for (int slot = region.start.iuSlot; slot <= region.end.iuSlot; ++slot) {
        INSTUSED entry;
        const int16_t staff = SlotToInst(list, slot, -1, &entry);
        if (staff == 0)
            break;
        if (entry.IsSpecialStaff())
            continue;
        for (int16_t measure = region.start.meas; measure <= region.end.meas; ++measure) {
            mask = GetFrameLayerMask(staff, measure, mask);
            // Once all four layer bits are set the scan ends, so the mirror bit speaks only for
            // the measures visited up to then.
            if ((mask & kLayerMaskAll) == kLayerMaskAll)
                return mask;
        }
    }
    return mask;
}

int CountLayersWithFrames(int layer, const GFHOLD& holder, const LayerAttributes* attributes) {
    int count = 0;
    // The layer asked about counts even when its own attributes hide it, and without attributes no
    // layer is hidden.
    for (int slot = 0; slot < kLayerCount; ++slot)
        if (holder.GetFrame(slot) != 0 && (slot == layer || !attributes || !attributes[slot].HidesLayer()))
            ++count;
    return count;
}

bool LayerHasFrameRecord(int16_t staff, int16_t measure, int layer) {
    GFHOLD holder;
    if (!holder.Load(staff, measure) || holder.IsMirror())
        return false;
    return FRAMEREC::Exists(holder.GetFrame(layer));
}

int CountStaffMeasureLayers(int16_t staff, int16_t measure) {
    GFHOLD holder;
    return holder.Load(staff, measure) ? holder.CountFrames() : 0;
}

bool IsLayerInMask(int layer, uint16_t mask) {
    // The range test comes before the shift: a negative shift is undefined, and layer 15 would
    // read the mirror bit.
    return layer >= 0 && layer < kLayerCount && (mask >> layer) & 1u;
}

int CountLayersInMask(uint16_t mask) {
    // The mirror bit is masked off first, so 0x8005 counts as 2.
    return std::popcount(static_cast<unsigned>(mask & kLayerMaskAll));
}
