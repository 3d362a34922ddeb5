#pragma once
// The current font of a drawing context and what the device has realised of it.

#include "Mensor/Util/MensorFont.h"

#include <cstdint>

// The font of a recorded text item.
struct RecordedFont {
    int16_t font = 0;
    int16_t size = 0;
    int16_t efx = 0;
    float scaledSize = 0;
    int32_t rotation = 0;
};

// Indexes of the six metrics, in MVPU.
namespace FontMetric {
inline constexpr int LineHeight = 0;
inline constexpr int Ascent = 1;
inline constexpr int Descent = 2;
inline constexpr int Height = 3;
inline constexpr int InternalLeading = 4;
inline constexpr int ExternalLeading = 5;
} // namespace FontMetric

inline constexpr uint16_t HiddenTextBit = FontEffect::Hidden;
inline constexpr uint16_t FixedSizeBit = FontEffect::Absolute;
inline constexpr uint16_t StyleBits = 0x07;
inline constexpr uint16_t RealizedEffectBits = 0x27;

struct ContextFontState {
    MENSORFONT font;
    float scaledSize = 0;
    int32_t rotation = 0; // the Angle value of the next text
    // What the device realised.
    int16_t realizedFont = -1;
    float realizedSize = 0;
    int16_t realizedStyle = 0;
    uint16_t realizedEfx = 0;
    int32_t realizedRotation = 0;
    RecordedFont recorded;
    int16_t metrics[6] = {};
    int32_t annotationIndex = -1;
    // The realised face (an index into the face list of the font layer), its em height in 1/100 point at the
    // device resolution, its code page and whether that is a double-byte one.
    int32_t face = -1;
    int32_t emHeight = 0;
    int32_t codePage = 0;
    bool doubleByte = false;
    bool listedFont = false;
};
