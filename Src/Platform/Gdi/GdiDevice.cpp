/*
 * Implements a GDI-style drawing context on cairo, over an image surface in memory or a PDF
 * surface. The factories go through OnSurface, which joins the surface to a cairo context; the
 * object owns both until the destructor or ReplaceSurface releases them. Shapes are added to a
 * current path that StrokePath or FillPath then consumes, while text, blits and images work
 * between cairo_save and cairo_restore so that their transform, clip and colour do not reach later
 * calls. CreatePdf sets the vector flag, under which pixel reads and use as a blit source are
 * refused.
 */
#include "GdiDevice.h"

#include "Platform/Gdi/GdiImages.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

namespace {
// The members hold the cairo handles as void pointers; this cast and the next give them their
// types back.
cairo_t* Cr(void* p) {
    return static_cast<cairo_t*>(p);
}
cairo_surface_t* Surface(void* p) {
    return static_cast<cairo_surface_t*>(p);
}
// A COLORREF has red in its lowest byte, so 0x0000FF is pure red.
void SetSource(cairo_t* cr, COLORREF c) {
    cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
}
void ApplyPen(cairo_t* cr, const GdiPen& pen) {
    SetSource(cr, pen.color);
    cairo_set_line_width(cr, pen.width);
    cairo_set_line_cap(cr, pen.flatCaps ? CAIRO_LINE_CAP_BUTT : CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    if (pen.defaultDash) {
        // The default dash follows the line width: a pen 2 wide draws 6 on and 2 off.
        double dashes[2] = {3 * pen.width, pen.width};
        cairo_set_dash(cr, dashes, 2, 0);
    } else if (pen.dashOn > 0 || pen.dashOff > 0) {
        double dashes[2] = {pen.dashOn, pen.dashOff};
        cairo_set_dash(cr, dashes, 2, 0);
    } else {
        // cairo keeps the dash pattern from stroke to stroke, so a solid pen must clear what a
        // dashed one set.
        cairo_set_dash(cr, nullptr, 0, 0);
    }
}
// Glyphs are drawn without hinting, at their design advances; cairo copies the options into each context, so one
// set made on first use serves every drawing.
const cairo_font_options_t* UnhintedFontOptions() {
    static const std::unique_ptr<cairo_font_options_t, decltype(&cairo_font_options_destroy)> options = [] {
        cairo_font_options_t* made = cairo_font_options_create();
        cairo_font_options_set_hint_style(made, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(made, CAIRO_HINT_METRICS_OFF);
        return std::unique_ptr<cairo_font_options_t, decltype(&cairo_font_options_destroy)>(
            made, &cairo_font_options_destroy);
    }();
    return options.get();
}
} // namespace

// Takes over the surface, even on failure, when it destroys it. cairo reports a failed creation
// through the status of the returned object and not by a null pointer, hence the test.
std::unique_ptr<GdiDC> GdiDC::OnSurface(void* newSurface) {
    auto* s = static_cast<cairo_surface_t*>(newSurface);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    std::unique_ptr<GdiDC> dc(new GdiDC);
    dc->surface = s;
    dc->cr = cairo_create(s);
    return dc;
}

std::unique_ptr<GdiDC> GdiDC::OnImageSurface(bool alpha, int width, int height, int dpiX, int dpiY) {
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767)
        return nullptr;
    // Both formats use 32 bits a pixel, which lets Pixels and GetPixel read either one as
    // uint32_t.
    std::unique_ptr<GdiDC> dc =
        OnSurface(cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height));
    if (dc) {
        dc->width = width;
        dc->height = height;
        dc->dpiX = dpiX;
        dc->dpiY = dpiY;
    }
    return dc;
}

std::unique_ptr<GdiDC> GdiDC::CreateBitmap(int width, int height, int dpiX, int dpiY) {
    auto dc = OnImageSurface(false, width, height, dpiX, dpiY);
    // A new image surface starts with all bits 0, which would show as black, so the bitmap is
    // painted white.
    if (dc)
        dc->FillRect(0, 0, width, height, 0xFFFFFF);
    return dc;
}

