/*
 * Turns drawing calls into PostScript text. Shape methods scale their coordinates to device units
 * and pass them to small path and state writers, which format numbers and operators and end in
 * WriteBytes; there the output type sends the bytes either through the printer's escape or into a
 * buffer for the output file. The context keeps a pen and a record of the pen last realized, so
 * width, dash and colour go out just when they change. Since a restored graphics state makes that
 * record stale, code that closes a saved state calls OnReset. While the graphics state is in its
 * bounds-only mode, shapes still report bounds but their operators are held back.
 */
#include "PostScriptContext.h"

#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/Curves.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/EGraphicsContextHardGDIplus.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Output/TrueTypeToType1.h"
#include "Mensor/Output/Type1OutputStream.h"
#include "Mensor/Post/PSFontDownload.h"
#include "Mensor/Post/PostScriptProlog.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/Rounding.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Gdi/GdiFonts.h"
#include "Platform/Gdi/GdiImages.h"
#include "Platform/Gdi/GdiPrinter.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Process-wide state of PostScript output: whether the output file is open, the flip of y positions under output
// type 12 (off only while a rotated glyph or text is written), and the dash last written.
bool outputOpen = false;
bool yFlip = true;
float previousDashLength = 0, previousDashGap = 0;

// Writes are collected and handed to the file in pieces of this size.
constexpr size_t kOutputBufferSize = 64 * 1024;
// The four-point ellipse's control-point factor of this output.
constexpr float kEllipseFactor = 0.552f;
// The dash of a pen whose dash gap is -1, in device units.
constexpr float kDefaultDash = 4.5f;
// A pen is converted to device units: the resolution x the scaling percentage / 28800 (288 MVPU per inch x 100).
constexpr float kPenConversion = 28800;
// Pieces of the embedded EPS file.
constexpr int32_t kEpsPiece = 255;
// Alert icon of a failed begin.

bool NearZero(float v) {
    return std::fabs(v) < FloatEpsilon;
}

GState& G() {
    return GetGState();
}

// The body of epsBegin and epsEnd written out for a printer, which has no prolog of this document.
constexpr const char* kEpsBeginLines[] = {
    "save /preEPSState exch def",
    "0 setgray 0 setlinecap",
    "1 setlinewidth 0 setlinejoin 10 setmiterlimit [] 0 setdash newpath",
    "/languagelevel where",
    "{pop languagelevel 1 ne{false setstrokeadjust false setoverprint}if}if",
    "translate scale rotate",
    "3 index neg 3 index neg translate",
    "2 copy moveto 4 1 roll 2 copy exch lineto pop",
    "2 copy lineto pop exch lineto closepath clip",
    "/op_count count 1 sub def /dict_count countdictstack def",
    "userdict begin /showpage {} def",
};
// Clears what the graphic left behind: operands above op_count are popped and dictionaries above
// dict_count are ended, including the userdict opened by the begin lines. This has to come before
// the restore, which PostScript refuses while a stack still holds composite objects newer than the
// save.
constexpr const char* kEpsEndLines[] = {
    "count op_count sub dup 0 gt {{pop} repeat}{pop}ifelse",
    "countdictstack dict_count sub dup 0 gt {{end} repeat}{pop}ifelse",
    "preEPSState restore",
};

// The fill-shade scope: a gray or faded colour for one fill, and the colour or black again afterwards.
class FillShade {
public:
    // Without a colour display the gray is written each time, so shade 50 gives 0.5 setgray, and a
    // shade above 100 is cut to 100, which is white.
    FillShade(EGraphicsContextPostScript& context, int16_t shade) : context(context), shade(shade) {
        if (!GetColorDisplay()) {
            this->shade = std::min<int16_t>(shade, 100);
            context.WriteGray(this->shade / 100.0f);
            changed = true;
        } else {
            COLORREF faded = FadeTowardWhite(shade);
            // The realized colour is taken as the one in force. When the faded colour equals it
            // nothing is written, and changed stays false so that the destructor writes nothing
            // either.
            if (faded != context.realized.color) {
                context.WriteColor(faded);
                changed = true;
            }
        }
    }
    // Runs after the fill operator has been written, so the next drawing does not inherit the
    // shade. A gray fill of shade 0 has already left black in force and needs no second operator.
    ~FillShade() {
        if (!changed)
            return;
        if (GetColorDisplay())
            context.WriteColor(context.realized.color);
        else if (shade != 0)
            context.WriteGray(0);
    }
    // A copy would put the colour back a second time at the end of its own life, so copying is
    // ruled out.
    FillShade(const FillShade&) = delete;
    FillShade& operator=(const FillShade&) = delete;

private:
    EGraphicsContextPostScript& context;
    int16_t shade;
    bool changed = false;
};

void ResetPostScriptOutput() {
    EGraphicsContextPostScript& context = PostScriptContext();
    // Must come before outputOpen is cleared: CloseOutput tests that flag, and with it already
    // false the buffered text would be dropped and the file left unclosed.
    context.CloseOutput(false);
    context.OutputFile().Reset();
    outputOpen = false;
    yFlip = true;
    previousDashLength = previousDashGap = 0;
    context.realized = RealizedPen();
    context.currentColor = 0;
    context.pen = PenStyle();
    ResetFontState(context.fontState);
}
void RegisterPostScriptContext() {
    RegisterOutputContext(ContextFlag::PostScript, &PostScriptContext());
}
const GlobalReset postScriptReset(ResetPostScriptOutput);
// Registers in the start-up round, which makes the one context object the receiver for
// ContextFlag::PostScript.
const GlobalReset postScriptRegistered(RegisterPostScriptContext, ResetRound::StartUp);
} // namespace

