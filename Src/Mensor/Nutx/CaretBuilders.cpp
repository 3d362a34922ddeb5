/*
 * Builds caret text commands from templates, spells binary commands out as words, and formats and
 * draws small numbers. Most builders take a CaretTemplate, made from GetCaretFormat's cached text,
 * and run it through FormatCommand into a UTF-16 buffer; the 8-bit versions build the same text
 * and convert it with Narrow. SpellOutBinaryCarets walks a whole text and uses those builders for
 * each binary command it meets.
 */
#include "Mensor/Nutx/CaretBuilders.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"

#include "Mensor/Nutx/CaretCommands.h"
#include "Mensor/Nutx/TextFontNames.h"
#include "Mensor/Nutx/TextStyle.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/BoundedCopy.h"
#include "Mensor/Util/CaretBinaryCodes.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/CharCase.h"
#include "Platform/Win32/Checks.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/Modules.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Platform/Win32/WideFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kTemplateBuffer = kCaretTemplateLength + 1;
constexpr int kCommandRoom = 6; // the units a template's arguments may add beyond its own length
// Scratch size for one complete command: a template, the longest font name and some spare units.
constexpr int kLongestCommand = kTemplateBuffer + kCaretNameBuffer + 16;

// A UTF-16 copy of a template, cut at kCaretTemplateLength. The copy does not write a NUL; the
// zeroed array, one unit longer, supplies it.
struct CaretTemplate {
    explicit CaretTemplate(CaretToken token) {
        const std::u16string wide = AnsiToWide(GetCaretFormat(token));
        length = static_cast<int>(std::min(wide.size(), static_cast<size_t>(kCaretTemplateLength)));
        std::copy_n(wide.begin(), length, text);
    }
    WCHAR text[kTemplateBuffer] = {};
    int length = 0;
};

// Formats a template into buffer when its length plus the room for its arguments stays below size; else 0.
template <class... Args> int FormatCommand(const CaretTemplate& tmpl, int room, WCHAR* buffer, int size, Args... args) {
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = 0;
    if (tmpl.length + room >= size)
        return 0;
    int written = _snwprintf_s(buffer, static_cast<size_t>(size), _TRUNCATE, tmpl.text, args...);
    if (written < 0) {
        buffer[0] = 0;
        return 0;
    }
    return written;
}

// The 8-bit form of a command built in UTF-16: in the system code page when it fits with its NUL, else 0.
int Narrow(const WCHAR* wide, int units, char* buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = 0;
    if (units <= 0)
        return 0;
    std::string bytes = WideToAnsi(wide);
    if (bytes.size() >= static_cast<size_t>(size))
        return 0;
    std::memcpy(buffer, bytes.c_str(), bytes.size() + 1);
    return static_cast<int>(bytes.size());
}

// Finds the first single '#' and returns the index just after it, which leaves 0 free to mean
// none. Each "##" before it is reduced in place to a literal '#', so both text and length can
// change. For "a##b#" of length 5, the text becomes "a#b#", the length 4 and the result 4.
template <class Unit> int FindPlaceholder(Unit* text, int& length) {
    for (int i = 0; i < length && CaretUnit(text[i]) != 0; ++i) {
        if (sizeof(Unit) == 2 && IsHighSurrogate(CaretUnit(text[i])) && IsLowSurrogate(CaretUnit(text[i + 1]))) {
            ++i;
            continue;
        }
        if (text[i] != '#')
            continue;
        if (text[i + 1] != '#')
            return i + 1;
        // The count includes the NUL at text[length], so the shortened text stays terminated.
        std::memmove(text + i + 1, text + i + 2, sizeof(Unit) * static_cast<size_t>(length - i - 1));
        --length;
    }
    return 0;
}

// Writes the digits backwards, appends the sign and reverses the whole: -305 is first stored as
// "503-". The buffer needs seven units for "-32768" and its NUL.
template <class Unit> int WriteDecimal(int16_t value, Unit* buffer) {
    // Widened before negation because 32768, the opposite of the lowest value, does not fit in 16
    // bits.
    int32_t rest = value < 0 ? -static_cast<int32_t>(value) : value;
    int n = 0;
    // The body runs at least once, so that 0 yields one digit.
    do {
        buffer[n++] = static_cast<Unit>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (value < 0)
        buffer[n++] = '-';
    for (int i = 0, j = n - 1; i < j; ++i, --j) {
        Unit c = buffer[i];
        buffer[i] = buffer[j];
        buffer[j] = c;
    }
    buffer[n] = 0;
    return n;
}

// The templates GetCaretFormat gave, by the word's place in the command table, and the string tables they came from.
struct KeptFormats {
    uint32_t generation = 0;
    bool loaded[kCaretWordCount] = {};
    std::string text[kCaretWordCount];
};
KeptFormats keptFormats;
const GlobalReset keptFormatsReset([] { keptFormats = KeptFormats{}; });

} // namespace

