#pragma once
// Adjustments over a region of what hangs on its entries and measures: the articulations of the entries (another
// definition, moved, deleted), the measure-attached expressions (another definition, moved), and chord symbols
// merged with a transposition. Each reaches the user through a dialog of its own.

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Stores/SelectionRegion.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Platform/Win32/WinTypes.h"
#include "Scv/Edits/RegionEntryOperations.h"

#include <cstdint>

struct ArticulationChange {
    // 0: every articulation.
    int16_t definitionFilter = 0;
    int16_t horizontal = 0;
    int16_t vertical = 0;
    uint8_t relative = 1;
    uint8_t deleteMatching = 0;
    // 0: keep the definition.
    uint16_t newDefinition = 0;

    // One undoable edit over the region in the score.
    void ApplyToRegion(SCVREGION* region) const;
    // True when an assignment of the entry changed or went.
    bool ApplyToEntry(const TENTRY& entry, uint16_t definition, const KeySigInfo& key) const;
};

// The change walked entry by entry inside the caller's edit.
class ModifyArticulationsIterator : public IterateEntries {
public:
    ModifyArticulationsIterator(SCVREGION* region, MassEditState* report, const ArticulationChange* change,
                                uint8_t* changed);
    void BeginStaffMeasure() override;
    void ProcessEntry() override;

private:
    const ArticulationChange* change = nullptr;
    uint8_t* changed = nullptr;
    int16_t newDefinition = 0;
    KeySigInfo key;
};

struct ExpressionChange {
    // 0: every expression; otherwise only that definition of the kind below.
    int16_t definitionFilter = 0;
    // 1 a text expression, 0 a shape expression.
    uint8_t kindFilter = 1;
    int16_t horizontal = 0;
    int16_t vertical = 0;
    uint8_t relative = 1;
    uint16_t newDefinition = 0;
    uint8_t newKind = 1;

    // One undoable edit over the region.
    void ApplyToRegion(SCVREGION* region) const;
};

// Dialogs 57391 and 57392 fill the change records; true on OK.
namespace ArticulationChangeDialog {
inline constexpr WORD kTemplate = 57391;
inline constexpr int kFilter = 5, kNewDefinition = 6, kHorizontal = 7, kVertical = 8, kRelative = 9, kDelete = 10;
} // namespace ArticulationChangeDialog
namespace ExpressionChangeDialog {
inline constexpr WORD kTemplate = 57392;
inline constexpr int kFilter = 5, kNewDefinition = 6, kHorizontal = 7, kVertical = 8, kRelative = 9, kFilterText = 11,
                     kFilterShape = 12, kNewText = 13, kNewShape = 14;
} // namespace ExpressionChangeDialog
bool RunArticulationChangeDialog(HWND owner, ArticulationChange& change);
bool RunExpressionChangeDialog(HWND owner, ExpressionChange& change);

// The chord symbols of the region's staves that stand inside its span transposed by the interval (steps, and the
// chromatic interval packed as the transposition dialog gives it), each merged with itself moved; no edit of its own.
void TransposeChordsOfRegion(const SCVREGION& region, int16_t diatonic, int16_t chromatic);
// The chord symbols of the region transposed through the transposition dialog, each merged with itself moved by
// the interval; one undoable edit. False on Cancel.
bool TransposeRegionChords(HWND owner, SCVREGION* region);
