#pragma once
// Every staff system of the document in memory, with a few layout statistics; a system cut into several, each
// part's measures locked together, with the per-system staff lists moved along.

#include "Scv/PlugIns/Support/PdkPageList.h"

#include <cstdint>
#include <vector>

namespace pdk {

#pragma pack(push, 1)
struct MDTStaffSystemSpec2001 {
    int16_t top;
    int16_t left;
    int16_t right;
    int16_t bottom;
    int16_t mestart; // the first measure
    int16_t staveflag;
    int16_t mend; // the first measure of the next system
    int16_t other14;
    int16_t horzPercent;
    int16_t other18;
    int16_t betweenSystems;
    int16_t staffHeight;
};
#pragma pack(pop)
static_assert(sizeof(MDTStaffSystemSpec2001) == 24);

class CSystemList {
public:
    explicit CSystemList(const CPageList* pages) { Load(pages); }
    // A list of the given systems, for callers that have them already.
    explicit CSystemList(std::vector<MDTStaffSystemSpec2001> systems) : systems_(std::move(systems)) {}
    void Load(const CPageList* pages);
    int32_t Count() const { return static_cast<int32_t>(systems_.size()); }
    MDTStaffSystemSpec2001& System(int32_t s) { return systems_[static_cast<size_t>(s - 1)]; }
    const MDTStaffSystemSpec2001& System(int32_t s) const { return systems_[static_cast<size_t>(s - 1)]; }
    int32_t SystemWidth(int32_t system, const CPageList& pages) const;
    bool SaveSystem(int32_t system) const;
    bool LockMeasureGroup(int32_t system, bool lock) const;
    int32_t SystemOfMeasure(int32_t measure) const;
    int32_t CountNoteEntries(int16_t list, int16_t slot, int32_t system) const;
    // Cuts system n into parts (measure: the first of the second part, 0 to choose); false (after an alert)
    // before any change when it cannot be cut so.
    bool SplitSystem(int32_t n, int32_t parts, bool keepLists, int32_t measure, bool copyMargins);
    // The cut measures of a split, from the last cut back to the first (no host involved).
    std::vector<int32_t> CutMeasures(int32_t n, int32_t parts, int32_t measure) const;

    int32_t meanWidth = 0;
    int32_t minHorzPercent = 100000;
    int32_t maxHorzPercent = 0;
    int32_t meanRisingMax = 0;

private:
    std::vector<MDTStaffSystemSpec2001> systems_;
};

} // namespace pdk