// Gives an empty string for an unknown token. The reference points into the cache, whose text is
// replaced once the string tables change, so a caller that needs it longer must copy it, as
// CaretTemplate does.
const std::string& GetCaretFormat(CaretToken token) {
    static const std::string kNone;
    const CaretWord* word = FindCaretWord(token);
    if (!word)
        return kNone;
    int count = 0;
    // CaretWords also sets count, so this line must run before the range check.
    const auto at = static_cast<size_t>(word - CaretWords(count));
    if (!SCV_CHECK(at < static_cast<size_t>(count)))
        return kNone;
    KeptFormats& kept = keptFormats;
    // A new generation of string tables makes every kept template stale, so the cache is emptied
    // as a whole and refilled on demand.
    if (kept.generation != StringTablesGeneration()) {
        kept = KeptFormats{};
        kept.generation = StringTablesGeneration();
    }
    if (!kept.loaded[at]) {
        // A word without a template resource uses the format built into the command table.
        kept.text[at] = word->templateId != 0 ? WideToAnsi(CachedStringResource(word->templateId)) : word->format;
        kept.loaded[at] = true;
    }
    return kept.text[at];
}

int FormatFontCaret(int16_t font, WCHAR* buffer, int size, int32_t category) {
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = 0;
    char name[kCaretNameBuffer] = {};
    uint16_t encoding = 0;
    // Font 0 has a fixed name and encoding 0 and is not looked up; for other fonts a failed lookup
    // ends with an empty buffer.
    if (font == 0)
        std::memcpy(name, kFontZeroName, sizeof kFontZeroName);
    else if (!TextFontNames::LoadFontName(font, encoding, name, kCaretNameBuffer))
        return 0;
    const std::u16string wideName = AnsiToWide(name);
    return FormatCommand(CaretTemplate(FontToken(category)), static_cast<int>(std::strlen(name)) + kCommandRoom, buffer,
                         size, wideName.c_str(), static_cast<unsigned>(encoding));
}

int FormatFontCaret(int16_t font, char* buffer, int size, int32_t category) {
    WCHAR wide[kLongestCommand];
    return Narrow(wide, FormatFontCaret(font, wide, kLongestCommand, category), buffer, size);
}

int FormatSizeCaret(int16_t points, WCHAR* buffer, int size) {
    return FormatCommand(CaretTemplate(tts_size), kCommandRoom, buffer, size, static_cast<int>(points));
}

int FormatSizeCaret(int16_t points, char* buffer, int size) {
    WCHAR wide[kLongestCommand];
    return Narrow(wide, FormatSizeCaret(points, wide, kLongestCommand), buffer, size);
}

int FormatBaselineCaret(int32_t shift, WCHAR* buffer, int size) {
    return FormatCommand(CaretTemplate(tts_baseline), kCommandRoom, buffer, size, static_cast<long>(shift));
}

int FormatBaselineCaret(int32_t shift, char* buffer, int size) {
    WCHAR wide[kLongestCommand];
    return Narrow(wide, FormatBaselineCaret(shift, wide, kLongestCommand), buffer, size);
}

// Goes to _snwprintf_s without the room check of FormatCommand: text that does not fit is cut and
// the result is -1, not 0. Callers therefore test for a result above 0.
int FormatEfxCaret(uint16_t effects, WCHAR* buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    CaretTemplate tmpl(tts_nfx);
    return _snwprintf_s(buffer, static_cast<size_t>(size), _TRUNCATE, tmpl.text, static_cast<unsigned>(effects));
}

int FormatEfxCaret(uint16_t effects, char* buffer, int size) {
    WCHAR wide[kLongestCommand];
    int units = FormatEfxCaret(effects, wide, kLongestCommand);
    int written = Narrow(wide, units, buffer, size);
    // Text that was built but did not fit the caller's 8-bit buffer is reported, unlike in the
    // other 8-bit builders, which just return 0.
    if (units > 0 && written == 0)
        ReportBufferOverrun(units);
    return written;
}

