/*
 * Translates a staff's alternate notation between the packed bit words of its record and
 * AltNotationSettings, and answers questions about it. Reading and writing use the same masks, so
 * a new setting has to be added to both directions. Staff styles go through a temporary StaffSpec
 * and then the same two functions, with mask bits recording that the style sets the group. The
 * queries at the end load the staff record at a point and use its range, either to find how far
 * one group extends or to report a measure repeat.
 */
#include "Mensor/Graf/Drvr/Layout/Staves/AltNotation.h"

#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"

namespace {
// The first word holds the style in bits 0-3, the layer in bits 4-7 and options in the bits above.
// For example, 0x0823 is style 3 (one-bar repeat) in layer 2 with stems kept.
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
constexpr uint16_t kHideMarkings = 0x8000;
constexpr uint16_t kUndimOtherLayers = 0x0001; // of the second word
constexpr uint16_t kOtherLayersOption = 0x0002;
constexpr uint16_t kHideOtherMarkings = 0x0004;
constexpr uint16_t kSecondWordBits = 0x0007;
// This bit and the next are stored with the opposite sense of their settings: a set bit reads as
// false.
constexpr uint16_t kHidesOtherLayers = 0x0002; // of the staff's instrument flags
constexpr uint16_t kStaffFlag0800 = 0x0800;
// The style's masks of the group and of the two inverted flag bits.
constexpr uint16_t kInvertedBitsMask3 = 0x0006;

void SetBit(uint16_t& word, uint16_t bit, bool on) {
    word = static_cast<uint16_t>(on ? word | bit : word & ~bit);
}

// The marking category's own answer belongs to the expression code, which is not here yet: no category asks to be
// hidden by alternate notation.
bool CategoryHiddenByAltNotation(int16_t /*category*/) {
    return false;
}

// Notations that put something else in the place of their layer's entries.
bool ReplacesEntries(int32_t style) {
    // Rhythmic and BlankWithRests are absent because they rework the entries themselves, which
    // then have to stay visible.
    return style == AltNotationKind::Slash || style == AltNotationKind::OneBarRepeat ||
           style == AltNotationKind::TwoBarRepeat || style == AltNotationKind::Blank;
}
} // namespace

// The result lists bits to clear, so Dimmed in it means the entries lose their dimming. A slash
// notation that hides articulations gives 0x0001 | 0x0008 = 0x0009 for its own layer. Visible
// comes only from the own-layer part; ApplyAltNotationRange adds it for other layers that are not
// shown.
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
    // The field can hold 0-15, but only layers 0-3 are accepted. A stored 5 is read as layer 0.
    if (s.layer > kLastLayer)
        s.layer = 0;
    s.keepStems = (spec.altFlag & kKeepStems) != 0;
    s.keepDottedBeats = (spec.altFlag & kKeepDottedBeats) != 0;
    s.hideArticulations = (spec.altFlag & kHideArticulations) != 0;
    s.hideAttachments = (spec.altFlag & kHideAttachments) != 0;
    s.undimLayer = (spec.altFlag & kUndimLayer) != 0;
    s.hideMarkings = (spec.altFlag & kHideMarkings) != 0;
    s.hideOtherArticulations = (spec.altFlag & kHideOtherArticulations) != 0;
    s.hideOtherAttachments = (spec.altFlag & kHideOtherAttachments) != 0;
    s.undimOtherLayers = (spec.altFlag2 & kUndimOtherLayers) != 0;
    s.otherLayersOption = (spec.altFlag2 & kOtherLayersOption) != 0;
    s.hideOtherMarkings = (spec.altFlag2 & kHideOtherMarkings) != 0;
    s.showOtherLayers = (spec.instflag & kHidesOtherLayers) == 0;
    s.noStaffFlag0800 = (spec.flag & kStaffFlag0800) == 0;
    return s;
}

