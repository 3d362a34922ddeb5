#pragma once
// The image resources of a module as bitmaps to paint: loaded whole, with some colours replaced (the mapped
// bitmaps of button faces and menu pictures), or only measured.

#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Win32/WinTypes.h"

#include <memory>
#include <utility>
#include <vector>

// Colours (0x00RRGGBB) of opaque pixels replaced by others.
using ImageColourMap = std::vector<std::pair<uint32_t, uint32_t>>;

// Null when the module holds no such image.
std::unique_ptr<GdiDC> LoadResourceImage(HMODULE module, UINT id, const ImageColourMap& map = {});
// The image's size; false when the module holds no such image.
bool GetResourceImageSize(HMODULE module, UINT id, SIZE& size);
