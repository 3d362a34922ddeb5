/*
 * Builds small TrueType faces in memory, converts them to Type 1 programs and decodes those
 * programs again to check names, encoding and outlines. Face assembles the tables, Convert runs
 * the converter over them, and CharStrings, which calls Decrypted, and Points turn the encrypted
 * text back into coordinates in font units. Expected values can therefore be worked out by hand
 * from the glyph points put in. The last test takes an installed face instead and compares
 * Ghostscript's picture of the converted program with FreeType's picture of the same glyphs.
 */
#include "Mensor/Output/TrueTypeToType1.h"
#include "Mensor/Output/Type1OutputStream.h"
#include "Mensor/Util/MensorErrors.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Gdi/GdiFonts.h"
#include "Platform/Gdi/GdiImages.h"
#include "support/ScratchFolder.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

// Big-endian bytes of the tables of a small TrueType face built here.
struct Bytes {
    std::vector<uint8_t> b;
    // The writers return the object itself, so that a table can be written as one chain in the
    // order of its fields.
    Bytes& u8(int v) {
        b.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    // Negative values come out in two's complement: -100 gives the bytes 0xFF 0x9C.
    Bytes& u16(int v) { return u8(v >> 8).u8(v); }
    Bytes& u32(uint32_t v) { return u16(static_cast<int>(v >> 16)).u16(static_cast<int>(v & 0xFFFF)); }
    Bytes& zeros(size_t n) {
        b.insert(b.end(), n, 0);
        return *this;
    }
};

// A default glyph has an advance and no outline. The tests put three of them first, so that the
// glyph under test is number 3, which the standard order calls "space".
struct Glyph {
    uint16_t advance = 500;
    int16_t lsb = 0;
    std::vector<uint8_t> data; // the 'glyf' entry; empty for no outline
};

// A simple glyph of one contour: points (x, y, on-curve).
std::vector<uint8_t> SimpleGlyph(const std::vector<std::tuple<int, int, bool>>& points) {
    Bytes g;
    g.u16(1).u16(0).u16(0).u16(1000).u16(1000); // one contour and a box
    // The contour is given by the index of its last point, so four points write 3. The 0 after it
    // is the length of the instructions.
    g.u16(static_cast<int>(points.size()) - 1).u16(0);
    for (const auto& [x, y, on] : points)
        g.u8(on ? 1 : 0); // word coordinates, no repeats
    // Coordinates are stored as differences from the previous point, first all x and then all y.
    // The x values 100, 600, 600, 100 are written as 100, 500, 0, -500.
    int last = 0;
    for (const auto& p : points)
        g.u16(std::get<0>(p) - last), last = std::get<0>(p);
    last = 0;
    for (const auto& p : points)
        g.u16(std::get<1>(p) - last), last = std::get<1>(p);
    return g.b;
}

// A composite glyph of components {glyph, dx, dy, scale (0: none)}.
std::vector<uint8_t> CompositeGlyph(const std::vector<std::tuple<int, int, int, double>>& components) {
    Bytes g;
    // A contour count of -1 marks the glyph as composite; the eight zero bytes are its box.
    g.u16(0xFFFF).zeros(8);
    for (size_t i = 0; i < components.size(); ++i) {
        const auto& [glyph, dx, dy, scale] = components[i];
        // Bit 0 makes the two arguments words and bit 1 makes them x and y offsets. 0x0020 says
        // that another component follows, so the last one must lack it, and 0x0008 announces a
        // scale.
        int flags = 0x0001 | 0x0002 | (i + 1 < components.size() ? 0x0020 : 0) | (scale != 0 ? 0x0008 : 0);
        g.u16(flags).u16(glyph).u16(dx).u16(dy);
        // The scale is a fixed-point number with 14 fraction bits, so 0.5 is written as 8192.
        if (scale != 0)
            g.u16(static_cast<int>(scale * 16384));
    }
    return g.b;
}

// A face of the glyphs with a Macintosh Roman format 0 map (or a Windows Unicode format 4 one) of codes to
// glyphs, no glyph names (the standard Macintosh order names them) and a PostScript name.
// The Macintosh names of the face by name id (6 is the PostScript name) and its 'post' table can be given.
MemoryTableSource Face(const std::vector<Glyph>& glyphs, const std::map<int, int>& codes, bool unicodeFormat4 = false,
                       const std::map<int, std::string>& nameTexts = {{6, "TestFace"}},
                       const std::vector<uint8_t>& post = Bytes().u32(0x00030000).zeros(28).b) {
    MemoryTableSource face;
    const int n = static_cast<int>(glyphs.size());
    Bytes head;
    // The em is 1000 units, which is where the 0.001 of the expected font matrix comes from.
    head.u32(0x00010000).u32(0).u32(0).u32(0x5F0F3CF5).u16(0).u16(1000).zeros(16);
    head.u16(0).u16(static_cast<int>(0xFF38)).u16(1000).u16(1000); // box -200..1000
    head.u16(0).u16(8).u16(2).u16(1).u16(0);                       // long offsets
    face.Add(FontTag("head"), head.b);
    // Version 0.5 of this table holds nothing after the glyph count, 6 bytes in all.
    face.Add(FontTag("maxp"), Bytes().u32(0x00005000).u16(n).b);
    Bytes hhea;
    hhea.u32(0x00010000).zeros(30).u16(n);
    face.Add(FontTag("hhea"), hhea.b);
    Bytes hmtx, loca, glyf;
    for (const Glyph& g : glyphs) {
        hmtx.u16(g.advance).u16(g.lsb);
        // The offset is taken before the glyph's bytes are added. A glyph without an outline
        // therefore has the same offset as the next one, which is how a length of zero is told.
        loca.u32(static_cast<uint32_t>(glyf.b.size()));
        glyf.b.insert(glyf.b.end(), g.data.begin(), g.data.end());
        // Glyphs are padded to an even length, so each offset is even.
        while (glyf.b.size() % 2)
            glyf.u8(0);
    }
    // One offset more than there are glyphs: the last glyph's length is the difference between
    // this one and its own.
    loca.u32(static_cast<uint32_t>(glyf.b.size()));
    face.Add(FontTag("hmtx"), hmtx.b);
    face.Add(FontTag("loca"), loca.b);
    face.Add(FontTag("glyf"), glyf.b);
    face.Add(FontTag("post"), post);
    Bytes cmap;
    if (!unicodeFormat4) {
        cmap.u16(0).u16(1).u16(1).u16(0).u32(12);
        // The length is 6 bytes of header and 256 of map. A glyph number takes a single byte here,
        // and a code that is not in the map gets glyph 0.
        cmap.u16(0).u16(262).u16(0);
        for (int code = 0; code < 256; ++code)
            cmap.u8(codes.count(code) ? codes.at(code) : 0);
    } else {
        // One segment per code, then the closing 0xFFFF segment.
        const int segments = static_cast<int>(codes.size()) + 1;
        cmap.u16(0).u16(1).u16(3).u16(1).u32(12);
        cmap.u16(4).u16(16 + 8 * segments).u16(0).u16(2 * segments).u16(0).u16(0).u16(0);
        // The segments must be sorted by code, which the order of std::map provides. Start and end
        // are the same, since each segment holds one code.
        for (const auto& [code, glyph] : codes)
            cmap.u16(code);
        cmap.u16(0xFFFF).u16(0);
        for (const auto& [code, glyph] : codes)
            cmap.u16(code);
        cmap.u16(0xFFFF);
        // The delta is added to the code modulo 65536: for code 65 and glyph 3 it is 0xFFC2, and
        // 65 + 0xFFC2 wraps to 3.
        for (const auto& [code, glyph] : codes)
            cmap.u16((glyph - code) & 0xFFFF);
        // The closing segment's delta of 1 turns 0xFFFF into glyph 0. The zeros after it are range
        // offsets, which say that the delta alone gives the glyph.
        cmap.u16(1);
        for (int i = 0; i < segments; ++i)
            cmap.u16(0);
    }
    face.Add(FontTag("cmap"), cmap.b);
    Bytes names;
    const int count = static_cast<int>(nameTexts.size());
    // The texts start after the 6-byte header and one 12-byte record for each name.
    names.u16(0).u16(count).u16(6 + 12 * count);
    int offset = 0;
    for (const auto& [id, text] : nameTexts) {
        names.u16(1).u16(0).u16(0).u16(id).u16(static_cast<int>(text.size())).u16(offset);
        offset += static_cast<int>(text.size());
    }
    // The texts have to be written in the order of their records, since the offsets above were
    // added up in that order; both loops walk the same map.
    for (const auto& [id, text] : nameTexts)
        for (char c : text)
            names.u8(static_cast<uint8_t>(c));
    face.Add(FontTag("name"), names.b);
    return face;
}

// The Type 1 program of a face, or "" when the converter refuses it.
std::string Convert(FontTableSource& source, int32_t* error = nullptr) {
    CTTtoT1 converter(source);
    const bool loaded = converter.Load();
    if (error)
        *error = converter.LastError();
    if (!loaded)
        return {};
    std::string out;
    Type1OutputStream writer([&out](const char* bytes, int32_t count) {
        out.append(bytes, static_cast<size_t>(count));
        return true;
    });
    converter.SetWriter(&writer);
    converter.Write();
    // Flushed before out is returned, so that no bytes stay behind in the stream. The error is
    // read again after that because a program can be written and still be reported damaged, as
    // with the composite that contains itself.
    writer.Flush();
    if (error)
        *error = converter.LastError();
    return out;
}

// The eexec section of a program, decrypted.
std::string Decrypted(const std::string& program) {
    // 18 is the length of the searched text with its line end, so start is the first hex digit.
    const size_t start = program.find("currentfile eexec\n") + 18;
    std::string plain;
    uint16_t key = kEexecKey;
    // Two hex digits make a byte, and reading stops at the first character that is not one. The
    // key changes with each byte, so decryption has to begin at the first and leave none out.
    for (size_t i = start; i + 1 < program.size() && std::isxdigit(static_cast<unsigned char>(program[i])); i += 2)
        plain.push_back(
            static_cast<char>(Type1Decrypt(static_cast<uint8_t>(std::stoi(program.substr(i, 2), nullptr, 16)), key)));
    return plain;
}

// The charstrings of a program by glyph name, decrypted, without their four lead bytes.
std::map<std::string, std::vector<uint8_t>> CharStrings(const std::string& program) {
    std::map<std::string, std::vector<uint8_t>> found;
    const std::string text = Decrypted(program);
    for (size_t at = text.find("\n/"); at != std::string::npos; at = text.find("\n/", at + 1)) {
        const size_t nameEnd = text.find(' ', at + 2);
        const size_t rd = text.find(" RD ", nameEnd);
        // The search also runs over encrypted bytes and over other lines that begin with a slash.
        // An entry counts only if " RD " follows closely after the name and there are nothing but
        // digits from the second place after it up to there.
        if (nameEnd == std::string::npos || rd == std::string::npos || rd > nameEnd + 12 || rd < nameEnd + 3 ||
            text.find_first_not_of("0123456789", nameEnd + 2) != rd)
            continue;
        const int count = std::stoi(text.substr(nameEnd + 2, rd - nameEnd - 2));
        std::vector<uint8_t> charString;
        // Each charstring is encrypted by itself, so the key starts afresh for each one.
        uint16_t k = kCharStringKey;
        for (int i = 0; i < count; ++i)
            charString.push_back(Type1Decrypt(static_cast<uint8_t>(text[rd + 4 + i]), k));
        found[text.substr(at + 2, nameEnd - at - 2)] = std::vector<uint8_t>(charString.begin() + 4, charString.end());
    }
    return found;
}

// The points a charstring reaches: after hsbw, each move, line and curve's end point.
std::vector<std::pair<int, int>> Points(const std::vector<uint8_t>& cs) {
    std::vector<int> stack;
    std::vector<std::pair<int, int>> points;
    int x = 0, y = 0;
    for (size_t i = 0; i < cs.size();) {
        const uint8_t v = cs[i++];
        // Bytes from 32 up begin a number. One byte covers -107 to 107, two bytes go on from 108
        // or -108, and 255 is followed by four bytes. For example, 500 is stored as 248, 136: (248
        // - 247) * 256 + 136 + 108.
        if (v >= 32) {
            if (v <= 246)
                stack.push_back(v - 139);
            else if (v <= 250)
                stack.push_back((v - 247) * 256 + cs[i++] + 108);
            else if (v <= 254)
                stack.push_back(-(v - 251) * 256 - cs[i++] - 108);
            else {
                stack.push_back(static_cast<int32_t>(cs[i] << 24 | cs[i + 1] << 16 | cs[i + 2] << 8 | cs[i + 3]));
                i += 4;
            }
            continue;
        }
        // Uses at, so an operator with too few operands throws and fails the test instead of
        // reading past the stack.
        auto s = [&](size_t k) { return stack.at(k); };
        switch (v) {
        case 13:
            // The hsbw operator sets the starting point to the left side bearing; its second
            // operand, the advance, is not needed here.
            x = s(0), y = 0;
            break;
        case 21:
        case 5:
            x += s(0), y += s(1);
            break;
        case 22:
        case 6:
            x += s(0);
            break;
        case 4:
        case 7:
            y += s(0);
            break;
        case 8:
            x += s(0) + s(2) + s(4), y += s(1) + s(3) + s(5);
            break;
        case 30:
            // This curve starts vertically and ends horizontally, so it has four operands: dy1,
            // dx2, dy2, dx3. Operator 31 is its mirror, with dx1, dx2, dy2, dy3.
            y += s(0) + s(2), x += s(1) + s(3);
            break;
        case 31:
            x += s(0) + s(1), y += s(2) + s(3);
            break;
        default:
            break;
        }
        // Closing a path and ending the glyph reach no new point. Other operators do add one, even
        // those under default, which repeat the current point.
        if (v != 9 && v != 14)
            points.emplace_back(x, y);
        stack.clear();
    }
    return points;
}

// Packs four letters with the first in the highest byte, so "head" becomes 0x68656164.
uint32_t Tag(const char* text) {
    return static_cast<uint32_t>(text[0]) << 24 | static_cast<uint32_t>(text[1]) << 16 |
           static_cast<uint32_t>(text[2]) << 8 | static_cast<uint32_t>(text[3]);
}

const std::vector<std::tuple<int, int, bool>> kSquare = {
    {100, 0, true}, {600, 0, true}, {600, 500, true}, {100, 500, true}};

} // namespace

