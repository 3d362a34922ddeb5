#pragma once
// Pictures: raster images read from PNG, JPEG and TIFF files (libpng, libjpeg-turbo, libtiff), played from Windows
// metafiles (GdiMetafile) or made from pixels, pages of PDF files (poppler), and bitmaps written as PNG, JPEG and
// TIFF files at a resolution. Every file is read through its own well-kept library or checked reader; a file that
// cannot be read gives no image.

#include <cstdint>
#include <memory>
#include <string>

class GdiDC;

enum class ImageFormat { Png, Jpeg, Tiff };

// The MIME types of the encoders, as the program's file-type table names them.
inline constexpr const char* kPngMimeType = "image/png";
inline constexpr const char* kJpegMimeType = "image/jpeg";
inline constexpr const char* kTiffMimeType = "image/tiff";

// Pictures are refused above this many pixels before any is allocated: a page scanned at 600 dpi (A4 or letter)
// still fits. A picture takes one 32-bit surface, so at most kMaxPictureBytes; the readers' own buffers are held
// to that too.
inline constexpr int64_t kMaxPicturePixels = 36'000'000;
inline constexpr int64_t kMaxPictureBytes = kMaxPicturePixels * 4;
// Whether a picture of the size may be made: each side 1 to 32767 pixels and the area within the cap.
bool PictureSizeAllowed(int64_t width, int64_t height);

class GdiImage {
public:
    // Null when the file is missing, not of a kind these libraries read, or damaged.
    static std::unique_ptr<GdiImage> Load(const std::string& path);
    // 32-bit pixels 0xAARRGGBB, row by row from the top; null for a size that cannot be.
    static std::unique_ptr<GdiImage> FromPixels(int width, int height, const uint32_t* pixels, double dpiX = 96,
                                                double dpiY = 96);
    ~GdiImage();
    GdiImage(const GdiImage&) = delete;
    GdiImage& operator=(const GdiImage&) = delete;

    int Width() const { return width; }
    int Height() const { return height; }
    // Dots per inch of the file (96 when it gives none).
    double DpiX() const { return dpiX; }
    double DpiY() const { return dpiY; }
    uint32_t Pixel(int x, int y) const;
    void* CairoSurface() const { return surface; }
    // Writes the picture as a PNG file (for the PDF writer, which places PNG pictures).
    bool WritePng(const std::string& path) const;

private:
    friend class GdiPdfPage;
    GdiImage() = default;
    // Takes the cairo image surface over; null for none.
    static std::unique_ptr<GdiImage> Adopt(void* surface, double dpiX, double dpiY);
    void* surface = nullptr;
    int width = 0, height = 0;
    double dpiX = 96, dpiY = 96;
};

// The first page of a PDF file, drawn through poppler.
class GdiPdfPage {
public:
    static std::unique_ptr<GdiPdfPage> Load(const std::string& path);
    ~GdiPdfPage();
    GdiPdfPage(const GdiPdfPage&) = delete;
    GdiPdfPage& operator=(const GdiPdfPage&) = delete;
    double WidthPoints() const { return width; }
    double HeightPoints() const { return height; }
    // Draws the page stretched into the device rectangle; false when poppler refuses.
    bool Draw(GdiDC& dc, double left, double top, double right, double bottom) const;
    // The page as pixels of the size, white behind it.
    std::unique_ptr<GdiImage> Render(int pixelWidth, int pixelHeight) const;

private:
    GdiPdfPage() = default;
    void* document = nullptr;
    void* page = nullptr;
    double width = 0, height = 0;
};

// Writes a bitmap as an image file of the format at the resolution (TIFF with LZW compression); through a temporary
// file beside it and a rename, so that a failed write leaves no file. False on failure.
bool SaveBitmap(GdiDC& bitmap, ImageFormat format, const std::string& path, int dpiX, int dpiY);
// The format of an encoder's MIME type; false when none has it.
bool FindImageFormat(const char* mimeType, ImageFormat& format);
