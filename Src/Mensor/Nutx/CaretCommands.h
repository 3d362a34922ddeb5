#pragma once
// Reading caret commands: the token of a command, its extent, the digit units of binary commands and the
// argument lists of command words. Every function exists for 8-bit text (Unit = char, each byte compared as
// unsigned) and UTF-16 text (Unit = WCHAR); every scan stops at the terminating NUL.
//
// Numbers in argument lists saturate instead of wrapping: each is read without sign into a wide accumulator
// that stops growing at the field's limit, so "^size(65548)" is not taken for 12 nor "^nfx(65537)" for 1.

#include "Mensor/Nutx/CaretTokens.h"
#include "Platform/Win32/WinTypes.h"

#include <bit>
#include <cstdint>
#include <cstring>

constexpr int kCaretNameLength = 96; // font and effect names
constexpr int kCaretNameBuffer = kCaretNameLength + 1;
// The name of font number 0 in font commands, in any letter case.
constexpr char kFontZeroName[] = "Font0";

template <class Unit> constexpr uint32_t CaretUnit(Unit unit) {
    if constexpr (sizeof(Unit) == 1)
        return static_cast<uint8_t>(unit);
    else
        return static_cast<uint16_t>(unit);
}

// White space as the C library's isspace says of the unit's low byte (C locale).
inline bool IsCaretSpace(uint32_t unit) {
    uint32_t low = unit & 0xFF;
    return low == ' ' || (low >= '\t' && low <= '\r');
}

// The unit at index i of a command, NUL when a unit from index 2 on ended the text before it.
template <class Unit> constexpr uint32_t CaretUnitUpTo(const Unit* caret, int i) {
    for (int k = 2; k < i; ++k)
        if (CaretUnit(caret[k]) == 0)
            return 0;
    return CaretUnit(caret[i]);
}

// The token of the command at the caret; 0 when it is none ("^^" too). Inline, as every command read decodes its
// token. Each unit after the caret is read only when no NUL came before it: the third once the second is a letter,
// the fourth once the third is one, the sixth and seventh through CaretUnitUpTo.
template <class Unit> [[gnu::always_inline]] constexpr CaretToken DecodeCaret(const Unit* caret) {
    const uint32_t p1 = CaretUnit(caret[1]);
    if (p1 < 'a' || p1 > 'v')
        return IsBinaryCaretCode(p1) ? static_cast<CaretToken>(p1) : 0;
    const uint32_t p2 = CaretUnit(caret[2]);
    uint32_t p3 = 0;
    switch (p1) {
    case 'a':
        return p2 == 'b' ? tti_abrvstaffname : p2 == 'r' ? tti_arranger : 0;
    case 'b':
        return p2 == 'a' ? tts_baseline : p2 == 'l' ? ttp_block : p2 == 'o' ? ttp_bookmark : 0;
    case 'c':
        if (p2 == 'h')
            return ttp_chorus;
        if (p2 == 'o') {
            p3 = CaretUnit(caret[3]);
            return p3 == 'l'   ? tts_color
                   : p3 == 'm' ? tti_composer
                   : p3 == 'n' ? tti_control
                   : p3 == 'p' ? tti_copyright
                               : 0;
        }
        return p2 == 'p' ? tti_cprsym : 0;
    case 'd':
        if (p2 == 'b') {
            p3 = CaretUnit(caret[3]);
            return p3 == 'f' ? tti_dbflat : p3 == 's' ? tti_dbsharp : 0;
        }
        return p2 == 'a' ? tti_date : p2 == 'e' ? tti_description : 0;
    case 'e':
        if (p2 == 'x') {
            p3 = CaretUnit(caret[3]);
            return p3 == 'p' ? ttp_expression : p3 == 't' ? ttx_ext : 0;
        }
        return p2 == 'f' ? tts_efx : p2 == 'n' ? ttx_end : 0;
    case 'f':
        if (p2 == 'i') {
            const uint32_t p5 = CaretUnitUpTo(caret, 5);
            return p5 == 'I' ? ttp_fileInfo : p5 == 'n' ? tti_filename : 0;
        }
        if (p2 == 'o') {
            const uint32_t p5 = CaretUnitUpTo(caret, 5);
            return p5 == 'M' ? tts_fontMus : p5 == 'N' ? tts_fontNum : p5 == 'T' ? tts_fontTxt : tts_font;
        }
        return p2 == 'd' ? tti_fdate : p2 == 'l' ? tti_flat : 0;
    case 'g':
        return ttr_gr;
    case 'i':
        return p2 == 'g' ? ttr_gp : p2 == 's' ? ttr_sp : 0;
    case 'l': {
        const uint32_t p6 = CaretUnitUpTo(caret, 6);
        return p6 == 'i' ? tti_lyricist : p6 == 's' ? ttx_lyrics : 0;
    }
    case 'n':
        return p2 == 'a' ? tti_natural : p2 == 'f' ? tts_nfx : 0;
    case 'p':
        if (p2 == 'a') {
            p3 = CaretUnit(caret[3]);
            return p3 == 'g' ? tti_page : p3 == 'r' ? tti_partname : p3 == 's' ? tti_pass : 0;
        }
        return p2 == 'e' ? tti_perftime : 0;
    case 'r':
        return p2 == 'e' ? tti_exprRehearsalMark : p2 == 'p' ? ttp_repeat : 0;
    case 's':
        switch (p2) {
        case 'e':
            return ttp_section;
        case 'h':
            return tti_sharp;
        case 'i':
            return tts_size;
        case 'm':
            return ttp_smartshape;
        case 't':
            return tti_staffname;
        case 'u':
            p3 = CaretUnit(caret[3]);
            return p3 == 'b' ? tti_subTitle : p3 == 'p' ? tts_superscript : 0;
        default:
            return 0;
        }
    case 't':
        if (p2 == 'i') {
            p3 = CaretUnit(caret[3]);
            return p3 == 'm' ? tti_time : p3 == 't' ? tti_title : 0;
        }
        return p2 == 'e' ? ttx_text : p2 == 'o' ? tti_totpages : p2 == 'r' ? tts_tracking : 0;
    case 'u':
        return tts_url;
    case 'v':
        return p2 == 'a' ? tti_value : p2 == 'e' ? ttp_verse : 0;
    default:
        return 0;
    }
}

