#include "Mensor/File/Options/LayerVisibility.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Platform/Win32/GlobalResets.h"

#include <cstring>

namespace {

struct LayerState {
    int16_t current = 0;
    bool currentOnly = false;
    bool shown[kLayerCount] = {true, true, true, true};
};
LayerState layers;

void ResetLayers() {
    layers = LayerState{};
}
const GlobalReset layerReset(ResetLayers);

bool ValidLayer(int layer) {
    return layer >= 0 && layer < kLayerCount;
}

} // namespace

bool LayerAttributes::HidesLayer() const {
    return (visibility & kLayerHiddenBit) != 0;
}

int16_t GetCurrentLayer() {
    return layers.current;
}

void SetCurrentLayer(int16_t layer) {
    layers.current = layer;
}

bool GetShowCurrentLayerOnly() {
    return layers.currentOnly;
}

void SetShowCurrentLayerOnly(bool only) {
    layers.currentOnly = only;
}

void SetLayerShown(int layer, bool shown) {
    if (ValidLayer(layer))
        layers.shown[layer] = shown;
}

void SetAllLayersShown(bool shown) {
    for (bool& s : layers.shown)
        s = shown;
}

bool LoadLayerAttributes(LayerAttributes& record, int layer) {
    return LoadOtherInci(OtherTag::LayerAttributes, static_cast<uint16_t>(layer), 0, &record);
}

bool SaveLayerAttributes(const LayerAttributes& record, int layer) {
    return SaveOtherInci(OtherTag::LayerAttributes, static_cast<uint16_t>(layer), 0, &record);
}

bool LoadLayerAttributesInto(LayerAttributes& record, int layer) {
    std::memset(&record, 0, sizeof record);
    return LoadLayerAttributes(record, layer);
}

bool LoadAllLayerAttributes(LayerAttributes records[kLayerCount]) {
    bool all = true;
    for (int layer = 0; layer < kLayerCount; ++layer)
        all = LoadLayerAttributes(records[layer], layer) && all;
    return all;
}

void LoadDrawnLayerAttributes(LayerAttributes records[kLayerCount]) {
    for (int layer = 0; layer < kLayerCount; ++layer)
        LoadLayerAttributesInto(records[layer], layer);
    if (ValidLayer(layers.current))
        records[layers.current].visibility &= static_cast<uint8_t>(~kLayerHiddenBit);
}

bool SaveAllLayerAttributes(const LayerAttributes records[kLayerCount]) {
    bool all = true;
    for (int layer = 0; layer < kLayerCount; ++layer)
        all = SaveLayerAttributes(records[layer], layer) && all;
    return all;
}

bool IsLayerShown(int layer, const LayerAttributes* attributes) {
    if (layers.currentOnly)
        return layer == layers.current;
    if (layer == layers.current)
        return true;
    if (attributes) {
        if (attributes->HidesLayer())
            return false;
    } else {
        LayerAttributes record;
        if (ValidLayer(layer) && LoadLayerAttributes(record, layer) && record.HidesLayer())
            return false;
    }
    return ValidLayer(layer) && layers.shown[layer];
}

bool GetShowLayer(int layer, const LayerAttributes* attributes) {
    return layer >= 0 && layer < kLayerCount && IsLayerShown(layer, attributes);
}
