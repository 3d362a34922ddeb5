#pragma once
// A device-independent bitmap: a packed DIB (BITMAPINFOHEADER, colour table, rows) in one moveable memory block,
// which several objects may share. It reads and writes BMP files, gives access to rows, pixels and palette
// entries, and draws itself on a device context.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <memory>
#include <string>

class GdiDC;
class GdiImage;
struct MENSORFILE;

#pragma pack(push, 1)
struct BITMAPFILEHEADER {
    uint16_t bfType;
    uint32_t bfSize;
    uint16_t bfReserved1;
    uint16_t bfReserved2;
    uint32_t bfOffBits;
};
struct BITMAPINFOHEADER {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
struct RGBQUAD {
    uint8_t rgbBlue, rgbGreen, rgbRed, rgbReserved;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);
static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(sizeof(RGBQUAD) == 4);

inline constexpr uint16_t kBmpSignature = 0x4D42; // "BM"
inline constexpr uint32_t kBmpHeadersSize = 54;

class CDib {
public:
    CDib() = default;
    explicit CDib(HGLOBAL block);
    CDib(const CDib& other);
    CDib& operator=(const CDib& other);
    virtual ~CDib();

    bool Attach(HGLOBAL block);
    bool Lock();
    void Unlock();
    // A DIB of the size and depth, bottom-up; 8 bits or fewer get a grey ramp. Pixels are not cleared.
    bool Create(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t xPelsPerMeter, int32_t yPelsPerMeter = -1);
    void Free();

    bool IsEmpty() const { return block == nullptr; }
    int32_t RowSize() const;
    int32_t ColorCount() const;
    int32_t Width() const { return width; }
    int32_t Height() const { return height; }
    int32_t BitsPerPixel() const { return bitCount; }
    int32_t XPelsPerMeter() const;
    int32_t YPelsPerMeter() const;
    double DpiX() const;
    double DpiY() const;
    RGBQUAD* ColorTable() const;
    uint8_t* Pixels() const { return pixels; }
    const BITMAPINFOHEADER* Header() const { return header; }

    COLORREF GetPaletteColor(int32_t index) const;
    void SetPaletteColor(int32_t index, uint8_t red, uint8_t green, uint8_t blue);
    void SetPaletteColor(int32_t index, COLORREF color);
    void GetRow(int32_t y, void* destination) const;
    void SetRow(int32_t y, const void* source);
    COLORREF GetPixel(int32_t x, int32_t y) const;

    // The colours the device uses for the palette: the entries it could not match before (0 without a device).
    int32_t RealizePalette(GdiDC* dc, bool background);
    // The whole DIB at (0, 0), scaled by numerator / denominator.
    void Draw(GdiDC& dc, int32_t numerator = 1, int32_t denominator = 1);
    // The pixels as a picture (null when empty).
    std::unique_ptr<GdiImage> ToImage() const;

    bool Read(MENSORFILE& file);
    bool Write(MENSORFILE& file) const;
    bool Read(const std::string& path);
    bool Write(const std::string& path) const;
    // A BMP file's bytes (the fuzzing harness and tests).
    bool ReadBytes(const uint8_t* bytes, size_t count);

private:
    // The colour count of a header, from biClrUsed or the bit depth.
    static int32_t ColorCountOf(const BITMAPINFOHEADER& header);
    const uint8_t* RowAt(int32_t y) const;

    HGLOBAL block = nullptr;
    BITMAPINFOHEADER* header = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitCount = 0;
    uint8_t* pixels = nullptr;
};