namespace {

// The command word of a binary command with its value; 0 when it cannot be written.
int SpellOutCommand(CaretToken token, uint32_t value, const uint32_t (&color)[3], WCHAR* buffer, int size) {
    const CaretWord* word = FindCaretWord(token);
    if (!word)
        return 0;
    switch (word->argument) {
    case CaretArgument::Font:
        return FormatFontCaret(static_cast<int16_t>(value), buffer, size, FontCategoryOfToken(token));
    case CaretArgument::Size:
        return FormatSizeCaret(static_cast<int16_t>(value), buffer, size);
    case CaretArgument::Unsigned:
        return FormatEfxCaret(static_cast<uint16_t>(value), buffer, size);
    case CaretArgument::Color:
        // Keeps the high byte of each 16-bit component, so 0x8040 becomes 128. The room is tripled
        // for three numbers.
        return FormatCommand(CaretTemplate(token), 3 * kCommandRoom, buffer, size, static_cast<unsigned>(color[0] >> 8),
                             static_cast<unsigned>(color[1] >> 8), static_cast<unsigned>(color[2] >> 8));
    case CaretArgument::Signed32:
        // A 32-bit number can take 11 units, as in "-2147483648", where the usual room of 6 just
        // holds "-32768".
        return FormatCommand(CaretTemplate(token), 2 * kCommandRoom, buffer, size,
                             static_cast<long>(static_cast<int32_t>(value)));
    case CaretArgument::TimeFlag:
        return FormatCommand(CaretTemplate(token), kCommandRoom, buffer, size, value != 0 ? 1 : 0);
    case CaretArgument::None:
        return FormatCommand(CaretTemplate(token), 0, buffer, size);
    default:
        return FormatCommand(CaretTemplate(token), kCommandRoom, buffer, size,
                             static_cast<int>(static_cast<int16_t>(value)));
    }
}

} // namespace

// Ordinary text and commands already spelled out are copied unit by unit. A binary command that
// cannot be written as a word is copied unchanged, so nothing is lost from the text.
std::u16string SpellOutBinaryCarets(std::u16string_view text) {
    // A view need not end in a NUL; the copy does, which gives the pointer-based readers a
    // terminated text.
    const std::u16string whole(text);
    const WCHAR* const start = whole.c_str();
    const WCHAR* const end = start + whole.size();
    std::u16string out;
    out.reserve(whole.size());
    constexpr int kComponentDigits = 4;
    for (const WCHAR* p = start; p < end;) {
        const bool binary = p[0] == '^' && p + 1 < end && IsBinaryCaretCode(CaretUnit(p[1]));
        const WCHAR* after = binary ? proc_caret(p) : p;
        // proc_caret returning its own argument means that no command was recognized, so the caret
        // is kept as a plain character.
        if (after == p) {
            out += *p++;
            continue;
        }
        const auto code = static_cast<uint16_t>(CaretUnit(p[1]));
        const CaretToken token = BinaryCodeToToken(code);
        uint32_t value = 0;
        uint32_t color[3] = {};
        if (token == tts_color) {
            const WCHAR* digits = p + 2;
            // Each read continues where the previous one stopped, so the three components must be
            // taken in order.
            for (uint32_t& component : color)
                digits = ReadCaretDigits(digits, kComponentDigits, component);
        } else {
            ReadCaretDigits(p + 2, BinaryCaretDigits(code), value);
        }
        WCHAR buffer[kLongestCommand];
        const int written = SpellOutCommand(token, value, color, buffer, kLongestCommand);
        if (written > 0)
            out.append(buffer, static_cast<size_t>(written));
        else
            out.append(p, after);
        p = after;
    }
    return out;
}