TEST(TrueTypeToType1Test, TheFontMatrixAndEncodingComeFromTheFace) {
    MemoryTableSource face = Face({{}, {}, {}, {500, 100, SimpleGlyph(kSquare)}}, {{'A', 3}});
    const std::string program = Convert(face);
    EXPECT_NE(program.find("/FontName /TestFace def"), std::string::npos);
    EXPECT_NE(program.find("/FontMatrix [0.001 0 0 0.001 0 0] def"), std::string::npos);
    // Glyph 3 is "space" in the standard order: code 65 shows it; the unmapped codes show glyph 0.
    EXPECT_NE(program.find("dup 65 /space put"), std::string::npos);
    EXPECT_NE(Decrypted(program).find("GGGGdup /Private 6 dict dup begin\n"), std::string::npos);
    EXPECT_NE(Decrypted(program).find("2 index /CharStrings 4 dict dup begin\n"), std::string::npos);
    const auto strings = CharStrings(program);
    ASSERT_TRUE(strings.count("space"));
    EXPECT_TRUE(strings.count(".notdef"));
    EXPECT_FALSE(strings.count(".null")); // not reached from any code
    const auto points = Points(strings.at("space"));
    // The first (100, 0) is the side bearing set by hsbw; the second is the move to the contour's
    // first point, which lies at the same place.
    const std::vector<std::pair<int, int>> expected = {{100, 0}, {100, 0}, {600, 0}, {600, 500}, {100, 500}};
    EXPECT_EQ(points, expected);
}

