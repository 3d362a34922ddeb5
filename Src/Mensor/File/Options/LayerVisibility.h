#pragma once
// The editor's layers: the current layer, whether only it is shown, a show flag per layer, and the document's
// layer-attribute records (OtherTag::LayerAttributes, cmper = layer), which can hide a layer.

#include <cstdint>

inline constexpr int kLayerCount = 4;

struct LayerAttributes {
    int16_t words[5];
    uint8_t visibility; // byte 10
    uint8_t byte11;
    bool HidesLayer() const;
};
static_assert(sizeof(LayerAttributes) == 12, "a layer-attribute record is one incident");
// Bit of byte 10 that hides the layer.
inline constexpr uint8_t kLayerHiddenBit = 0x02;

int16_t GetCurrentLayer();
void SetCurrentLayer(int16_t layer);
bool GetShowCurrentLayerOnly();
void SetShowCurrentLayerOnly(bool only);
void SetLayerShown(int layer, bool shown);
void SetAllLayersShown(bool shown);

bool LoadLayerAttributes(LayerAttributes& record, int layer);
bool SaveLayerAttributes(const LayerAttributes& record, int layer);
// Zeroes the record first.
bool LoadLayerAttributesInto(LayerAttributes& record, int layer);
bool LoadAllLayerAttributes(LayerAttributes records[kLayerCount]);
bool SaveAllLayerAttributes(const LayerAttributes records[kLayerCount]);

// Whether the layer is drawn; with null attributes the layer's record is read.
bool IsLayerShown(int layer, const LayerAttributes* attributes);
