// Values of the entries of a range that come from the staff, the display options and the layer's attributes.
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/Graf/Drvr/Layout/Entries/FrameLayers.h"
#include "Mensor/Graf/Drvr/Layout/Entries/GrafLayout.h"
#include "Mensor/Graf/Drvr/Layout/Staves/AltNotationLayout.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"

// Bits 0x0019 are cleared before the option is tested, so with dimming off the entry keeps none of
// them, and with it on Dimmed is set on the cleared word.
void EntryLayout::ApplyHiddenDisplay(TENTRY& entry) {
    constexpr uint16_t kDrawnBits = 0x0019;
    entry.display &= static_cast<uint16_t>(~kDrawnBits);
    if (GetDimEntriesOption())
        entry.display |= EntryDisplay::Dimmed;
}

void GrafLayout::ApplyHiddenDisplayInRange(TGRAF& graph, int32_t from, int32_t to) {
    graph.ForEachEntryIn(from, to, [](TENTRY& entry) {
        if (entry.ef & EntryFlag::Hidden)
            EntryLayout::ApplyHiddenDisplay(entry);
    });
}

void GrafLayout::SetFontFromSpec(TGRAF& graph, const StaffSpec& spec, int32_t from, int32_t to) {
    graph.SetFontInRange(spec.GetNotationFont(), from, to);
}

void GrafLayout::ApplyLayerAttributes(TGRAF& graph, int layer, int32_t from, int32_t to, const GFHOLD& holder,
                                      const LayerAttributes* attributes, bool callerFlag) {
    // The range test guards the indexing of attributes, which is read as an array of kLayerCount
    // records.
    if (!attributes || layer < 0 || layer >= kLayerCount)
        return;
    uint16_t flags = attributes[layer].Flags();
    // Settings meant for several layers drop out of the local flags when at most one layer counts,
    // or when the decision is the caller's and callerFlag is false. With frames in layers 0 and 1
    // and layer 1 hidden by its attributes, the count for layer 0 is 1, so its settings are
    // cleared.
    if ((flags & LayerFlag::Settings) && (flags & LayerFlag::OnlyWithSeveralLayers) &&
        (((flags & LayerFlag::CallerDecides) && !callerFlag) || CountLayersWithFrames(layer, holder, attributes) <= 1))
        flags &= static_cast<uint16_t>(~LayerFlag::AllSettings);
    // Floating rests placed by the clef (PlaceFloatingRests) keep the place the rest layout gives them.
    if (!(flags & LayerFlag::FixStems))
        return;
    graph.ForEachEntryIn(from, to, [flags](TENTRY& entry) {
        // An entry whose stem is already fixed keeps its direction, but the separate test below
        // still gives it the layer stem flag.
        if (!(entry.ef & EntryFlag::StemFixed))
            entry.FixStem(flags & LayerFlag::StemUp);
        if (flags & LayerFlag::AlsoLayerStem)
            entry.ef |= EntryFlag::LayerStem;
    });
}
