// The text half of the PostScript context: glyphs, 8-bit and UTF-16 runs with octal escapes, kerning, letter and
// word spacing, underlines and rotation.
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Post/PostScriptContext.h"
#include "Mensor/Util/Rounding.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Gdi/GdiFonts.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// False in a bounds-only pass. WriteTextChar and EndTextRun ask it themselves, so such a pass runs
// the same code and gets the same advances.
bool Drawing() {
    return !GetGState().boundsOnly;
}

// The blanks of a text that get the word spacing: those after the first and before the last non-blank.
template <class Unit> void InnerBlanks(const Unit* text, int32_t count, int32_t& first, int32_t& last) {
    first = 0, last = -1;
    while (first < count && text[first] == ' ')
        ++first;
    // In " a b " first becomes 1 and last 3, so only the blank at 2 lies strictly between. Blanks
    // alone leave first equal to count and last at -1, and no index passes the callers' test.
    last = count - 1;
    while (last >= 0 && text[last] == ' ')
        --last;
}

// The 8-bit characters of a text as codes: a double-byte character is one code, lead byte in the low byte.
std::vector<int32_t> CharCodes(const unsigned char* text, int32_t length, const ContextFontState& state) {
    std::vector<int32_t> codes;
    codes.reserve(static_cast<size_t>(length));
    for (int32_t i = 0; i < length; ++i) {
        const unsigned char b = text[i];
        // A lead byte at the very end has no partner to read and becomes a code of its own. Where
        // 0x83 is a lead byte, 0x83 0x41 becomes 0x4183, which WriteTextChar splits again into
        // 0x83 and 0x41.
        if (state.doubleByte && i + 1 < length && IsDBCSLeadByteEx(static_cast<UINT>(state.codePage), b)) {
            codes.push_back(b | text[i + 1] << 8);
            ++i;
        } else {
            codes.push_back(b);
        }
    }
    return codes;
}
} // namespace

// Common end of DeviceText8 and DeviceTextW. startX, end and dy are device positions, while x, y
// and the result are in the caller's units; count is a number of codes, not bytes.
template <class Code>
float EGraphicsContextPostScript::CloseTextRun(const Code* codes, int32_t count, float startX, float end, float dy,
                                               bool drawn, float x, float y, const TextRunArgs& run) {
    if (drawn && (fontState.font.efx & FontEffect::Underline))
        DrawUnderline(startX, end, dy);
    // run.draw is asked here, not drawn: in a bounds-only pass drawn is false, yet the boxes are
    // still recorded. Text that is only measured needs collectBounds.
    if ((run.draw || run.collectBounds) && IsRecordingBounds()) {
        float at = startX;
        for (int32_t i = 0; i < count; ++i) {
            const float advance = MeasureChar(codes[i], false);
            AddCharBounds(codes[i], GetGState().DeviceToMVPUXf(at), GetGState().DeviceToMVPUXf(at + advance), y);
            at += advance;
        }
    }
    const float result = GetGState().DeviceToMVPUXf(end);
    if (run.widthOut)
        *run.widthOut = result - x;
    return result;
}

// Runs.

void EGraphicsContextPostScript::BeginTextRun(float x, float y, bool adjust, bool absolute) {
    // Font and position have to be written before the parenthesis, because whatever follows it up
    // to EndTextRun is part of the PostScript string.
    SelectFont();
    WriteMoveTo(x, y, adjust, absolute, PSLineKind::Plain);
    if (Drawing())
        WriteChar('(');
}

void EGraphicsContextPostScript::EndTextRun() {
    if (!Drawing())
        return;
    WriteText(") t");
    WriteLineEnd();
}