TEST(TrueTypeToType1Test, TheFacesTextsNeverLeaveTheirNamesAndCommentLines) {
    // A PostScript name, a version, a copyright and a glyph name that each carry a line of code.
    const std::map<int, std::string> texts = {
        {0, "(c) me\r\n(INJECTED) print"}, {5, "1.0\n(INJECTED) print"}, {6, "Evil Face\n(INJECTED) print /x{}%"}};
    Bytes post;
    // In this version of the table each glyph has a name index. Indexes below 258 stand for the
    // standard Macintosh names, so 258 is the first name stored in the table itself, with its
    // length byte in front.
    post.u32(0x00020000).zeros(28).u16(4).u16(0).u16(0).u16(0).u16(258);
    const std::string glyphName = "sp ace\n(INJECTED) print";
    post.u8(static_cast<int>(glyphName.size()));
    for (char c : glyphName)
        post.u8(c);
    MemoryTableSource face = Face({{}, {}, {}, {500, 100, SimpleGlyph(kSquare)}}, {{'A', 3}}, false, texts, post.b);
    const std::string program = Convert(face);
    // In the font name the blanks, line breaks and punctuation are dropped. In the version string,
    // line breaks become \\n and parentheses get a backslash, so the text stays on the one comment
    // line.
    EXPECT_NE(program.find("%!FontType1-1.1: EvilFaceINJECTEDprintx (1.0\\n\\(INJECTED\\) print)\n"), std::string::npos)
        << program.substr(0, 200);
    EXPECT_NE(program.find("%%Copyright: (\\(c\\) me\\r\\n\\(INJECTED\\) print)\n"), std::string::npos);
    EXPECT_NE(program.find("/FontName /EvilFaceINJECTEDprintx def"), std::string::npos);
    EXPECT_NE(program.find("dup 65 /spaceINJECTEDprint put\n"), std::string::npos);
    EXPECT_TRUE(CharStrings(program).count("spaceINJECTEDprint"));
    EXPECT_EQ(program.find("\n(INJECTED"), std::string::npos);
}

