#pragma once
// A memory bitmap that covers a rectangle of window coordinates: the page view and the tools draw into it first
// and copy the finished picture to the window, so that the screen never shows half-drawn pages.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <memory>

class GdiDC;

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
