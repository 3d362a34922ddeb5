#pragma once
// Writing single caret commands into caller buffers, and the small text functions beside them. Each builder
// clears the buffer first and answers the units written; 0 means the command would not fit and the buffer holds
// an empty text. The commands come from templates of the program's string table; document texts are only ever
// arguments of them.

#include "Mensor/Nutx/CaretTokens.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

constexpr int kCaretTemplateLength = 25; // units kept of a template

// The writing template of a command word, a printf format of its value ("^color(%u %u %u)", "^title()"): the
// program's string where the word has one, else the command table's own; empty for a token that is no command
// word. Loaded on first use and kept while the string tables stay the same.
const std::string& GetCaretFormat(CaretToken token);

int FormatFontCaret(int16_t font, WCHAR* buffer, int size, int32_t category);
int FormatFontCaret(int16_t font, char* buffer, int size, int32_t category);
int FormatSizeCaret(int16_t points, WCHAR* buffer, int size);
int FormatSizeCaret(int16_t points, char* buffer, int size);
int FormatBaselineCaret(int32_t shift, WCHAR* buffer, int size);
int FormatBaselineCaret(int32_t shift, char* buffer, int size);
// The UTF-16 form writes as much of the command as fits and answers -1 when it had to cut it; the 8-bit form
// reports the overrun and answers 0 with an empty buffer.
int FormatEfxCaret(uint16_t effects, WCHAR* buffer, int size);
int FormatEfxCaret(uint16_t effects, char* buffer, int size);
// "^efx(plain)" and one "^efx(name)" per named effect bit, as far as they fit.
int FormatEffectNamesCaret(uint16_t effects, char* buffer, int size);

// The text with every binary caret command written out as its command word with its value ("^fontTxt(Times New
// Roman,0)", "^size(12)", "^nfx(0)"), for readers that know only the words; a command whose digits are cut short or
// whose font has no name stays as it is, and so does everything else.
std::u16string SpellOutBinaryCarets(std::u16string_view text);

// The 1-based position of the first '#' that is not doubled, 0 when there is none; every "##" before it is
// collapsed in place to one '#' and length shrinks with it. Surrogate pairs are stepped over whole.
int FindNumberPlaceholder(WCHAR* text, int& length);
int FindNumberPlaceholder(char* text, int& length);

// A signed 16-bit value in decimal, NUL-terminated; the characters written (at most 6).
int WriteDecimal16(int16_t value, WCHAR* buffer);
int WriteDecimal16(int16_t value, char* buffer);
// Draws the decimal text of a number in the current font at (x, y) (measures only without draw); the x after it,
// rounded to whole units.
int32_t DrawNumber(int16_t number, int32_t x, int32_t y, bool draw);
// whole + numerator / denominator, with the document's count of decimals; x unchanged for a zero denominator.
int32_t DrawDecimalFraction(int16_t whole, int32_t numerator, int32_t denominator, int32_t x, int32_t y, bool draw);

// The first n characters compared after upper-casing; a text that ends before the other is unequal.
bool EqualNoCaseN(const char* a, const char* b, int n);
