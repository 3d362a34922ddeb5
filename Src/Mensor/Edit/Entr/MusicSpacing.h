#pragma once
// Music spacing: the room each duration gets, and note spacing, which writes each measure's beat chart from the
// distinct rhythmic positions of all its staves and layers and stores the measure's width.

#include "Mensor/Util/ScvList.h"

#include <cstdint>

namespace SpacingFlag {
inline constexpr uint16_t CollisionPass = 0x0001;
inline constexpr uint16_t OnlyVisibleLayers = 0x0800;
inline constexpr uint16_t Interpolate = 0x4000;
} // namespace SpacingFlag

namespace SpacingResult {
inline constexpr int16_t WidthChanged = 0x0001;
inline constexpr int16_t ChartChanged = 0x0002;
} // namespace SpacingResult

struct MusicSpacingOptions {
    int32_t method = 2;
    int32_t minWidth = 360;
    int32_t maxWidth = 1800;
    int32_t minDistance = 12;
    int32_t minDistanceTied = 48;
    uint16_t flags = 0x4863;
    bool useAllotment = true;
    int32_t referenceDuration = 1024;
    int32_t referenceWidth = 84;
    float ratio = 1.618f;
    int16_t allotmentDefault = 84;
    int32_t graceDistance = 12;
    int32_t gracePositioning = 2;
};
MusicSpacingOptions& GetMusicSpacingOptions();

int DurationToSpace(int32_t duration, bool interpolate);
// Note spacing of measures first..last over the staves; the result flags.
int16_t ApplyNoteSpacing(const MusicSpacingOptions& options, int16_t first, int16_t last, const SCVLIST<short>& staves);
