/*
 * Keeps a packed bitmap in one movable memory block and gives copies of a CDib the same block
 * through a table of reference counts. Create and ReadBytes build a new block and hand it to
 * Attach, which counts it, lets go of the previous one and locks it. Lock turns the block's header
 * into the cached size, depth and pixel pointer that the row, pixel, drawing and writing methods
 * rely on. Because copies share pixels and palette, a change made through one object shows in the
 * others. Free drops this object's share, and the last share to go frees the memory.
 */
#include "Dib.h"

#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/MensorFile.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Gdi/GdiImages.h"
#include "Platform/Win32/GlobalMemory.h"

#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {
// The blocks that several CDib objects share, with their reference counts.
std::unordered_map<HGLOBAL, int32_t>& SharedBlocks() {
    // The map is allocated once and not destroyed, so a CDib with static lifetime can still
    // release its block while the program exits.
    static auto* blocks = new std::unordered_map<HGLOBAL, int32_t>;
    return *blocks;
}

// A handle seen for the first time gets its entry from operator[], which starts at 0, so its count
// becomes 1. A null handle is not counted.
void AddReference(HGLOBAL block) {
    if (block)
        ++SharedBlocks()[block];
}

void ReleaseReference(HGLOBAL block) {
    if (!block)
        return;
    auto& blocks = SharedBlocks();
    auto found = blocks.find(block);
    // A handle that has no entry in the table is left alone, neither counted down nor freed.
    if (found == blocks.end())
        return;
    if (--found->second <= 0) {
        // The entry goes together with the block: the system may hand out the same handle value
        // again, and a stale count would then apply to the new block.
        blocks.erase(found);
        GlobalFree(block);
    }
}

constexpr double kMetresPerInch = 0.0254;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr int16_t kWarningIcon = 0x30;
constexpr int32_t kMaxSide = 32767;

// Rows are padded to whole 32-bit units. Five pixels at 24 bits are 120 bits; (120 + 31) / 32
// gives 4 units, so 16 bytes. The 64-bit arithmetic leaves room for products that would overflow
// an int32_t.
int64_t RowSizeOf(int64_t width, int64_t bits) {
    return (width * bits + 31) / 32 * 4;
}

bool ValidDepth(int32_t bits) {
    return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}
} // namespace

CDib::CDib(HGLOBAL handle) {
    Attach(handle);
}

// The copy shares the block rather than duplicating it, and takes its own lock on it in Attach.
CDib::CDib(const CDib& other) {
    Attach(other.block);
}

CDib& CDib::operator=(const CDib& other) {
    if (this != &other)
        Attach(other.block);
    return *this;
}

CDib::~CDib() {
    Free();
}

// Takes over a handle: after this call the reference table decides when it is freed. A null handle
// just empties the object and counts as success. When the lock fails the block stays attached, so
// the caller must call Free or attach something else to let it go.
bool CDib::Attach(HGLOBAL handle) {
    // The lock belongs to the old block, so it has to be undone before block is replaced.
    Unlock();
    width = height = bitCount = 0;
    // The new reference is added before the old one is dropped. If both are the same block with a
    // count of 1, the other order would free it in between.
    AddReference(handle);
    ReleaseReference(block);
    block = handle;
    return !block || Lock();
}

// Can be called repeatedly: the block is locked only while header is null, but the cached values
// are read from the header each time.
bool CDib::Lock() {
    if (!block)
        return false;
    if (!header) {
        header = static_cast<BITMAPINFOHEADER*>(GlobalLock(block));
        if (!header)
            return false;
    }
    width = header->biWidth;
    // A negative biHeight marks rows stored top-down. The cached height is its absolute value;
    // RowAt looks at the sign again to find a row.
    height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    bitCount = header->biBitCount;
    // The rows start right after the header and the colour table. For an 8-bit DIB with a full
    // table that is 40 + 256 * 4 = 1064 bytes into the block.
    pixels = reinterpret_cast<uint8_t*>(header) + header->biSize + ColorCountOf(*header) * sizeof(RGBQUAD);
    return true;
}

// One GlobalUnlock matches the one GlobalLock, with header telling whether the lock is held.
// Pointers obtained from Pixels, Header or ColorTable must not be used afterwards, as a movable
// block may change its address.
void CDib::Unlock() {
    if (block && header)
        GlobalUnlock(block);
    header = nullptr;
    pixels = nullptr;
}

void CDib::Free() {
    Unlock();
    ReleaseReference(block);
    block = nullptr;
    width = height = bitCount = 0;
}

