/*
 * Loads and saves again the layers of a region, measure by measure, then staff by staff, so that
 * saving brings their stored frames up to date.
 */
#include "Scv/RegionEdits.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/LayerVisibility.h"
#include "Mensor/Graf/Drvr/Layout/InstrumentUseList.h"
#include "Scv/ScvRegion.h"

namespace {

// The beat-staff mode of every frame save of a region edit.
constexpr int kSaveBeatStaffMode = 1;

} // namespace

void ResaveRegionFrames(const SCVREGION& region) {
    int16_t first = 0, last = 0;
    // A region without a slot range, or one starting before measure 1, is left alone.
    if (!ScvRegion(region).GetSlotRange(first, last) || region.start.meas <= 0)
        return;
    const auto list = static_cast<uint16_t>(region.start.iuList);
    for (int16_t measure = region.start.meas; measure <= region.end.meas; ++measure)
        for (int slot = first; slot <= last; ++slot) {
            const int16_t staff = SlotToInst(list, slot, kIUPlainStaff);
            // Slots without a real staff have no frames to load.
            if (staff == 0 || staff == kPlaceholderStaff)
                continue;
            for (int layer = 0; layer < kLayerCount; ++layer) {
                // A fresh object for each layer, so nothing carries over from the one before;
                // layers that do not load are skipped.
                TGRAF graph;
                if (graph.LoadLayer(staff, measure, layer))
                    graph.SaveFrame(staff, measure, layer, nullptr, TGRAF::kCheckTies, false, false,
                                    kSaveBeatStaffMode);
            }
        }
}