// Builds the text from integers, so it has a point whatever the locale, no exponent and no
// trailing zeros. With 2 decimals, -0.25 becomes -25 and then "-0.25", while 3 becomes 300 and
// then just "3". Decimals outside 0 to 9 are clamped.
std::string FormatPostScriptNumber(float value, int16_t decimals) {
    decimals = std::clamp<int16_t>(decimals, 0, 9);
    int64_t scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    const long double scaled = static_cast<long double>(value) * scale;
    // Rounds halves away from zero on both sides. A tiny negative such as -0.001 at 2 decimals
    // becomes the integer 0, which has no sign, so "-0" is not written.
    const int64_t n = static_cast<int64_t>(scaled < 0 ? -std::floor(-scaled + 0.5L) : std::floor(scaled + 0.5L));
    const uint64_t magnitude = n < 0 ? static_cast<uint64_t>(-n) : static_cast<uint64_t>(n);
    std::string text = n < 0 ? "-" : "";
    text += std::to_string(magnitude / static_cast<uint64_t>(scale));
    uint64_t fraction = magnitude % static_cast<uint64_t>(scale);
    if (fraction != 0) {
        std::string digits = std::to_string(fraction);
        // The remainder has lost its leading zeros and gets them back here: 1.05 at 2 decimals
        // leaves the fraction 5, which must read "05", or the result would be 1.5. The remainder
        // is smaller than the scale, so the count of zeros cannot go negative.
        digits.insert(0, static_cast<size_t>(decimals) - digits.size(), '0');
        while (!digits.empty() && digits.back() == '0')
            digits.pop_back();
        text += "." + digits;
    }
    return text;
}

EGraphicsContextPostScript& PostScriptContext() {
    // Allocated on first use and never deleted, so the context can still be used while other
    // static objects are being destroyed at exit.
    static EGraphicsContextPostScript* context = new EGraphicsContextPostScript;
    return *context;
}

EGraphicsContextPostScript::EGraphicsContextPostScript() = default;

EGraphicsContextPostScript::~EGraphicsContextPostScript() = default;

bool EGraphicsContextPostScript::IsPostScript() const {
    return G().contextFlags & ContextFlag::PostScript;
}

bool EGraphicsContextPostScript::Writing() const {
    // Both conditions matter: the bounds-only mode runs the same drawing code to collect extents
    // and must leave no operators in the output.
    return IsPostScript() && !G().boundsOnly;
}

float EGraphicsContextPostScript::DX(float v) const {
    return G().MVPUToDeviceXf(v);
}

float EGraphicsContextPostScript::DY(float v) const {
    return G().MVPUToDeviceYf(v);
}

// Output.

bool EGraphicsContextPostScript::IsOutputOpen() {
    return outputOpen;
}

int EGraphicsContextPostScript::OpenOutputFile(int mode) {
    // Text still waiting from an earlier output must not end up at the head of the new file. The
    // result is 0 on success, otherwise the error of the open.
    buffer.clear();
    const int result = output.Open(mode);
    outputOpen = result == 0;
    return result;
}

bool EGraphicsContextPostScript::FlushOutput() {
    // With nothing to write, the result just tells whether a file is open; with text waiting but
    // no file, it is false.
    if (buffer.empty() || !outputOpen)
        return outputOpen;
    const bool written = output.Write(buffer.data(), static_cast<int32_t>(buffer.size())) == 0;
    buffer.clear();
    if (!written) {
        // The file is given up: closed and deleted, and every later write of the job goes nowhere.
        const int32_t error = output.lastError ? output.lastError : MensorError::CannotWrite;
        // Closing with removal does not flush, so a failed write cannot lead back into this
        // method.
        CloseOutput(true);
        output.lastError = error;
    }
    return written;
}

void EGraphicsContextPostScript::CloseOutput(bool remove) {
    if (outputOpen && !remove)
        FlushOutput();
    buffer.clear();
    // Tested anew because the flush above may have failed, in which case it has already closed and
    // deleted the file.
    if (outputOpen) {
        output.Close();
        outputOpen = false;
    }
    if (remove) {
        // Deleting may change the file's last error, while callers need the one that led to the
        // removal.
        const int32_t error = output.lastError;
        output.Delete();
        output.lastError = error;
    }
}

int32_t EGraphicsContextPostScript::OutputPosition() {
    if (!outputOpen)
        return 0;
    // The file's own position does not count buffered text, so that text has to be written first.
    // A closed file, a failed flush and a failed query all give 0, the same value as the start of
    // a file.
    FlushOutput();
    int32_t position = 0;
    return outputOpen && output.Tell(position) == 0 ? position : 0;
}

bool EGraphicsContextPostScript::AppendOutput(const char* bytes, int32_t count) {
    // A missing file counts as success, so that drawing runs on quietly to its end after the file
    // has been given up.
    if (!outputOpen)
        return true;
    buffer.append(bytes, static_cast<size_t>(count));
    // The limit is tested after appending, so one write can exceed it: 65,000 waiting bytes plus
    // 1,000 new ones go out together as 66,000.
    return buffer.size() < kOutputBufferSize || FlushOutput();
}

bool EGraphicsContextPostScript::SendToPrinter(const char* bytes, int32_t count) {
    PrintJobStatus& job = GetPrintJobStatus();
    // Once a piece has failed, the negative status makes each later call return here, and the rest
    // of the job sends nothing more.
    if (job.status < 0 || job.userAborted)
        return false;
    StDrawEDC scope;
    GdiDC* dc = Measuring().GetDC();
    for (int32_t done = 0; done < count;) {
        const int32_t piece = std::min(count - done, kPostScriptPieceSize);
        uint8_t packet[2 + kPostScriptPieceSize] = {};
        // The packet begins with the byte count, low byte first, so a count of 300 is stored as
        // 0x2C 0x01. The escape is always given the size of the whole packet, and for a short last
        // piece this count is what tells the data from the zero padding.
        packet[0] = static_cast<uint8_t>(piece & 0xFF);
        packet[1] = static_cast<uint8_t>(piece >> 8);
        std::memcpy(packet + 2, bytes + done, static_cast<size_t>(piece));
        const int result = Escape(dc, kPostScriptDataEscape, sizeof packet, packet, nullptr);
        // The escape has to report exactly the number of data bytes; a partial result fails the
        // job just as an error does.
        if (result <= 0 || result != piece) {
            job.status = -1;
            return false;
        }
        done += piece;
        CallAbortProc(dc);
    }
    return true;
}

bool EGraphicsContextPostScript::WriteBytes(const char* bytes, int32_t count) {
    // Nothing leaves unless PostScript output is on, but the bounds-only mode is not tested here.
    // A writer that must stay silent in that mode has to test it before calling.
    if (!IsPostScript())
        return false;
    if (count <= 0)
        return true;
    if (G().outputType & OutputType::PrinterBit)
        return SendToPrinter(bytes, count);
    return AppendOutput(bytes, count);
}

bool EGraphicsContextPostScript::WriteText(const char* text) {
    return !text || !*text || WriteBytes(text, static_cast<int32_t>(std::strlen(text)));
}

