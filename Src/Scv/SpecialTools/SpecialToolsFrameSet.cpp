/*
 * Loads, searches, saves and empties the four layer frames of one staff-measure, held in a single
 * object for the whole process. Load pairs each frame with the holder of the same index, and
 * SaveLayer passes that pair back under the staff and measure that Load recorded.
 */
#include "Scv/SpecialTools/SpecialToolsFrameSet.h"

#include "Platform/Win32/GlobalResets.h"

namespace {

const GlobalReset specialFrameSetReset([] { GetSpecialToolsFrameSet().Clear(); });

} // namespace

void SpecialToolsFrameSet::Load(int16_t staff, int16_t measure, int32_t width) {
    Clear();
    header.staff = staff;
    header.measure = measure;
    header.width = width;
    for (int layer = 0; layer < kLayers; ++layer) {
        GFHOLD& holder = holders[static_cast<size_t>(layer)];
        // A nonzero result keeps the layer out of the count, so two readable layers give loaded =
        // 2.
        if (frames[static_cast<size_t>(layer)].LoadFrame(staff, measure, layer, {.holder = &holder}) != 0)
            ++header.loaded;
    }
    // A staff-measure without music still counts as loaded: its layers are empty frames.
    header.loaded = static_cast<int16_t>(header.loaded == 0 ? kLayers : header.loaded);
}

void SpecialToolsFrameSet::Clear() {
    header = SpecialFrameSetHeader{};
    for (TGRAF& frame : frames)
        frame = TGRAF{};
    for (GFHOLD& holder : holders)
        holder = GFHOLD{};
    currentEntry = currentNote = -1;
    spare = 0;
}

TENTRY* SpecialToolsFrameSet::FindEntry(int layer, int32_t entryNumber) {
    TGRAF& frame = Frame(layer);
    for (int i = 0; i < frame.GetEntryCount(); ++i) {
        TENTRY* entry = frame.GetEntry(i);
        // The first missing or invalid entry ends the search; an entry behind it is not found.
        if (!entry || !entry->IsValid())
            break;
        if (entry->entnum == entryNumber)
            return entry;
    }
    return nullptr;
}

void SpecialToolsFrameSet::SaveLayer(int layer) {
    if (!IsLoaded())
        return;
    // The mask folds the layer into 0 to 3, as Frame does, so 5 saves frame 1 with holder 1.
    Frame(layer).SaveFrame(header.staff, header.measure, layer & 3,
                           {.holder = &holders[static_cast<size_t>(layer & 3)], .tieCheck = TGRAF::kCheckTies});
}

SpecialToolsFrameSet& GetSpecialToolsFrameSet() {
    // Made on first use: the frames' members need the engine's own static tables.
    static SpecialToolsFrameSet frameSet;
    return frameSet;
}
