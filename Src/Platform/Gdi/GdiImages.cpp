/*
 * Reads picture files into cairo surfaces of premultiplied 0xAARRGGBB pixels, and writes a device
 * bitmap back out as a file. GdiImage::Load picks the decoder from the file's first bytes; a
 * decoder fills one Decoded, whose surface is then handed to a GdiImage, while metafiles go to
 * PlayMetafile and return through FromPixels. Sizes pass PictureSizeAllowed before a pixel surface
 * is made. The TIFF and PDF libraries are reached through tables of function pointers bound on
 * first use. SaveBitmap copies the bitmap to RGB rows, encodes them into a temporary file and
 * renames that over the target.
 */
#include "GdiImages.h"

#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Gdi/GdiMetafile.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/Modules.h"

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
constexpr int kBytesPerPixel = 4;
// Deflate gives at most about 1032 bytes for one byte of input: a PNG file shorter than its pixels over this
// cannot hold them.
constexpr int64_t kDeflateLargestRatio = 1032;
// Enough of a file's start to tell a metafile (its placeable header and its own header); a metafile's bytes are read
// in blocks up to the cap.
constexpr size_t kMetafileProbe = 40;
constexpr size_t kReadBlock = 65536;
constexpr size_t kLargestMetafileBytes = size_t{64} << 20;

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

struct ImageSurfaceDestroyer {
    void operator()(cairo_surface_t* s) const {
        if (s)
            cairo_surface_destroy(s);
    }
};
using ImageSurfacePtr = std::unique_ptr<cairo_surface_t, ImageSurfaceDestroyer>;

// A premultiplied cairo pixel of a straight-alpha one (0xAARRGGBB).
uint32_t Premultiplied(uint32_t p) {
    const uint32_t a = p >> 24;
    if (a == 0xFF)
        return p;
    // Adding 127 before the division rounds to the nearest value, and a channel never ends above
    // its alpha, as cairo requires. For example 0x80FF0000 gives (255 * 128 + 127) / 255 = 128, so
    // the result is 0x80800000.
    auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
    return a << 24 | mul(p >> 16 & 0xFF) << 16 | mul(p >> 8 & 0xFF) << 8 | mul(p & 0xFF);
}

// A new picture of the size whose rows are exactly its pixels (so that a decoder writes them in place); null when
// the size is refused or the memory cannot be had.
ImageSurfacePtr NewSurface(int64_t width, int64_t height) {
    // Sizes are still 64-bit here, so a decoder's unsigned width reaches the check unchanged; the
    // casts to int below rely on it having passed.
    if (!PictureSizeAllowed(width, height))
        return nullptr;
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    // The decoders step from row to row by width pixels, not by cairo's stride, so a stride with
    // padding would shift every row after the first.
    if (cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w) != w * kBytesPerPixel)
        return nullptr;
    ImageSurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    // Cairo wants a flush before its pixels are written directly and a mark_dirty afterwards; the
    // second is left to whoever fills the surface.
    cairo_surface_flush(s.get());
    return s;
}

uint32_t* PixelsOf(cairo_surface_t* s) {
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
}

size_t PixelCount(cairo_surface_t* s) {
    // The width is widened before the multiplication, so the product is formed in size_t rather
    // than int.
    return static_cast<size_t>(cairo_image_surface_get_width(s)) * cairo_image_surface_get_height(s);
}

// To be run once over straight-alpha pixels: a second pass would darken the translucent ones
// again.
void PremultiplyInPlace(cairo_surface_t* s) {
    uint32_t* pixels = PixelsOf(s);
    for (size_t i = 0, n = PixelCount(s); i < n; ++i)
        pixels[i] = Premultiplied(pixels[i]);
}