bool EGraphicsContextPostScript::WriteChar(char byte) {
    // A zero byte is dropped and reported as written, and a carriage return becomes the full line
    // end. A line feed passes through alone.
    if (byte == 0)
        return true;
    if (byte == '\r')
        return WriteBytes("\r\n", 2);
    return WriteBytes(&byte, 1);
}

bool EGraphicsContextPostScript::WriteInteger(int32_t value) {
    return WriteText(std::to_string(value).c_str());
}

bool EGraphicsContextPostScript::WriteNumber(float value, int16_t decimals) {
    return WriteText(FormatPostScriptNumber(value, decimals).c_str());
}

bool EGraphicsContextPostScript::WriteLineEnd() {
    // Makes its own bounds-only test, which lets callers end a line without asking first.
    return G().boundsOnly || WriteBytes("\r\n", 2);
}

// Hands back the earlier setting so that a caller can switch the flip off for a while and then
// restore what it found.
bool EGraphicsContextPostScript::SetYFlip(bool on) {
    const bool previous = yFlip;
    yFlip = on;
    return previous;
}

void EGraphicsContextPostScript::WritePoint(float x, float y, bool absolute) {
    WriteNumber(x);
    WriteChar(' ');
    if (yFlip && (G().outputType & OutputType::PrinterBit))
        y = absolute ? static_cast<float>(G().pageHeight) - y : -y;
    WriteNumber(y);
    WriteChar(' ');
}

// Path and state operators.

void EGraphicsContextPostScript::WritePathPoint(float x, float y, bool adjust, bool absolute, int32_t kind) {
    WritePoint(x, y, absolute);
    // The adjusting operator works on the point just written, so it stands between the coordinates
    // and the path operator. A shift kind wins over the adjust flag, and relative distances are
    // left unadjusted.
    if (absolute) {
        if (kind == PSLineKind::ShiftLeft)
            WriteText("vml ");
        else if (kind == PSLineKind::ShiftRight)
            WriteText("vmr ");
        else if (adjust)
            WriteText("elw ");
    }
}

void EGraphicsContextPostScript::WriteMoveTo(float x, float y, bool adjust, bool absolute, int32_t kind) {
    // A relative move by nothing is left out. An absolute move is written even to 0 0, because it
    // begins a new subpath.
    if (G().boundsOnly || (!absolute && NearZero(x) && NearZero(y)))
        return;
    WritePathPoint(x, y, adjust, absolute, kind);
    WriteText(absolute ? "m" : "rmoveto");
    WriteLineEnd();
}

void EGraphicsContextPostScript::WriteLineTo(float x, float y, bool adjust, bool absolute, int32_t kind) {
    if (G().boundsOnly)
        return;
    // Width, dash and colour operators leave the current path alone in PostScript, so the pen may
    // be realized in the middle of a path.
    RealizeHardPen(pen);
    // In this mode a pen without width draws nothing, yet the current point must still advance or
    // the next segment would start from the wrong place. The line therefore becomes a move.
    if (hairline && NearZero(pen.width)) {
        WriteMoveTo(x, y, adjust, absolute, kind);
        return;
    }
    WritePathPoint(x, y, adjust, absolute, kind);
    WriteText(absolute ? "L" : "rlineto");
    WriteLineEnd();
}

void EGraphicsContextPostScript::WriteCurveTo(float x1, float y1, float x2, float y2, float x3, float y3) {
    if (G().boundsOnly)
        return;
    RealizeHardPen(pen);
    if (hairline && NearZero(pen.width)) {
        // As for lines, an invisible curve only advances the position: the control points are
        // dropped and the end point becomes a move.
        WritePoint(x3, y3, true);
        WriteText("elw m");
        WriteLineEnd();
        return;
    }
    WritePoint(x1, y1, true);
    WritePoint(x2, y2, true);
    WritePoint(x3, y3, true);
    WriteText("C");
    WriteLineEnd();
}

void EGraphicsContextPostScript::WriteNewPath() {
    if (G().boundsOnly)
        return;
    RealizeHardPen(pen);
    WriteText("newpath");
    WriteLineEnd();
}

void EGraphicsContextPostScript::WriteClosePath() {
    if (Writing())
        WriteText("closepath"), WriteLineEnd();
}

void EGraphicsContextPostScript::WriteStroke() {
    if (Writing())
        WriteText("S"), WriteLineEnd();
}

void EGraphicsContextPostScript::WriteCloseFill(bool evenOdd) {
    if (!Writing())
        return;
    // The path is closed explicitly before the fill, so callers may hand over an open outline.
    WriteText("closepath ");
    WriteText(evenOdd ? "e" : "fill");
    WriteLineEnd();
}

void EGraphicsContextPostScript::WriteGSave() {
    if (Writing())
        WriteText("gs"), WriteLineEnd();
}

void EGraphicsContextPostScript::WriteGRestore() {
    if (Writing())
        WriteText("gr"), WriteLineEnd();
}

void EGraphicsContextPostScript::WriteSaveState() {
    // Pairs of save and restore can nest under this one name, because restoring an inner state
    // also brings back the value the name had before that save.
    if (Writing())
        WriteText("save /ScvState exch def"), WriteLineEnd();
}

void EGraphicsContextPostScript::WriteRestoreState() {
    if (!Writing())
        return;
    WriteText("ScvState restore");
    WriteLineEnd();
    // The restore undoes the width, dash and colour written since the save, so the record of the
    // realized pen no longer holds.
    OnReset();
}

void EGraphicsContextPostScript::WriteLineWidth(float width) {
    if (!Writing())
        return;
    WriteNumber(width);
    WriteText(" w");
    WriteLineEnd();
}

void EGraphicsContextPostScript::WriteDash(float length, float gap) {
    if (G().boundsOnly)
        return;
    // A solid line following a solid line needs no operator. Real dashes are written each time,
    // even when they repeat the previous ones.
    if (NearZero(length) && NearZero(gap) && NearZero(previousDashLength) && NearZero(previousDashGap))
        return;
    previousDashLength = length, previousDashGap = gap;
    // Dashes follow the font scaling whatever the pen's style: at 50 percent a dash of 4.5 is
    // written as 2.25.
    const float scaling = G().fontScaling / 100;
    const float l = length * scaling, g = gap * scaling;
    WriteText("[");
    // Lengths that are not positive are left out of the array. With both gone the array is empty,
    // which is PostScript's solid line, and a single number serves as dash and gap alike.
    if (l > 0)
        WriteNumber(l), WriteChar(' ');
    if (g > 0)
        WriteNumber(g), WriteChar(' ');
    WriteText("] 0 setdash");
    WriteLineEnd();
}

