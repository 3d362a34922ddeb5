#pragma once
// The alternate notation of a staff (slash, rhythmic, measure repeats, blank) as its staff record gives it.

#include <cstdint>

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
