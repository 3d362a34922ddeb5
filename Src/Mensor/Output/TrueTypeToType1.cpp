/*
 * Turns the tables of a TrueType face into an eexec-encrypted Type 1 font program. Load reads and
 * checks the tables into members, and Write then sends the clear-text header, the private section
 * and a charstring per selected glyph to the writer. Glyph drawing runs from WriteCharString
 * through WriteGlyph, which recurses for composites, down to the path methods that emit relative
 * operands. Load must succeed before Write, since the drawing code indexes loca, hmtx and glyf on
 * the strength of its checks. Damage found while drawing only sets lastError; the output still
 * runs to its end.
 */
#include "TrueTypeToType1.h"

#include "Mensor/Output/PostScriptTexts.h"
#include "Mensor/Output/Type1OutputStream.h"
#include "Mensor/Util/MensorErrors.h"
#include "Mensor/Util/Rounding.h"
#include "Platform/Gdi/GdiFonts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {
// The standard Macintosh glyph order of the TrueType 'post' table.
constexpr int kMacGlyphCount = 258;
// The position in this array is the glyph index that the 'post' table stores, so entries must keep
// their order. Indices from 258 on refer to the font's own name strings instead.
constexpr const char* kMacGlyphNames[kMacGlyphCount] = {
    ".notdef",
    ".null",
    "nonmarkingreturn",
    "space",
    "exclam",
    "quotedbl",
    "numbersign",
    "dollar",
    "percent",
    "ampersand",
    "quotesingle",
    "parenleft",
    "parenright",
    "asterisk",
    "plus",
    "comma",
    "hyphen",
    "period",
    "slash",
    "zero",
    "one",
    "two",
    "three",
    "four",
    "five",
    "six",
    "seven",
    "eight",
    "nine",
    "colon",
    "semicolon",
    "less",
    "equal",
    "greater",
    "question",
    "at",
    "A",
    "B",
    "C",
    "D",
    "E",
    "F",
    "G",
    "H",
    "I",
    "J",
    "K",
    "L",
    "M",
    "N",
    "O",
    "P",
    "Q",
    "R",
    "S",
    "T",
    "U",
    "V",
    "W",
    "X",
    "Y",
    "Z",
    "bracketleft",
    "backslash",
    "bracketright",
    "asciicircum",
    "underscore",
    "grave",
    "a",
    "b",
    "c",
    "d",
    "e",
    "f",
    "g",
    "h",
    "i",
    "j",
    "k",
    "l",
    "m",
    "n",
    "o",
    "p",
    "q",
    "r",
    "s",
    "t",
    "u",
    "v",
    "w",
    "x",
    "y",
    "z",
    "braceleft",
    "bar",
    "braceright",
    "asciitilde",
    "Adieresis",
    "Aring",
    "Ccedilla",
    "Eacute",
    "Ntilde",
    "Odieresis",
    "Udieresis",
    "aacute",
    "agrave",
    "acircumflex",
    "adieresis",
    "atilde",
    "aring",
    "ccedilla",
    "eacute",
    "egrave",
    "ecircumflex",
    "edieresis",
    "iacute",
    "igrave",
    "icircumflex",
    "idieresis",
    "ntilde",
    "oacute",
    "ograve",
    "ocircumflex",
    "odieresis",
    "otilde",
    "uacute",
    "ugrave",
    "ucircumflex",
    "udieresis",
    "dagger",
    "degree",
    "cent",
    "sterling",
    "section",
    "bullet",
    "paragraph",
    "germandbls",
    "registered",
    "copyright",
    "trademark",
    "acute",
    "dieresis",
    "notequal",
    "AE",
    "Oslash",
    "infinity",
    "plusminus",
    "lessequal",
    "greaterequal",
    "yen",
    "mu",
    "partialdiff",
    "summation",
    "product",
    "pi",
    "integral",
    "ordfeminine",
    "ordmasculine",
    "Omega",
    "ae",
    "oslash",
    "questiondown",
    "exclamdown",
    "logicalnot",
    "radical",
    "florin",
    "approxequal",
    "Delta",
    "guillemotleft",
    "guillemotright",
    "ellipsis",
    "nonbreakingspace",
    "Agrave",
    "Atilde",
    "Otilde",
    "OE",
    "oe",
    "endash",
    "emdash",
    "quotedblleft",
    "quotedblright",
    "quoteleft",
    "quoteright",
    "divide",
    "lozenge",
    "ydieresis",
    "Ydieresis",
    "fraction",
    "currency",
    "guilsinglleft",
    "guilsinglright",
    "fi",
    "fl",
    "daggerdbl",
    "periodcentered",
    "quotesinglbase",
    "quotedblbase",
    "perthousand",
    "Acircumflex",
    "Ecircumflex",
    "Aacute",
    "Edieresis",
    "Egrave",
    "Iacute",
    "Icircumflex",
    "Idieresis",
    "Igrave",
    "Oacute",
    "Ocircumflex",
    "apple",
    "Ograve",
    "Uacute",
    "Ucircumflex",
    "Ugrave",
    "dotlessi",
    "circumflex",
    "tilde",
    "macron",
    "breve",
    "dotaccent",
    "ring",
    "cedilla",
    "hungarumlaut",
    "ogonek",
    "caron",
    "Lslash",
    "lslash",
    "Scaron",
    "scaron",
    "Zcaron",
    "zcaron",
    "brokenbar",
    "Eth",
    "eth",
    "Yacute",
    "yacute",
    "Thorn",
    "thorn",
    "minus",
    "multiply",
    "onesuperior",
    "twosuperior",
    "threesuperior",
    "onehalf",
    "onequarter",
    "threequarters",
    "franc",
    "Gbreve",
    "gbreve",
    "Idotaccent",
    "Scedilla",
    "scedilla",
    "Cacute",
    "cacute",
    "Ccaron",
    "ccaron",
    "dcroat",
};
// ASCII's printable codes stand in the Macintosh order in code order, "space" at index 3.
constexpr int kFirstPrintableCode = 32;
constexpr int kLastPrintableCode = 126;
// Links ASCII codes to the Macintosh order: index = code - 32 + 3.
constexpr int kMacIndexOfSpace = 3;
constexpr int kFirstUpperCode = 128;
// Glyph names of code page 1252 from code 128 (157 and 173 as the system names them).
constexpr const char* kUpperCodeNames[256 - kFirstUpperCode] = {
    ".notdef",
    ".notdef",
    "quotesinglbase",
    "florin",
    "quotedblbase",
    "ellipsis",
    "dagger",
    "daggerdbl",
    "circumflex",
    "perthousand",
    "Scaron",
    "guilsinglleft",
    "OE",
    ".notdef",
    ".notdef",
    ".notdef",
    ".notdef",
    "quoteleft",
    "quoteright",
    "quotedblleft",
    "quotedblright",
    "bullet",
    "endash",
    "emdash",
    "tilde",
    "trademark",
    "scaron",
    "guilsinglright",
    "oe",
    "dotlessi",
    ".notdef",
    "Ydieresis",
    ".notdef",
    "exclamdown",
    "cent",
    "sterling",
    "currency",
    "yen",
    "brokenbar",
    "section",
    "dieresis",
    "copyright",
    "ordfeminine",
    "guillemotleft",
    "logicalnot",
    "guilsinglright",
    "registered",
    "macron",
    "degree",
    "plusminus",
    "twosuperior",
    "threesuperior",
    "acute",
    "mu",
    "paragraph",
    "periodcentered",
    "cedilla",
    "onesuperior",
    "ordmasculine",
    "guillemotright",
    "onequarter",
    "onehalf",
    "threequarters",
    "questiondown",
    "Agrave",
    "Aacute",
    "Acircumflex",
    "Atilde",
    "Adieresis",
    "Aring",
    "AE",
    "Ccedilla",
    "Egrave",
    "Eacute",
    "Ecircumflex",
    "Edieresis",
    "Igrave",
    "Iacute",
    "Icircumflex",
    "Idieresis",
    "Eth",
    "Ntilde",
    "Ograve",
    "Oacute",
    "Ocircumflex",
    "Otilde",
    "Odieresis",
    "multiply",
    "Oslash",
    "Ugrave",
    "Uacute",
    "Ucircumflex",
    "Udieresis",
    "Yacute",
    "Thorn",
    "germandbls",
    "agrave",
    "aacute",
    "acircumflex",
    "atilde",
    "adieresis",
    "aring",
    "ae",
    "ccedilla",
    "egrave",
    "eacute",
    "ecircumflex",
    "edieresis",
    "igrave",
    "iacute",
    "icircumflex",
    "idieresis",
    "eth",
    "ntilde",
    "ograve",
    "oacute",
    "ocircumflex",
    "otilde",
    "odieresis",
    "divide",
    "oslash",
    "ugrave",
    "uacute",
    "ucircumflex",
    "udieresis",
    "yacute",
    "thorn",
    "ydieresis",
};

