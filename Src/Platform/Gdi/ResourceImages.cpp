#include "Platform/Gdi/ResourceImages.h"

#include "Platform/Win32/ImageResource.h"
#include "Platform/Win32/Modules.h"

#include <cstring>

namespace {

uint32_t ReadLittleEndian(const unsigned char* p, int bytes) {
    uint32_t value = 0;
    for (int i = bytes; i-- > 0;)
        value = value << 8 | p[i];
    return value;
}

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
        const uint32_t count = ReadLittleEndian(data + at, 2);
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
                pixel = (pixel & 0xFF000000) | (to & 0xFFFFFF);
                break;
            }
    return GdiDC::CreateImage(image.width, image.height, image.pixels.data());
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
