#pragma once
// Music spacing: the room each duration gets, and note spacing, which writes each measure's beat chart from the
// distinct rhythmic positions of all its staves and layers and stores the measure's width.

#include "Mensor/File/DocumentOptions.h"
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

// The current document's music-spacing options.
MusicSpacingOptions& GetMusicSpacingOptions();

int DurationToSpace(int32_t duration, bool interpolate);
// Note spacing of measures first..last over the staves; the result flags.
int16_t ApplyNoteSpacing(const MusicSpacingOptions& options, int16_t first, int16_t last, const SCVLIST<short>& staves);
