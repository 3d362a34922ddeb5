#include "GdiImages.h"

#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Win32/Files.h"

#include <cairo.h>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <glib.h>
#include <jpeglib.h>
#include <png.h>
#include <poppler.h>
#include <tiffio.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr double kMetresPerInch = 0.0254;
constexpr double kDefaultDpi = 96;
// The largest picture side read or written.
constexpr int kMaxSide = 32767;

cairo_surface_t* ImageSurface(void* p) {
    return static_cast<cairo_surface_t*>(p);
}

struct FileCloser {
    void operator()(FILE* f) const {
        if (f)
            std::fclose(f);
    }
};
using File = std::unique_ptr<FILE, FileCloser>;

// A premultiplied cairo pixel of a straight-alpha one.
uint32_t Premultiplied(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    auto mul = [a](uint8_t c) { return static_cast<uint32_t>((c * a + 127) / 255); };
    return static_cast<uint32_t>(a) << 24 | mul(r) << 16 | mul(g) << 8 | mul(b);
}

// Pixels of the picture (0xAARRGGBB straight alpha, rows from the top) into a new surface.
cairo_surface_t* SurfaceOf(int width, int height, const uint32_t* pixels) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            row[x] = Premultiplied(static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p),
                                   static_cast<uint8_t>(p >> 24));
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

struct Decoded {
    int width = 0, height = 0;
    double dpiX = kDefaultDpi, dpiY = kDefaultDpi;
    std::vector<uint32_t> pixels;
};

void QuietPng(png_structp, png_const_charp) {}
void PngError(png_structp png, png_const_charp) {
    std::longjmp(png_jmpbuf(png), 1);
}

bool DecodePng(FILE* file, Decoded& out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, QuietPng);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_init_io(png, file);
    png_read_info(png, info);
    png_uint_32 xPerMetre = 0, yPerMetre = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &xPerMetre, &yPerMetre, &unit) && unit == PNG_RESOLUTION_METER && xPerMetre &&
        yPerMetre) {
        out.dpiX = xPerMetre * kMetresPerInch;
        out.dpiY = yPerMetre * kMetresPerInch;
    }
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    out.width = static_cast<int>(png_get_image_width(png, info));
    out.height = static_cast<int>(png_get_image_height(png, info));
    if (png_get_rowbytes(png, info) != static_cast<size_t>(out.width) * 4) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0);
    rows.resize(static_cast<size_t>(out.height));
    for (int y = 0; y < out.height; ++y)
        rows[y] = reinterpret_cast<png_bytep>(&out.pixels[static_cast<size_t>(y) * out.width]);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};
void JpegFail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}
void JpegQuiet(j_common_ptr, int) {}

bool DecodeJpeg(FILE* file, Decoded& out) {
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegFail;
    error.manager.emit_message = JpegQuiet;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_width > kMaxSide || info.output_height > kMaxSide || info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    if (info.density_unit == 1 && info.X_density && info.Y_density)
        out.dpiX = info.X_density, out.dpiY = info.Y_density;
    else if (info.density_unit == 2 && info.X_density && info.Y_density)
        out.dpiX = info.X_density * 2.54, out.dpiY = info.Y_density * 2.54;
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0);
    std::vector<unsigned char> row(static_cast<size_t>(out.width) * 3);
    while (info.output_scanline < info.output_height) {
        const int y = static_cast<int>(info.output_scanline);
        unsigned char* line = row.data();
        jpeg_read_scanlines(&info, &line, 1);
        for (int x = 0; x < out.width; ++x)
            out.pixels[static_cast<size_t>(y) * out.width + x] =
                0xFF000000u | row[3 * x] << 16 | row[3 * x + 1] << 8 | row[3 * x + 2];
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

void QuietTiff(const char*, const char*, va_list) {}

bool DecodeTiff(const std::string& path, Decoded& out) {
    TIFFSetErrorHandler(QuietTiff);
    TIFFSetWarningHandler(QuietTiff);
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (!tiff)
        return false;
    uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
        TIFFClose(tiff);
        return false;
    }
    float xres = 0, yres = 0;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &xres) && TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &yres) && xres > 0 &&
        yres > 0) {
        const double factor = unit == RESUNIT_CENTIMETER ? 2.54 : 1;
        out.dpiX = xres * factor, out.dpiY = yres * factor;
    }
    std::vector<uint32_t> raster(static_cast<size_t>(width) * height);
    const bool read = TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 0) != 0;
    TIFFClose(tiff);
    if (!read)
        return false;
    out.width = static_cast<int>(width), out.height = static_cast<int>(height);
    out.pixels.resize(raster.size());
    for (size_t i = 0; i < raster.size(); ++i) {
        const uint32_t p = raster[i]; // ABGR
        out.pixels[i] = (TIFFGetA(p) << 24) | (TIFFGetR(p) << 16) | (TIFFGetG(p) << 8) | TIFFGetB(p);
    }
    return true;
}

