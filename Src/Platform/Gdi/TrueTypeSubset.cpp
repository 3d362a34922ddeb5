/*
 * Builds a smaller TrueType file from tables fetched through the caller's lookup. Glyph numbers
 * stay as they were: a dropped glyph becomes an empty outline, and only the unused tail of the
 * numbering is cut off. The kept set is first completed with composite components, then glyf and
 * loca are rebuilt, the counts in maxp and hhea and the metrics are made to agree with them, and
 * Assemble lays out the file. A failed check on the source tables ends in an empty string.
 */
#include "Platform/Gdi/TrueTypeSubset.h"

#include <algorithm>
#include <cstddef>

namespace {

using Bytes = std::vector<uint8_t>;

// Sizes and offsets of the tables read.
constexpr size_t kHeadSize = 54, kHeadCheckSumAdjustment = 8, kHeadIndexToLocFormat = 50;
constexpr size_t kMaxpMinimum = 6, kMaxpNumGlyphs = 4;
constexpr size_t kHheaSize = 36, kHheaNumberOfHMetrics = 34;
constexpr size_t kGlyphHeaderSize = 10;
// What the 32-bit sum over a finished font file has to come to, with the adjustment in head
// included.
constexpr uint32_t kCheckSumMagic = 0xB1B0AFBA;
constexpr uint32_t kSfntVersion = 0x00010000;

// Composite glyph component flags.
constexpr uint16_t kArgsAreWords = 0x0001, kHaveScale = 0x0008, kMoreComponents = 0x0020, kHaveXYScale = 0x0040,
                   kHaveTwoByTwo = 0x0080;

// Font numbers are big-endian. The index is not checked, so callers compare it with the table size
// first.
uint16_t Read16(const Bytes& d, size_t at) {
    return static_cast<uint16_t>(d[at] << 8 | d[at + 1]);
}
uint32_t Read32(const Bytes& d, size_t at) {
    return static_cast<uint32_t>(Read16(d, at)) << 16 | Read16(d, at + 2);
}
void Write16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v >> 8));
    s.push_back(static_cast<char>(v & 0xFF));
}
void Write32(std::string& s, uint32_t v) {
    Write16(s, static_cast<uint16_t>(v >> 16));
    Write16(s, static_cast<uint16_t>(v & 0xFFFF));
}
// Overwrites bytes that must already exist, unlike Write16, which appends.
void Set16(std::string& s, size_t at, uint16_t v) {
    s[at] = static_cast<char>(v >> 8);
    s[at + 1] = static_cast<char>(v & 0xFF);
}
void Set32(std::string& s, size_t at, uint32_t v) {
    Set16(s, at, static_cast<uint16_t>(v >> 16));
    Set16(s, at + 2, static_cast<uint16_t>(v & 0xFFFF));
}
void PadTo4(std::string& s) {
    while (s.size() % 4)
        s.push_back('\0');
}
// Adds big-endian 32-bit words modulo 2^32. Bytes beyond the length count as zero, so a table sums
// the same with or without its padding: 00 00 00 01 02 gives 0x02000001.
uint32_t CheckSum(const std::string& data, size_t from, size_t length) {
    uint32_t sum = 0;
    for (size_t i = 0; i < length; i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k)
            word = word << 8 | (i + k < length ? static_cast<uint8_t>(data[from + i + k]) : 0u);
        sum += word;
    }
    return sum;
}

struct Table {
    uint32_t tag;
    std::string data;
};