TEST(TrueTypeToType1Test, CurvesReachEveryOnCurvePointExactlyWithoutDrift) {
    // A contour of many quadratic arcs whose cubic control points fall on thirds: truncating each operand from the
    // previous exact point would drift; the outline must reach every on-curve point exactly.
    std::vector<std::tuple<int, int, bool>> wave;
    for (int i = 0; i < 40; ++i) {
        wave.emplace_back(10 * i, 0, true);
        wave.emplace_back(10 * i + 5, 7 + (i % 3), false);
    }
    // The 40 arcs end at (400, 0); the point below it gives the contour an area to enclose.
    wave.emplace_back(400, 0, true);
    wave.emplace_back(400, -100, true);
    MemoryTableSource face = Face({{}, {}, {}, {500, 0, SimpleGlyph(wave)}}, {{'A', 3}});
    const auto points = Points(CharStrings(Convert(face)).at("space"));
    // Index 0 is the point from hsbw and index 1 the opening move, so the 41 on-curve points take
    // up indexes 1 to 41 and at least 42 entries are needed.
    ASSERT_GE(points.size(), 42u);
    for (int i = 0; i <= 40; ++i)
        EXPECT_EQ(points[1 + i], (std::pair<int, int>{10 * i, 0})) << i;
}

TEST(TrueTypeToType1Test, CompositeGlyphsApplyTheirScalesAndOffsets) {
    MemoryTableSource face =
        Face({{}, {}, {}, {500, 100, SimpleGlyph(kSquare)}, {500, 0, CompositeGlyph({{3, 50, 20, 0.5}})}},
             {{'A', 3}, {'B', 4}});
    const auto points = Points(CharStrings(Convert(face)).at("exclam"));
    // Half the square, moved by (50, 20).
    const std::vector<std::pair<int, int>> expected = {{0, 0}, {100, 20}, {350, 20}, {350, 270}, {100, 270}};
    EXPECT_EQ(points, expected);
}

