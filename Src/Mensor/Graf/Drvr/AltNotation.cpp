/*
 * Unpacks the alternate notation of a staff from its flag word and reports measure repeats from
 * it.
 */
#include "Mensor/Graf/Drvr/AltNotation.h"

#include "Mensor/Graf/Drvr/MeasureItems.h"
#include "Mensor/Graf/Drvr/StaffSpec.h"

namespace {
constexpr uint16_t kStyleBits = 0x000F;
constexpr uint16_t kLayerBits = 0x00F0;
constexpr int kLayerShift = 4;
constexpr int16_t kLastLayer = 3;
} // namespace

AltNotationSettings GetAltNotation(const StaffSpec& spec) {
    AltNotationSettings s;
    s.style = spec.altFlag & kStyleBits;
    s.layer = static_cast<int16_t>((spec.altFlag & kLayerBits) >> kLayerShift);
    // Four bits can hold up to 15, so numbers past the last layer fall back to 0: 0x0021 gives
    // style 1, layer 2, but 0x0051 gives layer 0.
    if (s.layer > kLastLayer)
        s.layer = 0;
    return s;
}

int32_t GetMeasureRepeatKind(int16_t staff, int16_t measure, int16_t* layer, int16_t* firstMeasure) {
    const StaffSpec spec(staff, MeasPoint{measure, 0});
    const AltNotationSettings alt = GetAltNotation(spec);
    if (alt.style != AltNotationKind::OneBarRepeat && alt.style != AltNotationKind::TwoBarRepeat)
        return AltNotationKind::None;
    // Either pointer may be null, and both targets stay unwritten when there is no repeat.
    if (layer)
        *layer = alt.layer;
    if (firstMeasure)
        *firstMeasure = spec.range.start.meas;
    return alt.style;
}
