#pragma once
// Small text helpers around the string classes: number labels, measure numbers and number lists typed by the
// user, file-name extensions, bounded copies and moves, hexadecimal digits and linear scaling.

#include "Mensor/Util/ScvList.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvUString.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// 1 'A' ... 26 'Z', 27 'A1', 53 'A2'; 0 the empty text.
ScvUString LetterLabel(int n);
// "1st", "2nd", "11th", "112th".
ScvUString OrdinalText(int n);
// 0 "N"; 1-3999 upper-case numerals; anything else the empty text.
ScvUString RomanNumeral(int n);

// The decimal digits of the value, with a minus sign when it is negative.
inline std::u16string DecimalText(int64_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// "%2d" of the value, bounded by size.
void FormatMeasureNumber(int16_t value, char* buffer, size_t size);
void FormatMeasureNumber(int16_t value, int16_t staff, char* buffer, size_t size);

// One range "a" or "a-b" from text: where the next range starts.
const char* ParseRange(const char* text, int16_t& from, int16_t& to);
// Every number of every range, in order; to < from adds nothing.
void ParseRanges(const char* text, SCVLIST<short>& list);
// "1, 2, 4-6, 9": runs of three or more ascending numbers joined by '-'. A part that does not fit raises the
// buffer-overrun report and is left out.
void FormatRanges(char* buffer, size_t size, const SCVLIST<short>& list);

// The extension (2 to 5 characters after the last '.'), with or without its dot; false, out emptied, when none.
bool GetExtensionOf(const ScvString& name, ScvString& out, bool withDot);
void RemoveExtension(ScvString& name);
// With limit not 0, makes room at the end first when the result would pass it.
void AppendWithLimit(ScvString& text, const char* suffix, int limit);
void ChangePathExtension(ScvString& name, const char* extension, int limit, bool removeOld);

// A move of count bytes, refused with the buffer-overrun report when size < count.
bool BoundedMove(void* dst, size_t size, const void* src, size_t count);

struct HexParseStatus {
    int error = 0;
    int firstColumn = 0;
    int lastColumn = 0;
};
// The bytes of text as they stand in an address's query: letters and digits kept, with spaceAsPlus a space as "+",
// without it "-", ".", "_" and "~" kept as well; every other byte "%" and two upper-case hexadecimal digits.
std::string UrlEscapeText(std::string_view text, bool spaceAsPlus);

// Up to digits hexadecimal digits after leading blanks: the position after them; null at the end of the text; the
// text itself (error -1) at a character that is no digit.
const char* ParseHexDigits(const char* text, uint8_t& value, HexParseStatus& status, int digits);

// d + (e - c) x b / a, rounded half away from zero; d when a is 0.
int32_t ScaleIntRound(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
float ScaleFloat(int32_t a, int32_t b, float c, float d, float e);

// A rectangle in page units, y growing upwards (top >= bottom).
struct ERECT {
    int32_t left, top, right, bottom;
};
static_assert(sizeof(ERECT) == 16);

// The highlighted parts of a text block.
class RECTLIST : public SCVLIST<ERECT> {
public:
    // The first rectangle that overlaps r by more than an edge: the overlap and its index; (0, 0, 0, 0) and -1
    // when none does.
    bool FindIntersecting(const ERECT& r, ERECT& out, int& index) const;
    // Calls paint for every rectangle in order until it answers false.
    using Painter = bool (*)(const ERECT& rect, void* context);
    void ForEachHighlight(Painter paint, void* context) const;
};