// Pixels of the picture (0xAARRGGBB straight alpha, rows from the top) into a new surface.
ImageSurfacePtr SurfaceOf(int width, int height, const uint32_t* pixels) {
    ImageSurfacePtr s = NewSurface(width, height);
    if (!s)
        return nullptr;
    uint32_t* out = PixelsOf(s.get());
    // Indexes source and target alike, so the caller's array must hold width * height pixels with
    // no padding between rows.
    for (size_t i = 0, n = PixelCount(s.get()); i < n; ++i)
        out[i] = Premultiplied(pixels[i]);
    cairo_surface_mark_dirty(s.get());
    return s;
}

// Leaves the file at its start, where the decoder begins to read. A file that cannot be sought
// gives -1, which DecodePng refuses.
int64_t FileLength(FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long length = std::ftell(file);
    std::rewind(file);
    return length;
}

// A picture decoded straight into its one surface. The decoders jump back to their start on errors: what they
// allocate lives here, outside their frames, so that it is freed whatever way they end.
struct Decoded {
    ImageSurfacePtr surface;
    // Stays at the default unless the file states a usable resolution for both directions.
    double dpiX = kDefaultDpi, dpiY = kDefaultDpi;
    // One pointer for each PNG row, aimed into the surface itself.
    std::vector<unsigned char*> rows;
    // One JPEG row of RGB bytes, reused for the whole picture.
    std::vector<unsigned char> line;
};

void QuietPng(png_structp, png_const_charp) {}
// libpng requires that an error handler does not return, so this one jumps to the setjmp of the
// running encoder or decoder.
void PngError(png_structp png, png_const_charp) {
    std::longjmp(png_jmpbuf(png), 1);
}

// Has libpng write straight-alpha pixels right into the surface's rows and premultiplies them at
// the end. The caller keeps the file open and owns out, which may already hold a surface when this
// returns false.
bool DecodePng(FILE* file, Decoded& out) {
    const int64_t length = FileLength(file);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, QuietPng);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // Errors from the libpng calls below land here a second time, with setjmp returning non-zero.
    // The info pointer is null when its own creation failed, so it is passed on only if it exists.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    // With these limits a header claiming a longer side already fails inside png_read_info.
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_set_chunk_malloc_max(png, kMaxPictureBytes);
    png_init_io(png, file);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    // Size of the unpacked pixels as the file stores them, each row rounded up to whole bytes. An
    // 8-bit RGB picture of 6000 by 6000 takes 18000 * 6000 = 108,000,000 bytes, so by the deflate
    // ratio a file under 104,652 bytes cannot hold it.
    const int64_t packedBytes =
        (int64_t{width} * png_get_bit_depth(png, info) * png_get_channels(png, info) + 7) / 8 * int64_t{height};
    // Runs before the surface is made, so a tiny file with a huge claimed size costs no pixel
    // memory.
    if (!PictureSizeAllowed(width, height) || length < 0 || packedBytes > length * kDeflateLargestRatio) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_uint_32 xPerMetre = 0, yPerMetre = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &xPerMetre, &yPerMetre, &unit) && unit == PNG_RESOLUTION_METER && xPerMetre &&
        yPerMetre) {
        // A file giving 3780 pixels per metre comes out as 3780 * 0.0254 = 96.012 dpi.
        out.dpiX = xPerMetre * kMetresPerInch;
        out.dpiY = yPerMetre * kMetresPerInch;
    }
    // These requests bring the PNG colour types to one layout: palette, low-depth grey and
    // transparency chunks are expanded, 16-bit samples cut to 8, grey spread to three channels,
    // and an opaque alpha added where there is none. The swap to blue first gives 0xAARRGGBB when
    // the four bytes are read as a little-endian word. They must precede png_read_update_info,
    // which works out the resulting row size.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The rows are written straight into the surface, so a row of any other length would run into
    // the next one or past the end.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * kBytesPerPixel ||
        !(out.surface = NewSurface(width, height))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    out.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        out.rows[y] = reinterpret_cast<png_bytep>(PixelsOf(out.surface.get()) + static_cast<size_t>(y) * width);
    png_read_image(png, out.rows.data());
    // Reads the chunks after the pixels too; an error there also fails the picture.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    // Has to wait until the last row is read, because the passes of an interlaced PNG build on
    // pixels already in the surface.
    PremultiplyInPlace(out.surface.get());
    return true;
}

