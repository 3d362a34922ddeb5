#pragma once
// The TrueType to Type 1 converter: reads the tables of a TrueType face and writes it as a Type 1 font program
// (clear text, then the eexec section with the Private dictionary and the CharStrings), for PostScript output. It
// covers the glyphs that the character map reaches from the codes 0-255, with cubic outlines and no hints.

#include "Platform/Gdi/TrueTypeSubset.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GdiFace;
class Type1OutputStream;

// Where the tables come from: a face of the font layer, or bytes in memory.
class FontTableSource {
public:
    virtual ~FontTableSource() = default;
    // The bytes of a table by its four-character tag; false when there is none.
    virtual bool GetTable(uint32_t tag, std::vector<uint8_t>& out) = 0;
};

class FaceTableSource : public FontTableSource {
public:
    explicit FaceTableSource(const GdiFace& face) : face(face) {}
    bool GetTable(uint32_t tag, std::vector<uint8_t>& out) override;

private:
    const GdiFace& face;
};

// Tables held in memory by tag (tests, the fuzzing harness).
class MemoryTableSource : public FontTableSource {
public:
    void Add(uint32_t tag, std::vector<uint8_t> bytes);
    bool GetTable(uint32_t tag, std::vector<uint8_t>& out) override;

private:
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> tables;
};

constexpr uint32_t FontTag(const char (&text)[5]) {
    return FontTableTag(text);
}

// Big-endian reads that stay inside the table: a read past its end gives 0 and marks the reader damaged.
class FontTableReader {
public:
    FontTableReader() = default;
    FontTableReader(const uint8_t* data, int32_t size) : data(data), size(size) {}
    uint8_t Byte();
    int8_t Char() { return static_cast<int8_t>(Byte()); }
    uint16_t UShort();
    int16_t Short() { return static_cast<int16_t>(UShort()); }
    uint32_t ULong();
    int32_t Long() { return static_cast<int32_t>(ULong()); }
    double Fixed() { return Long() / 65536.0; }
    double F2Dot14() { return Short() / 16384.0; }
    void Skip(int32_t count);
    bool Seek(int32_t position);
    int32_t Position() const { return position; }
    int32_t Size() const { return size; }
    int32_t Remaining() const { return size - position; }
    bool Damaged() const { return damaged; }
    const uint8_t* Data() const { return data; }

private:
    bool Need(int32_t count);
    const uint8_t* data = nullptr;
    int32_t size = 0;
    int32_t position = 0;
    bool damaged = false;
};

class CTTtoT1 {
public:
    explicit CTTtoT1(FontTableSource& source);
    virtual ~CTTtoT1();
    CTTtoT1(const CTTtoT1&) = delete;
    CTTtoT1& operator=(const CTTtoT1&) = delete;

    // Reads the tables; false (with the error) when 'head' is missing, a table the conversion needs is short or
    // damaged, or the face has no TrueType outlines.
    bool Load();
    // The PostScript name of the 'name' table; false when it has none.
    bool GetPostScriptName(std::string& name);
    void SetWriter(Type1OutputStream* writer) { this->writer = writer; }
    // The Type 1 program through the writer (nothing without one).
    void Write();
    // 0, or the engine error of the damage found by Load or by Write in a glyph (which is then written empty).
    int32_t LastError() const { return lastError; }
    int32_t GlyphsWritten() const { return glyphsWritten; }
    int32_t GlyphCount() const { return numGlyphs; }
    // The code map: the glyph of each code 0-255 (empty when the character map has no usable subtable).
    const std::vector<uint8_t>& CodeMap() const { return codeMap; }
    std::string GlyphName(int32_t glyph) const;

private:
    struct NameRecord {
        uint16_t platform, encoding, language, nameId;
        std::string text;
    };
    // An affine map of font units: x' = a x + c y + dx, y' = b x + d y + dy.
    struct Placement {
        double a = 1, b = 0, c = 0, d = 1, dx = 0, dy = 0;
    };

    bool LoadTable(uint32_t tag);
    bool ReadHead();
    bool ReadMaxp();
    bool ReadHhea();
    bool ReadPost();
    bool ReadCmap();
    bool ReadCmapSubtable(FontTableReader& r, uint16_t platform, uint16_t encoding);
    bool ReadLoca();
    bool ReadHmtx();
    bool ReadName();
    bool Fail();
    const std::string* FindName(uint16_t platform, uint16_t encoding, uint16_t language, uint16_t nameId) const;
    std::string PostScriptName() const;
    bool IsSelected(int32_t glyph) const;

    void WriteHeader();
    void WritePrivate();
    void WriteCharString(int32_t glyph, const std::string& name);
    void WriteGlyph(int32_t glyph, const Placement& placement, int depth);
    void WriteSimpleGlyph(FontTableReader& r, int16_t contours, const Placement& placement);
    void WriteCompositeGlyph(FontTableReader& r, const Placement& placement, int depth);
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void QuadTo(double qx, double qy, double x, double y);
    void Op(uint8_t op) const;

    FontTableSource& source;
    Type1OutputStream* writer = nullptr;
    std::vector<uint8_t> table;
    std::vector<uint8_t> glyf;
    FontTableReader reader;
    int32_t lastError = 0;
    int32_t glyphsWritten = 0;

    uint16_t unitsPerEm = 0;
    int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int16_t indexToLocFormat = 0;
    uint16_t numberOfHMetrics = 0;
    int32_t numGlyphs = 0;
    std::vector<uint16_t> glyphNameIndex;
    std::vector<std::string> customNames;
    bool hasGlyphNameIndex = false;
    std::vector<uint8_t> codeMap;
    std::vector<uint32_t> loca;
    std::vector<std::pair<uint16_t, int16_t>> hmtx;
    std::vector<NameRecord> names;

    // The point the outline reached, exactly, and the whole point the charstring operands reached.
    double currentX = 0, currentY = 0;
    int32_t emittedX = 0, emittedY = 0;
    int32_t componentBudget = 0;
};

// The PostScript name of a face (its 'name' table through the converter); empty when it has none.
std::string PostScriptNameOfFace(const GdiFace& face);
