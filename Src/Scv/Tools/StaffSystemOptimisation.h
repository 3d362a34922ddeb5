#pragma once
// What the tools ask of the page layout utilities, which lie above the tool framework and register at start-up:
// staff systems leaving out their empty staves, and taking back the staves they left out.

#include <cstdint>

class StaffSystemOptimisation {
public:
    virtual ~StaffSystemOptimisation() = default;
    // The systems first..last (last 0: to the end) without their staves of the score's slots firstSlot..lastSlot
    // that are empty over their measures; true when any left.
    virtual bool OptimizeSystems(int16_t /*firstSystem*/, int16_t /*lastSystem*/, int16_t /*firstSlot*/,
                                 int16_t /*lastSlot*/) {
        return false;
    }
    // Those staves back in the systems where they must show (with force, wherever they are not hidden); true when
    // any came back.
    virtual bool RestoreStaves(int16_t /*firstSystem*/, int16_t /*lastSystem*/, bool /*force*/, int16_t /*firstSlot*/,
                               int16_t /*lastSlot*/) {
        return false;
    }
};
