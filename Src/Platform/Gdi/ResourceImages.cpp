/*
 * Turns image resource blocks and PNG files into pixel arrays of alpha, red, green and blue from
 * the top byte down, and hands them to GdiDC::CreateImage. ImageResourceSize checks a block's
 * header for both the decoder and the measuring call, while DecodeImageResource also checks the
 * runs, so a block can be measured and still fail to load. PNG files go through cairo instead.
 */
#include "Platform/Gdi/ResourceImages.h"

#include "Platform/Win32/ImageResource.h"
#include "Platform/Win32/Modules.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <cairo.h>

#include <cstring>

namespace {

// The last byte is the most significant: bytes 34 12 (hex) give 0x1234. At most 4 bytes fit the
// result.
uint32_t ReadLittleEndian(const unsigned char* p, int bytes) {
    uint32_t value = 0;
    for (int i = bytes; i-- > 0;)
        value = value << 8 | p[i];
    return value;
}

// Yields null and size 0 when nothing is found; ImageResourceSize refuses the null, so callers
// pass the result on unchecked.
const unsigned char* ImageBlock(HMODULE module, UINT id, size_t& size) {
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(static_cast<WORD>(id)), MAKEINTRESOURCEW(kResourceTypeBitmap));
    size = found ? SizeofResource(module, found) : 0;
    return found ? static_cast<const unsigned char*>(LockResource(LoadResource(module, found))) : nullptr;
}

} // namespace

bool ImageResourceSize(const unsigned char* data, size_t size, int& width, int& height) {
    if (!data || size < kImageResourceHeader || std::memcmp(data, kImageResourceMagic, sizeof kImageResourceMagic))
        return false;
    const uint32_t w = ReadLittleEndian(data + 4, 4), h = ReadLittleEndian(data + 8, 4);
    // Compared while unsigned, before the casts to int; an image with an empty side is refused
    // too.
    if (w == 0 || h == 0 || w > kMaxImageResourceSide || h > kMaxImageResourceSide)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool DecodeImageResource(const unsigned char* data, size_t size, ImageResourcePixels& out) {
    int width = 0, height = 0;
    if (!ImageResourceSize(data, size, width, height))
        return false;
    const size_t total = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<uint32_t> pixels;
    pixels.reserve(total);
    // Each run is a 2-byte count followed by a 4-byte pixel value.
    for (size_t at = kImageResourceHeader; at < size; at += kImageResourceRun) {
        if (size - at < kImageResourceRun)
            return false;
        const uint32_t count = ReadLittleEndian(data + at, 2);
        // The list never outgrows total, so the subtraction cannot wrap. With total 8 and 6 pixels
        // decoded, a count of 2 passes and 3 fails.
        if (count == 0 || count > total - pixels.size())
            return false;
        pixels.insert(pixels.end(), count, ReadLittleEndian(data + at + 2, 4));
    }
    if (pixels.size() != total)
        return false;
    out.width = width;
    out.height = height;
    out.pixels = std::move(pixels);
    return true;
}

std::unique_ptr<GdiDC> LoadResourceImage(HMODULE module, UINT id, const ImageColourMap& map) {
    size_t size = 0;
    const unsigned char* block = ImageBlock(module, id, size);
    ImageResourcePixels image;
    if (!DecodeImageResource(block, size, image))
        return nullptr;
    for (uint32_t& pixel : image.pixels)
        for (const auto& [from, to] : map)
            if ((pixel & 0xFFFFFF) == from && pixel >> 24 != 0) {
                // Alpha stays: 0x80C0C0C0 mapped from 0xC0C0C0 to 0x0000FF becomes 0x800000FF.
                // Stopping at the first match keeps a replaced colour from being mapped again by a
                // later pair.
                pixel = (pixel & 0xFF000000) | (to & 0xFFFFFF);
                break;
            }
    return GdiDC::CreateImage(image.width, image.height, image.pixels.data());
}

std::unique_ptr<GdiDC> LoadImageFile(std::u16string_view path) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(Utf16ToUtf8(path).c_str());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        // On failure cairo still returns a surface object, which has to be released.
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // The file's pixels, premultiplied as cairo keeps them, become the image's straight ones.
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    // Rows are stepped in bytes by the stride, which may be larger than width * 4.
    const int stride = cairo_image_surface_get_stride(surface);
    const bool alpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t p = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride)[x];
            const uint32_t a = alpha ? p >> 24 : 0xFF;
            // Undoes the premultiplying, rounded to nearest: channel 64 at alpha 128 gives (16320
            // + 64) / 128 = 128. Alpha 0 yields 0 and avoids the division.
            auto straight = [a, p](int shift) { return a ? (((p >> shift) & 0xFF) * 255 + a / 2) / a << shift : 0u; };
            pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                a << 24 | straight(16) | straight(8) | straight(0);
        }
    // data points into the surface, so it is released only after the last pixel is read.
    cairo_surface_destroy(surface);
    return GdiDC::CreateImage(width, height, pixels.data());
}

bool GetResourceImageSize(HMODULE module, UINT id, SIZE& size) {
    size_t bytes = 0;
    const unsigned char* block = ImageBlock(module, id, bytes);
    int width = 0, height = 0;
    if (!ImageResourceSize(block, bytes, width, height))
        return false;
    size = SIZE{width, height};
    return true;
}
