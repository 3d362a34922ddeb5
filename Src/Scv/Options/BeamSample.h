#pragma once
// The pictures of the Beams page: one measure of eighths drawn with the music font as the page's five boxes would
// beam it, centred in a rectangle of a window through the global graphics state, which it leaves as it found it.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

// The picture's bits, one for each box of the page in its order.
namespace BeamSampleBit {
inline constexpr int ExtendOverRests = 0x1;
inline constexpr int FourEighthsInCommonTime = 0x2;
inline constexpr int RestsInFourEighths = 0x4;
inline constexpr int PrimaryBeamInSpace = 0x8;
inline constexpr int HalfStemsOnRests = 0x10;
} // namespace BeamSampleBit
inline constexpr int kBeamSamples = 32;

// The rectangle in device units, the picture 0 to 31.
void DrawBeamSample(const RECT& rect, int picture, int16_t scale);