// The glyph name by code for the codes beyond the end of the code map: ASCII, then code page 1252.
const char* CodeGlyphName(int code) {
    // Code 65 gives index 65 - 32 + 3 = 36, which is "A".
    if (code >= kFirstPrintableCode && code <= kLastPrintableCode)
        return kMacGlyphNames[code - kFirstPrintableCode + kMacIndexOfSpace];
    // Codes below 32 and code 127 have no name. Code 130 takes entry 2 of the upper table,
    // "quotesinglbase".
    return code >= kFirstUpperCode ? kUpperCodeNames[code - kFirstUpperCode] : ".notdef";
}

// Type 1 charstring operators.
namespace T1Op {
// The values are fixed by the Type 1 charstring format. The operators for purely horizontal or
// vertical steps exist to save operands; the path methods choose them whenever a delta is zero.
constexpr uint8_t VLineTo = 7, RLineTo = 5, HLineTo = 6, RRCurveTo = 8, ClosePath = 9, Hsbw = 13, EndChar = 14;
constexpr uint8_t VMoveTo = 4, RMoveTo = 21, HMoveTo = 22, VHCurveTo = 30, HVCurveTo = 31;
} // namespace T1Op

// Simple-glyph point flags and composite-glyph component flags.
namespace GlyphFlag {
// XSame and YSame have two meanings. With the short bit set they give the sign of a one-byte
// delta; without it they say that the coordinate does not change and that no bytes are stored for
// it.
constexpr uint8_t OnCurve = 0x01, XShort = 0x02, YShort = 0x04, Repeat = 0x08, XSame = 0x10, YSame = 0x20;
} // namespace GlyphFlag
namespace ComponentFlag {
// Scale, XYScale and TwoByTwo are alternatives that decide how many F2Dot14 values follow the
// arguments: one, two or four. Reading the wrong number would put every later component out of
// step.
constexpr uint16_t ArgsAreWords = 0x0001, ArgsAreXY = 0x0002, Scale = 0x0008, MoreComponents = 0x0020, XYScale = 0x0040,
                   TwoByTwo = 0x0080, Instructions = 0x0100;
} // namespace ComponentFlag

// Composite glyphs nest at most this deep; a deeper (or circular) one is damaged.
constexpr int kMaxComponentDepth = 8;
// Glyphs (the glyph itself and its components at every depth) one charstring may draw.
constexpr int32_t kMaxGlyphsPerCharString = 1024;
// The font's 'head' table before its glyph data format, 'hhea' before numberOfHMetrics, 'maxp' before numGlyphs.
constexpr int32_t kHeadSize = 54, kHheaSize = 36, kMaxpSize = 6;
// The lenIV bytes that start every charstring.
constexpr char kCharStringLead[] = "9603";
// Zeros that end the eexec section.
constexpr int kTrailingZeros = 512;

} // namespace

bool FaceTableSource::GetTable(uint32_t tag, std::vector<uint8_t>& out) {
    return face.TableData(tag, out);
}

// Tables are searched in the order they were added, so a second table with a tag already present
// is never found.
void MemoryTableSource::Add(uint32_t tag, std::vector<uint8_t> bytes) {
    tables.emplace_back(tag, std::move(bytes));
}

// An unknown tag empties the output as well, so a caller that reuses its buffer does not go on
// with the bytes of an earlier table.
bool MemoryTableSource::GetTable(uint32_t tag, std::vector<uint8_t>& out) {
    for (const auto& [t, bytes] : tables)
        if (t == tag) {
            out = bytes;
            return true;
        }
    out.clear();
    return false;
}

