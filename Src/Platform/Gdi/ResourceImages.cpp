#include "Platform/Gdi/ResourceImages.h"

#include "Platform/Win32/ImageResource.h"
#include "Platform/Win32/Modules.h"

std::unique_ptr<GdiDC> LoadResourceImage(HMODULE module, UINT id, const ImageColourMap& map) {
    ImageResourcePixels image;
    if (!LoadImageResource(module, id, image))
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
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(static_cast<WORD>(id)), MAKEINTRESOURCEW(kResourceTypeBitmap));
    int width = 0, height = 0;
    if (!found || !ImageResourceSize(static_cast<const unsigned char*>(LockResource(LoadResource(module, found))),
                                     SizeofResource(module, found), width, height))
        return false;
    size = SIZE{width, height};
    return true;
}