void EGraphicsContextPostScript::WriteTextChar(int32_t code) {
    if (!Drawing())
        return;
    // A code above 255 is a double-byte character of the font, written low byte first. (Every code of this
    // system is unsigned: a high byte 0xFF is a character of its own, never a sign.)
    const uint32_t c = static_cast<uint32_t>(code) & 0xFFFF;
    // Parentheses and the backslash are in this range and go out bare, so their escape has to be
    // written first, as WriteGlyph does.
    if (c >= 32 && c <= 127) {
        WriteChar(static_cast<char>(c));
        return;
    }
    const uint8_t bytes[2] = {static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>(c >> 8)};
    const int count = c > 0xFF ? 2 : 1;
    if (bytes[0] == 0)
        return;
    for (int i = 0; i < count; ++i) {
        // Holds a backslash, three digits and the NUL. The digits are padded because PostScript
        // reads up to three: byte 5 before a '1' would otherwise merge into \51, while \005 stays
        // apart.
        char escaped[6];
        std::snprintf(escaped, sizeof escaped, "\\%03o", bytes[i]);
        WriteText(escaped);
    }
}

// The returned device advance does not depend on Drawing, so positions move on alike whether or
// not the character is written. The two positions are not used here.
float EGraphicsContextPostScript::WriteGlyph(int32_t code, float, float) {
    if (Drawing() && (code == '(' || code == ')' || code == '\\'))
        WriteChar('\\');
    WriteTextChar(code);
    return MeasureChar(code, false);
}

float EGraphicsContextPostScript::DrawGlyph(int32_t code, float x, float y) {
    // A glyph in a colour of its own: only where colours are output at all.
    const COLORREF color = GetDrawColor();
    // A black glyph writes no colour at all, so a coloured one has to set black again afterwards,
    // or the next black glyph would come out in its colour.
    const bool colored = GetColorDisplay() && color != BlackColor;
    if (colored)
        WriteColor(color);
    if (Drawing()) {
        SelectFont();
        WritePoint(x, y, true);
        WriteText("elw m");
        WriteLineEnd();
        WriteChar('(');
    }
    const float advance = WriteGlyph(code, x, y);
    if (Drawing()) {
        WriteText(") t");
        WriteLineEnd();
    }
    if (colored)
        WriteRGB(0, 0, 0);
    if (fontState.font.efx & FontEffect::Underline)
        DrawUnderline(x, x + advance, y);
    return advance;
}

// Takes device coordinates. The line is level in the current axes; under RotatedText those axes
// are already turned, so the underline turns with its text.
void EGraphicsContextPostScript::DrawUnderline(float x1, float x2, float y) {
    float offset = 0, thickness = 0;
    UnderlineDeviceMetrics(fontState.scaledSize, offset, thickness);
    if (Drawing())
        WriteLineWidth(thickness);
    WriteLine(x1, y + offset, x2, y + offset, true, true, PSLineKind::Plain);
    OnReset();
}

// Adds the same advances and pair kerning as the drawing loop of DeviceText8; the two must stay in
// step. Advances of 10 and 12 with a kerning of -1 give 21.
float EGraphicsContextPostScript::MeasureString8(const unsigned char* text, int32_t length) {
    const std::vector<int32_t> codes = CharCodes(text, length, fontState);
    float width = 0;
    for (size_t i = 0; i < codes.size(); ++i) {
        width += MeasureChar(codes[i], false);
        if (i > 0)
            width += KerningOf(codes[i - 1], codes[i]);
    }
    return width;
}

// Works in device units and must match the drawing loop of DeviceTextW. For "a b" with advances of
// 10, letter spacing 1, word spacing 3 and no kerning, it adds 10, then 1 + 3 + 10, then 1 + 10,
// which makes 35.
float EGraphicsContextPostScript::MeasureStringW(const char16_t* codes, int32_t count, float letterSpacing,
                                                 float wordSpacing) {
    int32_t first = 0, last = -1;
    InnerBlanks(codes, count, first, last);
    float width = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (i > 0)
            width += letterSpacing + KerningOf(codes[i - 1], codes[i]);
        if (codes[i] == ' ' && i > first && i < last)
            width += wordSpacing;
        width += MeasureChar(codes[i], false);
    }
    return width;
}

void EGraphicsContextPostScript::AddCharBounds(int32_t code, float x, float endX, float y) {
    if (IsRecordingBounds())
        AddCharacterBox(*this, code, x, endX, y);
}

// Glyphs.

