#include "Mensor/Graf/Drvr/Layout/AltNotation.h"

#include "Mensor/Graf/Drvr/Layout/StaffSpec.h"

namespace {
constexpr uint16_t kStyleBits = 0x000F;
constexpr uint16_t kLayerBits = 0x00F0;
constexpr int kLayerShift = 4;
constexpr int16_t kLastLayer = 3;
constexpr uint16_t kKeepStems = 0x0800;
constexpr uint16_t kKeepDottedBeats = 0x1000;
constexpr uint16_t kHideArticulations = 0x0100;
constexpr uint16_t kHideAttachments = 0x0200;
constexpr uint16_t kUndimLayer = 0x0400;
constexpr uint16_t kHideOtherArticulations = 0x2000;
constexpr uint16_t kHideOtherAttachments = 0x4000;
constexpr uint16_t kUndimOtherLayers = 0x0001; // of the second word
constexpr uint16_t kHidesOtherLayers = 0x0002; // of the staff's instrument flags

// Notations that put something else in the place of their layer's entries.
bool ReplacesEntries(int32_t style) {
    return style == AltNotationKind::Slash || style == AltNotationKind::OneBarRepeat ||
           style == AltNotationKind::TwoBarRepeat || style == AltNotationKind::Blank;
}
} // namespace

uint16_t AltNotationSettings::GetClearMask(bool thisLayer, bool otherLayers) const {
    if (style == AltNotationKind::None)
        return 0;
    uint16_t mask = 0;
    if (thisLayer) {
        if (ReplacesEntries(style))
            mask |= AltNotationDisplay::Visible;
        if (hideArticulations)
            mask |= AltNotationDisplay::Articulations;
        if (hideAttachments)
            mask |= AltNotationDisplay::Attachments;
        if (undimLayer)
            mask |= AltNotationDisplay::Dimmed;
    }
    if (otherLayers) {
        if (hideOtherArticulations)
            mask |= AltNotationDisplay::Articulations;
        if (hideOtherAttachments)
            mask |= AltNotationDisplay::Attachments;
        if (undimOtherLayers)
            mask |= AltNotationDisplay::Dimmed;
    }
    return mask;
}

AltNotationSettings GetAltNotation(const StaffSpec& spec) {
    AltNotationSettings s;
    s.style = spec.altFlag & kStyleBits;
    s.layer = static_cast<int16_t>((spec.altFlag & kLayerBits) >> kLayerShift);
    if (s.layer > kLastLayer)
        s.layer = 0;
    s.keepStems = (spec.altFlag & kKeepStems) != 0;
    s.keepDottedBeats = (spec.altFlag & kKeepDottedBeats) != 0;
    s.hideArticulations = (spec.altFlag & kHideArticulations) != 0;
    s.hideAttachments = (spec.altFlag & kHideAttachments) != 0;
    s.undimLayer = (spec.altFlag & kUndimLayer) != 0;
    s.hideOtherArticulations = (spec.altFlag & kHideOtherArticulations) != 0;
    s.hideOtherAttachments = (spec.altFlag & kHideOtherAttachments) != 0;
    s.undimOtherLayers = (spec.altFlag2 & kUndimOtherLayers) != 0;
    s.showOtherLayers = (spec.instflag & kHidesOtherLayers) == 0;
    return s;
}

int32_t GetMeasureRepeatKind(int16_t staff, int16_t measure, int16_t* layer, int16_t* firstMeasure) {
    const StaffSpec spec(staff, MeasPoint{measure, 0});
    const AltNotationSettings alt = GetAltNotation(spec);
    if (alt.style != AltNotationKind::OneBarRepeat && alt.style != AltNotationKind::TwoBarRepeat)
        return AltNotationKind::None;
    if (layer)
        *layer = alt.layer;
    if (firstMeasure)
        *firstMeasure = spec.range.start.meas;
    return alt.style;
}
