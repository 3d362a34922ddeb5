#pragma once
// The PostScript and EPS context: every drawing operation becomes PostScript text, written to the context's output
// file (output type 8) or passed through to a PostScript printer (output type 12). It measures glyphs and text
// through the screen/printer context, its measuring context, and forwards the begin and end operations to it.
// Coordinates are written in device units of the measuring context, page y up.

#include "Mensor/Output/EGraphicsContextMeasured.h"
#include "Mensor/Output/WinFontList.h"
#include "Mensor/Util/MensorFile.h"

#include <cstdint>
#include <string>

class EGraphicsContextHardGDIplus;
class GdiImage;

// What the output stream currently uses.
struct RealizedPen {
    PenStyle pen;
    float zoom = 0;
    float fontScaling = 0;
    float deviceWidth = 0, deviceDashLength = 0, deviceDashGap = 0;
    bool valid = false;
    COLORREF color = 0;
};

// The kinds of WriteMoveTo and WriteLineTo: 2 and 3 shift x by half the line width (left, right).
namespace PSLineKind {
inline constexpr int32_t Plain = 1;
inline constexpr int32_t ShiftLeft = 2;
inline constexpr int32_t ShiftRight = 3;
inline constexpr int32_t StemLeft = 4;
} // namespace PSLineKind

// The printer escape that carries PostScript data, and the longest piece one escape carries.
inline constexpr int32_t kPostScriptDataEscape = 37;
inline constexpr int32_t kPostScriptPieceSize = 80;

class EGraphicsContextPostScript : public EGraphicsContextMeasured, public PostScriptFontOutput {
public:
    EGraphicsContextPostScript();
    ~EGraphicsContextPostScript() override;

    // The drawing interface.
    void OnReset() override;
    bool IsHardPenRealized(const PenStyle& pen) override;
    SCV_DOCUMENT_CONTEXT_DRAWING
    // The text operations of this context: 8-bit and UTF-16 runs in device units of the measuring context.
    virtual float DeviceText8(const unsigned char* text, int32_t length, float x, float y, const TextRunArgs& run);
    virtual float DeviceScvString(const ScvString& text, float x, float y, const TextRunArgs& run);
    virtual float DeviceTextW(const char16_t* codes, int32_t count, float x, float y, const TextRunArgs& run);
    virtual float DeviceScvUString(const ScvUString& text, float x, float y, const TextRunArgs& run);

    // The font layer's PostScript font handling.
    bool IsPostScriptFontHandlingActive() override;
    bool IncludeFont(const char* postScriptName) override;
    void RecordFontName(const char* postScriptName, const char* faceName) override;
    void WriteFontChange(const char* reencodedName, const char* postScriptName, float size, bool reencode) override;

    // Output primitives; each writes only while the context flags say PostScript.
    bool WriteBytes(const char* bytes, int32_t count);
    bool WriteText(const char* text);
    bool WriteChar(char byte);
    bool WriteInteger(int32_t value);
    bool WriteNumber(float value, int16_t decimals = 4);
    bool WriteLineEnd();
    void WritePoint(float x, float y, bool absolute);
    // Switches the flip of y positions under output type 12; the previous value.
    static bool SetYFlip(bool on);

    // Path and state operators (nothing while bounds-only).
    // A path operator's point, and for an absolute one the shift or line-width adjustment that goes with it.
    void WritePathPoint(float x, float y, bool adjust, bool absolute, int32_t kind);
    void WriteMoveTo(float x, float y, bool adjust, bool absolute, int32_t kind);
    void WriteLineTo(float x, float y, bool adjust, bool absolute, int32_t kind);
    void WriteCurveTo(float x1, float y1, float x2, float y2, float x3, float y3);
    void WriteNewPath();
    void WriteClosePath();
    void WriteStroke();
    void WriteCloseFill(bool evenOdd);
    void WriteGSave();
    void WriteGRestore();
    void WriteSaveState();
    void WriteRestoreState();
    void WriteLineWidth(float width);
    void WriteDash(float length, float gap);
    void WriteGray(float level);
    void WriteRGB(float r, float g, float b);
    void WriteColor(COLORREF color);
    void WriteTranslate(float x, float y);
    void WriteScale(float sx, float sy);
    void WriteRotate(float degrees);
    void WriteConcat(float a, float b, float c, float d, float tx, float ty);
    void WriteLine(float x1, float y1, float x2, float y2, bool adjust, bool absolute, int32_t kind);
    // {left, top, right, bottom} in device values.
    void WriteRectPath(const FRECT& rect, int32_t direction, bool close);
    void WriteEllipsePath(float cx, float cy, float width, float height);
    void FillWithShade(int16_t shade, bool evenOdd);