float EGraphicsContextPostScript::DrawChar(int32_t character, float x, float y, bool draw, int32_t alignment,
                                           float offset, int32_t wide) {
    SelectFont();
    float dx = DX(x);
    const float dy = DY(y);
    if (!draw) {
        const float end = GetGState().DeviceToMVPUXf(dx + MeasureChar(character, wide != 0));
        if (GetGState().boundsOnly)
            AddCharBounds(character, x, end, y);
        return end;
    }
    // The alignments of the screen context: 2 centres the glyph on the offset, 4 ends it there.
    if (std::fabs(offset) > FloatEpsilon) {
        // A device offset of 10 moves the glyph left by 5 for alignment 2 and by 10 for alignment
        // 4. The latter moves it by at least one device unit, so 0.4 becomes 1.
        if (alignment == 2)
            dx -= DX(offset) / 2;
        else if (alignment == 4)
            dx -= std::max(1.0f, DX(offset));
    }
    const float advance = DrawGlyph(character, dx, dy);
    const float end = GetGState().DeviceToMVPUXf(dx + advance);
    AddCharBounds(character, GetGState().DeviceToMVPUXf(dx), end, y);
    return end;
}

float EGraphicsContextPostScript::CharWidth(int32_t character, int32_t wide) {
    SelectFont();
    return GetGState().DeviceToMVPUXf(MeasureChar(character, wide != 0));
}

// Takes the advance in device units, as RotatedText returns it, and turns it as a horizontal
// vector. With a null angle the end stays level with the start.
FPOINT EGraphicsContextPostScript::RotatedEnd(FPOINT start, const Angle* angle, float advance) const {
    DPOINT v{GetGState().DeviceToMVPUXf(advance), 0};
    if (angle)
        angle->RotateAboutOrigin(v, 1);
    return {static_cast<float>(start.x + v.x), static_cast<float>(start.y + v.y)};
}

// Moves the origin to the start, turns the axes and then draws at 0,0 as if the text were level.
// The advance comes back in device units. With glyph set, text[0] alone counts and run is not
// used.
float EGraphicsContextPostScript::RotatedText(FPOINT start, const Angle* angle, bool draw, const char16_t* text,
                                              int32_t count, const TextRunArgs& run, bool glyph) {
    SelectFont();
    WriteGSave();
    double s = 0, c = 1;
    if (angle)
        angle->SinCos(1, &s, &c);
    const bool flip = GetGState().outputType & OutputType::PrinterBit;
    float ty = DY(start.y);
    // Printer output takes y from the opposite edge of the page: with a height of 800, a device y
    // of 100 becomes 700.
    if (flip)
        ty = static_cast<float>(GetGState().pageHeight) - ty;
    WriteTranslate(DX(start.x), ty);
    // Kept so that it can be put back below: WriteGRestore undoes the translation and rotation in
    // the output, not this setting of the context.
    const bool previous = SetYFlip(false);
    const float cs = static_cast<float>(c), sn = static_cast<float>(s);
    // Mirroring y reverses the sense of a turn, so the sine changes sign between the two matrices.
    // For s = 1 and c = 0 they begin 0 -1 1 0 with the flip and 0 1 -1 0 without.
    if (flip)
        WriteConcat(cs, -sn, sn, cs, 0, 0);
    else
        WriteConcat(cs, sn, -sn, cs, 0, 0);
    SelectFont();
    float advance = 0;
    if (glyph) {
        advance = draw ? DrawGlyph(text[0], 0, 0) : MeasureChar(text[0], false);
    } else {
        TextRunArgs origin = run;
        origin.draw = draw;
        advance = DeviceTextW(text, count, 0, 0, origin);
        // DeviceTextW returns an end position in the caller's units. From a start of 0 that is the
        // width, and DX turns it into a device advance like the one of the glyph branch.
        advance = DX(advance);
    }
    SetYFlip(previous);
    WriteGRestore();
    OnReset();
    return advance;
}