// Writes one command per effect name into the same buffer. Name 1 needs no bit and comes first;
// name n from 2 up belongs to bit n - 2, so effects 5 (bits 0 and 2) selects names 1, 2 and 4.
// When the next command does not fit, the loop stops and the complete ones already written remain.
int FormatEffectNamesCaret(uint16_t effects, char* buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = 0;
    CaretTemplate tmpl(tts_efx);
    int length = 0;
    constexpr int kPlainIndex = 1, kFirstBitIndex = 2;
    for (int index = kPlainIndex; index <= kEffectNameCount; ++index) {
        const char* name = CaretEffectName(index);
        if (!name || (index >= kFirstBitIndex && !(effects & 1u << (index - kFirstBitIndex))))
            continue;
        if (tmpl.length + static_cast<int>(std::strlen(name)) + length >= size)
            break;
        WCHAR wide[kLongestCommand];
        const std::u16string wideName = AnsiToWide(name);
        if (_snwprintf_s(wide, kLongestCommand, _TRUNCATE, tmpl.text, wideName.c_str()) < 0)
            break;
        std::string piece = WideToAnsi(wide);
        if (length + static_cast<int>(piece.size()) >= size)
            break;
        // Copies the NUL too, so the buffer is a valid string after every piece; the next piece
        // overwrites it.
        std::memcpy(buffer + length, piece.c_str(), piece.size() + 1);
        length += static_cast<int>(piece.size());
    }
    return length;
}

int FindNumberPlaceholder(WCHAR* text, int& length) {
    return text ? FindPlaceholder(text, length) : 0;
}

int FindNumberPlaceholder(char* text, int& length) {
    return text ? FindPlaceholder(text, length) : 0;
}

int WriteDecimal16(int16_t value, WCHAR* buffer) {
    return WriteDecimal(value, buffer);
}

int WriteDecimal16(int16_t value, char* buffer) {
    return WriteDecimal(value, buffer);
}

// Compares at most n bytes and stops at a NUL. "ab" and "ABC" are equal for n = 2 but not for n =
// 3, where the lengths differ.
bool EqualNoCaseN(const char* a, const char* b, int n) {
    const size_t limit = n > 0 ? static_cast<size_t>(n) : 0;
    const std::string_view x(a, strnlen(a, limit)), y(b, strnlen(b, limit));
    return x.size() == y.size() && CompareNoCase(x, y) == 0;
}

namespace {
// Returns the x position after the text, rounded to the nearest unit, so that calls can be
// chained. Without a graphics context or units, x comes back unchanged.
int32_t DrawUnitsAt(const WCHAR* text, int n, int32_t x, int32_t y, bool draw) {
    EGraphicsContext* context = CurrentContext();
    if (!context || n <= 0)
        return x;
    TextRunArgs run;
    run.draw = draw;
    const float end = DrawCharactersW(*context, text, n, static_cast<float>(x), static_cast<float>(y), nullptr, run);
    return static_cast<int32_t>(std::lround(end));
}
} // namespace

int32_t DrawNumber(int16_t number, int32_t x, int32_t y, bool draw) {
    WCHAR digits[8];
    return DrawUnitsAt(digits, WriteDecimal16(number, digits), x, y, draw);
}

// Draws whole plus numerator / denominator as a decimal. For 2 and 7/4 with two decimals, the full
// part 1 makes 3, the remainder 3 yields the digits 7 and 5, and "3.75" is drawn; a whole of -2
// gives "-3.75". A zero denominator draws nothing.
int32_t DrawDecimalFraction(int16_t whole, int32_t numerator, int32_t denominator, int32_t x, int32_t y, bool draw) {
    if (denominator == 0)
        return x;
    // Every full denominator moves the whole number away from zero.
    const int32_t full = numerator / denominator;
    int32_t remainder = numerator % denominator;
    const auto adjusted = static_cast<int16_t>(whole < 0 ? whole - full : whole + full);
    x = DrawNumber(adjusted, x, y, draw);
    const int decimals = GetDocOptions().decimals;
    if (remainder == 0 || decimals <= 0)
        return x;
    std::u16string fraction = u".";
    // Long division, one digit per pass. Digits past the limit are cut, not rounded, so 2/3 with
    // two decimals gives ".66"; a remainder of 0 ends early, so 1/2 gives ".5" without trailing
    // zeros.
    for (int i = 0; i < decimals && remainder != 0; ++i) {
        // The remainder has the sign of the numerator, so absolute values are needed to get a
        // digit from 0 to 9.
        remainder = std::abs(remainder) * 10;
        fraction += static_cast<char16_t>(u'0' + remainder / std::abs(denominator));
        remainder %= std::abs(denominator);
    }
    return DrawUnitsAt(fraction.c_str(), static_cast<int>(fraction.size()), x, y, draw);
}
