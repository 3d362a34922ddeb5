#pragma once
// The alternate notation of a staff (slash, rhythmic, measure repeats, blank) as its staff record gives it.

#include "Mensor/Graf/Drvr/Layout/Measures/MeasPoint.h"

#include <cstdint>

// Font kinds of the document's default-font table that measure repeats use.
inline constexpr int32_t kMeasureRepeatFontKind = 20;
inline constexpr int32_t kTwoBarDigitFontKind = 21;

// Alternate notations of a staff: slashes per beat, slash noteheads on the rhythm, repeats that stand for whole
// measures, and blank staves (with rests or empty).
namespace AltNotationKind {
inline constexpr int32_t None = 0;
inline constexpr int32_t Slash = 1;
inline constexpr int32_t Rhythmic = 2;
inline constexpr int32_t OneBarRepeat = 3;
inline constexpr int32_t TwoBarRepeat = 4;
inline constexpr int32_t BlankWithRests = 5;
inline constexpr int32_t Blank = 6;
} // namespace AltNotationKind

class StaffSpec;

// Display bits of a frame-graph entry that alternate notation clears or sets.
namespace AltNotationDisplay {
inline constexpr uint16_t Visible = 0x0001;
inline constexpr uint16_t Attachments = 0x0004;
inline constexpr uint16_t Articulations = 0x0008;
inline constexpr uint16_t Dimmed = 0x0020;
inline constexpr uint16_t UnderOtherLayer = 0x0040;
} // namespace AltNotationDisplay

// The alternate-notation group of a staff record as 19 values, in their stored order: the notation and its layer,
// seven bits of the first word, three of the second and two inverted flag bits of the staff record. Notation
// drawing gives them their meaning; the group is moved and compared whole.
struct AltNotationSettings {
    int32_t style = 0; // AltNotationKind
    int16_t layer = 0; // the layer it applies to (0-3)
    bool keepStems = false;
    bool keepDottedBeats = false;
    bool hideArticulations = false;
    bool hideAttachments = false;
    bool undimLayer = false;
    bool hideMarkings = false;
    bool hideOtherArticulations = false;
    bool hideOtherAttachments = false;
    bool undimOtherLayers = false;
    bool otherLayersOption = false;
    bool hideOtherMarkings = false;
    bool showOtherLayers = true;
    bool noStaffFlag0800 = true;

    // The entry display bits that the notation clears in its own layer (thisLayer) or in the others.
    uint16_t GetClearMask(bool thisLayer, bool otherLayers) const;
    friend bool operator==(const AltNotationSettings&, const AltNotationSettings&) = default;
};

class StaffStyle;

AltNotationSettings GetAltNotation(const StaffSpec& spec);
// Writes the same bits back.
void SetAltNotation(StaffSpec& spec, const AltNotationSettings& settings);
// The style's group and whether the style sets it.
AltNotationSettings GetAltNotation(const StaffStyle& style, bool* overridden);
// The style's group set, with the mask bits of the group and of the two inverted flag bits.
void SetAltNotation(StaffStyle& style, const AltNotationSettings& settings);
// Notation, layer and the option bits of both words.
bool AltNotationEqual(const StaffSpec& a, const StaffSpec& b);
// Whether the staff's alternate notation hides the marking category in the layer (negative: any layer); a
// category the notation leaves to itself answers by its own alternate-notation flag.
bool HidesCategoryInLayer(const StaffSpec& spec, int16_t category, int layer);
// The staff's alternate-notation group at the point and the range around it over which the group stays the same.
AltNotationSettings GetAltNotationRun(int16_t staff, const MeasPoint& point, MeasPointRange& range);

// The measure-repeat notation over a staff measure (AltNotationKind::OneBarRepeat or TwoBarRepeat; None without
// one), the layer it stands for and the first measure of the staff-style range that carries it.
int32_t GetMeasureRepeatKind(int16_t staff, int16_t measure, int16_t* layer, int16_t* firstMeasure);