TEST(TrueTypeToType1Test, ACompositeThatContainsItselfEndsAndIsReportedDamaged) {
    // Glyph 3 names itself twice, so following its components without a limit would never end and
    // would double the work at each level.
    MemoryTableSource face = Face({{}, {}, {}, {500, 0, CompositeGlyph({{3, 10, 10, 0}, {3, 0, 0, 0}})}}, {{'A', 3}});
    int32_t error = 0;
    const std::string program = Convert(face, &error);
    EXPECT_EQ(error, MensorError::Damaged);
    // The glyph keeps its entry in the program although the face is reported as damaged.
    EXPECT_TRUE(CharStrings(program).count("space"));
}

TEST(TrueTypeToType1Test, AWindowsUnicodeMapOfFormat4IsRead) {
    MemoryTableSource face = Face({{}, {}, {}, {500, 100, SimpleGlyph(kSquare)}}, {{'A', 3}, {0xE9, 3}}, true);
    CTTtoT1 converter(face);
    ASSERT_TRUE(converter.Load());
    ASSERT_EQ(converter.CodeMap().size(), 256u);
    EXPECT_EQ(converter.CodeMap()['A'], 3);
    EXPECT_EQ(converter.CodeMap()[0xE9], 3);
    // A code that no segment covers maps to glyph 0.
    EXPECT_EQ(converter.CodeMap()['B'], 0);
}