void SetAltNotation(StaffSpec& spec, const AltNotationSettings& s) {
    // Both fields are emptied before the new values go in, and each value is masked so that it
    // cannot spill into its neighbours. Style 4 in layer 1 gives 0x0014 in the low byte; the
    // options above are then set one by one.
    spec.altFlag = static_cast<uint16_t>((spec.altFlag & ~(kStyleBits | kLayerBits)) | (s.style & kStyleBits) |
                                         ((s.layer << kLayerShift) & kLayerBits));
    SetBit(spec.altFlag, kKeepStems, s.keepStems);
    SetBit(spec.altFlag, kKeepDottedBeats, s.keepDottedBeats);
    SetBit(spec.altFlag, kHideArticulations, s.hideArticulations);
    SetBit(spec.altFlag, kHideAttachments, s.hideAttachments);
    SetBit(spec.altFlag, kUndimLayer, s.undimLayer);
    SetBit(spec.altFlag, kHideMarkings, s.hideMarkings);
    SetBit(spec.altFlag, kHideOtherArticulations, s.hideOtherArticulations);
    SetBit(spec.altFlag, kHideOtherAttachments, s.hideOtherAttachments);
    SetBit(spec.altFlag2, kUndimOtherLayers, s.undimOtherLayers);
    SetBit(spec.altFlag2, kOtherLayersOption, s.otherLayersOption);
    SetBit(spec.altFlag2, kHideOtherMarkings, s.hideOtherMarkings);
    SetBit(spec.instflag, kHidesOtherLayers, !s.showOtherLayers);
    SetBit(spec.flag, kStaffFlag0800, !s.noStaffFlag0800);
}

// The group is returned whether or not the style sets it, so a caller that cares must pass
// overridden; null is accepted.
AltNotationSettings GetAltNotation(const StaffStyle& style, bool* overridden) {
    StaffSpec spec;
    spec.Stored() = style.spec;
    if (overridden)
        *overridden = (style.mask2 & StyleMask2::AltNotation) != 0;
    return GetAltNotation(spec);
}

// Starting from the style's stored record keeps the bits outside the group. The masks must be set
// along with the values, since GetAltNotation reports the style as setting the group only through
// mask2.
void SetAltNotation(StaffStyle& style, const AltNotationSettings& settings) {
    StaffSpec spec;
    spec.Stored() = style.spec;
    SetAltNotation(spec, settings);
    style.spec = spec.Stored();
    style.mask2 |= StyleMask2::AltNotation;
    style.mask3 |= kInvertedBitsMask3;
}

// The group fills the whole first word but only three bits of the second, so the rest of that word
// is masked off. The two inverted flags are not compared: staves that differ only in
// showOtherLayers are equal here, though their AltNotationSettings are not.
bool AltNotationEqual(const StaffSpec& a, const StaffSpec& b) {
    return a.altFlag == b.altFlag && (a.altFlag2 & kSecondWordBits) == (b.altFlag2 & kSecondWordBits);
}

bool HidesCategoryInLayer(const StaffSpec& spec, int16_t category, int layer) {
    // The hiding settings keep their values while no alternate notation is chosen.
    if ((spec.altFlag & kStyleBits) == AltNotationKind::None)
        return false;
    const int altLayer = (spec.altFlag & kLayerBits) >> kLayerShift;
    // A negative layer is answered by the own-layer setting; the setting for other layers is not
    // consulted.
    if (layer < 0 || layer == altLayer) {
        if (spec.altFlag & kHideMarkings)
            return true;
    } else if (spec.altFlag2 & kHideOtherMarkings) {
        return true;
    }
    return CategoryHiddenByAltNotation(category);
}

AltNotationSettings GetAltNotationRun(int16_t staff, const MeasPoint& point, MeasPointRange& range) {
    StaffSpec spec(staff, point);
    const AltNotationSettings settings = GetAltNotation(spec);
    range = spec.range;
    // Each step loads the staff just before the known range and takes in that range if its group
    // is equal. The start must also move strictly earlier, which guarantees progress and ends the
    // loop.
    for (MeasPoint before = range.start; before.Prev();) {
        const StaffSpec earlier(staff, before);
        if (!(GetAltNotation(earlier) == settings) || !(earlier.range.start < range.start))
            break;
        range.start = earlier.range.start;
        before = range.start;
    }
    // The same walk forwards, with the end required to move strictly later.
    for (MeasPoint after = range.end; after.Next();) {
        const StaffSpec later(staff, after);
        if (!(GetAltNotation(later) == settings) || !(range.end < later.range.end))
            break;
        range.end = later.range.end;
        after = range.end;
    }
    return settings;
}

int32_t GetMeasureRepeatKind(int16_t staff, int16_t measure, int16_t* layer, int16_t* firstMeasure) {
    const StaffSpec spec(staff, MeasPoint{measure, 0});
    const AltNotationSettings alt = GetAltNotation(spec);
    // Without a repeat the output parameters are left untouched, so callers must look at the
    // result before using them.
    if (alt.style != AltNotationKind::OneBarRepeat && alt.style != AltNotationKind::TwoBarRepeat)
        return AltNotationKind::None;
    if (layer)
        *layer = alt.layer;
    // The range may begin in an earlier measure, so this can be less than the measure asked about.
    if (firstMeasure)
        *firstMeasure = spec.range.start.meas;
    return alt.style;
}