// Every read goes through this check. The test subtracts from size instead of adding to position,
// so a large count cannot overflow. A failure is sticky: the position moves to the end, later
// reads give zero, and a caller may read a whole run of fields and test Damaged once afterwards.
bool FontTableReader::Need(int32_t count) {
    if (count < 0 || position > size - count) {
        damaged = true;
        position = size;
        return false;
    }
    return true;
}

uint8_t FontTableReader::Byte() {
    return Need(1) ? data[position++] : 0;
}

// TrueType data is big-endian, so the value is put together byte by byte, whatever the byte order
// of the machine: 0x01 0x02 gives 258.
uint16_t FontTableReader::UShort() {
    if (!Need(2))
        return 0;
    const uint16_t v = static_cast<uint16_t>(data[position] << 8 | data[position + 1]);
    position += 2;
    return v;
}

uint32_t FontTableReader::ULong() {
    if (!Need(4))
        return 0;
    const uint32_t v = static_cast<uint32_t>(data[position]) << 24 | static_cast<uint32_t>(data[position + 1]) << 16 |
                       static_cast<uint32_t>(data[position + 2]) << 8 | data[position + 3];
    position += 4;
    return v;
}

void FontTableReader::Skip(int32_t count) {
    if (Need(count))
        position += count;
}

// Seeking to exactly the end is allowed and leaves nothing to read; only a position outside the
// data counts as damage.
bool FontTableReader::Seek(int32_t at) {
    if (at < 0 || at > size) {
        damaged = true;
        position = size;
        return false;
    }
    position = at;
    return true;
}

CTTtoT1::CTTtoT1(FontTableSource& source) : source(source) {}

CTTtoT1::~CTTtoT1() = default;

// Returns false so that Load can record the error and leave in one statement.
bool CTTtoT1::Fail() {
    lastError = MensorError::Damaged;
    return false;
}

// Table and reader are shared by all the Read methods. The reader points into the table's bytes,
// so loading the next table ends the use of the previous one, and whatever is needed later has to
// be copied into members first. A missing or empty table leaves an empty reader.
bool CTTtoT1::LoadTable(uint32_t tag) {
    const bool found = source.GetTable(tag, table) && !table.empty();
    if (!found)
        table.clear();
    reader = FontTableReader(table.data(), static_cast<int32_t>(table.size()));
    return found;
}

// The size test comes first, so the seeks to fixed offsets below cannot fail. The limits on
// unitsPerEm also keep WriteHeader from dividing by zero when it builds the font matrix.
bool CTTtoT1::ReadHead() {
    if (!LoadTable(FontTag("head")) || reader.Size() < kHeadSize)
        return false;
    reader.Seek(18);
    unitsPerEm = reader.UShort();
    reader.Seek(36);
    xMin = reader.Short();
    yMin = reader.Short();
    xMax = reader.Short();
    yMax = reader.Short();
    reader.Seek(50);
    indexToLocFormat = reader.Short();
    return !reader.Damaged() && unitsPerEm >= 16 && unitsPerEm <= 16384 &&
           (indexToLocFormat == 0 || indexToLocFormat == 1);
}

// At least one glyph is required. The glyph count bounds most later checks, so this has to run
// before 'hhea', 'loca' and 'hmtx' are read.
bool CTTtoT1::ReadMaxp() {
    if (!LoadTable(FontTag("maxp")) || reader.Size() < kMaxpSize)
        return false;
    reader.Seek(4);
    numGlyphs = reader.UShort();
    return numGlyphs > 0;
}

// The number of full metrics is compared with numGlyphs, which ReadMaxp must have set. Zero is
// refused because ReadHmtx would then have no advance width to repeat.
bool CTTtoT1::ReadHhea() {
    if (!LoadTable(FontTag("hhea")) || reader.Size() < kHheaSize)
        return false;
    reader.Seek(34);
    numberOfHMetrics = reader.UShort();
    return numberOfHMetrics > 0 && numberOfHMetrics <= numGlyphs;
}

// Fills the glyph name index and the font's own names. A font without this table, or with a
// version other than 2.0, is still accepted: hasGlyphNameIndex stays false and GlyphName falls
// back to the standard Macintosh order.
bool CTTtoT1::ReadPost() {
    hasGlyphNameIndex = false;
    glyphNameIndex.clear();
    customNames.clear();
    if (!LoadTable(FontTag("post")))
        return true;
    if (reader.ULong() != 0x00020000)
        return !reader.Damaged();
    reader.Seek(32);
    const uint16_t count = reader.UShort();
    if (reader.Remaining() < 2 * count)
        return false;
    int32_t custom = 0;
    glyphNameIndex.resize(count);
    for (uint16_t& index : glyphNameIndex) {
        index = reader.UShort();
        // The table does not state how many strings follow, so the number comes from the highest
        // index used. An index of 260 needs 260 - 258 + 1 = 3 strings.
        if (index >= kMacGlyphCount)
            custom = std::max<int32_t>(custom, index - kMacGlyphCount + 1);
    }
    // The strings are stored one after another, each behind its length byte, and are found by
    // position. A name that filtering leaves empty is therefore still added, or the later indices
    // would point to the wrong names.
    for (int32_t i = 0; i < custom; ++i) {
        const uint8_t length = reader.Byte();
        if (reader.Remaining() < length || reader.Damaged())
            return false;
        // A glyph's name goes into the font program as a name: only its regular characters are kept.
        customNames.push_back(PostScriptNameOf(
            std::string_view(reinterpret_cast<const char*>(reader.Data() + reader.Position()), length)));
        reader.Skip(length);
    }
    // Set only after all strings have been read, so a failure on the way never leaves a
    // half-filled index marked as usable.
    hasGlyphNameIndex = true;
    return !reader.Damaged();
}

