#pragma once
// The alternate notation of a staff (slash, rhythmic, measure repeats, blank) as its staff record gives it.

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

struct AltNotationSettings {
    int32_t style = 0; // AltNotationKind
    int16_t layer = 0; // the layer it applies to (0-3)
    bool keepStems = false;
    bool keepDottedBeats = false;
    bool hideArticulations = false;
    bool hideAttachments = false;
    bool undimLayer = false;
    bool hideOtherArticulations = false;
    bool hideOtherAttachments = false;
    bool undimOtherLayers = false;
    bool showOtherLayers = true;

    // The entry display bits that the notation clears in its own layer (thisLayer) or in the others.
    uint16_t GetClearMask(bool thisLayer, bool otherLayers) const;
};

AltNotationSettings GetAltNotation(const StaffSpec& spec);

// The measure-repeat notation over a staff measure (AltNotationKind::OneBarRepeat or TwoBarRepeat; None without
// one), the layer it stands for and the first measure of the staff-style range that carries it.
int32_t GetMeasureRepeatKind(int16_t staff, int16_t measure, int16_t* layer, int16_t* firstMeasure);
