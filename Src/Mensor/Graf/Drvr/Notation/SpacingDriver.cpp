/*
 * Runs note or beat spacing over measure ranges and clears manual entry offsets. RespaceRegion,
 * RespaceDocument and RespaceMeasure only work out a range and a staff for
 * RespaceMeasuresInAllParts, which checks the automatic spacing option and passes on to
 * SpaceMeasuresInAllParts. That one repeats the spacing for each part, with the staff list built
 * anew each time.
 */
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/MusicSpacing.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/SelectionRegion.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/ColumnPass.h"

#include <algorithm>

namespace {

// Any kind of staff in a region slot.
constexpr int kAnyStaffKind = -1;

// Special staves are left out, so they take no part in the spacing.
SCVLIST<short> SpacedStaves() {
    IULIST list(kScoreIUList);
    SCVLIST<short> staves;
    for (int i = 0; i < list.GetSize(); ++i)
        if (!list[i].IsSpecialStaff())
            staves.Append(list[i].inst);
    return staves;
}

bool HoldsStaff(const SCVLIST<short>& staves, int16_t staff) {
    for (int i = 0; i < staves.GetSize(); ++i)
        if (staves[i] == staff)
            return true;
    return false;
}

} // namespace

int16_t RespaceMeasures(int16_t first, int16_t last) {
    return ApplyNoteSpacing(GetMusicSpacingOptions(), first, last, SpacedStaves(), RunCollisionPass);
}

int16_t BeatSpaceMeasures(int16_t first, int16_t last) {
    return ApplyBeatSpacing(GetMusicSpacingOptions(), first, last, SpacedStaves(), RunCollisionPass);
}

int16_t SpaceMeasuresInAllParts(int16_t first, int16_t last, int16_t staff) {
    // Noted before the loop, since the current part changes while the parts are visited.
    const uint16_t entered = GetCurrentPartId();
    int16_t result = 0;
    ForEachPart([&](uint16_t part) {
        // Must be built inside the loop: the list belongs to the part being visited.
        const SCVLIST<short> staves = SpacedStaves();
        if (staff == 0 || HoldsStaff(staves, staff)) {
            const int16_t flags = ApplyNoteSpacing(GetMusicSpacingOptions(), first, last, staves, RunCollisionPass);
            // Flags of the other parts are dropped. If the entered part does not hold the staff it
            // is not spaced, and the result stays 0.
            if (part == entered)
                result = flags;
        }
        return true;
    });
    return result;
}

int16_t RespaceMeasuresInAllParts(int16_t first, int16_t last, int16_t staff) {
    if (!AutoMusicSpacingOption())
        return 0;
    return SpaceMeasuresInAllParts(first, last, staff);
}

int16_t RespaceRegion(const SCVREGION& region) {
    const uint16_t list = static_cast<uint16_t>(region.start.iuList);
    // Staff 0 stands for every staff, so a region over several slots respaces each part.
    const int16_t staff = region.start.iuSlot == region.end.iuSlot
                              ? SlotToInst(list, region.start.iuSlot, kAnyStaffKind)
                              : static_cast<int16_t>(0);
    return RespaceMeasuresInAllParts(region.start.meas, region.end.meas, staff);
}

int16_t RespaceDocument() {
    return RespaceMeasuresInAllParts(1, static_cast<int16_t>(MSPEC::CountMeasures()), 0);
}

int16_t RespaceMeasure(int16_t measure) {
    return RespaceMeasuresInAllParts(measure, measure, 0);
}

void ClearManualOffsetsInRegion(const SCVREGION& region, bool ordinary, bool grace) {
    if (region.IsEmpty() || (!ordinary && !grace))
        return;
    const uint16_t list = static_cast<uint16_t>(region.start.iuList);
    // The two slots may come in either order, so they are sorted first.
    const int firstSlot = std::min(region.start.iuSlot, region.end.iuSlot);
    const int lastSlot = std::max(region.start.iuSlot, region.end.iuSlot);
    const int lastMeasure = MSPEC::CountMeasures();
    for (int slot = firstSlot; slot <= lastSlot; ++slot) {
        INSTUSED entry;
        const int16_t staff = SlotToInst(list, slot, kIUPlainStaff, &entry);
        // A slot that yields no plain staff is passed over.
        if (staff == 0)
            continue;
        // The range is cut to the measures that exist: a region of 0 to 32767 in a document of 40
        // measures runs from 1 to 40.
        for (int m = std::max<int>(region.start.meas, 1); m <= std::min<int>(region.end.meas, lastMeasure); ++m)
            for (int layer = 0; layer < kLayerCount; ++layer) {
                // Hidden layers keep their offsets.
                if (!IsLayerShown(layer, nullptr))
                    continue;
                TGRAF graph;
                if (graph.LoadFrame(staff, static_cast<int16_t>(m), layer) == 0)
                    continue;
                // The frame is written back only when something in it was cleared.
                if (ClearEntryManualOffsets(graph, ordinary, grace))
                    SaveEntryManualOffsets(graph);
            }
    }
}