// Fills codeMap with 256 glyph numbers, one for each 8-bit code, from a subtable whose reader
// stands at its format word. Codes without a glyph get 0. False means that the data does not fit
// its table.
bool CTTtoT1::ReadCmapSubtable(FontTableReader& r, uint16_t platform, uint16_t encoding) {
    const uint16_t format = r.UShort();
    constexpr int kCodes = 256;
    // The map holds one byte per code, so a glyph above 255 cannot be stored and becomes glyph 0.
    // IsSelected keeps to the same limit.
    auto store = [&](int code, uint32_t glyph) { codeMap[code] = glyph > 255 ? 0 : static_cast<uint8_t>(glyph); };
    switch (format) {
    case 0: {
        // Passes over the length and language words; the 256 glyph bytes follow directly.
        r.Skip(4);
        if (r.Remaining() < kCodes)
            return false;
        codeMap.resize(kCodes);
        for (int code = 0; code < kCodes; ++code)
            codeMap[code] = r.Byte();
        return true;
    }
    case 4: {
        // The format word has already been read, so the subtable began two bytes earlier. Its
        // length counts from there.
        const int32_t start = r.Position() - 2;
        // Some faces give a length beyond the table; the table's end limits the subtable.
        const int32_t length = std::min<int32_t>(r.UShort(), r.Size() - start);
        r.Skip(2);
        // The file stores twice the number of segments. The smallest subtable has 14 bytes of
        // header, 2 bytes of padding and four arrays of one word per segment, which makes 16 + 8 *
        // segments.
        const uint16_t segments = r.UShort() / 2;
        if (segments == 0 || length < 16 + 8 * segments)
            return false;
        // The added 6 passes over three search words the linear scan does not need, and the 2
        // after the end codes is the padding word. The four arrays then follow each other with one
        // word per segment.
        const int32_t ends = r.Position() + 6, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                      offsets = deltas + 2 * segments;
        // Uses a reader of its own for each word, so jumping between the arrays neither moves r
        // nor marks it as damaged. A word outside the subtable reads as 0.
        auto word = [&](int32_t at) {
            FontTableReader w(r.Data(), start + length);
            w.Seek(at);
            return w.UShort();
        };
        // A symbol subtable keeps the codes of an 8-bit symbol font at 0xF000 and above.
        const uint32_t base = platform == 3 && encoding == 0 && word(ends) >= 0xF000 ? 0xF000 : 0;
        codeMap.assign(kCodes, 0);
        for (int code = 0; code < kCodes; ++code) {
            const uint32_t c = base + static_cast<uint32_t>(code);
            // Segments are sorted by end code, so the first one whose end reaches the code is the
            // only candidate. If it starts after the code, the code lies in a gap and keeps glyph
            // 0.
            for (int32_t s = 0; s < segments; ++s) {
                if (word(ends + 2 * s) < c)
                    continue;
                const uint16_t first = word(starts + 2 * s);
                if (first > c)
                    break;
                const uint16_t delta = word(deltas + 2 * s), rangeOffset = word(offsets + 2 * s);
                uint32_t glyph = 0;
                if (rangeOffset == 0) {
                    // The delta is added modulo 65536, which lets an unsigned word act as a
                    // negative step: code 65 with delta 65507 gives 65572, and the mask leaves
                    // glyph 36.
                    glyph = (c + delta) & 0xFFFF;
                } else {
                    // The range offset counts in bytes from the place where it is itself stored.
                    // With that word at 60, a range offset of 8 and a code 3 above the segment's
                    // first, the glyph is at 60 + 8 + 6 = 74.
                    const int32_t at = offsets + 2 * s + rangeOffset + 2 * static_cast<int32_t>(c - first);
                    if (at + 2 > start + length)
                        return false;
                    glyph = word(at);
                    // A stored 0 means that the glyph is missing. The delta must not be added to
                    // it, or it would turn into some unrelated glyph.
                    if (glyph != 0)
                        glyph = (glyph + delta) & 0xFFFF;
                }
                store(code, glyph);
                break;
            }
        }
        return true;
    }
    case 6: {
        r.Skip(4);
        const uint16_t firstCode = r.UShort(), entries = r.UShort();
        if (r.Remaining() < 2 * entries)
            return false;
        codeMap.assign(kCodes, 0);
        // All entries are read, but only codes below 256 are kept. With firstCode 32, entry 33
        // belongs to code 65; codes outside the listed range keep the 0 assigned above.
        for (uint16_t k = 0; k < entries; ++k) {
            const uint16_t glyph = r.UShort();
            if (firstCode + k < kCodes)
                store(firstCode + k, glyph);
        }
        return true;
    }
    // Other formats are no error. The map stays empty as ReadCmap left it, so IsSelected takes the
    // first 256 glyphs and WriteHeader names the codes by CodeGlyphName.
    default:
        return true;
    }
}

bool CTTtoT1::ReadCmap() {
    codeMap.clear();
    if (!LoadTable(FontTag("cmap")))
        return true;
    const uint16_t version = reader.UShort();
    uint16_t count = reader.UShort();
    // When the second word is zero and the first is not, the first is taken as the number of
    // subtables.
    if (count == 0 && version != 0)
        count = version;
    if (reader.Remaining() < 8 * count)
        return false;
    // The subtable used: Macintosh Roman when there is one, else the last Windows Unicode one, else the last
    // Windows symbol one.
    int32_t mac = -1, unicode = -1, symbol = -1;
    // Runs parallel to the offsets array below, in order of preference. The pair is passed on
    // because a symbol subtable needs its codes shifted.
    uint16_t platforms[3] = {1, 3, 3}, encodings[3] = {0, 1, 0};
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t platform = reader.UShort(), encoding = reader.UShort();
        const int32_t offset = reader.Long();
        if (platform == 1 && encoding == 0 && mac < 0)
            mac = offset;
        else if (platform == 3 && encoding == 1)
            unicode = offset;
        else if (platform == 3 && encoding == 0)
            symbol = offset;
    }
    const int32_t offsets[3] = {mac, unicode, symbol};
    for (int k = 0; k < 3; ++k) {
        // A negative offset stands for a subtable that was not found. The first one present
        // decides the result: if it is damaged, loading fails and the next choice is not tried.
        if (offsets[k] < 0)
            continue;
        FontTableReader sub(reader.Data(), reader.Size());
        if (!sub.Seek(offsets[k]) || !ReadCmapSubtable(sub, platforms[k], encodings[k]) || sub.Damaged())
            return false;
        return true;
    }
    return true;
}

// There is one entry more than there are glyphs, so that the end of glyph g can always be read as
// loca[g + 1].
bool CTTtoT1::ReadLoca() {
    loca.clear();
    if (!LoadTable(FontTag("loca")))
        return false;
    const int32_t entries = numGlyphs + 1;
    if (reader.Size() < entries * (indexToLocFormat ? 4 : 2))
        return false;
    loca.resize(static_cast<size_t>(entries));
    // The short format stores half of each offset, because glyph data starts at even positions: a
    // stored 100 means byte 200.
    for (uint32_t& offset : loca)
        offset = indexToLocFormat ? reader.ULong() : reader.UShort() * 2u;
    return true;
}

