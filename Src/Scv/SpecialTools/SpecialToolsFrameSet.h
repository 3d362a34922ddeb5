#pragma once
// The frames of the staff-measure the special tools work on, one per layer, kept loaded between mouse events: the
// tools find the entries their handles name in the current layer's frame and save that frame after changing it.

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/TGraf.h"

#include <array>
#include <cstdint>

// The frame set's header: which staff-measure and layer the frames hold.
struct SpecialFrameSetHeader {
    int16_t staff = 0;
    int16_t measure = 0;
    int16_t layer = 0;
    int16_t loaded = 0; // how many layers hold a frame
    int32_t width = 0;  // the staff-measure's reference width (MVPU)
    int32_t reserved = 0;
};

class SpecialToolsFrameSet {
public:
    static constexpr int kLayers = 4;

    // The four layers of the staff-measure loaded (an empty frame for a layer without one); the reference width
    // kept for converting positions.
    void Load(int16_t staff, int16_t measure, int32_t width);
    void Clear();
    bool IsLoaded() const { return header.loaded > 0; }
    TGRAF& Frame(int layer) { return frames[static_cast<size_t>(layer & 3)]; }
    // The valid entry with the number in the layer's frame; null when none.
    TENTRY* FindEntry(int layer, int32_t entryNumber);
    // The layer's frame saved for the staff-measure it was loaded from.
    void SaveLayer(int layer);

    SpecialFrameSetHeader header;
    std::array<TGRAF, kLayers> frames;
    std::array<GFHOLD, kLayers> holders;
    int16_t currentEntry = -1;
    int16_t currentNote = -1;
    int16_t spare = 0;
};

// The one frame set of the special tools.
SpecialToolsFrameSet& GetSpecialToolsFrameSet();
