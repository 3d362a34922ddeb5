#pragma once
// Images of a resource module (type RT_BITMAP): "SCB1", the width and the height (32-bit little-endian), then
// runs of {16-bit count, 32-bit pixel 0xAARRGGBB, not premultiplied} that cover the image row by row from the top.
// The resource compiler writes them from its text bitmaps; the drawing layer reads them (Gdi/ResourceImages.h).

#include "Platform/Win32/WinTypes.h"

#include <cstddef>
#include <cstdint>

inline constexpr WORD kResourceTypeBitmap = 2; // RT_BITMAP
inline constexpr char kImageResourceMagic[4] = {'S', 'C', 'B', '1'};
inline constexpr size_t kImageResourceHeader = 12;
inline constexpr size_t kImageResourceRun = 6;
// Images are at most this many pixels wide and high.
inline constexpr uint32_t kMaxImageResourceSide = 4096;