// A nonzero biClrUsed wins over the depth. Without it, depths up to 8 bits have 2 to the power of
// the depth entries, and deeper pixels have no table.
int32_t CDib::ColorCountOf(const BITMAPINFOHEADER& h) {
    if (h.biClrUsed != 0)
        return static_cast<int32_t>(h.biClrUsed);
    switch (h.biBitCount) {
    case 1:
        return 2;
    case 2:
        return 4;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

// The old bitmap is given up first, so after a failure the object is empty. Sides must be 1 to
// 32767 and the depth one that ValidDepth accepts.
bool CDib::Create(int32_t w, int32_t h, int32_t bits, int32_t xPels, int32_t yPels) {
    Free();
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || !ValidDepth(bits))
        return false;
    BITMAPINFOHEADER info{};
    info.biBitCount = static_cast<uint16_t>(bits);
    // biClrUsed is still 0 here, so the count follows from the depth alone and the table gets its
    // full length.
    const int32_t colors = ColorCountOf(info);
    const int64_t rowSize = RowSizeOf(w, bits);
    const size_t bytes =
        static_cast<size_t>(rowSize * h) + static_cast<size_t>(colors) * sizeof(RGBQUAD) + kInfoHeaderSize;
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!handle)
        return false;
    auto* p = static_cast<BITMAPINFOHEADER*>(GlobalLock(handle));
    if (!p) {
        GlobalFree(handle);
        return false;
    }
    info.biSize = kInfoHeaderSize;
    info.biWidth = w;
    info.biHeight = h;
    info.biPlanes = 1;
    info.biCompression = 0;
    info.biSizeImage = static_cast<uint32_t>(rowSize * h);
    info.biXPelsPerMeter = xPels;
    // A vertical resolution of -1 means the same as the horizontal one.
    info.biYPelsPerMeter = yPels == -1 ? xPels : yPels;
    *p = info;
    auto* table = reinterpret_cast<RGBQUAD*>(p + 1);
    for (int32_t i = 0; i < colors; ++i) {
        // Spreads the entries evenly from black to white: a 2-bit table gets 0, 85, 170 and 255.
        const auto level = static_cast<uint8_t>(colors > 1 ? i * 255 / (colors - 1) : 0);
        table[i].rgbRed = table[i].rgbGreen = table[i].rgbBlue = level;
    }
    GlobalUnlock(handle);
    // The new block's one reference is this DIB's.
    if (!Attach(handle)) {
        // Attach has already counted the block even though the lock failed, so Free is what
        // returns the memory.
        Free();
        return false;
    }
    return true;
}

int32_t CDib::RowSize() const {
    return static_cast<int32_t>(RowSizeOf(width, bitCount));
}

int32_t CDib::ColorCount() const {
    return header ? ColorCountOf(*header) : 0;
}

int32_t CDib::XPelsPerMeter() const {
    return header ? header->biXPelsPerMeter : 0;
}

int32_t CDib::YPelsPerMeter() const {
    return header ? header->biYPelsPerMeter : 0;
}

// Converts pixels per metre to pixels per inch: 3780 * 0.0254 is about 96.
double CDib::DpiX() const {
    return header ? header->biXPelsPerMeter * kMetresPerInch : 0;
}

double CDib::DpiY() const {
    return header ? header->biYPelsPerMeter * kMetresPerInch : 0;
}

// Null while the DIB is not locked. Deeper formats get a pointer too, so check ColorCount before
// reading entries through it.
RGBQUAD* CDib::ColorTable() const {
    return header ? reinterpret_cast<RGBQUAD*>(reinterpret_cast<uint8_t*>(header) + header->biSize) : nullptr;
}

COLORREF CDib::GetPaletteColor(int32_t index) const {
    RGBQUAD* table = ColorTable();
    if (!table || index < 0 || index >= ColorCount())
        return 0;
    const RGBQUAD& q = table[index];
    // A COLORREF has red in its low byte, while the table stores blue first; hence the fields are
    // combined one by one.
    return static_cast<COLORREF>(q.rgbRed | q.rgbGreen << 8 | q.rgbBlue << 16);
}

void CDib::SetPaletteColor(int32_t index, uint8_t red, uint8_t green, uint8_t blue) {
    RGBQUAD* table = ColorTable();
    if (!table || index < 0 || index >= ColorCount())
        return;
    table[index].rgbRed = red, table[index].rgbGreen = green, table[index].rgbBlue = blue;
}