// argb holds width * height pixels row by row without padding, alpha in the top byte and the
// colours not yet multiplied by it. A null pointer gives no image.
std::unique_ptr<GdiDC> GdiDC::CreateImage(int width, int height, const uint32_t* argb, int dpiX, int dpiY) {
    auto dc = argb ? OnImageSurface(true, width, height, dpiX, dpiY) : nullptr;
    if (!dc)
        return nullptr;
    cairo_surface_t* s = Surface(dc->surface);
    // cairo requires a flush before its pixels are touched directly and a dirty mark afterwards;
    // otherwise it may work on with stale contents.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < height; ++y) {
        // The stride counts bytes and may exceed width * 4, so each row is found by its byte
        // offset.
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            // cairo keeps its colours premultiplied by their alpha.
            const uint32_t p = argb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            const uint32_t a = p >> 24;
            // Adding 127 rounds to the nearest value: 200 at alpha 128 gives (25600 + 127) / 255 =
            // 100. Alpha 255 leaves a colour unchanged and alpha 0 makes it 0.
            auto premultiplied = [a, p](int shift) { return (((p >> shift) & 0xFF) * a + 127) / 255 << shift; };
            row[x] = a << 24 | premultiplied(16) | premultiplied(8) | premultiplied(0);
        }
    }
    cairo_surface_mark_dirty(s);
    return dc;
}

std::unique_ptr<GdiDC> GdiDC::CreateMonochrome(int width, int height, int dpiX, int dpiY) {
    // Drawn in colour and read as black and white; the pixels of a 1-bit bitmap are its pixels.
    auto dc = CreateBitmap(width, height, dpiX, dpiY);
    // Pixels on the edge of a shape are now either painted or left alone, with no blend between.
    if (dc)
        cairo_set_antialias(Cr(dc->cr), CAIRO_ANTIALIAS_NONE);
    return dc;
}

std::unique_ptr<GdiDC> GdiDC::CreatePdf(const std::string& path, double widthPoints, double heightPoints, int dpi) {
    if (widthPoints <= 0 || heightPoints <= 0 || dpi <= 0)
        return nullptr;
    std::unique_ptr<GdiDC> dc = OnSurface(cairo_pdf_surface_create(path.c_str(), widthPoints, heightPoints));
    if (!dc)
        return nullptr;
    dc->vector = true;
    dc->dpiX = dc->dpiY = dpi;
    // Callers draw in dots of the given dpi while cairo's PDF unit is the point. A page 595 points
    // wide at 600 dpi is 4958 dots wide, and the scale below, 72 / 600 = 0.12, takes dots back to
    // points.
    dc->width = static_cast<int>(std::lround(widthPoints * dpi / 72));
    dc->height = static_cast<int>(std::lround(heightPoints * dpi / 72));
    cairo_scale(Cr(dc->cr), 72.0 / dpi, 72.0 / dpi);
    return dc;
}

GdiDC::~GdiDC() {
    // An open print document is aborted first, while the context and surface still exist.
    if (printer && InDocument())
        AbortDocument();
    if (cr)
        cairo_destroy(Cr(cr));
    if (surface) {
        // Finishing writes out what a file surface still holds, even if some other reference keeps
        // the surface itself alive.
        cairo_surface_finish(Surface(surface));
        cairo_surface_destroy(Surface(surface));
    }
}