// Builds one pair of advance width and left side bearing per glyph. Glyphs from numberOfHMetrics
// on store a bearing only and repeat the last advance, as in fixed-pitch fonts; hence 4 bytes for
// the first group and 2 for the rest.
bool CTTtoT1::ReadHmtx() {
    hmtx.clear();
    if (!LoadTable(FontTag("hmtx")))
        return false;
    if (reader.Size() < 4 * numberOfHMetrics + 2 * (numGlyphs - numberOfHMetrics))
        return false;
    uint16_t advance = 0;
    for (int32_t g = 0; g < numGlyphs; ++g) {
        if (g < numberOfHMetrics)
            advance = reader.UShort();
        hmtx.emplace_back(advance, reader.Short());
    }
    return true;
}

// Copies the raw bytes of each name record, still in the encoding of its platform. A font without
// the table is accepted and has no names, whereas a string that reaches beyond the table is
// damage.
bool CTTtoT1::ReadName() {
    names.clear();
    if (!LoadTable(FontTag("name")))
        return true;
    reader.Skip(2);
    const uint16_t count = reader.UShort(), stringOffset = reader.UShort();
    if (reader.Remaining() < 12 * count)
        return false;
    for (uint16_t i = 0; i < count; ++i) {
        NameRecord record;
        record.platform = reader.UShort();
        record.encoding = reader.UShort();
        record.language = reader.UShort();
        record.nameId = reader.UShort();
        const uint16_t length = reader.UShort(), offset = reader.UShort();
        // String offsets count from the start of the string storage, not from the start of the
        // table.
        const int32_t at = stringOffset + offset;
        if (at + length > reader.Size())
            return false;
        record.text.assign(reinterpret_cast<const char*>(reader.Data() + at), length);
        names.push_back(std::move(record));
    }
    return true;
}

// The order matters: 'head' gives the format of 'loca', and 'maxp' gives the glyph count that
// 'hhea', 'loca' and 'hmtx' are measured against. The first failure ends the loading with the
// Damaged error, and members filled before it keep their values.
bool CTTtoT1::Load() {
    lastError = 0;
    if (!ReadHead())
        return Fail();
    if (!ReadMaxp() || !ReadHhea() || !ReadPost())
        return Fail();
    if (!ReadCmap())
        return Fail();
    if (!ReadLoca() || !ReadHmtx() || !ReadName())
        return Fail();
    // The glyph data goes into a buffer of its own, because Write still needs it after the shared
    // table has been replaced.
    if (!source.GetTable(FontTag("glyf"), glyf))
        return Fail();
    // Every glyph's data must lie inside 'glyf', in order.
    for (int32_t g = 0; g < numGlyphs; ++g)
        if (loca[g] > loca[g + 1] || loca[g + 1] > glyf.size())
            return Fail();
    return true;
}

// An exact match on all four keys is needed, and records with empty text are passed over. The
// pointer refers into names, so it is valid only until ReadName runs again.
const std::string* CTTtoT1::FindName(uint16_t platform, uint16_t encoding, uint16_t language, uint16_t nameId) const {
    for (const NameRecord& record : names)
        if (record.platform == platform && record.encoding == encoding && record.language == language &&
            record.nameId == nameId && !record.text.empty())
            return &record.text;
    return nullptr;
}

// The name table's bytes become a name of the font program and of the output's comments: only their regular
// characters are kept.
std::string CTTtoT1::PostScriptName() const {
    if (const std::string* mac = FindName(1, 0, 0, 6))
        return PostScriptNameOf(*mac);
    // A face with Windows names only: the PostScript name is ASCII in UTF-16, big-endian.
    for (const NameRecord& record : names)
        if (record.platform == 3 && record.nameId == 6 && record.text.size() >= 2) {
            std::string name;
            // Starting at 1 and stepping by 2 takes the low byte of each UTF-16 unit: the bytes 0,
            // 'A', 0, 'r' give "Ar".
            for (size_t i = 1; i < record.text.size(); i += 2)
                name.push_back(record.text[i]);
            return PostScriptNameOf(name);
        }
    return {};
}

// Works without Load: only the 'name' table is read, and only if no names are held yet. That lets
// PostScriptNameOfFace avoid going through the whole font.
bool CTTtoT1::GetPostScriptName(std::string& name) {
    if (names.empty() && (!ReadName() || names.empty()))
        return false;
    name = PostScriptName();
    return !name.empty();
}

// An empty result means that the glyph has no usable name. WriteHeader then leaves its code out of
// the encoding, and WritePrivate writes no charstring for it.
std::string CTTtoT1::GlyphName(int32_t glyph) const {
    if (glyph < 0 || glyph >= numGlyphs)
        return {};
    if (!hasGlyphNameIndex)
        return glyph < kMacGlyphCount ? kMacGlyphNames[glyph] : std::string();
    if (glyph >= static_cast<int32_t>(glyphNameIndex.size()))
        return {};
    const uint16_t index = glyphNameIndex[glyph];
    if (index < kMacGlyphCount)
        return kMacGlyphNames[index];
    const size_t custom = index - static_cast<size_t>(kMacGlyphCount);
    return custom < customNames.size() ? customNames[custom] : std::string();
}

// Decides which glyphs reach the output: those that some code maps to or, without a code map, the
// first 256. The limit of 256 comes first, so the cast to a byte below loses nothing; without it
// glyph 256 would be mistaken for glyph 0.
bool CTTtoT1::IsSelected(int32_t glyph) const {
    if (glyph >= 256 || glyph >= numGlyphs)
        return false;
    if (codeMap.empty())
        return true;
    return std::find(codeMap.begin(), codeMap.end(), static_cast<uint8_t>(glyph)) != codeMap.end();
}

void CTTtoT1::Op(uint8_t op) const {
    writer->PutByte(op);
}

