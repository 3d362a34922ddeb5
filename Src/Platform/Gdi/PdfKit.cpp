#include "PdfKit.h"

#include "Platform/Gdi/GdiFonts.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <cmath>
#include <cstdio>

struct PdfDocument::Impl {
    std::string bytes;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    double lineWidth = 1;
    double stroke[3] = {0, 0, 0}, fill[3] = {0, 0, 0};
    std::vector<std::shared_ptr<GdiFace>> fonts;
    std::vector<std::string> fontKeys;
    std::vector<cairo_surface_t*> images;
    int32_t font = -1;
    double size = 12;
    bool pageOpen = false;
};

namespace {
cairo_status_t Collect(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}
void Rgb(uint32_t c, double out[3]) {
    out[0] = (c & 0xFF) / 255.0, out[1] = ((c >> 8) & 0xFF) / 255.0, out[2] = ((c >> 16) & 0xFF) / 255.0;
}
} // namespace

PdfDocument::PdfDocument() : impl(std::make_unique<Impl>()) {
    impl->surface = cairo_pdf_surface_create_for_stream(Collect, &impl->bytes, 612, 792);
    impl->cr = cairo_create(impl->surface);
}

PdfDocument::~PdfDocument() {
    for (cairo_surface_t* image : impl->images)
        if (image)
            cairo_surface_destroy(image);
    cairo_destroy(impl->cr);
    cairo_surface_finish(impl->surface);
    cairo_surface_destroy(impl->surface);
}

void* PdfDocument::CairoContext() const {
    return impl->cr;
}

bool PdfDocument::AddPage(double width, double height) {
    if (!(width > 0) || !(height > 0))
        return false;
    EndPage();
    cairo_pdf_surface_set_size(impl->surface, width, height);
    cairo_t* cr = impl->cr;
    cairo_identity_matrix(cr);
    cairo_reset_clip(cr);
    // PDF's own coordinates: y up from the lower-left corner.
    cairo_translate(cr, 0, height);
    cairo_scale(cr, 1, -1);
    pageHeight = height;
    impl->pageOpen = true;
    ++pages;
    return true;
}

void PdfDocument::EndPage() {
    if (!impl->pageOpen)
        return;
    cairo_show_page(impl->cr);
    impl->pageOpen = false;
}

