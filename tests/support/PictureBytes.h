#pragma once
// Picture files made byte by byte from their layouts, for the readers' limits: PNG (grey, 1 or 8 bits, rows
// deflated), TIFF (8-bit grey, uncompressed, one strip, its resolution as a fraction), a JPEG header's declared
// size changed in place, and Windows metafiles of records given word by word.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <zlib.h>

namespace picture_bytes {

inline void Put32(std::string& out, uint32_t v, bool bigEndian) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(bigEndian ? v >> (24 - 8 * i) : v >> (8 * i)));
}
inline void Put16(std::string& out, uint16_t v, bool bigEndian) {
    out.push_back(static_cast<char>(bigEndian ? v >> 8 : v));
    out.push_back(static_cast<char>(bigEndian ? v : v >> 8));
}

inline std::string PngChunk(const char* type, const std::string& data) {
    std::string chunk;
    Put32(chunk, static_cast<uint32_t>(data.size()), true);
    const std::string body = std::string(type, 4) + data;
    chunk += body;
    Put32(chunk, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())), true);
    return chunk;
}

// A grey PNG of the size and bit depth whose every sample byte is fill; with rows false its image data is one
// deflated empty block (a header that declares pixels it does not hold). dotsPerMetre 0 writes no resolution.
inline std::string Png(uint32_t width, uint32_t height, int bitDepth, unsigned char fill, bool rows = true,
                       uint32_t dotsPerMetre = 0) {
    std::string header;
    Put32(header, width, true);
    Put32(header, height, true);
    header += {static_cast<char>(bitDepth), 0, 0, 0, 0};
    std::string raw;
    if (rows) {
        const size_t rowBytes = (static_cast<size_t>(width) * bitDepth + 7) / 8;
        std::string row(rowBytes + 1, static_cast<char>(fill));
        row[0] = 0; // no filter
        raw.reserve(row.size() * height);
        for (uint32_t y = 0; y < height; ++y)
            raw += row;
    }
    uLongf size = compressBound(raw.size());
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size(),
              Z_BEST_COMPRESSION);
    packed.resize(size);
    std::string png = "\x89PNG\r\n\x1a\n" + PngChunk("IHDR", header);
    if (dotsPerMetre) {
        std::string phys;
        Put32(phys, dotsPerMetre, true);
        Put32(phys, dotsPerMetre, true);
        phys.push_back(1);
        png += PngChunk("pHYs", phys);
    }
    return png + PngChunk("IDAT", packed) + PngChunk("IEND", "");
}

// A little-endian 8-bit grey TIFF of the size, its one strip the given bytes, at xNumerator/xDenominator dots per
// inch across and yNumerator/yDenominator down.
inline std::string Tiff(uint32_t width, uint32_t height, const std::string& strip, uint32_t xNumerator = 72,
                        uint32_t xDenominator = 1, uint32_t yNumerator = 72, uint32_t yDenominator = 1) {
    constexpr uint16_t kShort = 3, kLong = 4, kRational = 5;
    struct Entry {
        uint16_t tag, type;
        uint32_t value;
    };
    constexpr uint32_t kEntries = 12;
    const uint32_t ifdSize = 2 + kEntries * 12 + 4;
    const uint32_t rationals = 8 + ifdSize, stripAt = rationals + 16;
    const Entry entries[kEntries] = {
        {256, kLong, width},
        {257, kLong, height},
        {258, kShort, 8},
        {259, kShort, 1},
        {262, kShort, 1},
        {273, kLong, stripAt},
        {277, kShort, 1},
        {278, kLong, height},
        {279, kLong, static_cast<uint32_t>(strip.size())},
        {282, kRational, rationals},
        {283, kRational, rationals + 8},
        {296, kShort, 2},
    };
    std::string tiff = "II";
    Put16(tiff, 42, false);
    Put32(tiff, 8, false);
    Put16(tiff, kEntries, false);
    for (const Entry& e : entries) {
        Put16(tiff, e.tag, false);
        Put16(tiff, e.type, false);
        Put32(tiff, 1, false);
        if (e.type == kShort) {
            Put16(tiff, static_cast<uint16_t>(e.value), false);
            Put16(tiff, 0, false);
        } else {
            Put32(tiff, e.value, false);
        }
    }
    Put32(tiff, 0, false);
    for (uint32_t v : {xNumerator, xDenominator, yNumerator, yDenominator})
        Put32(tiff, v, false);
    return tiff + strip;
}