// The command word that the two letters after a caret name whatever follows them, by letter pair (the first
// letter 'a' to 'v', the second 'a' to 'z'): its position in the command words, kNoCaretWord where a later unit
// decides the token or the token is no command word. DecodeCaret and FindCaretWord give the same word.
constexpr int kCaretFirstLetters = 'v' - 'a' + 1;
struct CaretLetterPairWords {
    uint8_t position[kCaretFirstLetters][kCaretWordLetters];
};
extern const CaretLetterPairWords kCaretLetterPairWords;
// The word of the command at the caret when its first two letters decide it, else null (DecodeCaret decides).
template <class Unit> [[gnu::always_inline]] inline const CaretWord* CaretWordOfLetterPair(const Unit* caret) {
    const uint32_t first = CaretUnit(caret[1]) - 'a';
    if (first >= kCaretFirstLetters)
        return nullptr;
    // A letter came first, so the second unit is within the text (at worst its NUL).
    const uint32_t second = CaretUnit(caret[2]) - 'a';
    return second < kCaretWordLetters ? CaretWordAt(kCaretLetterPairWords.position[first][second]) : nullptr;
}

// The position just past the command at the caret; the caret itself when the digits of a binary command are
// not valid.
template <class Unit> const Unit* proc_caret(const Unit* caret);

// The unit after the first ')' at or after the position, or the terminating NUL.
template <class Unit> const Unit* SkipPastCloseParen(const Unit* text);

// Where reading a command word's argument list stopped, so that the command's end is looked for from there
// rather than from the caret again: the end is past the first ')' after the caret.
template <class Unit> struct CaretArgumentStop {
    const Unit* closed = nullptr; // past a ')' met before the list opened
    const Unit* stop = nullptr;   // where the argument's reading stopped inside the list
    const Unit* CommandEnd(const Unit* caret) const {
        return closed ? closed : SkipPastCloseParen(stop ? stop : caret + 1);
    }
};
template <class Unit> const Unit* SkipSpace(const Unit* text);
// From a command word: passes over units until white space, then over white space; true with the position after
// the character when it comes next, false at any other unit or at the end.
template <class Unit> bool ExpectChar(const Unit*& text, uint32_t character);