TEST(TrueTypeToType1Test, ShortOrDamagedTablesAreRefusedWithAnError) {
    const std::vector<Glyph> glyphs = {{}, {}, {}, {500, 100, SimpleGlyph(kSquare)}};
    struct Damage {
        const char* table;
        size_t keep; // bytes kept (cut), or the byte to break
        bool cut;
    } damages[] = {{"head", 40, true}, {"maxp", 4, true},  {"hhea", 20, true}, {"hmtx", 6, true},
                   {"loca", 8, true},  {"cmap", 10, true}, {"name", 8, true},  {"loca", 19, false}};
    for (const Damage& d : damages) {
        // The face is built anew for each case and copied table by table, so exactly one table
        // differs from a good face.
        MemoryTableSource full = Face(glyphs, {{'A', 3}});
        MemoryTableSource damaged;
        for (const char* tag : {"head", "maxp", "hhea", "hmtx", "loca", "glyf", "post", "cmap", "name"}) {
            std::vector<uint8_t> bytes;
            full.GetTable(Tag(tag), bytes);
            if (std::strcmp(tag, d.table) == 0) {
                // The broken byte is the lowest of the closing offset, since five offsets of 4
                // bytes make 20. It becomes 255, while this 'glyf' table holds just the square's
                // 34 bytes.
                if (d.cut)
                    bytes.resize(d.keep);
                else
                    bytes[d.keep] = 0xFF; // the last glyph's offset runs past 'glyf'
            }
            damaged.Add(Tag(tag), bytes);
        }
        CTTtoT1 converter(damaged);
        EXPECT_FALSE(converter.Load()) << d.table;
        EXPECT_EQ(converter.LastError(), MensorError::Damaged) << d.table;
    }
}

