#pragma once
// Images of a resource module (type RT_BITMAP): "SCB1", the width and the height (32-bit little-endian), then
// runs of {16-bit count, 32-bit pixel 0xAARRGGBB, not premultiplied} that cover the image row by row from the top.
// The resource compiler writes them from its text bitmaps.

#include "Platform/Win32/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr WORD kResourceTypeBitmap = 2; // RT_BITMAP
inline constexpr char kImageResourceMagic[4] = {'S', 'C', 'B', '1'};
inline constexpr size_t kImageResourceHeader = 12;
inline constexpr size_t kImageResourceRun = 6;
// Images are at most this many pixels wide and high.
inline constexpr uint32_t kMaxImageResourceSide = 4096;

struct ImageResourcePixels {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

// Decodes a block; false (out untouched) for a block that is short, too large, or whose runs do not cover the
// image exactly.
bool DecodeImageResource(const unsigned char* data, size_t size, ImageResourcePixels& out);
// The size alone, from the header; false for a block that is not an image.
bool ImageResourceSize(const unsigned char* data, size_t size, int& width, int& height);
// The image resource of a module, decoded; false when the module has none under the id.
bool LoadImageResource(HMODULE module, UINT id, ImageResourcePixels& out);