    // The program of the face of the context's realised font, straight into the output file; false when the face
    // cannot be converted.
    bool WriteFontData();
    // A character's advance and a pair's kerning in device units of the measuring context.
    float MeasureChar(int32_t code, bool wide);
    float KerningOf(int32_t first, int32_t second);

    void BeginGroup();
    void EndGroup();
    bool HasOutputError() const { return output.lastError != 0; }
    // A placed EPS graphic at the rectangle (lower-left corner, size in MVPU): the bytes of its file between the
    // prolog's epsBegin and epsEnd. box: {llx, ury, urx, lly} in points.
    void EmbedEPS(float x, float y, float width, float height, MENSORFILE& graphic, const char* name, const RECT& box);
    // A picture's pixels as an RGB image at the rectangle (lower-left corner and size in MVPU).
    void DrawImage(const GdiImage& image, float x, float y, float width, float height);

    // The output file of output type 8 and whether it is open; the file is opened and closed by the document
    // Parts. Writes are buffered; FlushOutput hands them to the file (false after a failed write).
    MENSORFILE& OutputFile() { return output; }
    // Opens the output file in a file mode (0 read, 1 write, 2 read and write); 0 or the file's error, the open
    // flag set only on success.
    int OpenOutputFile(int mode);
    void CloseOutput(bool remove);
    bool FlushOutput();
    int32_t OutputPosition();
    static bool IsOutputOpen();

    // The text run primitives.
    void BeginTextRun(float x, float y, bool adjust, bool absolute);
    void EndTextRun();
    void WriteTextChar(int32_t code);
    float WriteGlyph(int32_t code, float x, float y);
    float DrawGlyph(int32_t code, float x, float y);
    void DrawUnderline(float x1, float x2, float y);
    float MeasureString8(const unsigned char* text, int32_t length);
    float MeasureStringW(const char16_t* codes, int32_t count, float letterSpacing, float wordSpacing);
    // The close of a text run written from startX to end: its underline when it was drawn, its characters' boxes
    // when bounds are recorded, its width; the end in MVPU.
    template <class Code>
    float CloseTextRun(const Code* codes, int32_t count, float startX, float end, float dy, bool drawn, float x,
                       float y, const TextRunArgs& run);

    RealizedPen realized;
    // The font last written to the output: font number (-1: none), scaled size, style bits.
    int16_t writtenFont = -1;
    float writtenSize = 0;
    uint16_t writtenStyle = 0;

private:
    bool IsPostScript() const;
    bool Writing() const;
    float DX(float v) const;
    float DY(float v) const;
    void DevicePenMetrics(const PenStyle& pen, float& width, float& dashLength, float& dashGap) const;
    bool SendToPrinter(const char* bytes, int32_t count);
    bool AppendOutput(const char* bytes, int32_t count);
    void AddCharBounds(int32_t code, float x, float endX, float y);
    // The font's codes of a UTF-16 text whose face is not a listed font.
    std::u16string FontCodesOf(const char16_t* text, int32_t count);
    float RotatedText(FPOINT start, const Angle* angle, bool draw, const char16_t* text, int32_t count,
                      const TextRunArgs& run, bool glyph);
    FPOINT RotatedEnd(FPOINT start, const Angle* angle, float advance) const;

    // The outline of a polygon as plain moves and lines, whatever the pen.
    void WriteShapePath(const DPointList& points);

    MENSORFILE output;
    std::string buffer;
};

EGraphicsContextPostScript& PostScriptContext();
// Formats a number as the PostScript output writes it: rounded to the decimals, trailing zeros and point removed.
std::string FormatPostScriptNumber(float value, int16_t decimals);