void CDib::SetPaletteColor(int32_t index, COLORREF color) {
    SetPaletteColor(index, static_cast<uint8_t>(color), static_cast<uint8_t>(color >> 8),
                    static_cast<uint8_t>(color >> 16));
}

// Here y counts from the top of the picture. In a bottom-up DIB of height 3, y = 0 is stored row
// 2. Null for a row outside the picture or an unlocked DIB, which the callers use as their range
// check.
const uint8_t* CDib::RowAt(int32_t y) const {
    if (!pixels || y < 0 || y >= height)
        return nullptr;
    const int32_t row = header->biHeight > 0 ? height - 1 - y : y;
    return pixels + static_cast<size_t>(row) * static_cast<size_t>(RowSize());
}

// Copies the used bytes without the padding, in stored order, so 24-bit pixels arrive blue first.
// The destination needs (width * bitCount + 7) / 8 bytes and stays untouched when there is no such
// row.
void CDib::GetRow(int32_t y, void* destination) const {
    if (const uint8_t* row = RowAt(y))
        std::memcpy(destination, row, static_cast<size_t>((width * bitCount + 7) / 8));
}

void CDib::SetRow(int32_t y, const void* source) {
    auto* row = const_cast<uint8_t*>(RowAt(y));
    if (!row)
        return;
    const size_t bytes = static_cast<size_t>((width * bitCount + 7) / 8);
    if (bitCount == 24) {
        // Red, green and blue come in; rows hold blue, green and red.
        const auto* in = static_cast<const uint8_t*>(source);
        for (size_t i = 0; i + 2 < bytes; i += 3) {
            row[i] = in[i + 2];
            row[i + 1] = in[i + 1];
            row[i + 2] = in[i];
        }
        return;
    }
    std::memcpy(row, source, bytes);
}

COLORREF CDib::GetPixel(int32_t x, int32_t y) const {
    const uint8_t* row = RowAt(y);
    if (!row || x < 0 || x >= width)
        return 0;
    switch (bitCount) {
    case 1:
    case 2:
    case 4:
    case 8: {
        const int32_t bit = x * bitCount;
        // The leftmost pixel sits in the highest bits of a byte. At 4 bits, x = 5 begins at bit
        // 20: byte 2, shift 8 - 4 - 4 = 0, so the low half. At 1 bit, x = 5 gives shift 2.
        const int32_t shift = 8 - bitCount - bit % 8;
        const int32_t index = (row[bit / 8] >> shift) & ((1 << bitCount) - 1);
        // An index beyond a shortened colour table comes back as 0, through the range check in
        // GetPaletteColor.
        return GetPaletteColor(index);
    }
    case 24:
    case 32: {
        const uint8_t* p = row + static_cast<size_t>(x) * (bitCount / 8);
        return static_cast<COLORREF>(p[2] | p[1] << 8 | p[0] << 16);
    }
    default:
        return 0;
    }
}

int32_t CDib::RealizePalette(GdiDC*, bool) {
    // Every device of this system takes true colours: no palette entry needs realising.
    return 0;
}

std::unique_ptr<GdiImage> CDib::ToImage() const {
    if (!header || width <= 0 || height <= 0)
        return nullptr;
    std::vector<uint32_t> argb(static_cast<size_t>(width) * height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const COLORREF c = GetPixel(x, y);
            // COLORREF has red lowest and the picture wants blue lowest, so these two change
            // places while green stays. The top byte makes each pixel opaque.
            argb[static_cast<size_t>(y) * width + x] = 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
        }
    return GdiImage::FromPixels(width, height, argb.data(), DpiX(), DpiY());
}

void CDib::Draw(GdiDC& dc, int32_t numerator, int32_t denominator) {
    if (IsEmpty() || denominator == 0)
        return;
    // The multiplication is done in double before the division, so fractions survive: a width of
    // 101 at 1/2 draws 50.5 wide.
    if (std::unique_ptr<GdiImage> image = ToImage())
        dc.DrawImage(*image, 0, 0, static_cast<double>(width) * numerator / denominator,
                     static_cast<double>(height) * numerator / denominator);
}