// Two positions are tracked: the emitted one in whole units, which the interpreter of the
// charstring has reached, and the exact one. Taking each delta from the emitted position keeps
// rounding errors from adding up. A move by zero still writes a vertical move of 0, because every
// contour needs a move to begin.
void CTTtoT1::MoveTo(double x, double y) {
    const int32_t tx = RoundHalfAway(x), ty = RoundHalfAway(y);
    const int32_t dx = tx - emittedX, dy = ty - emittedY;
    if (dx != 0 && dy != 0) {
        writer->PutNumber(dx);
        writer->PutNumber(dy);
        Op(T1Op::RMoveTo);
    } else if (dx != 0) {
        writer->PutNumber(dx);
        Op(T1Op::HMoveTo);
    } else {
        writer->PutNumber(dy);
        Op(T1Op::VMoveTo);
    }
    emittedX = tx, emittedY = ty;
    currentX = x, currentY = y;
}

// Chooses the shortest operator for the step, as MoveTo does. A line of no length comes out as a
// vertical line of 0.
void CTTtoT1::LineTo(double x, double y) {
    const int32_t tx = RoundHalfAway(x), ty = RoundHalfAway(y);
    const int32_t dx = tx - emittedX, dy = ty - emittedY;
    if (dx != 0 && dy != 0) {
        writer->PutNumber(dx);
        writer->PutNumber(dy);
        Op(T1Op::RLineTo);
    } else if (dx != 0) {
        writer->PutNumber(dx);
        Op(T1Op::HLineTo);
    } else {
        writer->PutNumber(dy);
        Op(T1Op::VLineTo);
    }
    emittedX = tx, emittedY = ty;
    currentX = x, currentY = y;
}

void CTTtoT1::QuadTo(double qx, double qy, double x, double y) {
    // The cubic of the quadratic from the current point through (qx, qy) to (x, y); operands are whole units from
    // the point the charstring reached, so the outline never drifts from the exact one.
    const double c1x = currentX + 2.0 / 3 * (qx - currentX), c1y = currentY + 2.0 / 3 * (qy - currentY);
    // From (0, 0) through (30, 0) to (30, 30) the control points are (20, 0) and (30, 10). The
    // deltas are then (20, 0), (10, 10) and (0, 20), which fit the short form with operands 20 10
    // 10 20.
    const double c2x = c1x + (x - currentX) / 3, c2y = c1y + (y - currentY) / 3;
    const int32_t p1x = RoundHalfAway(c1x), p1y = RoundHalfAway(c1y), p2x = RoundHalfAway(c2x),
                  p2y = RoundHalfAway(c2y), p3x = RoundHalfAway(x), p3y = RoundHalfAway(y);
    const int32_t d1x = p1x - emittedX, d1y = p1y - emittedY, d2x = p2x - p1x, d2y = p2y - p1y, d3x = p3x - p2x,
                  d3y = p3y - p2y;
    auto n = [this](int32_t v) { writer->PutNumber(v); };
    // A curve that starts horizontally and ends vertically, or the reverse, needs four operands
    // instead of six. The two deltas left out are exactly those known to be zero.
    if (d1y == 0 && d3x == 0) {
        n(d1x), n(d2x), n(d2y), n(d3y);
        Op(T1Op::HVCurveTo);
    } else if (d1x == 0 && d3y == 0) {
        n(d1y), n(d2x), n(d2y), n(d3x);
        Op(T1Op::VHCurveTo);
    } else {
        n(d1x), n(d1y), n(d2x), n(d2y), n(d3x), n(d3y);
        Op(T1Op::RRCurveTo);
    }
    emittedX = p3x, emittedY = p3y;
    currentX = x, currentY = y;
}

// Reads the data in its stored order: contour ends, instructions, flags, all x, then all y.
// Nothing is drawn until every part has been read without damage, so a broken glyph adds no
// partial outline of its own.
void CTTtoT1::WriteSimpleGlyph(FontTableReader& r, int16_t contours, const Placement& p) {
    std::vector<uint16_t> ends(static_cast<size_t>(contours));
    int32_t previous = -1;
    for (uint16_t& end : ends) {
        end = r.UShort();
        // Each contour must end after the one before it. This gives every contour at least one
        // point and makes the last end the highest point index.
        if (end <= previous && !r.Damaged()) {
            lastError = MensorError::Damaged;
            return;
        }
        previous = end;
    }
    const int32_t points = previous + 1;
    // Passes over the TrueType instructions, which have no use in the Type 1 program.
    r.Skip(r.UShort());
    if (r.Damaged()) {
        lastError = MensorError::Damaged;
        return;
    }
    std::vector<uint8_t> flags;
    flags.reserve(static_cast<size_t>(points));
    while (static_cast<int32_t>(flags.size()) < points && !r.Damaged()) {
        const uint8_t flag = r.Byte();
        flags.push_back(flag);
        // The byte after a repeating flag tells how many further points share it: a count of 3
        // covers four points in all. The loop also stops at the number of points, so a count that
        // is too high cannot overrun.
        if (flag & GlyphFlag::Repeat)
            for (int k = r.Byte(); k > 0 && static_cast<int32_t>(flags.size()) < points; --k)
                flags.push_back(flag);
    }
    if (r.Damaged()) {
        lastError = MensorError::Damaged;
        return;
    }
    std::vector<double> xs(static_cast<size_t>(points)), ys(static_cast<size_t>(points));
    // Coordinates are stored as differences from the previous point and are summed here. A
    // one-byte difference of 5 adds or subtracts 5 according to the same bit; a two-byte
    // difference carries its own sign.
    auto coordinates = [&](std::vector<double>& out, uint8_t shortBit, uint8_t sameBit) {
        int32_t value = 0;
        for (int32_t i = 0; i < points; ++i) {
            const uint8_t f = flags[i];
            if (f & shortBit)
                value += (f & sameBit) ? r.Byte() : -r.Byte();
            else if (!(f & sameBit))
                value += r.Short();
            out[i] = value;
        }
    };
    coordinates(xs, GlyphFlag::XShort, GlyphFlag::XSame);
    coordinates(ys, GlyphFlag::YShort, GlyphFlag::YSame);
    if (r.Damaged()) {
        lastError = MensorError::Damaged;
        return;
    }
    // The placement is applied after the differences have been summed, because its offset belongs
    // to positions and must not be added to each difference.
    for (int32_t i = 0; i < points; ++i) {
        const double x = xs[i], y = ys[i];
        xs[i] = p.a * x + p.c * y + p.dx;
        ys[i] = p.b * x + p.d * y + p.dy;
    }
    int32_t first = 0;
    for (uint16_t end : ends) {
        const int32_t last = end;
        auto on = [&](int32_t i) { return (flags[i] & GlyphFlag::OnCurve) != 0; };
        // State of one contour: drawn tells that its starting move was written, and pending that
        // an off-curve point (px, py) waits for the end of its curve. The start is kept apart,
        // because a contour may begin with an off-curve point and then starts somewhere other than
        // its first point.
        bool drawn = false, pending = false;
        double px = 0, py = 0, startX = 0, startY = 0;
        // Goes to an on-curve point by whatever is due: the starting move, the curve of a waiting
        // control point, or a straight line.
        auto reach = [&](double x, double y) {
            if (!drawn) {
                MoveTo(x, y);
                startX = x, startY = y;
                drawn = true;
            } else if (pending) {
                QuadTo(px, py, x, y);
            } else {
                LineTo(x, y);
            }
        };
        for (int32_t i = first; i <= last; ++i) {
            if (on(i)) {
                reach(xs[i], ys[i]);
                pending = false;
            } else {
                // Two off-curve points in a row imply an on-curve point halfway between them.
                // Control points (0, 10) and (10, 20) meet at (5, 15), which ends one curve and
                // begins the next.
                if (pending) {
                    const double mx = (px + xs[i]) / 2, my = (py + ys[i]) / 2;
                    if (!drawn) {
                        MoveTo(mx, my);
                        startX = mx, startY = my;
                        drawn = true;
                    } else {
                        QuadTo(px, py, mx, my);
                    }
                }
                px = xs[i], py = ys[i];
                pending = true;
            }
        }
        // Closing the contour to its first point.
        if (drawn) {
            // When both ends are on the curve, ClosePath itself draws the last straight line.
            // Otherwise the off-curve points at either end still owe a curve; when both are off
            // the curve, the point halfway between them joins the two closing curves.
            const bool firstOn = on(first), lastOn = on(last);
            if (firstOn && !lastOn) {
                QuadTo(xs[last], ys[last], xs[first], ys[first]);
            } else if (!firstOn && lastOn) {
                QuadTo(xs[first], ys[first], startX, startY);
            } else if (!firstOn && !lastOn) {
                QuadTo(xs[last], ys[last], (xs[last] + xs[first]) / 2, (ys[last] + ys[first]) / 2);
                QuadTo(xs[first], ys[first], startX, startY);
            }
            // In Type 1 this operator leaves the current point where it was, so the emitted
            // position is not reset and the next contour's move counts from the last point drawn.
            Op(T1Op::ClosePath);
        }
        first = last + 1;
    }
}

