/*
 * Expands run-length coded image bytes from a module resource into a flat pixel array. The loader
 * locates the resource, then the decoder has the header checked and unpacks the runs. Malformed
 * input yields false, and output parameters are written only once the checks have passed.
 */
#include "Platform/Win32/ImageResource.h"

#include "Platform/Win32/Modules.h"

#include <cstring>

namespace {

// Goes from the last byte down, so bytes 34 12 (hex) give 0x1234.
uint32_t Read(const unsigned char* p, int bytes) {
    uint32_t value = 0;
    for (int i = bytes; i-- > 0;)
        value = value << 8 | p[i];
    return value;
}

} // namespace

bool ImageResourceSize(const unsigned char* data, size_t size, int& width, int& height) {
    if (!data || size < kImageResourceHeader || std::memcmp(data, kImageResourceMagic, sizeof kImageResourceMagic))
        return false;
    const uint32_t w = Read(data + 4, 4), h = Read(data + 8, 4);
    // The side limit caps the total at 4096 * 4096 = 16,777,216 pixels, which bounds the decoder's
    // reserve.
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
    for (size_t at = kImageResourceHeader; at < size; at += kImageResourceRun) {
        if (size - at < kImageResourceRun)
            return false;
        const uint32_t count = Read(data + at, 2);
        // The stored pixels never exceed total, so the subtraction cannot wrap: with 10 due and 8
        // stored, a count of 3 is refused.
        if (count == 0 || count > total - pixels.size())
            return false;
        pixels.insert(pixels.end(), count, Read(data + at + 2, 4));
    }
    if (pixels.size() != total)
        return false;
    out.width = width;
    out.height = height;
    out.pixels = std::move(pixels);
    return true;
}

bool LoadImageResource(HMODULE module, UINT id, ImageResourcePixels& out) {
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(static_cast<WORD>(id)), MAKEINTRESOURCEW(kResourceTypeBitmap));
    if (!found)
        return false;
    // Null data needs no test here because the header check refuses it.
    const auto* data = static_cast<const unsigned char*>(LockResource(LoadResource(module, found)));
    return DecodeImageResource(data, SizeofResource(module, found), out);
}
