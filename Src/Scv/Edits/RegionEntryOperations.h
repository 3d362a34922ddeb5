#pragma once
// Operations that walk the entries of a region staff by staff, measure by measure and layer by layer and change
// each entry in place: articulations added and placed, entry-attached smart shapes reset, tablature notes fretted
// again, and the notation-style tests of the region commands.

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/File/Stores/SelectionRegion.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"

#include <cstdint>

class MassEditState;

// The walk over a region: one frame graph at a time; the derived class changes the current entry.
class IterateEntries {
public:
    IterateEntries(SCVREGION* region, MassEditState* report) : region(region), report(report) {}
    virtual ~IterateEntries() = default;
    IterateEntries(const IterateEntries&) = delete;
    IterateEntries& operator=(const IterateEntries&) = delete;

    virtual void BeginStaffMeasure() {}
    virtual void EndStaffMeasure() {}
    virtual void ProcessEntry() = 0;
    virtual void EndLayer() {}

    // False when the user stopped the walk.
    bool Run();

protected:
    SCVREGION* region = nullptr;
    MassEditState* report = nullptr;
    TGRAF graph;
    GFHOLD holder;
    int16_t measure = 0;
    int16_t slot = 0;
    int16_t staff = 0;
    int16_t layer = 0;
    int16_t entryIndex = 0;
    TENTRY* entry = nullptr;
};

// What an articulation added over a region is, and which entries take it.
struct ArticulationOptions {
    int16_t definition = 0;
    int16_t horizontalAdd = 0;
    int16_t verticalAdd = 0;
    uint8_t acceptMixed = 0;
    uint8_t acceptAllBit29 = 0;
    int32_t minimumDuration = 1;
    int32_t maximumDuration = 0x7FFFFFFF;
};

// Asks for an articulation and adds it to the entries of the region.
void ApplyArticulationFromDialog(SCVREGION* region);
// One undoable edit; nothing for a definition that does not exist.
void ApplyArticulationToRegion(const ArticulationOptions& options, SCVREGION* region);
// True when the entry took the articulation.
bool ApplyArticulationToEntry(const ArticulationOptions& options, const TENTRY& entry, const ArticDef& definition,
                              const KeySigInfo& key);
// Places the assignment by its definition's rules: centred over the notehead and at its vertical mode; the
// vertical mode, 0 when the definition places it freely.
int PlaceArticulation(const TENTRY& entry, ArticAssign* assignment, int16_t baseX, int16_t baseY, int16_t addX,
                      int16_t addY, const KeySigInfo& key);

class ApplyArticulationIterator : public IterateEntries {
public:
    ApplyArticulationIterator(SCVREGION* region, MassEditState* report, const ArticulationOptions* options,
                              uint8_t* changed);
    void BeginStaffMeasure() override;
    void ProcessEntry() override;

private:
    const ArticulationOptions* options = nullptr;
    ArticDef definition;
    uint8_t* changed = nullptr;
    KeySigInfo key;
};

// The smart shapes attached to the region's entries lose their manual adjustments; one undoable edit.
void ResetEntrySmartShapes(SCVREGION* region);
bool ResetSmartShapesOfEntry(int32_t entry);

// The notes of tablature staves in the region put on strings again: value is the lowest fret to use, -1 the
// staff's own. One undoable edit.
void RefretTablatureRegion(SCVREGION* region, int16_t value, bool redraw);
// The same inside the edit that is open.
void ConvertRegionToTab(const SCVREGION& region, int16_t value);
void RefretEntry(TENTRY* entry, int16_t staff, int16_t measure, int16_t value);
bool IsTabStaffAtPoint(const SCVMUSICPOINT& point);

// Notation styles as the region commands test them.
namespace RegionStyle {
inline constexpr int Standard = 1, Percussion = 2, Tablature = 3, Pitched = 4;
inline constexpr uint8_t Bit(int style) {
    return static_cast<uint8_t>(1u << style);
}
} // namespace RegionStyle
// found gets the bits of the wanted styles that the region's staves have.
void ScanRegionNotationStyles(const SCVREGION& region, uint8_t wanted, uint8_t& found);
bool RegionHasTablatureStaff(const SCVREGION& region);