// Draws each component through WriteGlyph with its own map combined with the one passed in.
// Components follow each other until a record lacks the MoreComponents flag.
void CTTtoT1::WriteCompositeGlyph(FontTableReader& r, const Placement& p, int depth) {
    uint16_t flags = 0;
    double offsetX = 0, offsetY = 0;
    do {
        flags = r.UShort();
        const uint16_t component = r.UShort();
        double arg1 = 0, arg2 = 0;
        // The arguments are two words or two signed bytes. They must be read whatever they mean,
        // since the scale values come after them.
        if (flags & ComponentFlag::ArgsAreWords)
            arg1 = r.Short(), arg2 = r.Short();
        else
            arg1 = r.Char(), arg2 = r.Char();
        if (flags & ComponentFlag::ArgsAreXY)
            offsetX = arg1, offsetY = arg2;
        double a = 1, b = 0, c = 0, d = 1;
        if (flags & ComponentFlag::Scale) {
            a = d = r.F2Dot14();
        } else if (flags & ComponentFlag::XYScale) {
            a = r.F2Dot14();
            d = r.F2Dot14();
        } else if (flags & ComponentFlag::TwoByTwo) {
            a = r.F2Dot14();
            b = r.F2Dot14();
            c = r.F2Dot14();
            d = r.F2Dot14();
        }
        if (r.Damaged())
            break;
        // The component's own map, then the composite's.
        Placement q;
        // The component's map is applied first and the outer one second, so the outer scale also
        // acts on the component's offset. With an outer scale of 0.5 and an outer offset of 100, a
        // component offset of 40 ends at 0.5 * 40 + 100 = 120.
        q.a = p.a * a + p.c * b;
        q.b = p.b * a + p.d * b;
        q.c = p.a * c + p.c * d;
        q.d = p.b * c + p.d * d;
        q.dx = p.a * offsetX + p.c * offsetY + p.dx;
        q.dy = p.b * offsetX + p.d * offsetY + p.dy;
        const int32_t resume = r.Position();
        WriteGlyph(component, q, depth + 1);
        r.Seek(resume);
    } while ((flags & ComponentFlag::MoreComponents) && !r.Damaged());
    if (r.Damaged())
        lastError = MensorError::Damaged;
}

void CTTtoT1::WriteGlyph(int32_t glyph, const Placement& placement, int depth) {
    // The depth limit stops circular references. The budget is shared by the whole charstring and
    // stops glyphs that stay shallow but multiply at each level; the 1025th glyph fails.
    if (glyph < 0 || glyph >= numGlyphs || depth > kMaxComponentDepth || --componentBudget < 0) {
        lastError = MensorError::Damaged;
        return;
    }
    const uint32_t start = loca[glyph], end = loca[glyph + 1];
    // Equal offsets mean a glyph without an outline, such as a space. That is no error: its
    // charstring holds only the metrics and the end operator.
    if (end <= start)
        return;
    FontTableReader r(glyf.data() + start, static_cast<int32_t>(end - start));
    const int16_t contours = r.Short();
    // Passes over the glyph's bounding box, four words that the charstring does not need.
    r.Skip(8);
    if (r.Damaged()) {
        lastError = MensorError::Damaged;
        return;
    }
    // A negative number of contours marks a composite glyph; zero or more is a simple one.
    if (contours < 0)
        WriteCompositeGlyph(r, placement, depth);
    else
        WriteSimpleGlyph(r, contours, placement);
}