void EGraphicsContextPostScript::WriteGray(float level) {
    if (!Writing())
        return;
    WriteNumber(level);
    WriteText(" setgray");
    WriteLineEnd();
    // The second operator replaces the gray just set, so what remains in force is black in the
    // black ink alone, with no cyan, magenta or yellow.
    if (level == 0) {
        WriteText("0 0 0 1 setcmykcolor");
        WriteLineEnd();
    }
}

void EGraphicsContextPostScript::WriteRGB(float r, float g, float b) {
    if (!Writing())
        return;
    for (float v : {r, g, b})
        WriteNumber(v), WriteChar(' ');
    WriteText("setrgbcolor");
    WriteLineEnd();
}

void EGraphicsContextPostScript::WriteColor(COLORREF color) {
    // Maps the 0 to 255 range of each component to 0 to 1, so 51 becomes about 0.2.
    constexpr float inverse255 = 1.0f / 255;
    WriteRGB(RedOf(color) * inverse255, GreenOf(color) * inverse255, BlueOf(color) * inverse255);
}

void EGraphicsContextPostScript::WriteTranslate(float x, float y) {
    if (!Writing())
        return;
    // The values go out as given. The flip in WritePoint is not applied, so the caller has to
    // supply y in the direction the output needs.
    WriteNumber(x), WriteChar(' '), WriteNumber(y);
    WriteText(" translate");
    WriteLineEnd();
}

void EGraphicsContextPostScript::WriteScale(float sx, float sy) {
    if (!Writing())
        return;
    WriteNumber(sx), WriteChar(' '), WriteNumber(sy);
    WriteText(" scale");
    WriteLineEnd();
}

void EGraphicsContextPostScript::WriteRotate(float degrees) {
    if (!Writing())
        return;
    WriteNumber(degrees);
    WriteText(" rotate");
    WriteLineEnd();
}

void EGraphicsContextPostScript::WriteConcat(float a, float b, float c, float d, float tx, float ty) {
    if (!Writing())
        return;
    WriteText("[");
    for (float v : {a, b, c, d, tx, ty})
        WriteNumber(v), WriteChar(' ');
    WriteText("] concat");
    WriteLineEnd();
}

void EGraphicsContextPostScript::WriteLine(float x1, float y1, float x2, float y2, bool adjust, bool absolute,
                                           int32_t kind) {
    RealizeHardPen(pen);
    WriteMoveTo(x1, y1, adjust, absolute, kind);
    // A pen without width leaves just the move behind, with neither line nor stroke.
    if (!NearZero(pen.width)) {
        WriteLineTo(x2, y2, adjust, absolute, kind);
        WriteStroke();
    }
}

void EGraphicsContextPostScript::WriteRectPath(const FRECT& r, int32_t direction, bool close) {
    WriteMoveTo(r.left, r.bottom, true, true, PSLineKind::Plain);
    // Both directions start at the bottom left corner. Below 1 the path runs along the bottom edge
    // first, otherwise up the left side, which reverses its winding.
    if (direction < 1) {
        WriteLineTo(r.right, r.bottom, true, true, PSLineKind::Plain);
        WriteLineTo(r.right, r.top, true, true, PSLineKind::Plain);
        WriteLineTo(r.left, r.top, true, true, PSLineKind::Plain);
    } else {
        WriteLineTo(r.left, r.top, true, true, PSLineKind::Plain);
        WriteLineTo(r.right, r.top, true, true, PSLineKind::Plain);
        WriteLineTo(r.right, r.bottom, true, true, PSLineKind::Plain);
    }
    // This draws the last side as a line but does not join its ends; callers that want a proper
    // corner leave it off and write closepath themselves.
    if (close)
        WriteLineTo(r.left, r.bottom, true, true, PSLineKind::Plain);
}

void EGraphicsContextPostScript::WriteEllipsePath(float cx, float cy, float w, float h) {
    const float rx = DX(w / 2), ry = DY(h / 2);
    const float x = DX(cx), y = DY(cy);
    // Four quarter curves start and end at the rightmost point. The control points lie 0.552 of
    // the radius from the axes, so a radius of 100 puts them at 55.2. No closepath is written
    // here.
    const float kx = rx * kEllipseFactor, ky = ry * kEllipseFactor;
    WriteMoveTo(x + rx, y, true, true, PSLineKind::Plain);
    WriteCurveTo(x + rx, y + ky, x + kx, y + ry, x, y + ry);
    WriteCurveTo(x - kx, y + ry, x - rx, y + ky, x - rx, y);
    WriteCurveTo(x - rx, y - ky, x - kx, y - ry, x, y - ry);
    WriteCurveTo(x + kx, y - ry, x + rx, y - ky, x + rx, y);
}

void EGraphicsContextPostScript::FillWithShade(int16_t shade, bool evenOdd) {
    // The scope has to enclose the fill: its constructor writes the shade before the operator and
    // its destructor restores the colour after it.
    FillShade scope(*this, shade);
    WriteCloseFill(evenOdd);
}

// Pens.

void EGraphicsContextPostScript::DevicePenMetrics(const PenStyle& p, float& width, float& dashLength,
                                                  float& dashGap) const {
    const float resolution = static_cast<float>(G().deviceDpiX);
    const float factor = p.style == PenScaling::FontScaling ? G().fontScaling
                         : p.style == PenScaling::Zoom      ? G().uniformZoom
                                                            : 100;
    auto raise = [](float v) { return NearZero(v) ? 1.0f : v; };
    // Positive widths are scaled, negative ones are already device units with the sign turned, and
    // zero is raised to 1. At 600 dpi and 100 percent, a width of 8 gives 8 x 600 x 100 / 28800 =
    // 16.67, and -3 gives 3.
    width = raise(p.width > 0 ? p.width * resolution * factor / kPenConversion : -p.width);
    dashLength = dashGap = 0;
    // A gap of 0 means a solid line and -1 the default dash, which RealizeHardPen supplies; both
    // leave the lengths at 0. Other dashes are converted at 100 percent here, since WriteDash
    // applies the font scaling later.
    if (p.dash2 != 0 && p.dash2 != -1) {
        dashLength = raise(p.dash1 * resolution * 100 / kPenConversion);
        dashGap = raise(p.dash2 * resolution * 100 / kPenConversion);
    }
}

void EGraphicsContextPostScript::OnReset() {
    // Only the flag is cleared and the old values stay in place. The next RealizeHardPen then
    // finds no match and writes the line width again.
    realized.valid = false;
}

