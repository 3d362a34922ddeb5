#include "Scv/Edits/EditFilter.h"

#include "Mensor/File/Options/LayerVisibility.h"
#include "Scv/Edits/RegionCommandDialogs.h"
#include "Scv/Edits/RegionEdits.h"
#include "Scv/Edits/RegionNoteChanges.h"
#include "Scv/Edits/ScvRegion.h"

namespace {

constexpr int kPackedAlterationShift = 8;
constexpr int kPackedLowByte = 0xFF;

// The packed interval in the signed form of the note changes, which negate both of its bytes together.
int16_t NoteChangeInterval(int16_t packed) {
    const int steps = static_cast<int8_t>(packed & kPackedLowByte);
    const int alteration = static_cast<int8_t>((packed >> kPackedAlterationShift) & kPackedLowByte);
    if (alteration >= 0)
        return static_cast<int16_t>((alteration << kPackedAlterationShift) | (steps & kPackedLowByte));
    return static_cast<int16_t>(-(((-alteration) << kPackedAlterationShift) | ((-steps) & kPackedLowByte)));
}

} // namespace

EditFilter* GetEditFilterInUse() {
    static EditFilter full;
    full.entry.entriesOn = 1;
    return &full;
}

bool ApplyRegionEdit(SCVREGION* region, EditFilter* filter, bool layerMapping, uint8_t mappingMode,
                     const int16_t targets[4], const uint8_t selections[4]) {
    if (!region || !filter || !IsValidEditRegion(*region))
        return false;
    if (filter->confirm && !AskRegionEditQuestion())
        return false;
    const bool onlyCurrent = GetShowCurrentLayerOnly();
    if (filter->entry.entriesOn && (filter->entry.diatonicAmount != 0 || filter->entry.chromaticAmount != 0)) {
        NoteChangeOptions options;
        options.steps = filter->entry.diatonicAmount;
        options.interval = NoteChangeInterval(filter->entry.chromaticAmount);
        for (int layer = 0; layer < kLayerCount; ++layer)
            if (!onlyCurrent || layer == GetCurrentLayer())
                ApplyNoteChanges(*region, options, layer);
    }
    if (layerMapping && targets && selections)
        MoveCopyLayers(*region, targets, selections, false, mappingMode != 0);
    return true;
}