struct JpegError {
    // Must stay the first member: JpegFail gets a pointer to the manager and casts it back to the
    // whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};
// libjpeg's error_exit must not return, so control goes back to the setjmp of the encoder or
// decoder in progress.
void JpegFail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}
void JpegQuiet(j_common_ptr, int) {}

// Decodes one row at a time into out.line and widens it to 32-bit pixels in the surface. JPEG has
// no alpha, so the pixels are opaque and need no premultiplying.
bool DecodeJpeg(FILE* file, Decoded& out) {
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegFail;
    error.manager.emit_message = JpegQuiet;
    // Set up before jpeg_create_decompress, so that its errors are caught as well. The struct
    // starts zeroed, and jpeg_destroy_decompress does nothing to one whose memory manager was
    // never made.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    // The decoder's own buffers (a progressive picture's coefficients) are bounded like the picture.
    info.mem->max_memory_to_use = kMaxPictureBytes;
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    if (!PictureSizeAllowed(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // The library converts grey and YCbCr to RGB itself. For CMYK it has no such conversion and
    // raises an error, so the picture is refused.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_components != 3 || !(out.surface = NewSurface(info.output_width, info.output_height))) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Unit 1 is dots per inch and unit 2 dots per centimetre, so 118 per centimetre becomes 118 *
    // 2.54 = 299.72 dpi. Unit 0 gives just an aspect ratio and leaves the default standing.
    if (info.density_unit == 1 && info.X_density && info.Y_density)
        out.dpiX = info.X_density, out.dpiY = info.Y_density;
    else if (info.density_unit == 2 && info.X_density && info.Y_density)
        out.dpiX = info.X_density * 2.54, out.dpiY = info.Y_density * 2.54;
    const size_t width = info.output_width;
    out.line.resize(width * 3);
    const unsigned char* rgb = out.line.data();
    while (info.output_scanline < info.output_height) {
        // Taken before the read, because jpeg_read_scanlines moves output_scanline on to the next
        // row.
        uint32_t* pixels = PixelsOf(out.surface.get()) + static_cast<size_t>(info.output_scanline) * width;
        unsigned char* line = out.line.data();
        jpeg_read_scanlines(&info, &line, 1);
        for (size_t x = 0; x < width; ++x)
            pixels[x] = 0xFF000000u | rgb[3 * x] << 16 | rgb[3 * x + 1] << 8 | rgb[3 * x + 2];
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// The TIFF library is loaded on the first TIFF picture, not at start-up: it brings its own codec libraries.
struct TiffCalls {
    // decltype takes the pointer's type from the library's header without needing the function
    // itself, so the entries can be found at run time.
    decltype(&TIFFSetErrorHandler) setErrorHandler = nullptr;
    decltype(&TIFFSetWarningHandler) setWarningHandler = nullptr;
    decltype(&TIFFOpenOptionsAlloc) openOptionsAlloc = nullptr;
    decltype(&TIFFOpenOptionsSetMaxSingleMemAlloc) openOptionsSetMaxSingleMemAlloc = nullptr;
    decltype(&TIFFOpenExt) openExt = nullptr;
    decltype(&TIFFOpenOptionsFree) openOptionsFree = nullptr;
    decltype(&TIFFGetField) getField = nullptr;
    decltype(&TIFFRGBAImageOK) rgbaImageOk = nullptr;
    decltype(&TIFFGetFieldDefaulted) getFieldDefaulted = nullptr;
    decltype(&TIFFReadRGBAImageOriented) readRgbaImageOriented = nullptr;
    decltype(&TIFFFdOpen) fdOpen = nullptr;
    decltype(&TIFFSetField) setField = nullptr;
    decltype(&TIFFDefaultStripSize) defaultStripSize = nullptr;
    decltype(&TIFFWriteScanline) writeScanline = nullptr;
    decltype(&TIFFClose) close = nullptr;
};

// Null when the library or one of its calls is missing: TIFF pictures then neither load nor save.
const TiffCalls* Tiff() {
    // The lambda runs once, on the first call, and its result is kept, so a failed load is
    // remembered and not tried again. The table is static too, which keeps the returned pointer
    // valid.
    static const TiffCalls* calls = []() -> const TiffCalls* {
        void* library = OpenSystemLibrary(SCV_TIFF_LIBRARY);
        static TiffCalls bound;
        if (!library || !BindSystemEntry(library, bound.setErrorHandler, "TIFFSetErrorHandler") ||
            !BindSystemEntry(library, bound.setWarningHandler, "TIFFSetWarningHandler") ||
            !BindSystemEntry(library, bound.openOptionsAlloc, "TIFFOpenOptionsAlloc") ||
            !BindSystemEntry(library, bound.openOptionsSetMaxSingleMemAlloc, "TIFFOpenOptionsSetMaxSingleMemAlloc") ||
            !BindSystemEntry(library, bound.openExt, "TIFFOpenExt") ||
            !BindSystemEntry(library, bound.openOptionsFree, "TIFFOpenOptionsFree") ||
            !BindSystemEntry(library, bound.getField, "TIFFGetField") ||
            !BindSystemEntry(library, bound.rgbaImageOk, "TIFFRGBAImageOK") ||
            !BindSystemEntry(library, bound.getFieldDefaulted, "TIFFGetFieldDefaulted") ||
            !BindSystemEntry(library, bound.readRgbaImageOriented, "TIFFReadRGBAImageOriented") ||
            !BindSystemEntry(library, bound.fdOpen, "TIFFFdOpen") ||
            !BindSystemEntry(library, bound.setField, "TIFFSetField") ||
            !BindSystemEntry(library, bound.defaultStripSize, "TIFFDefaultStripSize") ||
            !BindSystemEntry(library, bound.writeScanline, "TIFFWriteScanline") ||
            !BindSystemEntry(library, bound.close, "TIFFClose"))
            return nullptr;
        return &bound;
    }();
    return calls;
}

void QuietTiff(const char*, const char*, va_list) {}

struct TiffCloser {
    void operator()(TIFF* t) const {
        if (t)
            Tiff()->close(t);
    }
};

// Opens the file by its path instead of sharing Load's FILE, and lets the library convert whatever
// layout the file has to 32-bit pixels from the top row down.
bool DecodeTiff(const std::string& path, Decoded& out) {
    const TiffCalls* tiffCalls = Tiff();
    if (!tiffCalls)
        return false;
    tiffCalls->setErrorHandler(QuietTiff);
    tiffCalls->setWarningHandler(QuietTiff);
    TIFFOpenOptions* options = tiffCalls->openOptionsAlloc();
    if (!options)
        return false;
    // The library's own buffers (strips, tiles) are bounded like the picture.
    tiffCalls->openOptionsSetMaxSingleMemAlloc(options, kMaxPictureBytes);
    std::unique_ptr<TIFF, TiffCloser> tiff(tiffCalls->openExt(path.c_str(), "r", options));
    // The options serve the open call alone and are freed whether or not it succeeded.
    tiffCalls->openOptionsFree(options);
    if (!tiff)
        return false;
    // A missing size tag leaves its zero in place, which PictureSizeAllowed then refuses.
    uint32_t width = 0, height = 0;
    tiffCalls->getField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    tiffCalls->getField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    // TIFFRGBAImageOK writes its reason for a refusal here and expects room for 1024 characters;
    // the text is not used.
    char message[1024] = {};
    if (!PictureSizeAllowed(width, height) || !tiffCalls->rgbaImageOk(tiff.get(), message))
        return false;
    float xres = 0, yres = 0;
    uint16_t unit = RESUNIT_INCH;
    tiffCalls->getFieldDefaulted(tiff.get(), TIFFTAG_RESOLUTIONUNIT, &unit);
    if (tiffCalls->getField(tiff.get(), TIFFTAG_XRESOLUTION, &xres) &&
        tiffCalls->getField(tiff.get(), TIFFTAG_YRESOLUTION, &yres) && xres > 0 && yres > 0) {
        // A unit other than the centimetre counts as the inch: 118.11 per centimetre gives about
        // 300 dpi.
        const double factor = unit == RESUNIT_CENTIMETER ? 2.54 : 1;
        out.dpiX = xres * factor, out.dpiY = yres * factor;
    }
    ImageSurfacePtr surface = NewSurface(width, height);
    // The last argument, 1, makes the library stop at the first read error, so a damaged strip
    // gives no picture rather than a partly filled one.
    if (!surface ||
        !tiffCalls->readRgbaImageOriented(tiff.get(), width, height, PixelsOf(surface.get()), ORIENTATION_TOPLEFT, 1))
        return false;
    // The library's pixels are 0xAABBGGRR, straight alpha.
    uint32_t* pixels = PixelsOf(surface.get());
    for (size_t i = 0, n = PixelCount(surface.get()); i < n; ++i) {
        const uint32_t p = pixels[i];
        pixels[i] = Premultiplied(TIFFGetA(p) << 24 | TIFFGetR(p) << 16 | TIFFGetG(p) << 8 | TIFFGetB(p));
    }
    out.surface = std::move(surface);
    return true;
}

// The bitmap's pixels as rows of red, green and blue bytes.
std::vector<unsigned char> RgbRows(GdiDC& bitmap) {
    const int w = bitmap.Width(), h = bitmap.Height();
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
    const uint32_t* pixels = bitmap.Pixels();
    // Stride() counts bytes and the index below counts pixels. The source rows may be padded,
    // while the RGB rows follow each other without a gap.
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

// Writes 8-bit RGB without alpha. The rows belong to the caller, so a jump out of libpng skips no
// destructor here; the caller also closes the file.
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
    // PNG keeps whole pixels per metre, rounded by the added half: 96 dpi is 3779.53 and is stored
    // as 3780, and 300 dpi becomes 11811.
    png_set_pHYs(png, info, static_cast<png_uint_32>(dpiX / kMetresPerInch + 0.5),
                 static_cast<png_uint_32>(dpiY / kMetresPerInch + 0.5), PNG_RESOLUTION_METER);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y)
        png_write_row(png, const_cast<png_bytep>(&rgb[static_cast<size_t>(y) * w * 3]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Compresses at the library's default quality, since none is set. As in DecodeJpeg, setjmp comes
// before the struct is created and the struct starts zeroed, so the error path can destroy it at
// any stage.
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
    // Needs in_color_space to be set already, and resets the density fields, so the resolution has
    // to follow it.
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
    const TiffCalls* tiffCalls = Tiff();
    if (!tiffCalls) {
        close(fd);
        return false;
    }
    tiffCalls->setErrorHandler(QuietTiff);
    tiffCalls->setWarningHandler(QuietTiff);
    // Once this succeeds the handle owns the descriptor and closing the handle closes it; until
    // then closing it is up to this function.
    TIFF* tiff = tiffCalls->fdOpen(fd, name.c_str(), "w");
    if (!tiff) {
        close(fd);
        return false;
    }
    tiffCalls->setField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(w));
    tiffCalls->setField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(h));
    tiffCalls->setField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    tiffCalls->setField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    tiffCalls->setField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    tiffCalls->setField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    tiffCalls->setField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    tiffCalls->setField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    tiffCalls->setField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    tiffCalls->setField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(dpiX));
    tiffCalls->setField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(dpiY));
    // The library derives the strip height from the bytes in a row, so the size, sample and
    // compression tags must be set first.
    tiffCalls->setField(tiff, TIFFTAG_ROWSPERSTRIP, tiffCalls->defaultStripSize(tiff, 0));
    bool ok = true;
    // Rows go out from top to bottom, and the first one refused ends the loop; the handle is
    // closed in either case.
    for (int y = 0; y < h && ok; ++y)
        ok = tiffCalls->writeScanline(tiff, const_cast<unsigned char*>(&rgb[static_cast<size_t>(y) * w * 3]),
                                      static_cast<uint32_t>(y), 0) >= 0;
    tiffCalls->close(tiff);
    return ok;
}
} // namespace