bool EGraphicsContextPostScript::IsHardPenRealized(const PenStyle& pen) {
    if (!realized.valid)
        return false;
    const PenStyle& r = realized.pen;
    if (pen.style != r.style || pen.width != r.width || pen.dash1 != r.dash1 || pen.dash2 != r.dash2 ||
        pen.gray != r.gray ||
        !std::equal(std::begin(pen.attributes), std::end(pen.attributes), std::begin(r.attributes)))
        return false;
    // A change of zoom or font scaling matters just for pens that scale with it. A pen of another
    // style stays realized when the zoom goes from 100 to 50.
    if (pen.style == PenScaling::Zoom && G().uniformZoom != realized.zoom)
        return false;
    if (pen.style == PenScaling::FontScaling && G().fontScaling != realized.fontScaling)
        return false;
    return !GetColorDisplay() || currentColor == realized.color;
}

// Brings the output into line with the wanted pen and tells whether there was anything to do:
// false means the pen already matched.
bool EGraphicsContextPostScript::RealizeHardPen(const PenStyle& pen) {
    if (IsHardPenRealized(pen))
        return false;
    const bool scaleHolds = (pen.style != PenScaling::Zoom || G().uniformZoom == realized.zoom) &&
                            (pen.style != PenScaling::FontScaling || G().fontScaling == realized.fontScaling);
    // Width and dash are skipped when only the gray, the colour or the attributes differ, so a
    // change of colour does not repeat them.
    if (!(realized.valid && scaleHolds && pen.width == realized.pen.width && pen.dash1 == realized.pen.dash1 &&
          pen.dash2 == realized.pen.dash2)) {
        DevicePenMetrics(pen, realized.deviceWidth, realized.deviceDashLength, realized.deviceDashGap);
        WriteLineWidth(realized.deviceWidth);
        if (pen.dash2 == -1)
            WriteDash(kDefaultDash, kDefaultDash);
        else
            WriteDash(realized.deviceDashLength, realized.deviceDashGap);
    }
    if (GetColorDisplay() && currentColor != realized.color)
        WriteColor(currentColor);
    else if (!realized.valid || realized.pen.gray != pen.gray)
        WriteGray(pen.gray / 100.0f);
    realized.valid = true;
    // The whole pen is kept along with the scalings in force, because IsHardPenRealized compares
    // all of them next time.
    realized.pen = pen;
    realized.zoom = G().uniformZoom;
    realized.fontScaling = G().fontScaling;
    if (GetColorDisplay())
        realized.color = currentColor;
    return true;
}

// A printing session is the measuring context's.

// PostScript is written in its own colours: the measuring context prints in black.
bool EGraphicsContextPostScript::BeginOnPrinterDC(GdiDC* dc, float zoom, int32_t /*colorDisplay*/) {
    return BeginMeasuringOnPrinter(dc, zoom, 0);
}

// Shapes.

void EGraphicsContextPostScript::WriteShapePath(const DPointList& points) {
    if (!Writing())
        return;
    // The operators are written directly, not through WriteLineTo, so the pen is not realized here
    // and a pen without width does not turn the lines into moves. A filled shape needs its sides
    // whatever the pen.
    for (int32_t i = 0; i < points.GetSize(); ++i) {
        WritePoint(DX(static_cast<float>(points[i].x)), DY(static_cast<float>(points[i].y)), true);
        WriteText(i == 0 ? "m" : "L");
        WriteLineEnd();
    }
    WriteClosePath();
}

void EGraphicsContextPostScript::EllipsePolygon(float cx, float cy, float width, float height, int32_t count,
                                                float lineWidth, int32_t fill, int32_t shade) {
    // The width divides the height further down, and the count divides the full circle.
    if (count <= 0 || width <= 0)
        return;
    WriteSaveState();
    WriteNewPath();
    pen = PenStyle();
    pen.style = PenScaling::Zoom;
    pen.width = lineWidth;
    // The points of the recording context's ellipse polygon: from the top, counter-clockwise.
    DPointList points;
    if (!points.SetSize(count))
        return;
    const double theta = 2 * 3.14159265358979323846 / count, c = std::cos(theta), s = std::sin(theta);
    const double q = static_cast<double>(height) / width;
    double a = 0, b = width / 2.0;
    points[0] = {cx, cy + height / 2.0};
    for (int32_t i = 1; i < count; ++i) {
        // Each step turns the previous point by theta on a circle, and q then squeezes its y to
        // the ellipse. For width 20, height 10 and count 4 around the origin, the points are (0,
        // 5), (-10, 0), (0, -5) and (10, 0).
        const double na = a * c - b * s, nb = a * s + b * c;
        a = na, b = nb;
        points[i] = {cx + a, cy + q * b};
    }
    RealizeHardPen(pen);
    WriteShapePath(points);
    // Filled when asked, as the screen fills it, and outlined with a line width.
    if (fill) {
        // Filling uses up the current path. The saved state keeps a copy of it for the outline
        // that follows.
        WriteGSave();
        FillWithShade(static_cast<int16_t>(shade), false);
        WriteGRestore();
    }
    if (lineWidth > 0)
        WriteStroke();
    WriteRestoreState();
}

bool EGraphicsContextPostScript::Polygon(DPointList& points, int32_t fill, int32_t shade, int32_t winding,
                                         int32_t reportBounds) {
    // The polygon is drawn as the screen draws it: filled, or outlined with the pen.
    if (points.GetSize() == 0)
        return false;
    WriteNewPath();
    WriteShapePath(points);
    // A winding of 0 selects the even-odd rule, any other value the nonzero one.
    if (fill)
        FillWithShade(static_cast<int16_t>(shade), winding == 0);
    else if (!NearZero(pen.width))
        WriteStroke();
    if (!reportBounds)
        return false;
    // Each point is reported as a box without extent, in the order top, left, bottom, right. The
    // result is true just when bounds were reported.
    for (int32_t i = 0; i < points.GetSize(); ++i)
        AddBounds(static_cast<float>(points[i].y), static_cast<float>(points[i].x), static_cast<float>(points[i].y),
                  static_cast<float>(points[i].x));
    return true;
}

