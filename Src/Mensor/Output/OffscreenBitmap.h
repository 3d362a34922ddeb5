#pragma once
// A memory bitmap that covers a rectangle of window coordinates: the page view and the tools draw into it first
// and copy the finished picture to the window, so that the screen never shows half-drawn pages.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <memory>

class GdiDC;
struct MENSORFILE;

namespace BitmapKind {
inline constexpr int32_t Color = 0;
inline constexpr int32_t Monochrome = 1;
} // namespace BitmapKind

class OffscreenBitmap {
public:
    OffscreenBitmap(int32_t width, int32_t height, int32_t kind = BitmapKind::Color);
    OffscreenBitmap(const RECT& bounds, int32_t kind = BitmapKind::Color);
    OffscreenBitmap(const OffscreenBitmap& other);
    OffscreenBitmap& operator=(const OffscreenBitmap& other);
    ~OffscreenBitmap();

    bool IsValid() const { return dc != nullptr; }
    RECT GetBounds() const { return bounds; }
    void ApplyViewportOrigin();
    void Release();
    void BlitTo(GdiDC& target);
    void BlitRect(GdiDC& target, const RECT& rect);
    void BlitXYWH(GdiDC& target, int32_t x, int32_t y, int32_t width, int32_t height);
    void BlitToBitmap(OffscreenBitmap& target);
    void BlitRectToBitmap(OffscreenBitmap& target, const RECT& rect);
    void StretchTo(GdiDC& target, const RECT& destination, const RECT& source);
    bool BeginDrawing(float zoom);
    void EndDrawing();
    GdiDC* GetDC() const { return dc.get(); }

private:
    void Create();
    RECT bounds;
    int32_t kind;
    std::unique_ptr<GdiDC> dc;
    POINT savedOrigin = {0, 0};
};

// The output kinds of graphic export that are bitmaps, numbers of the program's file-type table.
namespace GraphicKind {
inline constexpr int32_t Unknown = 9;
inline constexpr int32_t Tiff = 13;
inline constexpr int32_t Metafile = 14;
inline constexpr int32_t Eps = 15;
inline constexpr int32_t Pict = 17;
inline constexpr int32_t Bmp = 64;
inline constexpr int32_t Gif = 65;
inline constexpr int32_t Jpeg = 66;
inline constexpr int32_t Png = 67;
inline constexpr int32_t Pdf = 68;
} // namespace GraphicKind

// Writes a bitmap as a file of a bitmap kind (TIFF with LZW compression, JPEG, PNG) at the resolution, through the
// encoder whose MIME type the kind's text names; false, writing nothing, when no encoder matches or the file
// cannot be written.
bool SaveBitmapToFile(GdiDC& bitmap, int32_t kind, const MENSORFILE& path, int32_t resolution);
