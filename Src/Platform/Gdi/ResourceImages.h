#pragma once
// The image resources of a module as bitmaps to paint: loaded whole, with some colours replaced (the mapped
// bitmaps of button faces and menu pictures), or only measured.

#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Win32/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

// The pixels of an image resource block (Platform/Win32/ImageResource.h).
struct ImageResourcePixels {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

// Decodes a block; false (out untouched) for a block that is short, too large, or whose runs do not cover the
// image exactly.
bool DecodeImageResource(const unsigned char* data, size_t size, ImageResourcePixels& out);
// The size alone, from the header; false for a block that is not an image.
bool ImageResourceSize(const unsigned char* data, size_t size, int& width, int& height);

// Colours (0x00RRGGBB) of opaque pixels replaced by others.
using ImageColourMap = std::vector<std::pair<uint32_t, uint32_t>>;

// An image file (PNG); null when it cannot be read as one.
std::unique_ptr<GdiDC> LoadImageFile(std::u16string_view path);
// Null when the module holds no such image.
std::unique_ptr<GdiDC> LoadResourceImage(HMODULE module, UINT id, const ImageColourMap& map = {});
// The image's size; false when the module holds no such image.
bool GetResourceImageSize(HMODULE module, UINT id, SIZE& size);