void CTTtoT1::WriteCharString(int32_t glyph, const std::string& name) {
    writer->SetMode(Type1Mode::CharString);
    writer->PutString(kCharStringLead);
    const auto [advance, lsb] = hmtx[glyph];
    writer->PutNumber(lsb);
    // The advance is unsigned in the font, so it is capped at 32766 before the cast; a larger
    // value such as 40000 would otherwise become negative.
    writer->PutNumber(static_cast<int16_t>(std::min<int32_t>(advance, 32766)));
    Op(T1Op::Hsbw);
    // The hsbw operator puts the current point at (lsb, 0). Both tracked positions must start
    // there, or the whole outline would be shifted by the side bearing.
    currentX = lsb, currentY = 0;
    emittedX = lsb, emittedY = 0;
    componentBudget = kMaxGlyphsPerCharString;
    WriteGlyph(glyph, Placement{}, 0);
    Op(T1Op::EndChar);
    writer->WriteCharString(name.c_str());
}

// Writes the part of the font program that stays readable. Texts taken from the font pass through
// DscCommentLine or PostScriptNameOf, so they cannot end their comment or name early. The closing
// "currentdict end" leaves the font dictionary on the operand stack, where the private section
// picks it up.
void CTTtoT1::WriteHeader() {
    char line[256];
    auto text = [this](const std::string& s) { writer->PutString(s.c_str(), static_cast<int32_t>(s.size())); };
    const std::string psName = PostScriptName();
    const std::string* version = FindName(1, 0, 0, 5);
    if (!psName.empty() && version)
        text(DscCommentLine("%!FontType1-1.1: " + psName + " ", *version) + "\n");
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The C library counts months from 0 and years from 1900, hence the two additions.
    std::snprintf(line, sizeof line, "%%%%CreationDate: %d:%02d %d-%d-%d\n", local.tm_hour, local.tm_min, local.tm_mday,
                  local.tm_mon + 1, local.tm_year + 1900);
    text(line);
    if (const std::string* copyright = FindName(1, 0, 0, 0))
        text(DscCommentLine("%%Copyright: ", *copyright) + "\n");
    text("11 dict begin\n/FontInfo 5 dict dup begin\n/ItalicAngle 0 def\n/FSType 1 def\nend def\n");
    if (!psName.empty())
        text("/FontName /" + psName + " def\n");
    text("/PaintType 0 def\n/FontType 1 def\n");
    // Scales font units to an em of 1, so the outlines keep their original numbers. For 2048 units
    // per em the factor is printed as 0.000488281.
    std::snprintf(line, sizeof line, "/FontMatrix [%g 0 0 %g 0 0] def\n", 1.0 / unitsPerEm, 1.0 / unitsPerEm);
    text(line);
    text("/Encoding 256 array\n0 1 255 {1 index exch /.notdef put} for\n");
    for (int code = 0; code < 256; ++code) {
        std::string name;
        // The map has either 256 entries or none, so all codes take their names from the same
        // source. Codes without a usable name keep the .notdef that the loop in the program text
        // has put there.
        if (code < static_cast<int>(codeMap.size()))
            name = GlyphName(codeMap[code]);
        else
            name = CodeGlyphName(code);
        if (name.empty() || name == ".notdef")
            continue;
        std::snprintf(line, sizeof line, "dup %d /", code);
        text(line + name + " put\n");
    }
    text("readonly def\n");
    std::snprintf(line, sizeof line, "/FontBBox {%d %d %d %d} def\n", xMin, yMin, xMax, yMax);
    text(line);
    text("currentdict end\n");
}

// Writes the encrypted part and the clear-text trailer. The order of the mode changes is part of
// the format: "currentfile eexec" must still be plain, because the interpreter starts decrypting
// right after it.
void CTTtoT1::WritePrivate() {
    writer->SetMode(Type1Mode::Plain);
    writer->PutString("currentfile eexec\n");
    writer->SetMode(Type1Mode::Eexec);
    // An eexec section begins with four bytes that the interpreter throws away after decryption,
    // so real text must not come first.
    writer->PutString("GGGG");
    writer->PutString("dup /Private 6 dict dup begin\n"
                      "/RD {string currentfile exch readstring pop} executeonly def\n"
                      "/ND {noaccess def} executeonly def\n"
                      "/NP {noaccess put} executeonly def\n"
                      "/BlueValues [] def\n"
                      "/MinFeature {16 16} def\n"
                      "/password 5839 def\n");
    // A first glyph of another name is written a second time as the .notdef every font needs: the dictionary
    // holds one entry more.
    const std::string firstName = numGlyphs > 0 && IsSelected(0) ? GlyphName(0) : std::string();
    const bool addedNotdef = !firstName.empty() && firstName != ".notdef";
    char line[64];
    // The number is the dictionary's capacity, not the count of charstrings. Glyphs that are not
    // selected or have no name leave room unused.
    std::snprintf(line, sizeof line, "2 index /CharStrings %d dict dup begin\n", numGlyphs + (addedNotdef ? 1 : 0));
    writer->PutString(line);
    for (int32_t g = 0; g < numGlyphs; ++g) {
        if (!IsSelected(g))
            continue;
        const std::string name = GlyphName(g);
        if (name.empty())
            continue;
        // The extra .notdef is not counted in glyphsWritten, which counts each source glyph once.
        if (g == 0 && addedNotdef)
            WriteCharString(0, ".notdef");
        WriteCharString(g, name);
        ++glyphsWritten;
    }
    // The last charstring left the writer in charstring mode. The text that closes the
    // dictionaries and defines the font has to be encrypted as ordinary eexec text again.
    writer->SetMode(Type1Mode::Eexec);
    writer->PutString("end\nend\nreadonly put\nnoaccess put\ndup /FontName get exch definefont pop\n"
                      "mark currentfile closefile\n");
    // After closefile the interpreter reads clear text again, so the zeros and cleartomark are
    // written plainly; cleartomark then removes the mark and whatever was pushed above it.
    writer->SetMode(Type1Mode::Plain);
    const std::string zeros(kTrailingZeros, '0');
    writer->PutString(zeros.c_str());
    writer->PutString("\ncleartomark\n");
}

// Without a writer nothing happens. The method returns no result and does not clear lastError, so
// damage met while drawing shows only there, after the output has been written.
void CTTtoT1::Write() {
    if (!writer)
        return;
    glyphsWritten = 0;
    WriteHeader();
    WritePrivate();
    writer->Flush();
}

// Needs no writer and no Load, since only the 'name' table is read. An empty result means that the
// face gives no usable PostScript name.
std::string PostScriptNameOfFace(const GdiFace& face) {
    FaceTableSource source(face);
    CTTtoT1 converter(source);
    std::string name;
    return converter.GetPostScriptName(name) ? name : std::string();
}