TEST(TrueTypeToType1Test, OutlinesOfARealFaceRenderLikeFreeType) {
    std::shared_ptr<GdiFace> serif = GdiFace::Find("Times New Roman", false, false);
    ASSERT_TRUE(serif);
    FaceTableSource source(*serif);
    const std::string program = Convert(source);
    ASSERT_FALSE(program.empty());
    ScratchFolder folder;
    // Ghostscript shows the glyphs at 72 points on a 72 dpi page: one pixel per point.
    const std::string text = "Ag&e";
    // The font is looked up by the name the program gives itself, so this relies on "Times New
    // Roman" being served by Liberation Serif here.
    folder.Write("glyphs.ps", program + "\n/LiberationSerif findfont 72 scalefont setfont\n20 40 moveto (" + text +
                                  ") show showpage\n");
    const std::string png = folder.File("glyphs.png");
    FILE* gs = popen(("gs -q -dSAFER -dBATCH -dNOPAUSE -r72 -g220x110 -sDEVICE=pnggray -sOutputFile=" + png + " " +
                      folder.File("glyphs.ps") + " 2>&1")
                         .c_str(),
                     "r");
    ASSERT_TRUE(gs);
    char message[512] = {};
    const size_t said = std::fread(message, 1, sizeof message - 1, gs);
    EXPECT_EQ(pclose(gs), 0) << std::string(message, said);
    // FreeType's glyphs at the same place.
    auto freetype = GdiDC::CreateBitmap(220, 110, 72, 72);
    std::vector<uint32_t> glyphs;
    std::vector<double> xs;
    double x = 20;
    for (char c : text) {
        glyphs.push_back(serif->GlyphIndex(static_cast<unsigned char>(c)));
        xs.push_back(x);
        // Positions are kept as fractions of a pixel and not rounded, so that errors do not add up
        // along the text.
        x += serif->Advance(static_cast<unsigned char>(c)) * 72.0 / serif->UnitsPerEm();
    }
    // PostScript measures the baseline as 40 from the bottom and the bitmap counts rows from the
    // top, hence 110 - 40 = 70.
    freetype->DrawGlyphs(*serif, 72, glyphs.data(), xs.data(), static_cast<int>(glyphs.size()), 110 - 40, 0);
    freetype->WritePng(folder.File("freetype.png"));
    // Every dark pixel of one picture has a dark pixel within one pixel in the other.
    std::unique_ptr<GdiImage> image = GdiImage::Load(png);
    ASSERT_TRUE(image);
    auto dark = [](uint32_t p) { return (p & 0xFF) < 128; };
    auto near = [&](auto ink, int px, int py) {
        // Searches the 3 by 3 block around the pixel, because the two renderers may round the edge
        // of a shape to different pixels.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (ink(px + dx, py + dy))
                    return true;
        return false;
    };
    auto inkGs = [&](int px, int py) { return dark(image->Pixel(px, py)); };
    auto inkFt = [&](int px, int py) {
        return px >= 0 && py >= 0 && px < 220 && py < 110 && dark(freetype->GetPixel(px, py));
    };
    int darkPixels = 0, unmatched = 0;
    for (int py = 0; py < 110; ++py)
        for (int px = 0; px < 220; ++px) {
            // Both directions are needed: this one finds ink that only Ghostscript drew, the other
            // finds strokes missing from its picture.
            if (inkGs(px, py)) {
                ++darkPixels;
                unmatched += !near(inkFt, px, py);
            }
            if (inkFt(px, py))
                unmatched += !near(inkGs, px, py);
        }
    // Two blank pictures would match perfectly, so a minimum of ink is required.
    EXPECT_GT(darkPixels, 1000);
    EXPECT_EQ(unmatched, 0);
}