// Digit units of binary commands: each carries a nibble as nibble + 1, most significant first.
// As bytes, the digits of a value are its nibbles spread one to a byte, each + 1, ordered as they lie in memory,
// so that one store writes them all.
template <class Word> constexpr Word CaretDigitBytes(Word spread) {
    constexpr Word kPlusOne = static_cast<Word>(0x0101010101010101ull);
    if constexpr (std::endian::native == std::endian::little) {
        if constexpr (sizeof(Word) == 4)
            spread = __builtin_bswap32(spread);
        else
            spread = __builtin_bswap64(spread);
    }
    return spread + kPlusOne;
}
constexpr uint32_t CaretDigitBytes16(uint16_t value) {
    uint32_t x = value;
    x = (x | x << 8) & 0x00FF00FFu;
    x = (x | x << 4) & 0x0F0F0F0Fu;
    return CaretDigitBytes(x);
}
constexpr uint64_t CaretDigitBytes32(uint32_t value) {
    uint64_t x = value;
    x = (x | x << 16) & 0x0000FFFF0000FFFFull;
    x = (x | x << 8) & 0x00FF00FF00FF00FFull;
    x = (x | x << 4) & 0x0F0F0F0F0F0F0F0Full;
    return CaretDigitBytes(x);
}
// Bytes in one store (a digit a byte); wider units one at a time.
template <class Unit, class Digits> Unit* WriteCaretDigits(uint32_t value, Digits bytes, Unit* out) {
    constexpr int kDigits = sizeof(Digits);
    if constexpr (sizeof(Unit) == 1) {
        std::memcpy(out, &bytes, sizeof bytes);
        return out + sizeof bytes;
    } else {
        for (int shift = 4 * (kDigits - 1); shift >= 0; shift -= 4)
            *out++ = static_cast<Unit>(((value >> shift) & 0xF) + 1);
        return out;
    }
}
template <class Unit> Unit* WriteCaretDigits16(uint16_t value, Unit* out) {
    return WriteCaretDigits<Unit>(value, CaretDigitBytes16(value), out);
}
template <class Unit> Unit* WriteCaretDigits32(uint32_t value, Unit* out) {
    return WriteCaretDigits<Unit>(value, CaretDigitBytes32(value), out);
}
// True when the next count units are all digits (1 to 16).
template <class Unit> bool AreCaretDigits(const Unit* digits, int count);
// Reads up to count digits as they stand; a NUL ends them early (the value then holds the digits read).
// Answers the position after what was read.
template <class Unit> const Unit* ReadCaretDigits(const Unit* digits, int count, uint32_t& value);

// A font argument: the name narrowed to bytes (UTF-16 units keep their low byte) and the encoding value after
// a ','.
struct CaretFontArgument {
    bool hasList = false;
    bool hasEncoding = false;
    uint16_t encoding = 0;
    char name[kCaretNameBuffer] = {};
};

// The argument parsers, each given the text at the caret and the value to keep when the command has no usable
// argument; with stop, they tell where their reading stopped.
template <class Unit> using StopAt = CaretArgumentStop<Unit>*;
template <class Unit> int16_t ParseSizeArgument(const Unit* caret, int16_t current, StopAt<Unit> stop = nullptr);
template <class Unit> uint16_t ParseUnsignedArgument(const Unit* caret, StopAt<Unit> stop = nullptr);
template <class Unit> uint16_t ParseEffectArgument(const Unit* caret, uint16_t current, StopAt<Unit> stop = nullptr);
template <class Unit> void ParseFontArgument(const Unit* caret, CaretFontArgument& font, StopAt<Unit> stop = nullptr);
// False (rgb unchanged) unless three numbers are given.
template <class Unit> bool ParseColorArgument(const Unit* caret, uint8_t rgb[3], StopAt<Unit> stop = nullptr);
template <class Unit> int32_t ParseSigned32Argument(const Unit* caret, int32_t current, StopAt<Unit> stop = nullptr);
template <class Unit> int16_t ParseSigned16Argument(const Unit* caret, int16_t current, StopAt<Unit> stop = nullptr);
// Page offset and staff number: 0 without a list.
template <class Unit> int16_t ParsePageArgument(const Unit* caret, StopAt<Unit> stop = nullptr);
template <class Unit>
int32_t ParseDateFormatArgument(const Unit* caret, int32_t documentDefault, StopAt<Unit> stop = nullptr);
template <class Unit> bool ParseTimeFlagArgument(const Unit* caret, bool documentDefault, StopAt<Unit> stop = nullptr);
template <class Unit> int32_t ParseTimeFormatArgument(const Unit* caret, StopAt<Unit> stop = nullptr);

// Effect names, indexed 1 to 9: index k (from 2) stands for effect bit k - 2; slots 5 and 6 have no name.
constexpr int kEffectNameCount = 9;
const char* CaretEffectName(int index);
// The effect bits after the effect of the index: plain clears them, the others add their bit.
inline uint16_t WithCaretEffect(int index, uint16_t current) {
    return index == 1 ? 0 : static_cast<uint16_t>(current | 1u << (index - 2));
}
// A font size of a size command: 1 to 255, any other value keeps the current size.
constexpr int64_t kLargestCaretSize = 255;
inline int16_t CaretSizeOr(int64_t value, int16_t current) {
    return value >= 1 && value <= kLargestCaretSize ? static_cast<int16_t>(value) : current;
}