bool PictureSizeAllowed(int64_t width, int64_t height) {
    // The sides are checked before the product, which therefore stays far inside 64 bits. 6000 by
    // 6000 is exactly the cap and passes; 32767 by 1098 passes too, but 32767 by 1099 is
    // 36,010,933 pixels and is refused.
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPicturePixels;
}

GdiImage::~GdiImage() {
    if (surface)
        cairo_surface_destroy(ImageSurface(surface));
}

// The size is read from the surface itself. A resolution that is zero, negative or not a number
// fails the test and becomes the default.
std::unique_ptr<GdiImage> GdiImage::Adopt(void* surface, double dpiX, double dpiY) {
    if (!surface)
        return nullptr;
    std::unique_ptr<GdiImage> image(new GdiImage);
    image->surface = surface;
    image->width = cairo_image_surface_get_width(ImageSurface(surface));
    image->height = cairo_image_surface_get_height(ImageSurface(surface));
    image->dpiX = dpiX > 0 ? dpiX : kDefaultDpi;
    image->dpiY = dpiY > 0 ? dpiY : kDefaultDpi;
    return image;
}

// The pixels are copied and premultiplied, so the caller keeps its array. Null pixels, a refused
// size and a failed allocation all reach Adopt as a null surface.
std::unique_ptr<GdiImage> GdiImage::FromPixels(int width, int height, const uint32_t* pixels, double dpiX,
                                               double dpiY) {
    return Adopt(pixels ? SurfaceOf(width, height, pixels).release() : nullptr, dpiX, dpiY);
}