// Reorders the caller's tables by tag, as readers may search the directory by halving. The list
// must contain head, with its adjustment field zero, because the checksums are taken before that
// field is filled in.
std::string Assemble(std::vector<Table>& tables) {
    std::sort(tables.begin(), tables.end(), [](const Table& a, const Table& b) { return a.tag < b.tag; });
    const auto count = static_cast<uint16_t>(tables.size());
    uint16_t power = 1, log2 = 0;
    // Finds the largest power of two not above the count, for the directory's search fields. Nine
    // tables give power 8 and log2 3, hence 128, 3 and 16.
    while (power * 2 <= count)
        power = static_cast<uint16_t>(power * 2), ++log2;
    std::string file;
    Write32(file, kSfntVersion);
    Write16(file, count);
    Write16(file, static_cast<uint16_t>(power * 16));
    Write16(file, log2);
    Write16(file, static_cast<uint16_t>(count * 16 - power * 16));
    size_t offset = 12 + 16 * tables.size();
    size_t headAt = 0;
    for (const Table& t : tables) {
        Write32(file, t.tag);
        Write32(file, CheckSum(t.data, 0, t.data.size()));
        Write32(file, static_cast<uint32_t>(offset));
        // The directory holds the unpadded length, while the offset moves on by the padded one: a
        // 54-byte table takes 56 bytes. This must match PadTo4 below, which works because the
        // directory itself ends on a multiple of 4.
        Write32(file, static_cast<uint32_t>(t.data.size()));
        if (t.tag == FontTableTag("head"))
            headAt = offset;
        offset += (t.data.size() + 3) / 4 * 4;
    }
    for (const Table& t : tables) {
        file += t.data;
        PadTo4(file);
    }
    // The sum is computed while the field is still zero, then the difference is stored there.
    Set32(file, headAt + kHeadCheckSumAdjustment, kCheckSumMagic - CheckSum(file, 0, file.size()));
    return file;
}

} // namespace

