#pragma once
// The edit filter says which items a region operation touches; the region pass carries a filter out over the
// measures and layers of a region. This form carries the entry step (transposition) and the layer mapping that
// the region commands hand to it, with the confirmation question before the pass.

#include "Mensor/File/Stores/SelectionRegion.h"

#include <cstdint>

struct EditFilter {
    struct EntryPart {
        uint8_t entriesOn = 0;
        // Diatonic steps (7 = an octave).
        int16_t diatonicAmount = 0;
        // Packed as the transposition dialog gives it: signed steps in the low byte, the signed alteration from
        // the major or perfect interval in the high byte.
        int16_t chromaticAmount = 0;
        uint8_t options[7] = {};
    };
    EntryPart entry;
    uint8_t confirm = 0;
};

// The user's filter or the full one, as the program's use-filter flag says.
EditFilter* GetEditFilterInUse();

// The pass over the region; the last three arguments matter only with the layer mapping on. False when a step
// failed or the user answered No to the question.
bool ApplyRegionEdit(SCVREGION* region, EditFilter* filter, bool layerMapping, uint8_t mappingMode,
                     const int16_t targets[4], const uint8_t selections[4]);