void EGraphicsContextPostScript::Ellipse(float cx, float cy, float width, float height, float lineWidth, int32_t fill,
                                         int32_t shade) {
    if (width == 0 || height == 0)
        return;
    const PenStyle saved = pen;
    pen.width = lineWidth;
    WriteGSave();
    if (fill) {
        WriteNewPath();
        WriteEllipsePath(cx, cy, width, height);
        FillWithShade(static_cast<int16_t>(shade), false);
    }
    if (!NearZero(lineWidth)) {
        // The path is built a second time because the fill has consumed the first one.
        WriteNewPath();
        WriteEllipsePath(cx, cy, width, height);
        WriteStroke();
    }
    WriteGRestore();
    // The pen was realized inside the saved state and is gone after the restore, so the next
    // drawing must write its own again.
    OnReset();
    AddBounds(cy + height / 2, cx - width / 2, cy - height / 2, cx + width / 2);
    pen = saved;
}

void EGraphicsContextPostScript::Rectangle(const FRECT& rect, float lineWidth, int32_t fill, int32_t shade) {
    const PenStyle saved = pen;
    pen.width = lineWidth;
    WriteGSave();
    const FRECT device{DX(rect.left), DY(rect.top), DX(rect.right), DY(rect.bottom)};
    if (fill) {
        WriteNewPath();
        WriteRectPath(device, -1, false);
        FillWithShade(static_cast<int16_t>(shade), false);
    }
    if (!NearZero(lineWidth)) {
        WriteNewPath();
        WriteRectPath(device, -1, false);
        // Closing the path gives the last corner a join like the other three, where an open path
        // would end in two line caps.
        WriteClosePath();
        WriteStroke();
    }
    WriteGRestore();
    OnReset();
    pen = saved;
}

bool EGraphicsContextPostScript::PolyCurve(const ePolyCurve& curve, int32_t closed, int32_t fill, int32_t shade,
                                           DRECT* /*box*/) {
    WriteNewPath();
    for (int32_t i = 0; i < curve.GetCount(); ++i) {
        // Moves and lines use the first point of an operation; anything else is taken as a curve
        // and uses all three.
        const DRAW_OP& op = curve.Op(i);
        auto x = [this](const DPOINT& p) { return DX(static_cast<float>(p.x)); };
        auto y = [this](const DPOINT& p) { return DY(static_cast<float>(p.y)); };
        if (op.op == DrawOp::Move)
            WriteMoveTo(x(op.pt[0]), y(op.pt[0]), true, true, PSLineKind::Plain);
        else if (op.op == DrawOp::Line)
            WriteLineTo(x(op.pt[0]), y(op.pt[0]), true, true, PSLineKind::Plain);
        else
            WriteCurveTo(x(op.pt[0]), y(op.pt[0]), x(op.pt[1]), y(op.pt[1]), x(op.pt[2]), y(op.pt[2]));
    }
    // A closed curve that asks for it is filled, as the screen fills it.
    if (closed && fill)
        FillWithShade(static_cast<int16_t>(shade), false);
    else
        WriteStroke();
    return true;
}

void EGraphicsContextPostScript::CurveTo(const FBezier& curve) {
    // Continues from the current point, so curve.p[0] is not written and a move or segment must
    // have come before. The bounds still cover all four points, and the stroke is left to the
    // caller.
    WriteCurveTo(DX(static_cast<float>(curve.p[1].x)), DY(static_cast<float>(curve.p[1].y)),
                 DX(static_cast<float>(curve.p[2].x)), DY(static_cast<float>(curve.p[2].y)),
                 DX(static_cast<float>(curve.p[3].x)), DY(static_cast<float>(curve.p[3].y)));
    AddBezierBounds(curve.p);
}

void EGraphicsContextPostScript::Bezier(const FBezier& curve) {
    WriteMoveTo(DX(static_cast<float>(curve.p[0].x)), DY(static_cast<float>(curve.p[0].y)), false, true,
                PSLineKind::Plain);
    WriteCurveTo(DX(static_cast<float>(curve.p[1].x)), DY(static_cast<float>(curve.p[1].y)),
                 DX(static_cast<float>(curve.p[2].x)), DY(static_cast<float>(curve.p[2].y)),
                 DX(static_cast<float>(curve.p[3].x)), DY(static_cast<float>(curve.p[3].y)));
    WriteStroke();
    AddBezierBounds(curve.p);
}

bool EGraphicsContextPostScript::Polyline(DPointList& points) {
    if (points.GetSize() < 2)
        return false;
    for (int32_t i = 0; i < points.GetSize(); ++i) {
        const float x = DX(static_cast<float>(points[i].x)), y = DY(static_cast<float>(points[i].y));
        if (i == 0)
            WriteMoveTo(x, y, true, true, PSLineKind::Plain);
        else
            WriteLineTo(x, y, true, true, PSLineKind::Plain);
        AddBounds(static_cast<float>(points[i].y), static_cast<float>(points[i].x), static_cast<float>(points[i].y),
                  static_cast<float>(points[i].x));
    }
    WriteStroke();
    // The result is false for a drawn line as well as for a list of fewer than two points, so it
    // does not tell whether anything was written.
    return false;
}

void EGraphicsContextPostScript::Slur(const FSlur& slur) {
    auto x = [this](const DPOINT& p) { return DX(static_cast<float>(p.x)); };
    auto y = [this](const DPOINT& p) { return DY(static_cast<float>(p.y)); };
    WriteMoveTo(x(slur.p[0]), y(slur.p[0]), false, true, PSLineKind::Plain);
    WriteCurveTo(x(slur.p[1]), y(slur.p[1]), x(slur.p[2]), y(slur.p[2]), x(slur.p[3]), y(slur.p[3]));
    // The outline runs along the p curve, crosses to the q curve, follows it and returns to the
    // start. The area between the two curves is then filled with the colour in force, without a
    // stroke.
    WriteLineTo(x(slur.q[0]), y(slur.q[0]), false, true, PSLineKind::Plain);
    WriteCurveTo(x(slur.q[1]), y(slur.q[1]), x(slur.q[2]), y(slur.q[2]), x(slur.q[3]), y(slur.q[3]));
    WriteLineTo(x(slur.p[0]), y(slur.p[0]), false, true, PSLineKind::Plain);
    WriteCloseFill(false);
}