FPOINT EGraphicsContextPostScript::DrawCharAtAngle(int32_t character, FPOINT start, const Angle* angle, bool draw,
                                                   int32_t /*wide*/) {
    const char16_t unit = static_cast<char16_t>(character);
    const float advance = RotatedText(start, angle, draw, &unit, 1, TextRunArgs(), true);
    const FPOINT end = RotatedEnd(start, angle, advance);
    // A turned glyph can end left of or below its start, so the coordinates of both points are
    // sorted first.
    if (draw)
        AddBounds(std::max(start.y, end.y), std::min(start.x, end.x), std::min(start.y, end.y),
                  std::max(start.x, end.x));
    return end;
}

// 8-bit text.

float EGraphicsContextPostScript::DrawText8(const unsigned char* text, int32_t length, float x, float y,
                                            const Angle* angle, const TextRunArgs& run) {
    if (length <= 0)
        return x;
    if (angle && !angle->IsZero())
        return DrawText8Advance(text, length, {x, y}, angle, run).x;
    return DeviceText8(text, length, x, y, run);
}

float EGraphicsContextPostScript::DeviceScvString(const ScvString& text, float x, float y, const TextRunArgs& run) {
    return DeviceText8(reinterpret_cast<const unsigned char*>(text.GetText()), text.GetLength(), x, y, run);
}

float EGraphicsContextPostScript::DeviceText8(const unsigned char* text, int32_t length, float x, float y,
                                              const TextRunArgs& run) {
    if (run.widthOut)
        *run.widthOut = 0;
    if (length <= 0)
        return x;
    // UTF-8 text of the text engine goes as UTF-16.
    if (run.encoding == 2) {
        // wide owns the converted text and has to live until DeviceTextW returns; its own run
        // replaces the caller's.
        const Utf16Run wide = Utf8RunAsUtf16(text, length, run);
        return DeviceTextW(wide.text.data(), wide.Length(), x, y, wide.run);
    }
    SelectFont();
    const float startX = DX(x), dy = DY(y);
    const bool draw = run.draw && Drawing();
    float end = startX;
    const std::vector<int32_t> codes = CharCodes(text, length, fontState);
    if (!draw) {
        end = startX + MeasureString8(text, length);
    } else {
        BeginTextRun(startX, dy, true, true);
        for (size_t i = 0; i < codes.size(); ++i) {
            if (i > 0) {
                const float k = KerningOf(codes[i - 1], codes[i]);
                if (k != 0) {
                    // The string has to be closed before the move, or the move would become part
                    // of the text. The move is relative, by the kerning alone: a pair kerned by -2
                    // is written as first character, move of -2, second character.
                    EndTextRun();
                    end += k;
                    WriteMoveTo(k, 0, false, false, PSLineKind::Plain);
                    WriteChar('(');
                }
            }
            end += WriteGlyph(codes[i], end, dy);
        }
        EndTextRun();
    }
    return CloseTextRun(codes.data(), static_cast<int32_t>(codes.size()), startX, end, dy, draw, x, y, run);
}

FPOINT EGraphicsContextPostScript::DrawText8Advance(const unsigned char* text, int32_t length, FPOINT start,
                                                    const Angle* angle, const TextRunArgs& run) {
    if (length <= 0)
        return start;
    SelectFont();
    std::u16string codes;
    if (run.encoding == 2) {
        codes = Utf8RunAsUtf16(text, length, run).text;
    } else {
        for (int32_t code : CharCodes(text, length, fontState))
            codes.push_back(static_cast<char16_t>(code));
    }
    TextRunArgs listed = run;
    listed.encoding = 0;
    const float advance =
        RotatedText(start, angle, run.draw, codes.data(), static_cast<int32_t>(codes.size()), listed, false);
    if (run.widthOut)
        *run.widthOut = GetGState().DeviceToMVPUXf(advance);
    return RotatedEnd(start, angle, advance);
}

// UTF-16 text.