// Checks the whole file image before touching the current bitmap, so a rejected file leaves the
// old one in place. The block receives what follows the 14-byte file header, already in the packed
// layout that Lock expects.
bool CDib::ReadBytes(const uint8_t* bytes, size_t count) {
    BITMAPFILEHEADER fileHeader{};
    if (count < sizeof fileHeader)
        return false;
    std::memcpy(&fileHeader, bytes, sizeof fileHeader);
    // bfSize must cover both headers and may not exceed the bytes given. Together these also
    // ensure that the info header copied below lies inside the input.
    if (fileHeader.bfType != kBmpSignature || fileHeader.bfReserved1 != 0 || fileHeader.bfReserved2 != 0 ||
        fileHeader.bfOffBits < kBmpHeadersSize || fileHeader.bfSize < sizeof fileHeader + kInfoHeaderSize ||
        fileHeader.bfSize - sizeof fileHeader > count - sizeof fileHeader)
        return false;
    const size_t size = fileHeader.bfSize - sizeof fileHeader;
    BITMAPINFOHEADER info{};
    std::memcpy(&info, bytes + sizeof fileHeader, sizeof info);
    if (info.biSize != kInfoHeaderSize) {
        AlertBoxA(nullptr, kWarningIcon, 0, "Invalid header in .BMP file [biSize incorrect]");
        return false;
    }
    // The rows must lie inside the block: a size, a depth and a colour table that fit it.
    const int64_t h = info.biHeight < 0 ? -static_cast<int64_t>(info.biHeight) : info.biHeight;
    // A table may not have more entries than the depth can address, for example 16 at 4 bits. The
    // height was negated in 64 bits, as the lowest int32_t has no positive counterpart.
    if (info.biWidth <= 0 || info.biWidth > kMaxSide || h == 0 || h > kMaxSide || !ValidDepth(info.biBitCount) ||
        info.biCompression != 0 || info.biClrUsed > 256 ||
        (info.biBitCount <= 8 && info.biClrUsed > (1u << info.biBitCount)))
        return false;
    // An 8-bit picture of 10 by 10 with a full table needs 40 + 1024 + 12 * 10 = 1184 bytes. More
    // than that is accepted and kept in the block.
    const int64_t needed =
        static_cast<int64_t>(kInfoHeaderSize) + ColorCountOf(info) * 4 + RowSizeOf(info.biWidth, info.biBitCount) * h;
    if (needed > static_cast<int64_t>(size))
        return false;
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, size);
    void* p = handle ? GlobalLock(handle) : nullptr;
    if (!p) {
        if (handle)
            GlobalFree(handle);
        return false;
    }
    std::memcpy(p, bytes + sizeof fileHeader, size);
    GlobalUnlock(handle);
    Free();
    return Attach(handle);
}

bool CDib::Read(MENSORFILE& file) {
    int32_t length = 0;
    if (file.GetLength(length) != 0 || length <= 0)
        return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    // The file calls return 0 for success. The length query may not have left the position at the
    // start, so it is set before reading.
    if (file.Seek(0) != 0 || file.Read(bytes.data(), length) != 0)
        return false;
    return ReadBytes(bytes.data(), bytes.size());
}

bool CDib::Read(const std::string& path) {
    MENSORFILE file(path.c_str());
    if (file.Open(0) != 0)
        return false;
    const bool read = Read(file);
    file.Close();
    return read;
}

bool CDib::Write(MENSORFILE& file) const {
    if (!header)
        return false;
    // Refreshes the stored image size because the file size below is computed from it. The method
    // is const, yet this changes the shared block, since header is a pointer.
    if (header->biCompression == 0)
        header->biSizeImage = static_cast<uint32_t>(RowSize() * height);
    const uint32_t colors = static_cast<uint32_t>(ColorCount());
    BITMAPFILEHEADER fileHeader{};
    fileHeader.bfType = kBmpSignature;
    fileHeader.bfOffBits = colors * 4 + kBmpHeadersSize;
    fileHeader.bfSize = header->biSizeImage + colors * 4 + kBmpHeadersSize;
    // Header, table and rows lie together in the block, so a single write after the file header
    // covers them.
    return file.Write(&fileHeader, sizeof fileHeader) == 0 &&
           file.Write(header, static_cast<int32_t>(fileHeader.bfSize - sizeof fileHeader)) == 0;
}

bool CDib::Write(const std::string& path) const {
    if (!header)
        return false;
    // Through a temporary file and a rename: a failed write leaves no half file.
    const MENSORFILE target(path.c_str());
    // The callback turns the bool of Write into the error code convention in which 0 means
    // success.
    return WriteThroughTemporary(target,
                                 [this](MENSORFILE& file) { return Write(file) ? 0 : MensorError::CannotWrite; }) == 0;
}
