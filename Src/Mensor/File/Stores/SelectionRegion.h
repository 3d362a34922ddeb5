#pragma once
// The selection region as a record: one point of the score (10 bytes) and a region of two points with its
// keyboard anchors (28 bytes), byte-packed as plug-ins and clip-file headers exchange them. The database keeps
// the current region of each open document with the id of the part it was made in; the region operations live
// with the program's region code.

#include "Mensor/Util/Durations.h"

#include <cstdint>

// Which edge the keyboard moves: unset, the start edge or the end edge.
enum RegionAnchor : int32_t {
    kAnchorStart = 0,
    kAnchorUnset = 1,
    kAnchorEnd = 2,
};

#pragma pack(push, 1)
struct SCVMUSICPOINT {
    int16_t iuList = 0;
    int16_t iuSlot = 0;
    int16_t meas = 0;
    int32_t duraPos = 0;

    bool IsEmpty() const { return iuList == 0 && iuSlot == 0 && meas == 0 && duraPos == 0; }
    friend bool operator==(const SCVMUSICPOINT& a, const SCVMUSICPOINT& b) {
        return a.iuList == b.iuList && a.iuSlot == b.iuSlot && a.meas == b.meas && a.duraPos == b.duraPos;
    }
};

struct SCVREGION {
    SCVMUSICPOINT start;
    SCVMUSICPOINT end;
    int32_t horizontalAnchor = kAnchorUnset;
    int32_t verticalAnchor = kAnchorUnset;

    // The eight point fields are 0; the anchors are not looked at.
    bool IsEmpty() const { return start.IsEmpty() && end.IsEmpty(); }
    void Clear() { *this = SCVREGION(); }
    // The source's points; both anchors unset whatever the source holds.
    void AssignPoints(const SCVREGION& source) {
        start = source.start;
        end = source.end;
        horizontalAnchor = verticalAnchor = kAnchorUnset;
    }
};
#pragma pack(pop)
static_assert(sizeof(SCVMUSICPOINT) == 10);
static_assert(sizeof(SCVREGION) == 28);

namespace SelectionRegionState {
inline SCVREGION current;
inline int16_t currentPart = 0;
} // namespace SelectionRegionState

// The current region as stored, with the part it was made in; the program converts it to the current part.
inline const SCVREGION& GetStoredCurrentRegion() {
    return SelectionRegionState::current;
}
inline int16_t GetCurrentRegionPart() {
    return SelectionRegionState::currentPart;
}
inline void StoreCurrentRegion(const SCVREGION& region, int16_t part) {
    SelectionRegionState::current = region;
    SelectionRegionState::currentPart = part;
}
// Points 0, anchors unset, made in the score.
inline void ClearStoredCurrentRegion() {
    StoreCurrentRegion(SCVREGION(), 0);
}