// The bitmap's pixels as rows of red, green and blue bytes.
std::vector<unsigned char> RgbRows(GdiDC& bitmap) {
    const int w = bitmap.Width(), h = bitmap.Height();
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
    const uint32_t* pixels = bitmap.Pixels();
    const int stride = bitmap.Stride() / 4;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t p = pixels[static_cast<size_t>(y) * stride + x];
            unsigned char* out = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            out[0] = static_cast<unsigned char>(p >> 16);
            out[1] = static_cast<unsigned char>(p >> 8);
            out[2] = static_cast<unsigned char>(p);
        }
    return rgb;
}

bool EncodePng(const std::vector<unsigned char>& rgb, int w, int h, int dpiX, int dpiY, FILE* file) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, QuietPng);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_pHYs(png, info, static_cast<png_uint_32>(dpiX / kMetresPerInch + 0.5),
                 static_cast<png_uint_32>(dpiY / kMetresPerInch + 0.5), PNG_RESOLUTION_METER);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y)
        png_write_row(png, const_cast<png_bytep>(&rgb[static_cast<size_t>(y) * w * 3]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool EncodeJpeg(const std::vector<unsigned char>& rgb, int w, int h, int dpiX, int dpiY, FILE* file) {
    jpeg_compress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegFail;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    info.density_unit = 1;
    info.X_density = static_cast<UINT16>(dpiX);
    info.Y_density = static_cast<UINT16>(dpiY);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&rgb[static_cast<size_t>(info.next_scanline) * w * 3]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// The descriptor is closed either way.
bool EncodeTiff(const std::vector<unsigned char>& rgb, int w, int h, int dpiX, int dpiY, int fd,
                const std::string& name) {
    TIFFSetErrorHandler(QuietTiff);
    TIFFSetWarningHandler(QuietTiff);
    TIFF* tiff = TIFFFdOpen(fd, name.c_str(), "w");
    if (!tiff) {
        close(fd);
        return false;
    }
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(w));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(h));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(dpiX));
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(dpiY));
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
    bool ok = true;
    for (int y = 0; y < h && ok; ++y)
        ok = TIFFWriteScanline(tiff, const_cast<unsigned char*>(&rgb[static_cast<size_t>(y) * w * 3]),
                               static_cast<uint32_t>(y), 0) >= 0;
    TIFFClose(tiff);
    return ok;
}
} // namespace

GdiImage::~GdiImage() {
    if (surface)
        cairo_surface_destroy(ImageSurface(surface));
}

std::unique_ptr<GdiImage> GdiImage::FromPixels(int width, int height, const uint32_t* pixels, double dpiX,
                                               double dpiY) {
    cairo_surface_t* s = pixels ? SurfaceOf(width, height, pixels) : nullptr;
    if (!s)
        return nullptr;
    std::unique_ptr<GdiImage> image(new GdiImage);
    image->surface = s;
    image->width = width, image->height = height;
    image->dpiX = dpiX > 0 ? dpiX : kDefaultDpi;
    image->dpiY = dpiY > 0 ? dpiY : kDefaultDpi;
    return image;
}

std::unique_ptr<GdiImage> GdiImage::Load(const std::string& path) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return nullptr;
    unsigned char magic[4] = {};
    const size_t got = std::fread(magic, 1, sizeof magic, file.get());
    std::rewind(file.get());
    Decoded decoded;
    bool read = false;
    if (got >= 4 && magic[0] == 0x89 && magic[1] == 'P' && magic[2] == 'N' && magic[3] == 'G')
        read = DecodePng(file.get(), decoded);
    else if (got >= 3 && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF)
        read = DecodeJpeg(file.get(), decoded);
    else if (got >= 4 && ((magic[0] == 'I' && magic[1] == 'I' && magic[2] == 42 && magic[3] == 0) ||
                          (magic[0] == 'M' && magic[1] == 'M' && magic[2] == 0 && magic[3] == 42)))
        read = DecodeTiff(path, decoded);
    if (!read)
        return nullptr;
    return FromPixels(decoded.width, decoded.height, decoded.pixels.data(), decoded.dpiX, decoded.dpiY);
}