std::u16string EGraphicsContextPostScript::FontCodesOf(const char16_t* text, int32_t count) {
    std::u16string codes;
    if (fontState.codePage == SymbolCodePage) {
        // A symbol font's characters are its 8-bit codes, also where the text holds them at U+F020-U+F0FF.
        for (int32_t i = 0; i < count && text[i]; ++i)
            codes.push_back(text[i] >= SymbolFontBase + 32 && text[i] <= SymbolFontBase + 255
                                ? static_cast<char16_t>(text[i] - SymbolFontBase)
                                : text[i]);
        return codes;
    }
    std::string bytes(static_cast<size_t>(count) * 2 + 1, '\0');
    // A code page of 0 stands for 1252 here; handed on as 0 it would select the system's ANSI code
    // page. A failed conversion returns 0, which leaves the codes empty and draws nothing.
    const int n = WideCharToMultiByte(static_cast<UINT>(fontState.codePage ? fontState.codePage : 1252), 0, text, count,
                                      bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr);
    bytes.resize(static_cast<size_t>(std::max(n, 0)));
    for (int32_t code :
         CharCodes(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int32_t>(bytes.size()), fontState))
        codes.push_back(static_cast<char16_t>(code));
    return codes;
}

float EGraphicsContextPostScript::DeviceScvUString(const ScvUString& text, float x, float y, const TextRunArgs& run) {
    return DeviceTextW(text.GetText(), text.GetStrLength(), x, y, run);
}

float EGraphicsContextPostScript::DeviceTextW(const char16_t* codes, int32_t count, float x, float y,
                                              const TextRunArgs& run) {
    if (run.widthOut)
        *run.widthOut = 0;
    if (count <= 0)
        return x;
    SelectFont();
    const float startX = DX(x), dy = DY(y);
    const float letter = DX(run.letterSpacing), word = DX(run.wordSpacing);
    // A NUL before count ends the run, so the steps below work with n.
    int32_t n = 0;
    while (n < count && codes[n])
        ++n;
    const bool draw = run.draw && Drawing();
    float end = startX;
    if (!draw) {
        end = startX + MeasureStringW(codes, n, letter, word);
    } else {
        int32_t first = 0, last = -1;
        InnerBlanks(codes, n, first, last);
        BeginTextRun(startX, dy, true, true);
        for (int32_t i = 0; i < n; ++i) {
            // Kerning, letter and word spacing are summed so that one move covers them; the word
            // spacing goes before its blank. With a letter spacing of 1 and no kerning, "abc"
            // becomes three strings with a move of 1 between them.
            float shift = 0;
            if (i > 0)
                shift += letter + KerningOf(codes[i - 1], codes[i]);
            if (codes[i] == ' ' && i > first && i < last)
                shift += word;
            if (shift != 0) {
                end += shift;
                EndTextRun();
                WriteMoveTo(shift, 0, false, false, PSLineKind::Plain);
                WriteChar('(');
            }
            end += WriteGlyph(codes[i], end, dy);
        }
        EndTextRun();
    }
    return CloseTextRun(codes, n, startX, end, dy, draw, x, y, run);
}

float EGraphicsContextPostScript::DrawTextW(const char16_t* text, int32_t length, float x, float y, const Angle* angle,
                                            const TextRunArgs& run) {
    if (length <= 0)
        return x;
    if (angle && !angle->IsZero())
        return DrawTextWAdvance(text, length, {x, y}, angle, run).x;
    SelectFont();
    if (fontState.listedFont)
        return DeviceTextW(text, length, x, y, run);
    // For a font that is not listed, only encoding 1 is converted to the font's codes; other text
    // draws nothing and ends where it began.
    if (run.encoding != 1)
        return x;
    const std::u16string codes = FontCodesOf(text, length);
    return DeviceTextW(codes.data(), static_cast<int32_t>(codes.size()), x, y, run);
}

FPOINT EGraphicsContextPostScript::DrawTextWAdvance(const char16_t* text, int32_t length, FPOINT start,
                                                    const Angle* angle, const TextRunArgs& run) {
    if (length <= 0)
        return start;
    SelectFont();
    std::u16string codes(text, static_cast<size_t>(length));
    if (!fontState.listedFont)
        codes = FontCodesOf(text, length);
    const float advance =
        RotatedText(start, angle, run.draw, codes.data(), static_cast<int32_t>(codes.size()), run, false);
    if (run.widthOut)
        *run.widthOut = GetGState().DeviceToMVPUXf(advance);
    return RotatedEnd(start, angle, advance);
}
