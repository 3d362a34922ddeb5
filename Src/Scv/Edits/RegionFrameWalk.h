#pragma once
// The walks of the region commands: every ordinary staff measure of a region with its window of positions, and
// every loaded layer frame of them.

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Stores/SelectionRegion.h"
#include "Scv/Edits/MassEditState.h"
#include "Scv/Views/ScvRegion.h"

#include <cstdint>

class StaffSpec;

// The staff of a slot, 0 at an empty slot, -1 for a special staff that the walks skip.
int16_t WalkStaffOfSlot(uint16_t list, int slot);
// Every layer, or only the current one when the program shows only that.
bool IsLayerWalked(int layer);
bool StaffSpecAt(int16_t staff, int16_t measure, int32_t position, StaffSpec& spec);
bool IsPercussionAt(int16_t staff, int16_t measure);

// Calls fn(staff, measure, first, last) for every ordinary staff measure of the region with the position window;
// stops when fn answers false. False when it stopped.
template <class Fn> bool ForEachStaffMeasure(const SCVREGION& region, Fn fn) {
    int16_t firstSlot = 0, lastSlot = 0;
    const auto list = static_cast<uint16_t>(region.start.iuList);
    for (int16_t m = region.start.meas; m <= region.end.meas; ++m) {
        if (!ScvRegion(region).GetSlotRange(firstSlot, lastSlot))
            return true;
        const int32_t first = m == region.start.meas ? region.start.duraPos : 0;
        const int32_t last = m == region.end.meas ? region.end.duraPos : kEndOfMeasure;
        for (int slot = firstSlot; slot <= lastSlot; ++slot) {
            const int16_t staff = WalkStaffOfSlot(list, slot);
            if (staff == 0)
                break;
            if (staff > 0 && !fn(staff, m, first, last, slot))
                return false;
        }
    }
    return true;
}

// A region walk that loads each layer's frame and hands each entry in the window to fn; a stop of the report
// ends it with false.
template <class Fn> bool ForEachRegionFrame(const SCVREGION& region, MassEditState* report, Fn fn) {
    return ForEachStaffMeasure(region, [&](int16_t staff, int16_t m, int32_t first, int32_t last, int) {
        if (report && !report->Step(StopFlag::Click | StopFlag::Escape, 1, m, staff, -1))
            return false;
        const bool percussion = IsPercussionAt(staff, m);
        for (int layer = 0; layer < kLayerCount; ++layer) {
            if (!IsLayerWalked(layer))
                continue;
            GFHOLD holder;
            TGRAF graph;
            if (graph.LoadFrame(staff, m, layer, {.holder = &holder, .percussion = percussion}) == 0)
                continue;
            fn(graph, holder, staff, m, layer, first, last);
        }
        return true;
    });
}
