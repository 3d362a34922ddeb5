#pragma once
// A selection region of the score's staff list: from a staff slot, measure and position to another.

#include "Mensor/File/Stores/SelectionRegion.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"

#include <cstdint>

inline SCVREGION ScoreRegion(int16_t firstSlot, int16_t firstMeasure, int32_t from, int16_t lastSlot,
                             int16_t lastMeasure, int32_t to) {
    SCVREGION region{};
    region.start = {kScoreIUList, firstSlot, firstMeasure, from};
    region.end = {kScoreIUList, lastSlot, lastMeasure, to};
    return region;
}