// The first unit after a command word's letters (every unit whose low byte is above ')'): an argument list opens
// there with '('.
template <class Unit> const Unit* PastCaretWordLetters(const Unit* caret) {
    const Unit* p = caret + 1;
    while ((CaretUnit(*p) & 0xFF) > ')')
        ++p;
    return p;
}

enum class NumberRead { NoList, NoDigits, Read };

// A decimal number saturated to [minimum, maximum]: digits accumulate without sign and stop growing past the
// limit, so an overlong number gives the limit rather than a wrapped value.
template <class Unit>
[[gnu::always_inline]] inline NumberRead ReadCaretNumber(const Unit*& p, bool allowSign, int64_t minimum,
                                                         int64_t maximum, int64_t& value) {
    bool negative = false;
    if (allowSign && CaretUnit(*p) == '-') {
        negative = true;
        ++p;
    }
    if (CaretUnit(*p) < '0' || CaretUnit(*p) > '9')
        return NumberRead::NoDigits;
    const uint64_t limit = static_cast<uint64_t>(negative ? -minimum : maximum);
    uint64_t magnitude = 0;
    for (; CaretUnit(*p) >= '0' && CaretUnit(*p) <= '9'; ++p)
        if (magnitude <= limit)
            magnitude = magnitude * 10 + (CaretUnit(*p) - '0');
    if (magnitude > limit)
        magnitude = limit;
    value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    return NumberRead::Read;
}

// Readers of an argument list in its common form, from the unit after its '(': the argument with no white space,
// then ')' at once. Each gives the position after the ')' with what the list holds, or null for any other form,
// which the parsers above read as they always do; the two read the same from the common form.
template <class Unit>
[[gnu::always_inline]] inline const Unit* ReadPlainNumber(const Unit* p, bool allowSign, int64_t minimum,
                                                          int64_t maximum, int64_t& value) {
    if (ReadCaretNumber(p, allowSign, minimum, maximum, value) != NumberRead::Read || CaretUnit(*p) != ')')
        return nullptr;
    return p + 1;
}
// An effect name as the table writes it; index receives its index.
template <class Unit> const Unit* ReadPlainEffect(const Unit* p, int& index);
// The name of font number 0 as it is written, and an encoding of digits after ',' (a font 0 needs none).
template <class Unit> const Unit* ReadPlainFontZero(const Unit* p);
constexpr int32_t kDefaultTimeFormat = 4;
constexpr int32_t kLastTimeFormat = 5;
constexpr int32_t kLastDateFormat = 2;

#define SCV_CARET_TWINS(Unit)                                                                                          \
    extern template const Unit* proc_caret(const Unit*);                                                               \
    extern template const Unit* SkipPastCloseParen(const Unit*);                                                       \
    extern template const Unit* SkipSpace(const Unit*);                                                                \
    extern template bool ExpectChar(const Unit*&, uint32_t);                                                           \
    extern template bool AreCaretDigits(const Unit*, int);                                                             \
    extern template const Unit* ReadCaretDigits(const Unit*, int, uint32_t&);                                          \
    extern template int16_t ParseSizeArgument(const Unit*, int16_t, StopAt<Unit>);                                     \
    extern template uint16_t ParseUnsignedArgument(const Unit*, StopAt<Unit>);                                         \
    extern template uint16_t ParseEffectArgument(const Unit*, uint16_t, StopAt<Unit>);                                 \
    extern template void ParseFontArgument(const Unit*, CaretFontArgument&, StopAt<Unit>);                             \
    extern template bool ParseColorArgument(const Unit*, uint8_t*, StopAt<Unit>);                                      \
    extern template int32_t ParseSigned32Argument(const Unit*, int32_t, StopAt<Unit>);                                 \
    extern template int16_t ParseSigned16Argument(const Unit*, int16_t, StopAt<Unit>);                                 \
    extern template int16_t ParsePageArgument(const Unit*, StopAt<Unit>);                                              \
    extern template int32_t ParseDateFormatArgument(const Unit*, int32_t, StopAt<Unit>);                               \
    extern template bool ParseTimeFlagArgument(const Unit*, bool, StopAt<Unit>);                                       \
    extern template int32_t ParseTimeFormatArgument(const Unit*, StopAt<Unit>);                                        \
    extern template const Unit* ReadPlainEffect(const Unit*, int&);                                                    \
    extern template const Unit* ReadPlainFontZero(const Unit*);
SCV_CARET_TWINS(char)
SCV_CARET_TWINS(WCHAR)
#undef SCV_CARET_TWINS
