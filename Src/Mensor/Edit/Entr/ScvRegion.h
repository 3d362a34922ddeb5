#pragma once
// Selection region: the least the record database needs until the regions are built (saving and
// restoring the current region when another document becomes current).

#include <cstdint>

struct SCVREGION {
    int32_t startMeas = 0;
    int32_t endMeas = 0;
    int16_t startInst = 0;
    int32_t startPos = 0;
    int32_t endPos = 0;
    int16_t endInst = 0;
    int32_t startSlot = 0;
    int32_t endSlot = 0;

    bool IsEmpty() const { return startMeas == 0 && endMeas == 0 && startInst == 0 && endInst == 0; }
};

namespace ScvRegionState {
inline SCVREGION current;
inline uint16_t currentPart = 0;
} // namespace ScvRegionState

inline SCVREGION GetCurrentRegion() {
    return ScvRegionState::current;
}
inline bool IsCurrentRegionEmpty() {
    return ScvRegionState::current.IsEmpty();
}
inline void ClearCurrentRegion() {
    ScvRegionState::current = SCVREGION();
    ScvRegionState::currentPart = 0;
}
inline uint16_t GetCurrentRegionPart() {
    return ScvRegionState::currentPart;
}
inline void SetCurrentRegion(const SCVREGION& region, uint16_t part) {
    ScvRegionState::current = region;
    ScvRegionState::currentPart = part;
}

// Frame caches that the entries subsystem keeps: nothing is cached yet.
inline void ClearBeatChartCache() {}
inline void UpdatePartInstrumentUseFlag() {}