std::string SubsetTrueTypeFont(const FontTableLookup& read, const std::vector<bool>& asked) {
    Bytes head, maxp, hhea, hmtx, loca, glyf;
    if (!read(FontTableTag("head"), head) || head.size() < kHeadSize || !read(FontTableTag("maxp"), maxp) ||
        maxp.size() < kMaxpMinimum || !read(FontTableTag("hhea"), hhea) || hhea.size() < kHheaSize ||
        !read(FontTableTag("hmtx"), hmtx) || !read(FontTableTag("loca"), loca) || !read(FontTableTag("glyf"), glyf))
        return {};
    const size_t glyphs = Read16(maxp, kMaxpNumGlyphs);
    const bool longOffsets = Read16(head, kHeadIndexToLocFormat) != 0;
    // loca has one entry more than there are glyphs, as each glyph ends where the next begins.
    if (glyphs == 0 || loca.size() < (glyphs + 1) * (longOffsets ? 4 : 2))
        return {};
    // Short entries store half the offset: 0x0010 means byte 32.
    auto offsetOf = [&](size_t g) -> size_t { return longOffsets ? Read32(loca, 4 * g) : Read16(loca, 2 * g) * 2u; };
    // Once the offsets are known to ascend and stay inside glyf, the length subtractions and
    // copies further down need no checks of their own.
    for (size_t g = 0; g < glyphs; ++g)
        if (offsetOf(g) > offsetOf(g + 1) || offsetOf(g + 1) > glyf.size())
            return {};

    // The glyphs kept: those asked for, glyph 0, and the components of every kept composite. Each glyph enters
    // the list once, so components that refer back to their composite end the walk.
    std::vector<bool> keep(glyphs, false);
    std::vector<size_t> pending{0};
    keep[0] = true;
    // asked may be shorter or longer than the font's glyph count; numbers outside either are
    // ignored.
    for (size_t g = 1; g < std::min(glyphs, asked.size()); ++g)
        if (asked[g]) {
            keep[g] = true;
            pending.push_back(g);
        }
    while (!pending.empty()) {
        const size_t g = pending.back();
        pending.pop_back();
        const size_t start = offsetOf(g), end = offsetOf(g + 1);
        // An empty glyph has no header to read. A contour count of zero or more marks a simple
        // glyph, which refers to no others.
        if (end - start < kGlyphHeaderSize || static_cast<int16_t>(Read16(glyf, start)) >= 0)
            continue;
        size_t at = start + kGlyphHeaderSize;
        for (;;) {
            if (at + 4 > end)
                return {};
            const uint16_t flags = Read16(glyf, at);
            const size_t component = Read16(glyf, at + 2);
            // Steps over the arguments and the optional scale, whose sizes depend on the flags:
            // 0x0029 (words, scale, more) makes 4 + 4 + 2 = 10 bytes.
            at += 4 + ((flags & kArgsAreWords) ? 4 : 2) +
                  ((flags & kHaveScale)      ? 2
                   : (flags & kHaveXYScale)  ? 4
                   : (flags & kHaveTwoByTwo) ? 8
                                             : 0);
            if (component >= glyphs)
                return {};
            if (!keep[component]) {
                keep[component] = true;
                pending.push_back(component);
            }
            if (!(flags & kMoreComponents))
                break;
        }
    }
    // Cuts the numbering after the last kept glyph: with 0 and 5 kept out of 200, count is 6 and
    // glyphs 1 to 4 remain as empty ones. Glyph 0 is kept, so count is at least 1.
    size_t count = glyphs;
    while (count > 1 && !keep[count - 1])
        --count;

    std::vector<Table> tables;
    std::string newGlyf, newLoca;
    for (size_t g = 0; g < count; ++g) {
        // Written for dropped glyphs as well; two equal offsets in a row are what makes a glyph
        // empty.
        Write32(newLoca, static_cast<uint32_t>(newGlyf.size()));
        if (keep[g]) {
            newGlyf.append(reinterpret_cast<const char*>(glyf.data()) + offsetOf(g), offsetOf(g + 1) - offsetOf(g));
            PadTo4(newGlyf);
        }
    }
    // The closing entry, which gives the last glyph its end.
    Write32(newLoca, static_cast<uint32_t>(newGlyf.size()));

    std::string newHead(head.begin(), head.end());
    Set32(newHead, kHeadCheckSumAdjustment, 0);
    // newLoca holds 32-bit offsets whatever the source used, so head has to announce the long
    // format.
    Set16(newHead, kHeadIndexToLocFormat, 1);
    std::string newMaxp(maxp.begin(), maxp.end());
    Set16(newMaxp, kMaxpNumGlyphs, static_cast<uint16_t>(count));

    // Horizontal metrics: the full records of the glyphs kept that have one, the side bearings after them.
    const size_t metrics = Read16(hhea, kHheaNumberOfHMetrics);
    if (metrics == 0 || hmtx.size() < metrics * 4)
        return {};
    // Glyphs past the full records share the last record's advance, so when any such glyph stays,
    // all the full records stay too.
    const size_t newMetrics = std::min(metrics, count);
    std::string newHmtx(hmtx.begin(), hmtx.begin() + static_cast<ptrdiff_t>(newMetrics * 4));
    for (size_t g = newMetrics; g < count; ++g) {
        // The loop runs only when newMetrics equals metrics, so g - metrics cannot wrap. With 3
        // full records, glyph 4 has its bearing at 12 + 2 = 14; a bearing missing from the table
        // becomes 0.
        const size_t at = metrics * 4 + (g - metrics) * 2;
        Write16(newHmtx, at + 2 <= hmtx.size() ? Read16(hmtx, at) : 0);
    }
    std::string newHhea(hhea.begin(), hhea.end());
    Set16(newHhea, kHheaNumberOfHMetrics, static_cast<uint16_t>(newMetrics));

    tables.push_back({FontTableTag("head"), std::move(newHead)});
    tables.push_back({FontTableTag("hhea"), std::move(newHhea)});
    tables.push_back({FontTableTag("hmtx"), std::move(newHmtx)});
    tables.push_back({FontTableTag("maxp"), std::move(newMaxp)});
    tables.push_back({FontTableTag("loca"), std::move(newLoca)});
    tables.push_back({FontTableTag("glyf"), std::move(newGlyf)});
    // The hinting programs, as they are.
    for (const uint32_t tag : {FontTableTag("cvt "), FontTableTag("fpgm"), FontTableTag("prep")}) {
        Bytes data;
        // These tables are optional, so an absent or empty one is left out without failing the
        // subset.
        if (read(tag, data) && !data.empty())
            tables.push_back({tag, std::string(data.begin(), data.end())});
    }
    return Assemble(tables);
}