void PdfDocument::SaveState() {
    cairo_save(impl->cr);
}
void PdfDocument::RestoreState() {
    cairo_restore(impl->cr);
}
void PdfDocument::Translate(double dx, double dy) {
    cairo_translate(impl->cr, dx, dy);
}
void PdfDocument::Scale(double sx, double sy) {
    if (sx != 0 && sy != 0)
        cairo_scale(impl->cr, sx, sy);
}
void PdfDocument::Rotate(double degrees) {
    cairo_rotate(impl->cr, degrees * M_PI / 180);
}
void PdfDocument::MoveTo(double x, double y) {
    cairo_move_to(impl->cr, x, y);
}
void PdfDocument::LineTo(double x, double y) {
    cairo_line_to(impl->cr, x, y);
}
void PdfDocument::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    cairo_curve_to(impl->cr, x1, y1, x2, y2, x3, y3);
}
void PdfDocument::ClosePath() {
    cairo_close_path(impl->cr);
}
void PdfDocument::Rect(double left, double bottom, double width, double height) {
    cairo_rectangle(impl->cr, left, bottom, width, height);
}
void PdfDocument::Ellipse(double left, double bottom, double right, double top) {
    double w = right - left, h = top - bottom;
    if (w == 0 || h == 0)
        return;
    cairo_t* cr = impl->cr;
    cairo_save(cr);
    cairo_translate(cr, left + w / 2, bottom + h / 2);
    cairo_scale(cr, w / 2, h / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}
void PdfDocument::StrokePath() {
    cairo_t* cr = impl->cr;
    cairo_set_source_rgb(cr, impl->stroke[0], impl->stroke[1], impl->stroke[2]);
    cairo_set_line_width(cr, impl->lineWidth);
    cairo_stroke(cr);
}
void PdfDocument::FillPath(bool winding) {
    cairo_t* cr = impl->cr;
    cairo_set_source_rgb(cr, impl->fill[0], impl->fill[1], impl->fill[2]);
    cairo_set_fill_rule(cr, winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
}
void PdfDocument::ClipPath(bool winding) {
    cairo_set_fill_rule(impl->cr, winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(impl->cr);
}
void PdfDocument::SetLineWidth(double width) {
    impl->lineWidth = width;
}
double PdfDocument::GetLineWidth() const {
    return impl->lineWidth;
}
void PdfDocument::SetDash(double on, double off) {
    if (on <= 0 && off <= 0) {
        cairo_set_dash(impl->cr, nullptr, 0, 0);
        return;
    }
    double dashes[2] = {on, off};
    cairo_set_dash(impl->cr, dashes, 2, 0);
}
void PdfDocument::SetStrokeGray(double g) {
    impl->stroke[0] = impl->stroke[1] = impl->stroke[2] = g;
}
void PdfDocument::SetStrokeColor(uint32_t rgb) {
    Rgb(rgb, impl->stroke);
}
void PdfDocument::SetFillGray(double g) {
    impl->fill[0] = impl->fill[1] = impl->fill[2] = g;
}
void PdfDocument::SetFillColor(uint32_t rgb) {
    Rgb(rgb, impl->fill);
}

int32_t PdfDocument::AddFont(const std::string& face, bool bold, bool italic) {
    // A font asked for again is the one added before.
    const std::string key = face + (bold ? "/b" : "/") + (italic ? "i" : "");
    for (size_t i = 0; i < impl->fontKeys.size(); ++i)
        if (impl->fontKeys[i] == key)
            return static_cast<int32_t>(i);
    std::shared_ptr<GdiFace> found = GdiFace::Find(face, bold, italic);
    if (!found)
        return -1;
    impl->fonts.push_back(found);
    impl->fontKeys.push_back(key);
    return static_cast<int32_t>(impl->fonts.size() - 1);
}

bool PdfDocument::SetCurrentFont(int32_t font, double size) {
    if (font < 0 || font >= static_cast<int32_t>(impl->fonts.size()) || !(size > 0))
        return false;
    impl->font = font;
    impl->size = size;
    return true;
}

double PdfDocument::TextWidth(const std::u16string& text) const {
    if (impl->font < 0)
        return 0;
    const GdiFace& face = *impl->fonts[impl->font];
    double units = 0;
    for (char16_t c : text)
        units += face.Advance(c);
    return units * impl->size / face.UnitsPerEm();
}

void PdfDocument::TextOut(double x, double y, const std::u16string& text, const double* advances) {
    if (impl->font < 0 || text.empty())
        return;
    const GdiFace& face = *impl->fonts[impl->font];
    std::vector<cairo_glyph_t> glyphs;
    double pen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        glyphs.push_back({face.GlyphIndex(text[i]), pen, 0});
        pen += advances ? advances[i] : face.Advance(text[i]) * impl->size / face.UnitsPerEm();
    }
    cairo_t* cr = impl->cr;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, 1, -1); // glyphs stand upright in y-up coordinates
    cairo_set_font_face(cr, static_cast<cairo_font_face_t*>(face.CairoFace()));
    cairo_set_font_size(cr, impl->size);
    cairo_set_source_rgb(cr, impl->fill[0], impl->fill[1], impl->fill[2]);
    cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
    cairo_restore(cr);
}

int32_t PdfDocument::AddImage(const std::string& pngPath) {
    cairo_surface_t* image = cairo_image_surface_create_from_png(pngPath.c_str());
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return -1;
    }
    impl->images.push_back(image);
    return static_cast<int32_t>(impl->images.size() - 1);
}

void PdfDocument::PlaceImage(int32_t index, double left, double bottom, double width, double height) {
    if (index < 0 || index >= static_cast<int32_t>(impl->images.size()) || !impl->images[index])
        return;
    cairo_surface_t* image = impl->images[index];
    int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    if (w <= 0 || h <= 0)
        return;
    cairo_t* cr = impl->cr;
    cairo_save(cr);
    cairo_translate(cr, left, bottom + height);
    cairo_scale(cr, width / w, -height / h);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

void PdfDocument::CloseImage(int32_t index) {
    if (index >= 0 && index < static_cast<int32_t>(impl->images.size()) && impl->images[index]) {
        cairo_surface_destroy(impl->images[index]);
        impl->images[index] = nullptr;
    }
}

void PdfDocument::SetDocumentInfo(const PdfDocumentInfo& info) {
    struct Field {
        cairo_pdf_metadata_t key;
        const std::string& value;
    } fields[] = {{CAIRO_PDF_METADATA_TITLE, info.title},
                  {CAIRO_PDF_METADATA_AUTHOR, info.author},
                  {CAIRO_PDF_METADATA_SUBJECT, info.subject},
                  {CAIRO_PDF_METADATA_CREATOR, info.creator},
                  {CAIRO_PDF_METADATA_KEYWORDS, info.keywords}};
    for (const Field& f : fields)
        if (!f.value.empty())
            cairo_pdf_surface_set_metadata(impl->surface, f.key, f.value.c_str());
}

bool PdfDocument::Write(const std::string& path, std::string* message) {
    EndPage();
    cairo_surface_finish(impl->surface);
    cairo_status_t status = cairo_surface_status(impl->surface);
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_status(impl->cr);
    if (status != CAIRO_STATUS_SUCCESS) {
        if (message)
            *message = cairo_status_to_string(status);
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool ok = file && std::fwrite(impl->bytes.data(), 1, impl->bytes.size(), file) == impl->bytes.size();
    if (file && std::fclose(file) != 0)
        ok = false;
    if (!ok) {
        std::remove(path.c_str());
        if (message)
            *message = "cannot write " + path;
    }
    return ok;
}