// The JPEG with the size its frame header declares changed; unchanged when it has no baseline frame header.
inline std::string WithJpegSize(std::string jpeg, uint16_t width, uint16_t height) {
    const size_t frame = jpeg.find("\xFF\xC0");
    if (frame == std::string::npos || frame + 9 > jpeg.size())
        return jpeg;
    std::string size;
    Put16(size, height, true);
    Put16(size, width, true);
    jpeg.replace(frame + 5, 4, size);
    return jpeg;
}

// The metafile records the fixtures draw with.
namespace MetafileFunction {
inline constexpr uint16_t CreateBrush = 0x02FC, CreatePen = 0x02FA, Select = 0x012D, Delete = 0x01F0;
inline constexpr uint16_t Rectangle = 0x041B, Ellipse = 0x0418, Polyline = 0x0325, WindowExt = 0x020C;
inline constexpr int16_t NullPen = 5;
} // namespace MetafileFunction

// A red brush and no pen selected, a red square 100..500, then a black pen 20 units wide and a line from 600, 600 to
// 900, 900: in a box of 1000 units, a square over its top left tenth to half and a wide line down its diagonal.
inline std::string RedSquareAndLine();

// One metafile record: its length in words, the function and the parameter words.
inline std::string MetafileRecord(uint16_t function, std::initializer_list<int16_t> words) {
    std::string record;
    Put32(record, static_cast<uint32_t>(3 + words.size()), false);
    Put16(record, function, false);
    for (int16_t w : words)
        Put16(record, static_cast<uint16_t>(w), false);
    return record;
}

// A metafile of the records and the closing record, after the placeable header of a box 0, 0 .. right, bottom at
// perInch units an inch when perInch is not 0; objects: the size of its object table.
inline std::string Metafile(const std::string& records, uint16_t perInch, int16_t right, int16_t bottom,
                            uint16_t objects) {
    std::string out;
    if (perInch != 0) {
        std::string head = "\xD7\xCD\xC6\x9A";
        for (uint16_t w : {uint16_t{0}, uint16_t{0}, uint16_t{0}, static_cast<uint16_t>(right),
                           static_cast<uint16_t>(bottom), perInch, uint16_t{0}, uint16_t{0}})
            Put16(head, w, false);
        uint16_t sum = 0;
        for (size_t i = 0; i < head.size(); i += 2)
            sum ^= static_cast<uint16_t>(static_cast<unsigned char>(head[i]) | static_cast<unsigned char>(head[i + 1])
                                                                                   << 8);
        Put16(head, sum, false);
        out += head;
    }
    const std::string body = records + MetafileRecord(0, {});
    for (uint16_t w : {uint16_t{1}, uint16_t{9}, uint16_t{0x0300}})
        Put16(out, w, false);
    Put32(out, static_cast<uint32_t>(9 + body.size() / 2), false);
    Put16(out, objects, false);
    Put32(out, 0, false);
    Put16(out, 0, false);
    return out + body;
}

inline std::string RedSquareAndLine() {
    using namespace MetafileFunction;
    constexpr int16_t kRed = 0x00FF;
    return MetafileRecord(CreateBrush, {0, kRed, 0, 0}) + MetafileRecord(Select, {0}) +
           MetafileRecord(CreatePen, {NullPen, 0, 0, 0, 0}) + MetafileRecord(Select, {1}) +
           MetafileRecord(Rectangle, {500, 500, 100, 100}) + MetafileRecord(Delete, {1}) +
           MetafileRecord(CreatePen, {0, 20, 0, 0, 0}) + MetafileRecord(Select, {1}) +
           MetafileRecord(Polyline, {2, 600, 600, 900, 900});
}

} // namespace picture_bytes