// The contents decide the format; the file's name and extension play no part.
std::unique_ptr<GdiImage> GdiImage::Load(const std::string& path) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return nullptr;
    unsigned char magic[kMetafileProbe] = {};
    // A shorter file is no error: got tells how many bytes are real, and each test below checks it
    // first.
    const size_t got = std::fread(magic, 1, sizeof magic, file.get());
    std::rewind(file.get());
    if (LooksLikeMetafile(magic, got)) {
        // A metafile is played into the picture from its bytes, read whole up to the cap.
        std::vector<uint8_t> bytes;
        uint8_t block[kReadBlock];
        // The cap is tested before a block is added, so the buffer never holds more than 64 MB. A
        // longer file gives no picture instead of being played in part.
        for (size_t n; (n = std::fread(block, 1, sizeof block, file.get())) > 0;) {
            if (bytes.size() + n > kLargestMetafileBytes)
                return nullptr;
            bytes.insert(bytes.end(), block, block + n);
        }
        return PlayMetafile(bytes.data(), bytes.size());
    }
    Decoded decoded;
    bool read = false;
    // The signatures are those of PNG, JPEG and TIFF, the last in little-endian (II) and
    // big-endian (MM) order. With no match, read stays false.
    if (got >= 4 && magic[0] == 0x89 && magic[1] == 'P' && magic[2] == 'N' && magic[3] == 'G')
        read = DecodePng(file.get(), decoded);
    else if (got >= 3 && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF)
        read = DecodeJpeg(file.get(), decoded);
    else if (got >= 4 && ((magic[0] == 'I' && magic[1] == 'I' && magic[2] == 42 && magic[3] == 0) ||
                          (magic[0] == 'M' && magic[1] == 'M' && magic[2] == 0 && magic[3] == 42)))
        read = DecodeTiff(path, decoded);
    if (!read)
        return nullptr;
    // The decoders wrote the pixels without cairo's knowledge, so it must be told before it draws
    // from the surface.
    cairo_surface_mark_dirty(decoded.surface.get());
    return Adopt(decoded.surface.release(), decoded.dpiX, decoded.dpiY);
}