uint32_t GdiImage::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    cairo_surface_flush(ImageSurface(surface));
    const unsigned char* data = cairo_image_surface_get_data(ImageSurface(surface));
    const int stride = cairo_image_surface_get_stride(ImageSurface(surface));
    return reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[x];
}

bool GdiImage::WritePng(const std::string& path) const {
    return cairo_surface_write_to_png(ImageSurface(surface), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

GdiPdfPage::~GdiPdfPage() {
    if (page)
        g_object_unref(page);
    if (document)
        g_object_unref(document);
}

std::unique_ptr<GdiPdfPage> GdiPdfPage::Load(const std::string& path) {
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    if (!uri)
        return nullptr;
    PopplerDocument* doc = poppler_document_new_from_file(uri, nullptr, nullptr);
    g_free(uri);
    if (!doc)
        return nullptr;
    PopplerPage* first = poppler_document_get_n_pages(doc) > 0 ? poppler_document_get_page(doc, 0) : nullptr;
    if (!first) {
        g_object_unref(doc);
        return nullptr;
    }
    std::unique_ptr<GdiPdfPage> result(new GdiPdfPage);
    result->document = doc;
    result->page = first;
    poppler_page_get_size(first, &result->width, &result->height);
    return result;
}

bool GdiPdfPage::Draw(GdiDC& dc, double left, double top, double right, double bottom) const {
    if (!(width > 0) || !(height > 0) || right == left || bottom == top)
        return false;
    cairo_t* cr = static_cast<cairo_t*>(dc.CairoContext());
    cairo_save(cr);
    cairo_translate(cr, left, top);
    cairo_scale(cr, (right - left) / width, (bottom - top) / height);
    if (dc.IsVector())
        poppler_page_render_for_printing(static_cast<PopplerPage*>(page), cr);
    else
        poppler_page_render(static_cast<PopplerPage*>(page), cr);
    cairo_restore(cr);
    return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}

std::unique_ptr<GdiImage> GdiPdfPage::Render(int pixelWidth, int pixelHeight) const {
    if (pixelWidth <= 0 || pixelHeight <= 0 || pixelWidth > kMaxSide || pixelHeight > kMaxSide || !(width > 0) ||
        !(height > 0))
        return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, pixelWidth / width, pixelHeight / height);
    poppler_page_render(static_cast<PopplerPage*>(page), cr);
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    if (!ok) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    std::unique_ptr<GdiImage> image(new GdiImage);
    image->surface = s;
    image->width = pixelWidth, image->height = pixelHeight;
    image->dpiX = pixelWidth * 72 / width, image->dpiY = pixelHeight * 72 / height;
    return image;
}

bool FindImageFormat(const char* mimeType, ImageFormat& format) {
    if (!mimeType)
        return false;
    if (std::strcmp(mimeType, kPngMimeType) == 0)
        format = ImageFormat::Png;
    else if (std::strcmp(mimeType, kJpegMimeType) == 0)
        format = ImageFormat::Jpeg;
    else if (std::strcmp(mimeType, kTiffMimeType) == 0)
        format = ImageFormat::Tiff;
    else
        return false;
    return true;
}

bool SaveBitmap(GdiDC& bitmap, ImageFormat format, const std::string& path, int dpiX, int dpiY) {
    const int w = bitmap.Width(), h = bitmap.Height();
    if (bitmap.IsVector() || w <= 0 || h <= 0 || !bitmap.Pixels())
        return false;
    const std::vector<unsigned char> rgb = RgbRows(bitmap);
    std::string temporary;
    const int fd = CreateFileBesideUtf8(path, temporary);
    if (fd < 0)
        return false;
    bool ok = false;
    if (format == ImageFormat::Tiff) {
        ok = EncodeTiff(rgb, w, h, dpiX, dpiY, fd, temporary);
    } else {
        File file(fdopen(fd, "wb"));
        if (!file)
            close(fd);
        ok = file && (format == ImageFormat::Png ? EncodePng(rgb, w, h, dpiX, dpiY, file.get())
                                                 : EncodeJpeg(rgb, w, h, dpiX, dpiY, file.get()));
        if (file && std::fclose(file.release()) != 0)
            ok = false;
    }
    if (ok)
        ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok)
        std::remove(temporary.c_str());
    return ok;
}