void EGraphicsContextPostScript::Beam(float x1, float y1, float x2, float y2, float thickness, float stemWidth,
                                      int32_t leftMode, int32_t rightMode) {
    if (!Writing())
        return;
    const bool flip = yFlip && (G().outputType & OutputType::PrinterBit);
    auto position = [&](float y) { return flip ? static_cast<float>(G().pageHeight) - y : y; };
    const float t = DY(thickness), w = DX(stemWidth);
    // The beam operator takes the right end first, then the left, each followed by a flag that is
    // true for mode 2. When y is flipped, the thickness changes sign along with the positions: on
    // a page height of 3300, a thickness of 12 at y 300 is written as -12 and 3000.
    const float values[] = {flip ? -t : t, w, DX(x2), position(DY(y2))};
    for (float v : values)
        WriteNumber(v), WriteChar(' ');
    WriteText(rightMode == 2 ? "true " : "false ");
    for (float v : {w, DX(x1), position(DY(y1))})
        WriteNumber(v), WriteChar(' ');
    WriteText(leftMode == 2 ? "true " : "false ");
    WriteText("beam");
    WriteLineEnd();
}

void EGraphicsContextPostScript::Line(float x1, float y1, float x2, float y2) {
    WriteLine(DX(x1), DY(y1), DX(x2), DY(y2), true, true, PSLineKind::Plain);
}

void EGraphicsContextPostScript::VerticalLine(float x, float y1, float y2, int32_t alignment) {
    // The alignment travels as the line kind, so WritePathPoint picks the shifting operator for
    // both ends.
    WriteLine(DX(x), DY(y1), DX(x), DY(y2), true, true, alignment);
}

void EGraphicsContextPostScript::VerticalLineAlt(float x, float y1, float y2, int32_t alignment) {
    // Three alignments have a single operator for the whole stem; any other value is drawn as an
    // ordinary line.
    if (alignment != PSLineKind::ShiftLeft && alignment != PSLineKind::ShiftRight &&
        alignment != PSLineKind::StemLeft) {
        Line(x, y1, x, y2);
        return;
    }
    RealizeHardPen(pen);
    if (!Writing())
        return;
    const bool flip = yFlip && (G().outputType & OutputType::PrinterBit);
    auto position = [&](float v) { return flip ? static_cast<float>(G().pageHeight) - v : v; };
    // The operands are the second y, the x and the first y, each y mirrored within the page when
    // the flip applies. Only ShiftRight selects the right-hand operator.
    for (float v : {position(DY(y2)), DX(x), position(DY(y1))})
        WriteNumber(v), WriteChar(' ');
    WriteText(alignment == PSLineKind::ShiftRight ? "vrstem" : "vlstem");
    WriteLineEnd();
}

// Clipping.

void EGraphicsContextPostScript::ClipRect(const RECT& rect) {
    const float left = static_cast<float>(G().MVPUToDeviceXd(rect.left)),
                right = static_cast<float>(G().MVPUToDeviceXd(rect.right));
    const float top = static_cast<float>(G().MVPUToDeviceYd(rect.top)),
                bottom = static_cast<float>(G().MVPUToDeviceYd(rect.bottom));
    // This saved state stays open so that RestoreClip can lift the clip again; the two calls have
    // to be paired.
    WriteGSave();
    WriteNewPath();
    WriteMoveTo(left, top, true, true, PSLineKind::Plain);
    WriteLineTo(right, top, true, true, PSLineKind::Plain);
    WriteLineTo(right, bottom, true, true, PSLineKind::Plain);
    WriteLineTo(left, bottom, true, true, PSLineKind::Plain);
    WriteClosePath();
    if (Writing())
        WriteText("eoclip");
    WriteLineEnd();
    // Clipping leaves its path in place. Without a fresh path the rectangle would become part of
    // whatever is drawn next.
    WriteNewPath();
}

void EGraphicsContextPostScript::RestoreClip() {
    WriteGRestore();
}

// The PostScript group of the graphics state's pass-through scope.

void EGraphicsContextPostScript::BeginGroup() {
    if (!(G().outputType & OutputType::PrinterBit))
        return;
    if (IsPostScript()) {
        WriteText("ScorvoDict begin");
        WriteLineEnd();
        WriteText("save /ScvState exch def");
        WriteLineEnd();
    }
    const bool boundsOnly = G().boundsOnly;
    // WriteTranslate is silent in the bounds-only mode, but the shift to the page origin has to
    // reach the printer in any case. The mode is therefore lifted for this one call and then put
    // back.
    G().boundsOnly = false;
    WriteTranslate(static_cast<float>(G().originX), static_cast<float>(G().originY));
    G().boundsOnly = boundsOnly;
}

void EGraphicsContextPostScript::EndGroup() {
    if (!(G().outputType & OutputType::PrinterBit))
        return;
    ResetPen();
    // Runs in the reverse order of BeginGroup: ScvState was defined in the dictionary opened
    // there, so it has to be looked up before that dictionary is ended.
    WriteText("ScvState restore");
    WriteLineEnd();
    WriteText("end");
    WriteLineEnd();
}

// Placed EPS graphics.

void EGraphicsContextPostScript::EmbedEPS(float x, float y, float width, float height, MENSORFILE& graphic,
                                          const char* name, const RECT& box) {
    // A graphic that cannot be opened leaves no trace in the output.
    if (graphic.Open(0) != 0)
        return;
    GState& g = G();
    const float u = std::trunc(DX(x)) + g.originX;
    const float v = DY(y) - g.originY;
    const float boxWidth = static_cast<float>(box.right - box.left),
                boxHeight = static_cast<float>(box.top - box.bottom);
    // The scale is the placed size in device units over the size of the box, with 1 for a box
    // without extent. If the left edge lands at 100 and the right at 500, a box 200 wide gets a
    // scale of 2.
    const float sx = boxWidth != 0 ? (std::trunc(DX(x + width)) + g.originX - u) / boxWidth : 1;
    const float sy = boxHeight != 0 ? (DY(y + height) - g.originY - v) / boxHeight : 1;
    if (!IsPostScript())
        g.SetOutputType(OutputType::PostScriptFile);
    const bool flip = yFlip && (g.outputType & OutputType::PrinterBit);
    // The order is fixed by the begin code, which takes its operands from the top of the stack:
    // first the position for translate, then the two scales, then the angle 0 for rotate. The four
    // box edges stay beneath for the clip path.
    const float values[] = {static_cast<float>(box.left),
                            static_cast<float>(box.bottom),
                            static_cast<float>(box.right),
                            static_cast<float>(box.top),
                            0,
                            sx,
                            flip ? -sy : sy,
                            u,
                            flip ? static_cast<float>(g.pageHeight) - v : v};
    for (float value : values)
        WriteNumber(value), WriteChar(' ');
    const bool printer = g.outputType & OutputType::PrinterBit;
    if (printer)
        for (const char* line : kEpsBeginLines)
            WriteText(line), WriteText("\n");
    else
        WriteText("epsBegin");
    WriteLineEnd();
    // The document comments mark the graphic as embedded, so that a reader of the structure does
    // not take its own comments for those of the surrounding page.
    WriteText(DscCommentLine("%%BeginDocument: ", name ? name : "").c_str());
    WriteLineEnd();
    char piece[kEpsPiece];
    for (;;) {
        // Starting from 0 means that a failed read which leaves the count untouched ends the loop.
        // A piece shorter than the buffer is taken as the last one.
        int32_t got = 0;
        graphic.Read(piece, kEpsPiece, &got);
        if (got <= 0)
            break;
        WriteBytes(piece, got);
        if (got < kEpsPiece)
            break;
    }
    WriteText("%%EndDocument");
    WriteLineEnd();
    if (printer)
        for (const char* line : kEpsEndLines)
            WriteText(line), WriteText("\n");
    else
        WriteText("epsEnd");
    WriteLineEnd();
    graphic.Close();
}

