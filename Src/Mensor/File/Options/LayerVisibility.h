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
    // The flag word (bytes 10-11, LayerFlag) and the rest offset of floating rests (the first int32, in steps).
    uint16_t Flags() const { return static_cast<uint16_t>(visibility | (byte11 << 8)); }
    int32_t RestOffset() const {
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(words[0])) |
                                    (static_cast<uint32_t>(static_cast<uint16_t>(words[1])) << 16));
    }
};
static_assert(sizeof(LayerAttributes) == 12, "a layer-attribute record is one incident");
// The flag word of a layer-attribute record and its bits.
namespace LayerFlag {
inline constexpr uint16_t AlsoLayerStem = 0x0080;
inline constexpr uint16_t OnlyWithSeveralLayers = 0x0100;
inline constexpr uint16_t PlaceFloatingRests = 0x0200;
inline constexpr uint16_t StemUp = 0x0400;
inline constexpr uint16_t FixStems = 0x0800;
inline constexpr uint16_t CallerDecides = 0x4000;
inline constexpr uint16_t Settings = FixStems | PlaceFloatingRests;
inline constexpr uint16_t AllSettings = Settings | StemUp;
} // namespace LayerFlag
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
// The four records as the page draws them: zeroed where missing, the current layer never hidden (a layer hides
// itself only while another is edited).
void LoadDrawnLayerAttributes(LayerAttributes records[kLayerCount]);

// Whether the layer is drawn; with null attributes the layer's record is read.
bool IsLayerShown(int layer, const LayerAttributes* attributes);
// Whether items of the layer (0 to 3) are shown in the current view; false for any other layer.
bool GetShowLayer(int layer, const LayerAttributes* attributes = nullptr);
