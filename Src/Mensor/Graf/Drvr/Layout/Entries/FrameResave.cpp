/*
 * Rewrites frames by passing each through a TGRAF, with no change of its own between LoadFrame and
 * SaveFrame. WholeDocumentRegion supplies a region spanning the score, and ResaveFramesOfRegion
 * walks any region by layer, then slot, then measure. The region's start and end positions within
 * a measure play no part, so measures at its edges are saved whole.
 */
#include "Mensor/Graf/Drvr/Layout/Entries/FrameResave.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Stores/SelectionRegion.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"

namespace {
constexpr int kFrameResaveLayers = 4;
constexpr int32_t kFrameResaveToMeasureEnd = 0x7FFFFFFF;
constexpr int kFrameResaveAnyKind = -1;
} // namespace

SCVREGION WholeDocumentRegion() {
    SCVREGION region;
    region.start = {static_cast<int16_t>(kScoreIUList), 1, 1, 0};
    region.end = {static_cast<int16_t>(kScoreIUList),
                  static_cast<int16_t>(CountInstruments(kScoreIUList, kFrameResaveAnyKind)),
                  static_cast<int16_t>(MSPEC::CountMeasures()), kFrameResaveToMeasureEnd};
    return region;
}

void ResaveFramesOfRegion(const SCVREGION& region) {
    const auto list = static_cast<uint16_t>(region.start.iuList);
    for (int layer = 0; layer < kFrameResaveLayers; ++layer)
        for (int slot = region.start.iuSlot; slot <= region.end.iuSlot; ++slot) {
            INSTUSED use;
            const int16_t staff = SlotToInst(list, slot, kFrameResaveAnyKind, &use);
            if (staff == 0 || use.IsSpecialStaff())
                continue;
            // The lower test also ends the loop if the 16-bit counter wraps: after 32767 comes
            // -32768, which would still be below the end. A region starting below measure 1 saves
            // nothing for the staff.
            for (int16_t measure = region.start.meas; measure >= 1 && measure <= region.end.meas; ++measure) {
                TGRAF graph;
                // A load that returns 0 is not followed by a save, so no frame is written for it.
                if (graph.LoadFrame(staff, measure, layer, {.percussion = IsPercussionStaffAt(staff, measure, 0)}) != 0)
                    graph.SaveFrame(staff, measure, layer);
            }
        }
}
