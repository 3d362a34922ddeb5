#pragma once
// Applying one caret command: a style command changes a TextStyle, an insert command fills a CaretInsert.
// Callers recognise "^^" before they call.

#include "Mensor/Nutx/CaretCommands.h"
#include "Mensor/Nutx/TextStyle.h"
#include "Mensor/Util/Simd.h"
#include "Platform/Win32/WinTypes.h"

#include <algorithm>
#include <cstdint>
#include <limits>

// Answers the position after the command; with skipSeparators also past the control characters, spaces, '-'
// and (with the underscore option) '_' that follow it. insert may be null. A binary command cut short by the
// end of the text ends at the end.
template <class Unit>
const Unit* ApplyCaretCommand(const Unit* caret, bool skipSeparators, CaretInsert* insert, TextStyle* style);
extern template const char* ApplyCaretCommand(const char*, bool, CaretInsert*, TextStyle*);
extern template const WCHAR* ApplyCaretCommand(const WCHAR*, bool, CaretInsert*, TextStyle*);

// The font triple of a kind of text (text tag) from the document's default fonts.
MENSORFONT DefaultFontForTextKind(int16_t textTag);
// Sets the encoding class from the style's font number.
void RefreshStyleEncoding(TextStyle* style);
// The font number that a font argument names: the current one without a list or with an empty name.
template <class Unit>
int16_t ResolveFontArgument(const Unit* caret, int16_t current, CaretArgumentStop<Unit>* stop = nullptr);
extern template int16_t ResolveFontArgument(const char*, int16_t, CaretArgumentStop<char>*);
extern template int16_t ResolveFontArgument(const WCHAR*, int16_t, CaretArgumentStop<WCHAR>*);

// Whether 8-bit text is read as double-byte characters (settings "DBCS": 1 yes, 2 when the system's code page
// is a double-byte one, else no); read once a run.
bool DbcsEnabled();

// Sets a font command's font and the category of its word.
void SetCaretFont(TextStyle* style, int16_t font, CaretToken token);
// The forms of commands that ApplyCaretCommandWithin leaves out of line: binary commands (their digits read as
// they stand, never past the end of the text) and argument lists in any form (read in one pass from the caret;
// the command ends past the first ')' from where that reading stopped).
template <class Unit>
const Unit* ApplyBinaryCaretCommand(const Unit* caret, CaretToken code, CaretInsert* insert, TextStyle* style);
template <class Unit>
const Unit* ApplyWordArgument(const Unit* caret, const CaretWord& word, CaretInsert* insert, TextStyle* style);
extern template const char* ApplyBinaryCaretCommand(const char*, CaretToken, CaretInsert*, TextStyle*);
extern template const WCHAR* ApplyBinaryCaretCommand(const WCHAR*, CaretToken, CaretInsert*, TextStyle*);
extern template const char* ApplyWordArgument(const char*, const CaretWord&, CaretInsert*, TextStyle*);
extern template const WCHAR* ApplyWordArgument(const WCHAR*, const CaretWord&, CaretInsert*, TextStyle*);

// The field of the style that a command with a 32-bit argument sets, written by value: the style is packed, so no
// reference may be bound to its fields. A stored text may hold any number: the field takes it within the range that
// the layout's sums are made for.
inline void SetSigned32Field(TextStyle* style, CaretToken token, int32_t value) {
    if (token == tts_tracking)
        style->tracking = std::clamp(value, kLeastTextTracking, kMostTextTracking);
    else if (token == tts_baseline)
        style->baselineShiftMVPU = std::clamp(value, -kLargestTextShift, kLargestTextShift);
    else
        style->superscript = std::clamp(value, -kLargestTextShift, kLargestTextShift);
}

#if SCV_SIMD
// The first of the 8 UTF-16 units at p whose test mask (two bits a unit, from a 16-bit compare) is set; 8 when
// none is.
inline int FirstMarkedUnit(__m128i marks) {
    const unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(marks));
    return bits == 0 ? 8 : __builtin_ctz(bits) / 2;
}
#endif

// PastCaretWordLetters, 8 units at a time while they lie within the text (end: its NUL, null when not known).
template <class Unit> const Unit* PastCaretWordLettersWithin(const Unit* caret, [[maybe_unused]] const Unit* end) {
#if SCV_SIMD
    if constexpr (sizeof(Unit) == sizeof(uint16_t)) {
        constexpr int kUnits = 8;
        const Unit* p = caret + 1;
        for (; end && end - p >= kUnits - 1; p += kUnits) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i low = _mm_and_si128(units, _mm_set1_epi16(0xFF));
            const int at = FirstMarkedUnit(_mm_cmplt_epi16(low, _mm_set1_epi16(')' + 1)));
            if (at != kUnits)
                return p + at;
        }
        return PastCaretWordLetters(p - 1);
    }