// Gives the pixel as stored, with premultiplied colour: half-transparent white passed to
// FromPixels as 0x80FFFFFF reads back as 0x80808080. Places outside the picture give 0.
uint32_t GdiImage::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    cairo_surface_flush(ImageSurface(surface));
    const unsigned char* data = cairo_image_surface_get_data(ImageSurface(surface));
    const int stride = cairo_image_surface_get_stride(ImageSurface(surface));
    return reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[x];
}

bool GdiImage::WritePng(const std::string& path) const {
    // Cairo turns the premultiplied pixels back to straight alpha for the file. The resolution is
    // not passed on.
    return cairo_surface_write_to_png(ImageSurface(surface), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

namespace {

// The PDF library is loaded on the first PDF picture, not at start-up: it brings some forty libraries of its own.
struct PopplerCalls {
    decltype(&poppler_document_new_from_file) documentFromFile = nullptr;
    decltype(&poppler_document_get_n_pages) pageCount = nullptr;
    decltype(&poppler_document_get_page) page = nullptr;
    decltype(&poppler_page_get_size) pageSize = nullptr;
    decltype(&poppler_page_render) render = nullptr;
    decltype(&poppler_page_render_for_printing) renderForPrinting = nullptr;
};

// Null when the library or one of its calls is missing: PDF pictures then do not load.
const PopplerCalls* Poppler() {
    // Works as in Tiff(): bound once, with a failure remembered for the rest of the run.
    static const PopplerCalls* calls = []() -> const PopplerCalls* {
        void* library = OpenSystemLibrary(SCV_POPPLER_GLIB_LIBRARY);
        static PopplerCalls bound;
        if (!library || !BindSystemEntry(library, bound.documentFromFile, "poppler_document_new_from_file") ||
            !BindSystemEntry(library, bound.pageCount, "poppler_document_get_n_pages") ||
            !BindSystemEntry(library, bound.page, "poppler_document_get_page") ||
            !BindSystemEntry(library, bound.pageSize, "poppler_page_get_size") ||
            !BindSystemEntry(library, bound.render, "poppler_page_render") ||
            !BindSystemEntry(library, bound.renderForPrinting, "poppler_page_render_for_printing"))
            return nullptr;
        return &bound;
    }();
    return calls;
}

} // namespace

// The references are dropped through GLib directly, so this needs no table of poppler calls;
// either pointer may be null.
GdiPdfPage::~GdiPdfPage() {
    if (page)
        g_object_unref(page);
    if (document)
        g_object_unref(document);
}

// Keeps both the document and its first page, with the page size read once in points of 1/72 inch.
// A file that does not open or has no pages gives null.
std::unique_ptr<GdiPdfPage> GdiPdfPage::Load(const std::string& path) {
    const PopplerCalls* poppler = Poppler();
    if (!poppler)
        return nullptr;
    // GLib makes a URI from absolute paths only, so a relative path ends here with null.
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    if (!uri)
        return nullptr;
    PopplerDocument* doc = poppler->documentFromFile(uri, nullptr, nullptr);
    g_free(uri);
    if (!doc)
        return nullptr;
    PopplerPage* first = poppler->pageCount(doc) > 0 ? poppler->page(doc, 0) : nullptr;
    if (!first) {
        g_object_unref(doc);
        return nullptr;
    }
    std::unique_ptr<GdiPdfPage> result(new GdiPdfPage);
    result->document = doc;
    result->page = first;
    poppler->pageSize(first, &result->width, &result->height);
    return result;
}

bool GdiPdfPage::Draw(GdiDC& dc, double left, double top, double right, double bottom) const {
    // Written as a negated comparison so that a size that is not a number is refused too. A
    // rectangle without width or height would give a zero scale, which puts the cairo context into
    // a lasting error state.
    if (!(width > 0) || !(height > 0) || right == left || bottom == top)
        return false;
    cairo_t* cr = static_cast<cairo_t*>(dc.CairoContext());
    cairo_save(cr);
    cairo_translate(cr, left, top);
    // Maps page points to the device rectangle: a 612-point page in a rectangle 306 units wide is
    // scaled by 0.5. A rectangle with right less than left mirrors the page.
    cairo_scale(cr, (right - left) / width, (bottom - top) / height);
    // A page exists only once the library is loaded.
    if (dc.IsVector())
        Poppler()->renderForPrinting(static_cast<PopplerPage*>(page), cr);
    else
        Poppler()->render(static_cast<PopplerPage*>(page), cr);
    cairo_restore(cr);
    // A cairo context keeps its first error, so an error from before this call also gives false.
    return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}

// Draws through a context of its own, so no device is needed. Pixel sizes that are zero, negative
// or too large are refused by NewSurface.
std::unique_ptr<GdiImage> GdiPdfPage::Render(int pixelWidth, int pixelHeight) const {
    if (!(width > 0) || !(height > 0))
        return nullptr;
    ImageSurfacePtr surface = NewSurface(pixelWidth, pixelHeight);
    if (!surface)
        return nullptr;
    cairo_surface_t* s = surface.get();
    cairo_t* cr = cairo_create(s);
    // A page paints just its own marks and the new surface is transparent, so without this the
    // paper would be missing.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, pixelWidth / width, pixelHeight / height);
    Poppler()->render(static_cast<PopplerPage*>(page), cr);
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    if (!ok)
        return nullptr;
    // The resolution follows from the page's real size: 1275 pixels across 612 points is 1275 * 72
    // / 612 = 150 dpi.
    return GdiImage::Adopt(surface.release(), pixelWidth * 72 / width, pixelHeight * 72 / height);
}

// The match is exact and case-sensitive. When it fails, format keeps the value the caller gave it.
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
    // A vector device has no pixels to save, and RgbRows relies on a non-empty bitmap.
    if (bitmap.IsVector() || w <= 0 || h <= 0 || !bitmap.Pixels())
        return false;
    const std::vector<unsigned char> rgb = RgbRows(bitmap);
    std::string temporary;
    // The temporary file lies beside the target so that the final rename stays within one file
    // system.
    const int fd = CreateFileBesideUtf8(path, temporary);
    if (fd < 0)
        return false;
    bool ok = false;
    if (format == ImageFormat::Tiff) {
        ok = EncodeTiff(rgb, w, h, dpiX, dpiY, fd, temporary);
    } else {
        // From here the stream owns the descriptor; if fdopen fails, the descriptor is still open
        // and must be closed by hand.
        File file(fdopen(fd, "wb"));
        if (!file)
            close(fd);
        ok = file && (format == ImageFormat::Png ? EncodePng(rgb, w, h, dpiX, dpiY, file.get())
                                                 : EncodeJpeg(rgb, w, h, dpiX, dpiY, file.get()));
        // Buffered bytes may not reach the disk until the close, so a full disk can first show
        // here. The pointer is released so that File does not close it a second time.
        if (file && std::fclose(file.release()) != 0)
            ok = false;
    }
    // The target is replaced after the encoding has succeeded, so a failure up to this point
    // leaves an existing file untouched.
    if (ok)
        ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok)
        std::remove(temporary.c_str());
    return ok;
}
