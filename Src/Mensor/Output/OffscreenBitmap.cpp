/*
 * Holds a bitmap that stands for a rectangle of a window, so that callers draw and copy in window
 * coordinates. Create makes the device context and shifts its origin by the rectangle's corner;
 * the copying methods clip to the rectangle before they transfer pixels. Drawing can also go
 * through the current graphics context, between BeginDrawing and EndDrawing. A bitmap that could
 * not be created, or was released, has no device context, and the methods then do nothing or
 * return false. The last function writes a bitmap to an image file.
 */
#include "OffscreenBitmap.h"

#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Gdi/GdiImages.h"
#include "Platform/Win32/Utf8Utf16.h"

#include "Mensor/Output/EGraphicsContext.h"
#include "Mensor/Output/EngineGeometry.h"
#include "Mensor/Output/GState.h"
#include "Platform/Gdi/GdiDevice.h"

OffscreenBitmap::OffscreenBitmap(int32_t width, int32_t height, int32_t k) : bounds{0, 0, width, height}, kind(k) {
    Create();
}

OffscreenBitmap::OffscreenBitmap(const RECT& r, int32_t k) : bounds(r), kind(k) {
    Create();
}

// Makes a bitmap of its own and copies the pixels into it; if either side has no device context,
// just the bounds and kind carry over.
OffscreenBitmap::OffscreenBitmap(const OffscreenBitmap& other) : bounds(other.bounds), kind(other.kind) {
    Create();
    if (dc && other.dc)
        dc->BitBlt(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, *other.dc,
                   bounds.left, bounds.top);
}

OffscreenBitmap& OffscreenBitmap::operator=(const OffscreenBitmap& other) {
    // Create replaces the device context, so assigning to itself would lose the pixels before they
    // were copied.
    if (this == &other)
        return *this;
    bounds = other.bounds;
    kind = other.kind;
    Create();
    if (dc && other.dc)
        dc->BitBlt(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, *other.dc,
                   bounds.left, bounds.top);
    return *this;
}

OffscreenBitmap::~OffscreenBitmap() = default;

// Reads bounds and kind, which must be set beforehand, and replaces an earlier device context.
void OffscreenBitmap::Create() {
    int32_t w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
    int dpi = GetGState().deviceDpiX;
    dc = kind == BitmapKind::Monochrome ? GdiDC::CreateMonochrome(w, h, dpi, dpi) : GdiDC::CreateBitmap(w, h, dpi, dpi);
    if (dc)
        savedOrigin = dc->SetViewportOrigin(-bounds.left, -bounds.top);
}

// Puts back the origin that Create saved, which ends the shift to window coordinates.
void OffscreenBitmap::ApplyViewportOrigin() {
    if (dc)
        dc->SetViewportOrigin(savedOrigin.x, savedOrigin.y);
}

void OffscreenBitmap::Release() {
    dc.reset();
}

void OffscreenBitmap::BlitTo(GdiDC& target) {
    BlitRect(target, bounds);
}

// A rectangle from (0, 0) to (150, 100) on bounds starting at (100, 50) is cut to the 50 by 50
// part they share, read from pixel (0, 0). Without overlap nothing is copied.
void OffscreenBitmap::BlitRect(GdiDC& target, const RECT& rect) {
    RECT part;
    if (!dc || !IntersectRects(&part, rect, bounds))
        return;
    // Source coordinates in the bitmap itself: window coordinates less the bounds' corner.
    target.BitBlt(part.left, part.top, part.right - part.left, part.bottom - part.top, *dc, part.left - bounds.left,
                  part.top - bounds.top);
}

void OffscreenBitmap::BlitXYWH(GdiDC& target, int32_t x, int32_t y, int32_t width, int32_t height) {
    BlitRect(target, {x, y, x + width, y + height});
}

void OffscreenBitmap::BlitToBitmap(OffscreenBitmap& target) {
    BlitRectToBitmap(target, bounds);
}

void OffscreenBitmap::BlitRectToBitmap(OffscreenBitmap& target, const RECT& rect) {
    RECT part, common;
    // Clipped twice, as the pixels must exist in both bitmaps.
    if (!dc || !target.dc || !IntersectRects(&part, rect, bounds) || !IntersectRects(&common, part, target.bounds))
        return;
    target.dc->BitBlt(common.left, common.top, common.right - common.left, common.bottom - common.top, *dc,
                      common.left - bounds.left, common.top - bounds.top);
}

void OffscreenBitmap::StretchTo(GdiDC& target, const RECT& destination, const RECT& source) {
    RECT part;
    if (!dc || !IntersectRects(&part, destination, bounds))
        return;
    target.StretchBlt(part.left, part.top, part.right - part.left, part.bottom - part.top, *dc,
                      source.left - bounds.left, source.top - bounds.top, source.right - source.left,
                      source.bottom - source.top);
}

// Uses whichever context is current and leaves GState's saved stack alone, so the same context
// must still be current at EndDrawing.
bool OffscreenBitmap::BeginDrawing(float zoom) {
    EGraphicsContext* context = CurrentContext();
    return dc && context && context->BeginOnDC(dc.get(), zoom);
}

void OffscreenBitmap::EndDrawing() {
    if (EGraphicsContext* context = CurrentContext())
        context->EndOnScreen();
}

// Saves TIFF, JPEG and PNG; other kinds return false before a file is touched. The kind selects a
// MIME type, by which the image format is looked up, and one resolution serves both axes.
bool SaveBitmapToFile(GdiDC& bitmap, int32_t kind, const MENSORFILE& path, int32_t resolution) {
    UINT mime = 0;
    switch (kind) {
    case GraphicKind::Tiff:
        mime = LibraryString::TiffMimeType;
        break;
    case GraphicKind::Jpeg:
        mime = LibraryString::JpegMimeType;
        break;
    case GraphicKind::Png:
        mime = LibraryString::PngMimeType;
        break;
    default:
        return false;
    }
    char text[64] = {};
    LoadStringResourceA(mime, text, sizeof text);
    ImageFormat format;
    if (!FindImageFormat(text, format))
        return false;
    return SaveBitmap(bitmap, format, Utf16ToUtf8(path.GetPathPointer()), resolution, resolution);
}