void EGraphicsContextPostScript::DrawImage(const GdiImage& image, float x, float y, float width, float height) {
    if (!Writing() || image.Width() <= 0 || image.Height() <= 0)
        return;
    const int32_t w = image.Width(), h = image.Height();
    WriteGSave();
    // The image operator paints into the unit square, so moving and scaling that square places the
    // picture.
    WriteTranslate(DX(x), DY(y));
    WriteScale(DX(width), DY(height));
    WriteText("/picstr ");
    // The string holds one row at three bytes per pixel: a width of 100 needs 300 bytes, which
    // arrive as 600 hex digits.
    WriteInteger(w * 3);
    WriteText(" string def");
    WriteLineEnd();
    WriteInteger(w), WriteChar(' '), WriteInteger(h);
    WriteText(" 8 [");
    WriteInteger(w);
    WriteText(" 0 0 ");
    // The negative height together with the offset of h makes the first row of data the top of the
    // unit square.
    WriteInteger(-h);
    WriteChar(' ');
    WriteText("0 ");
    WriteInteger(h);
    // The operator reads its data from the text right behind it, so the rows must follow with
    // nothing in between. Line ends among them do no harm, as readhexstring skips characters that
    // are not hex digits.
    WriteText("] {currentfile picstr readhexstring pop} false 3 colorimage");
    WriteLineEnd();
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string row;
    for (int32_t py = 0; py < h; ++py) {
        row.clear();
        for (int32_t px = 0; px < w; ++px) {
            // Premultiplied pixels on white: what shows where the picture is transparent.
            const uint32_t p = image.Pixel(px, py);
            const uint32_t alpha = p >> 24;
            for (int shift : {16, 8, 0}) {
                // Adding 255 - alpha lays the pixel on white. A half-transparent red 0x80800000
                // has alpha 128, so red becomes 128 + 127 = 255 and the others 127, written as
                // FF7F7F. The sum stays within a byte as no premultiplied component exceeds its
                // alpha.
                const uint32_t c = ((p >> shift) & 0xFF) + (255 - alpha);
                row.push_back(kHex[(c >> 4) & 0xF]);
                row.push_back(kHex[c & 0xF]);
            }
        }
        WriteBytes(row.data(), static_cast<int32_t>(row.size()));
        WriteLineEnd();
    }
    WriteGRestore();
    OnReset();
}

// Fonts.

bool EGraphicsContextPostScript::IsPostScriptFontHandlingActive() {
    return IsPostScript();
}

bool EGraphicsContextPostScript::IncludeFont(const char* postScriptName) {
    return ::IncludeFont(*this, postScriptName);
}

void EGraphicsContextPostScript::RecordFontName(const char* postScriptName, const char* faceName) {
    // The arguments change places here: the recording function takes the face name first.
    RecordPSFontName(faceName, postScriptName);
}

void EGraphicsContextPostScript::WriteFontChange(const char* reencodedName, const char* postScriptName, float size,
                                                 bool reencode) {
    if (!IsPostScript())
        return;
    WriteText("/");
    WriteText(PostScriptNameOf(postScriptName).c_str());
    WriteChar(' ');
    // A reencoded font is written as both names and the encoding operator, a plain one as its name
    // and ff. In the plain case reencodedName is not used.
    if (reencode) {
        WriteText("/");
        WriteText(PostScriptNameOf(reencodedName).c_str());
        WriteText(" ANSIEncodedFont ");
    } else {
        WriteText("ff ");
    }
    WriteNumber(size, 6);
    // Passed through to a printer, the text goes into the device space with y down, as the positions do: its font is
    // flipped to stand upright there.
    WriteText(G().outputType == OutputType::PostScriptFile ? " scf " : " rsf ");
    WriteText("stf");
    WriteLineEnd();
    WriteLineEnd();
}

bool EGraphicsContextPostScript::SelectFont() {
    // The kerning pairs are those of the realised face (DeviceKerning).
    return SelectFontPostScript(fontState, *this);
}

bool EGraphicsContextPostScript::WriteFontData() {
    const WINFONTHEAD* head = FaceOf(fontState);
    // A printer takes the font through its escape, a file straight from the converter.
    const bool printer = G().outputType & OutputType::PrinterBit;
    // The converter writes to the file directly, past the buffer. Text still waiting must go out
    // first, or the font would land ahead of it.
    if (!head || (!printer && (!outputOpen || !FlushOutput())))
        return false;
    FaceTableSource source(*head->face);
    CTTtoT1 converter(source);
    // Loading comes before any output, so a font that cannot be converted leaves nothing half
    // written.
    if (!converter.Load())
        return false;
    Type1OutputStream writer =
        printer ? Type1OutputStream([this](const char* bytes, int32_t count) { return SendToPrinter(bytes, count); })
                : Type1OutputStream(output);
    // The converter is given just a pointer, so the writer has to live until Write has returned.
    converter.SetWriter(&writer);
    converter.Write();
    // True means that the conversion ran. A piece the printer refused shows in the print job's
    // status, not here.
    return true;
}

float EGraphicsContextPostScript::MeasureChar(int32_t code, bool wide) {
    // The advance as the screen/printer context places its glyphs, so that every output puts them alike.
    return DeviceAdvance(fontState, code, wide);
}

float EGraphicsContextPostScript::KerningOf(int32_t first, int32_t second) {
    return DeviceKerning(fontState, static_cast<uint32_t>(first), static_cast<uint32_t>(second));
}