#endif
    return PastCaretWordLetters(caret);
}

// SkipPastCloseParen, 8 units at a time while they lie within the text (end: its NUL, null when not known).
template <class Unit> const Unit* SkipPastCloseParenWithin(const Unit* text, [[maybe_unused]] const Unit* end) {
#if SCV_SIMD
    if constexpr (sizeof(Unit) == sizeof(uint16_t)) {
        constexpr int kUnits = 8;
        for (; end && end - text >= kUnits - 1; text += kUnits) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
            const int at = FirstMarkedUnit(
                _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16(')')), _mm_cmpeq_epi16(units, _mm_setzero_si128())));
            if (at != kUnits)
                return CaretUnit(text[at]) == ')' ? text + at + 1 : text + at;
        }
    }
#endif
    return SkipPastCloseParen(text);
}

// A command word whose argument list has its common form ('(' right after the word, the argument, ')' at once),
// read in one pass: the position after the command, or null (nothing changed) for any other form, which
// ApplyWordArgument reads. end as in PastCaretWordLettersWithin.
template <class Unit>
[[gnu::always_inline]] inline const Unit* ApplyPlainArgument(const Unit* caret, const Unit* end, const CaretWord& word,
                                                             CaretInsert* insert, TextStyle* style) {
    // An insert without an argument reads none: it ends past the first ')', as in any form.
    if (word.argument == CaretArgument::None) {
        if (insert)
            insert->token = static_cast<int16_t>(word.token);
        return SkipPastCloseParenWithin(caret + 1, end);
    }
    const Unit* p = PastCaretWordLettersWithin(caret, end);
    if (CaretUnit(*p) != '(')
        return nullptr;
    ++p;
    constexpr int64_t kMost16 = std::numeric_limits<int16_t>::max(), kLeast16 = std::numeric_limits<int16_t>::min();
    constexpr int64_t kMost32 = std::numeric_limits<int32_t>::max(), kLeast32 = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMostUnsigned = std::numeric_limits<uint16_t>::max();
    int64_t value = 0;
    const Unit* after = nullptr;
    switch (word.argument) {
    case CaretArgument::Size:
        if ((after = ReadPlainNumber(p, false, 0, kMostUnsigned, value)))
            style->font.size = CaretSizeOr(value, style->font.size);
        return after;
    case CaretArgument::Unsigned:
        if ((after = ReadPlainNumber(p, false, 0, kMostUnsigned, value)))
            style->font.efx = static_cast<uint16_t>(value);
        return after;
    case CaretArgument::Signed32:
        if ((after = ReadPlainNumber(p, true, kLeast32, kMost32, value)))
            SetSigned32Field(style, word.token, static_cast<int32_t>(value));
        return after;
    case CaretArgument::Signed16:
        if ((after = ReadPlainNumber(p, true, kLeast16, kMost16, value)))
            style->urlId = static_cast<int16_t>(value);
        return after;
    case CaretArgument::PageOrStaff:
        // Without an insert to fill, the general reading passes over the list.
        if (!insert || !(after = ReadPlainNumber(p, true, kLeast16, kMost16, value)))
            return nullptr;
        insert->token = static_cast<int16_t>(word.token);
        // The insert is packed: its fields are written by name.
        if (word.token == tti_page)
            insert->pageOffset = static_cast<int16_t>(value);
        else
            insert->staffNumber = static_cast<int16_t>(value);
        return after;
    case CaretArgument::EffectName: {
        int index = 0;
        if ((after = ReadPlainEffect(p, index)))
            style->font.efx = WithCaretEffect(index, style->font.efx);
        return after;
    }
    case CaretArgument::Font:
        if ((after = ReadPlainFontZero(p)))
            SetCaretFont(style, 0, word.token);
        return after;
    default:
        return nullptr;
    }
}

// ApplyCaretCommand without separators skipped, inline for a parse that applies command after command; end as in
// PastCaretWordLettersWithin.
template <class Unit>
[[gnu::always_inline]] inline const Unit* ApplyCaretCommandWithin(const Unit* caret, const Unit* end,
                                                                  CaretInsert* insert, TextStyle* style) {
    // Most words are known from their first two letters, in one lookup.
    const CaretWord* word = CaretWordOfLetterPair(caret);
    if (!word) {
        const CaretToken token = DecodeCaret(caret);
        if (token == 0)
            return caret + 1;
        if (IsBinaryCaretCode(token))
            return ApplyBinaryCaretCommand(caret, token, insert, style);
        word = FindCaretWord(token);
        if (!word)
            return proc_caret(caret);
    }
    if (const Unit* plain = ApplyPlainArgument(caret, end, *word, insert, style))
        return plain;
    return ApplyWordArgument(caret, *word, insert, style);
}