void GdiDC::NewPath() {
    cairo_new_path(Cr(cr));
}
void GdiDC::MoveTo(double x, double y) {
    cairo_move_to(Cr(cr), x, y);
}
void GdiDC::LineTo(double x, double y) {
    cairo_line_to(Cr(cr), x, y);
}
void GdiDC::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    cairo_curve_to(Cr(cr), x1, y1, x2, y2, x3, y3);
}
void GdiDC::ClosePath() {
    cairo_close_path(Cr(cr));
}
void GdiDC::RectanglePath(double left, double top, double right, double bottom) {
    cairo_rectangle(Cr(cr), left, top, right - left, bottom - top);
}
void GdiDC::EllipsePath(double left, double top, double right, double bottom) {
    double w = right - left, h = bottom - top;
    // A zero width or height would give a scale that cannot be inverted, which puts the whole
    // context into an error state.
    if (w <= 0 || h <= 0)
        return;
    cairo_t* c = Cr(cr);
    // The path is not part of the state cairo_save keeps. The unit circle drawn under the scaled
    // transform therefore remains as an ellipse after the restore, and a later stroke gets an even
    // width.
    cairo_save(c);
    cairo_translate(c, left + w / 2, top + h / 2);
    cairo_scale(c, w / 2, h / 2);
    // Without a new sub-path the arc would be joined by a line to the current point.
    cairo_new_sub_path(c);
    cairo_arc(c, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(c);
    cairo_restore(c);
}

void GdiDC::PathExtents(double box[4], const GdiPen* pen) const {
    cairo_t* c = Cr(cr);
    // With a pen the box covers the line's width, caps and joins; without one it covers the bare
    // outline. The path survives both, and the restore drops the pen settings.
    if (pen) {
        cairo_save(c);
        ApplyPen(c, *pen);
        cairo_stroke_extents(c, &box[0], &box[1], &box[2], &box[3]);
        cairo_restore(c);
    } else {
        cairo_path_extents(c, &box[0], &box[1], &box[2], &box[3]);
    }
}

void GdiDC::StrokePath(const GdiPen& pen, bool keep) {
    cairo_t* c = Cr(cr);
    if (pen.width <= 0) {
        // A pen without width draws nothing, but the path must still be used up, or the next shape
        // would be added to it.
        if (!keep)
            cairo_new_path(c);
        return;
    }
    ApplyPen(c, pen);
    keep ? cairo_stroke_preserve(c) : cairo_stroke(c);
}

void GdiDC::FillPath(COLORREF color, bool winding, bool keep) {
    cairo_t* c = Cr(cr);
    SetSource(c, color);
    // For two nested rectangles drawn in the same direction, winding fills the whole area and
    // even-odd leaves the inner one open.
    cairo_set_fill_rule(c, winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    keep ? cairo_fill_preserve(c) : cairo_fill(c);
}

POINT GdiDC::SetViewportOrigin(int x, int y) {
    POINT before = viewport;
    if (vector)
        return before;
    // The origin is already part of the transform, so only the difference is added: going from x
    // 10 to x 25 translates by 15. A PDF context ignores the call.
    cairo_translate(Cr(cr), x - viewport.x, y - viewport.y);
    viewport = {x, y};
    return before;
}

void GdiDC::SetAntialias(bool on) {
    cairo_set_antialias(Cr(cr), on ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
}

void GdiDC::ClipRect(double left, double top, double right, double bottom) {
    cairo_t* c = Cr(cr);
    // This save stays open until RestoreClip, which also undoes colour, pen and transform changes
    // made in between. Nested calls intersect their rectangles.
    cairo_save(c);
    ++clipDepth;
    // The current path is discarded and the restore does not bring it back, so clip before
    // building a path.
    cairo_new_path(c);
    cairo_rectangle(c, left, top, right - left, bottom - top);
    cairo_clip(c);
}

bool GdiDC::MayShow(double left, double top, double right, double bottom) const {
    if (clipDepth == 0)
        return true;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(Cr(cr), &x1, &y1, &x2, &y2);
    // The test uses the clip's bounding box and counts touching edges as visible, so true means
    // the area may show, and false that it lies outside.
    return right >= x1 && left <= x2 && bottom >= y1 && top <= y2;
}

void GdiDC::RestoreClip() {
    // A cairo_restore without its save would leave the context in a lasting error state, so a
    // surplus call is ignored.
    if (clipDepth <= 0)
        return;
    --clipDepth;
    cairo_restore(Cr(cr));
}

void GdiDC::DrawGlyphs(const GdiFace& face, double size, const uint32_t* glyphs, const double* x, int count, double y,
                       COLORREF color, double angle) {
    if (count <= 0 || size <= 0)
        return;
    cairo_t* c = Cr(cr);
    cairo_save(c);
    cairo_set_font_face(c, static_cast<cairo_font_face_t*>(face.CairoFace()));
    cairo_set_font_options(c, UnhintedFontOptions());
    cairo_set_font_size(c, size);
    SetSource(c, color);
    // Most runs are a glyph or a short word: their list lives on the stack.
    constexpr int kLocalGlyphs = 32;
    cairo_glyph_t local[kLocalGlyphs];
    std::vector<cairo_glyph_t> heap;
    cairo_glyph_t* list = local;
    // The vector gets its final size before list points into it, so the pointer stays valid.
    if (count > kLocalGlyphs) {
        heap.resize(static_cast<size_t>(count));
        list = heap.data();
    }
    if (angle != 0) {
        // A turned run pivots on its first glyph: positions 100 and 110 become 0 and 10 along the
        // new baseline. The angle is in radians, and the minus sign makes positive angles turn
        // counter-clockwise, as cairo's y axis points down.
        cairo_translate(c, x[0], y);
        cairo_rotate(c, -angle);
        for (int i = 0; i < count; ++i)
            list[i] = {glyphs[i], x[i] - x[0], 0};
    } else {
        for (int i = 0; i < count; ++i)
            list[i] = {glyphs[i], x[i], y};
    }
    cairo_show_glyphs(c, list, count);
    cairo_restore(c);
}

void GdiDC::FillRect(int left, int top, int right, int bottom, COLORREF color) {
    cairo_t* c = Cr(cr);
    cairo_save(c);
    cairo_new_path(c);
    cairo_rectangle(c, left, top, right - left, bottom - top);
    SetSource(c, color);
    cairo_fill(c);
    cairo_restore(c);
}

void GdiDC::InvertRect(int left, int top, int right, int bottom) {
    cairo_t* c = Cr(cr);
    cairo_save(c);
    cairo_new_path(c);
    cairo_rectangle(c, left, top, right - left, bottom - top);
    // The difference with white gives 255 minus each channel, 0x20 becoming 0xDF, so a second call
    // restores the picture.
    cairo_set_operator(c, CAIRO_OPERATOR_DIFFERENCE);
    cairo_set_source_rgb(c, 1, 1, 1);
    cairo_fill(c);
    cairo_restore(c);
}

const uint32_t* GdiDC::Pixels() {
    if (vector)
        return nullptr;
    // The flush brings pending drawing into memory before the pixels are read. Rows lie Stride()
    // bytes apart.
    cairo_surface_flush(Surface(surface));
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(Surface(surface)));
}

int GdiDC::Stride() const {
    return vector ? 0 : cairo_image_surface_get_stride(Surface(surface));
}

COLORREF GdiDC::GetPixel(int x, int y) {
    // x and y count surface pixels, so the viewport origin does not shift them as it shifts
    // drawing.
    const uint32_t* pixels = Pixels();
    if (!pixels || x < 0 || y < 0 || x >= width || y >= height)
        return 0xFFFFFFFF;
    uint32_t p = pixels[static_cast<size_t>(y) * (Stride() / 4) + x];
    // cairo keeps red in the third byte and a COLORREF in the lowest, so the two ends swap:
    // 0x112233 becomes 0x332211.
    return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

namespace {
// Saves the state and clips the drawing to the target rectangle of a blit.
void SaveClippedTo(cairo_t* c, int x, int y, int w, int h) {
    cairo_save(c);
    cairo_new_path(c);
    cairo_rectangle(c, x, y, w, h);
    cairo_clip(c);
}
} // namespace

void GdiDC::BitBlt(int x, int y, int w, int h, GdiDC& source, int sourceX, int sourceY) {
    if (source.vector || w <= 0 || h <= 0)
        return;
    cairo_t* c = Cr(cr);
    SaveClippedTo(c, x, y, w, h);
    // SOURCE replaces the target's pixels, alpha included, instead of blending. The clip confines
    // this to the target rectangle.
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    // The offset places the whole source surface: with x 50 and sourceX 20 its left edge lies at
    // 30, and its pixel 20 falls on 50.
    cairo_set_source_surface(c, Surface(source.surface), x - sourceX, y - sourceY);
    cairo_paint(c);
    cairo_restore(c);
}

void GdiDC::StretchBlt(int x, int y, int w, int h, GdiDC& source, int sourceX, int sourceY, int sourceW, int sourceH) {
    if (source.vector || w <= 0 || h <= 0 || sourceW <= 0 || sourceH <= 0)
        return;
    cairo_t* c = Cr(cr);
    SaveClippedTo(c, x, y, w, h);
    // The clip was set in target units before this transform. After it, one unit is one source
    // pixel, so the source offset below is not scaled by hand. Unlike BitBlt, this blends by the
    // source's alpha.
    cairo_translate(c, x, y);
    cairo_scale(c, static_cast<double>(w) / sourceW, static_cast<double>(h) / sourceH);
    cairo_set_source_surface(c, Surface(source.surface), -sourceX, -sourceY);
    cairo_paint(c);
    cairo_restore(c);
}

bool GdiDC::WritePng(const std::string& path) {
    return !vector && cairo_surface_write_to_png(Surface(surface), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

void GdiDC::PaintOnto(void* cairoContext, int x, int y) const {
    if (vector || !cairoContext)
        return;
    cairo_t* target = static_cast<cairo_t*>(cairoContext);
    cairo_save(target);
    cairo_set_source_surface(target, Surface(surface), x, y);
    cairo_paint(target);
    cairo_restore(target);
}

void GdiDC::PaintPartOnto(void* cairoContext, int x, int y, int sourceX, int sourceY, int w, int h) const {
    if (vector || !cairoContext || w <= 0 || h <= 0)
        return;
    cairo_t* target = static_cast<cairo_t*>(cairoContext);
    cairo_save(target);
    cairo_rectangle(target, x, y, w, h);
    cairo_clip(target);
    cairo_set_source_surface(target, Surface(surface), x - sourceX, y - sourceY);
    cairo_paint(target);
    cairo_restore(target);
}

void GdiDC::ShowPage() {
    cairo_show_page(Cr(cr));
}

// The size is in points, not dots, and has to be set before anything is drawn on the page it is
// meant for.
void GdiDC::SetPageSize(double widthPoints, double heightPoints) {
    if (vector)
        cairo_pdf_surface_set_size(Surface(surface), widthPoints, heightPoints);
}

void GdiDC::SetDocumentInfo(const GdiDocumentInfo& info) {
    if (!vector)
        return;
    cairo_surface_t* s = Surface(surface);
    if (!info.title.empty())
        cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_TITLE, info.title.c_str());
    if (!info.author.empty())
        cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_AUTHOR, info.author.c_str());
    if (!info.subject.empty())
        cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_SUBJECT, info.subject.c_str());
    if (!info.creator.empty())
        cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_CREATOR, info.creator.c_str());
}

bool GdiDC::Finish() {
    // Write errors may appear only when the surface is finished, so the status is read afterwards.
    // Nothing can be drawn after this.
    cairo_surface_finish(Surface(surface));
    return !Failed();
}

bool GdiDC::Failed() const {
    // cairo keeps the first error and ignores later drawing, so one check at the end covers all
    // the calls before it.
    return cairo_status(Cr(cr)) != CAIRO_STATUS_SUCCESS ||
           cairo_surface_status(Surface(surface)) != CAIRO_STATUS_SUCCESS;
}

// Takes ownership of newSurface and releases the old context and surface first.
void GdiDC::ReplaceSurface(void* newSurface, double scale) {
    if (cr)
        cairo_destroy(Cr(cr));
    if (surface) {
        cairo_surface_finish(Surface(surface));
        cairo_surface_destroy(Surface(surface));
    }
    surface = newSurface;
    cr = cairo_create(Surface(surface));
    if (scale != 1)
        cairo_scale(Cr(cr), scale, scale);
    // The new context starts without open saves or translation, so both records return to zero;
    // otherwise RestoreClip would pop a save that does not exist.
    clipDepth = 0;
    viewport = {0, 0};
}

void GdiDC::DrawImage(const GdiImage& image, double left, double top, double right, double bottom) {
    // Only equal edges are refused, as they would give a zero scale. With right less than left the
    // scale is negative and the image is mirrored.
    if (image.Width() <= 0 || image.Height() <= 0 || right == left || bottom == top)
        return;
    cairo_t* c = Cr(cr);
    cairo_save(c);
    cairo_translate(c, left, top);
    cairo_scale(c, (right - left) / image.Width(), (bottom - top) / image.Height());
    cairo_set_source_surface(c, Surface(image.CairoSurface()), 0, 0);
    // The filter belongs to the source pattern, and setting a source installs a new one, so this
    // must follow it.
    cairo_pattern_set_filter(cairo_get_source(c), CAIRO_FILTER_GOOD);
    cairo_paint(c);
    cairo_restore(c);
}
