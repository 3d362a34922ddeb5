/*
 * Finds where a caret command ends and turns the argument list of a command word into a font,
 * size, colour, effect, number or format, for 8-bit and UTF-16 text alike. The argument parsers
 * first open the list with OpenArgumentList, then read a number through ReadArgument or
 * ReadCaretNumber, or a name through ReadName. What they answer without a usable argument differs:
 * some keep the value passed in, others give 0 or a fixed default. Given a stop record, they note
 * how far they read, so that CommandEnd can look for the closing ')' from there. proc_caret works
 * apart from them and measures a command from its token without evaluating the argument. No state
 * is kept between calls.
 */
#include "Mensor/Nutx/CaretCommands.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/Nutx/CaretBuilders.h"

#include <cstring>
#include <limits>

namespace {

// Ends a word that has no argument rule: control characters and space, '-', '_' when underscores separate
// syllables, and a further caret.
bool EndsCaretWord(uint32_t unit) {
    return unit <= ' ' || unit == '-' || unit == kCaret || (unit == '_' && GetDocOptions().smartWordExtensions);
}

// The start of the argument list after '(' and its white space, or null when the command has none; a ')' met
// on the way is where the command ends.
template <class Unit> const Unit* OpenArgumentList(const Unit* caret, StopAt<Unit> stop) {
    // The letters of the word, before any white space: passed over with one test each.
    const Unit* p = PastCaretWordLetters(caret);
    // The common form, as in "^size(12)", ends here. The loop below handles white space before '('
    // and a ')' met early, and it also passes over UTF-16 units such as U+0128, whose low byte
    // equals '(' although the unit is not one.
    if (CaretUnit(*p) == '(')
        return SkipSpace(p + 1);
    bool seenSpace = false;
    // White space may stand between the word and its list, but nothing else may follow that space:
    // "^size (12)" opens a list, "^size x(12)" has none.
    for (; CaretUnit(*p) != 0; ++p) {
        uint32_t unit = CaretUnit(*p);
        // The letters of the word: a low byte above ')' is neither white space, nor a parenthesis, nor the end.
        if ((unit & 0xFF) > ')') {
            if (seenSpace)
                return nullptr;
            continue;
        }
        if (unit == '(')
            return SkipSpace(p + 1);
        // The first ')' is kept and the scan goes on, so a list opening later is still read, while
        // CommandEnd prefers this position and ends the command before that list.
        if (unit == ')' && stop && !stop->closed)
            stop->closed = p + 1;
        if (IsCaretSpace(unit))
            seenSpace = true;
        else if (seenSpace)
            return nullptr;
    }
    return nullptr;
}

template <class Unit> void NoteStop(StopAt<Unit> stop, const Unit* p) {
    if (stop)
        stop->stop = p;
}

// value is written when the answer is Read and left alone otherwise, so callers test the answer
// first. The stop is noted even when no digits were found; without a list it stays unset, and
// CommandEnd then searches from just past the caret.
template <class Unit>
NumberRead ReadArgument(const Unit* caret, bool allowSign, int64_t minimum, int64_t maximum, int64_t& value,
                        StopAt<Unit> stop) {
    const Unit* p = OpenArgumentList(caret, stop);
    if (!p)
        return NumberRead::NoList;
    const NumberRead read = ReadCaretNumber(p, allowSign, minimum, maximum, value);
    NoteStop(stop, p);
    return read;
}

// A name up to one of the stop characters or the end, at most kCaretNameLength units, trailing white space
// removed; UTF-16 units keep their low byte.
template <class Unit> const Unit* ReadName(const Unit* p, char (&name)[kCaretNameBuffer], bool stopAtComma) {
    int length = 0;
    // Units beyond the name's capacity are dropped but still passed over, so the returned position
    // is at the stop character or the NUL however long the name is.
    for (; CaretUnit(*p) != 0 && CaretUnit(*p) != ')' && !(stopAtComma && CaretUnit(*p) == ','); ++p)
        if (length < kCaretNameLength)
            name[length++] = static_cast<char>(CaretUnit(*p) & 0xFF);
    while (length > 0 && IsCaretSpace(static_cast<uint8_t>(name[length - 1])))
        --length;
    name[length] = '\0';
    return p;
}

// The position in this table fixes the effect bit, so entries cannot be reordered and the empty
// slots must stay: "strikeout" at index 7 gives 1 << 5, which is 32.
constexpr const char* kEffectNames[kEffectNameCount + 1] = {
    nullptr, "plain", "bold", "italic", "underline", nullptr, nullptr, "strikeout", "absolute", "hidden",
};

} // namespace

const char* CaretEffectName(int index) {
    return index >= 1 && index <= kEffectNameCount ? kEffectNames[index] : nullptr;
}

template <class Unit> const Unit* SkipPastCloseParen(const Unit* text) {
    // Parentheses are not paired: in "(A(b),0)" the answer is the position after "b)".
    while (CaretUnit(*text) != 0) {
        if (CaretUnit(*text++) == ')')
            return text;
    }
    return text;
}

template <class Unit> const Unit* SkipSpace(const Unit* text) {
    while (CaretUnit(*text) != 0 && IsCaretSpace(CaretUnit(*text)))
        ++text;
    return text;
}

// The character is compared before the white space test, so it is also found directly after or
// among the letters. On false, text keeps its old position.
template <class Unit> bool ExpectChar(const Unit*& text, uint32_t character) {
    bool seenSpace = false;
    for (const Unit* p = text; CaretUnit(*p) != 0; ++p) {
        uint32_t unit = CaretUnit(*p);
        if (unit == character) {
            text = p + 1;
            return true;
        }
        if (IsCaretSpace(unit))
            seenSpace = true;
        else if (seenSpace)
            return false;
    }
    return false;
}

// An answer equal to the caret means no progress, so a caller that loops over commands has to
// handle that case itself. For "^^" and other non-commands the answer is one unit further on.
template <class Unit> const Unit* proc_caret(const Unit* caret) {
    const CaretToken token = DecodeCaret(caret);
    if (token == 0)
        return caret + 1;
    if (IsBinaryCaretCode(token)) {
        const int digits = BinaryCaretDigits(token);
        if (token == kBinaryTimeCode) // its one digit is read as it stands, but never past the end
            return CaretUnit(caret[2]) != 0 ? caret + 3 : caret + 2;
        if (digits == 0)
            return caret + 2;
        return AreCaretDigits(caret + 2, digits) ? caret + 2 + digits : caret;
    }
    // A command word extends through the first ')' wherever that stands; with none in the text it
    // extends to the terminating NUL.
    if (IsCaretWordToken(token))
        return SkipPastCloseParen(caret + 1);
    // The remaining tokens may come without a list. They end before a separator, which is left to
    // the following text, or past the ')' if '(' comes first.
    const Unit* p = caret + 1;
    for (; CaretUnit(*p) != 0 && !EndsCaretWord(CaretUnit(*p)); ++p)
        if (CaretUnit(*p) == '(')
            return SkipPastCloseParen(p + 1);
    return p;
}

template <class Unit> bool AreCaretDigits(const Unit* digits, int count) {
    for (int i = 0; i < count; ++i) {
        // The NUL test comes before the next unit is touched, so a command cut short by the end of
        // the text is refused without reading past it.
        uint32_t unit = CaretUnit(digits[i]);
        if (unit == 0 || unit > kMaxCaretDigitUnit)
            return false;
    }
    return true;
}

template <class Unit> const Unit* ReadCaretDigits(const Unit* digits, int count, uint32_t& value) {
    value = 0;
    // Units 1 and 13 give nibbles 0 and 12, so the value is 0x0C. The mask keeps four bits of any
    // unit, so validity has to be established with AreCaretDigits beforehand where it matters.
    for (int i = 0; i < count && CaretUnit(*digits) != 0; ++i, ++digits)
        value = value << 4 | ((CaretUnit(*digits) - 1) & 0xF);
    return digits;
}

template <class Unit> int16_t ParseSizeArgument(const Unit* caret, int16_t current, StopAt<Unit> stop) {
    int64_t value = 0;
    // The limit is the 16-bit maximum and not the largest size, so that CaretSizeOr still sees an
    // oversized number as out of range: 300 keeps the current size, where saturating at 255 would
    // have set 255.
    if (ReadArgument(caret, false, 0, std::numeric_limits<uint16_t>::max(), value, stop) != NumberRead::Read)
        return current;
    return CaretSizeOr(value, current);
}

// A missing list, an empty one and a written 0 all give 0, so the caller cannot tell them apart.
template <class Unit> uint16_t ParseUnsignedArgument(const Unit* caret, StopAt<Unit> stop) {
    int64_t value = 0;
    if (ReadArgument(caret, false, 0, std::numeric_limits<uint16_t>::max(), value, stop) != NumberRead::Read)
        return 0;
    return static_cast<uint16_t>(value);
}

// Letter case is ignored and an unknown name leaves the effects as they were. "Bold" with current
// 2 gives 3, while "plain" gives 0.
template <class Unit> uint16_t ParseEffectArgument(const Unit* caret, uint16_t current, StopAt<Unit> stop) {
    const Unit* p = OpenArgumentList(caret, stop);
    if (!p)
        return current;
    char name[kCaretNameBuffer];
    NoteStop(stop, ReadName(p, name, false));
    // No character but an ASCII letter folds to one, so a name whose first letter differs is passed over.
    const auto first = static_cast<uint8_t>(name[0]);
    const uint8_t lowerFirst = first >= 'A' && first <= 'Z' ? static_cast<uint8_t>(first + ('a' - 'A')) : first;
    for (int index = 1; index <= kEffectNameCount; ++index) {
        const char* effect = kEffectNames[index];
        // The exact comparison settles the usual spelling cheaply. The second one spans the whole
        // name buffer, so a longer word such as "bolder" does not match "bold".
        if (effect && static_cast<uint8_t>(effect[0]) == lowerFirst &&
            (std::strcmp(name, effect) == 0 || EqualNoCaseN(name, effect, kCaretNameBuffer)))
            return WithCaretEffect(index, current);
    }
    return current;
}

template <class Unit> const Unit* ReadPlainEffect(const Unit* p, int& index) {
    for (int candidate = 1; candidate <= kEffectNameCount; ++candidate) {
        const char* effect = kEffectNames[candidate];
        if (!effect || CaretUnit(*p) != static_cast<uint8_t>(effect[0]))
            continue;
        // A NUL of the text differs from every letter, so nothing past it is read.
        int k = 1;
        while (effect[k] != '\0' && CaretUnit(p[k]) == static_cast<uint8_t>(effect[k]))
            ++k;
        // Giving up at once relies on the names in the table having different first letters; two
        // names sharing one would need the search to go on. index is still unwritten here.
        if (effect[k] != '\0' || CaretUnit(p[k]) != ')')
            return nullptr;
        index = candidate;
        return p + k + 1;
    }
    return nullptr;
}

template <class Unit> const Unit* ReadPlainFontZero(const Unit* p) {
    for (const char* name = kFontZeroName; *name != '\0'; ++name, ++p)
        if (CaretUnit(*p) != static_cast<uint8_t>(*name))
            return nullptr;
    // The digits are passed over and their value is not reported. "Font0)", "Font0,12)" and
    // "Font0,)" are all accepted, whereas "font0)" or a space gives null.
    if (CaretUnit(*p) == ',')
        for (++p; CaretUnit(*p) >= '0' && CaretUnit(*p) <= '9';)
            ++p;
    return CaretUnit(*p) == ')' ? p + 1 : nullptr;
}

template <class Unit> void ParseFontArgument(const Unit* caret, CaretFontArgument& font, StopAt<Unit> stop) {
    // The fields are reset one by one: the name is read only up to its NUL.
    font.hasList = false;
    font.hasEncoding = false;
    font.encoding = 0;
    font.name[0] = '\0';
    const Unit* p = OpenArgumentList(caret, stop);
    if (!p)
        return;
    font.hasList = true;
    p = ReadName(p, font.name, true);
    if (CaretUnit(*p) == ',') {
        // Set by the comma alone: after "(Arial,)" hasEncoding is true and encoding is 0. A number
        // above 65535 is stored as 65535.
        font.hasEncoding = true;
        p = SkipSpace(p + 1);
        int64_t value = 0;
        if (ReadCaretNumber(p, false, 0, std::numeric_limits<uint16_t>::max(), value) == NumberRead::Read)
            font.encoding = static_cast<uint16_t>(value);
    }
    NoteStop(stop, p);
}

// Components are 16-bit numbers separated by white space; a comma between them makes the command
// unusable. Anything after the third number is ignored.
template <class Unit> bool ParseColorArgument(const Unit* caret, uint8_t rgb[3], StopAt<Unit> stop) {
    const Unit* p = OpenArgumentList(caret, stop);
    if (!p)
        return false;
    uint8_t read[3];
    for (uint8_t& component : read) {
        p = SkipSpace(p);
        int64_t value = 0;
        const NumberRead number = ReadCaretNumber(p, false, 0, std::numeric_limits<uint16_t>::max(), value);
        NoteStop(stop, p);
        if (number != NumberRead::Read)
            return false;
        // The high byte is kept: 65535 becomes 255, 32768 becomes 128, and 255 becomes 0.
        component = static_cast<uint8_t>(value >> 8);
    }
    // Copied once all three numbers are known, so a list that fails at the second or third leaves
    // the caller's colour whole.
    std::memcpy(rgb, read, sizeof read);
    return true;
}

namespace {
// The argument within the integer's range; the current value without a list, 0 without digits.
template <class Int, class Unit> Int ParseSignedArgument(const Unit* caret, Int current, StopAt<Unit> stop) {
    // Out-of-range numbers stop at the limits of Int: for 16 bits, 40000 gives 32767 and -40000
    // gives -32768. A lone '-' counts as no digits and gives 0.
    int64_t value = 0;
    switch (ReadArgument(caret, true, std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max(), value, stop)) {
    case NumberRead::NoList:
        return current;
    case NumberRead::NoDigits:
        return 0;
    default:
        return static_cast<Int>(value);
    }
}
} // namespace

template <class Unit> int32_t ParseSigned32Argument(const Unit* caret, int32_t current, StopAt<Unit> stop) {
    return ParseSignedArgument<int32_t>(caret, current, stop);
}

template <class Unit> int16_t ParseSigned16Argument(const Unit* caret, int16_t current, StopAt<Unit> stop) {
    return ParseSignedArgument<int16_t>(caret, current, stop);
}

template <class Unit> int16_t ParsePageArgument(const Unit* caret, StopAt<Unit> stop) {
    return ParseSigned16Argument(caret, 0, stop);
}

template <class Unit> int32_t ParseDateFormatArgument(const Unit* caret, int32_t documentDefault, StopAt<Unit> stop) {
    int64_t value = 0;
    switch (ReadArgument(caret, false, 0, std::numeric_limits<uint16_t>::max(), value, stop)) {
    case NumberRead::NoList:
        return documentDefault;
    case NumberRead::NoDigits:
        return 0;
    default:
        // Formats 0 to 2 are taken as written, and 3 or more falls back to the document's format.
        // An empty list differs from a missing one: it selects format 0.
        return value <= kLastDateFormat ? static_cast<int32_t>(value) : documentDefault;
    }
}

// An empty list switches the flag off, while a missing list leaves the document's setting in
// force.
template <class Unit> bool ParseTimeFlagArgument(const Unit* caret, bool documentDefault, StopAt<Unit> stop) {
    int64_t value = 0;
    switch (ReadArgument(caret, false, 0, std::numeric_limits<uint16_t>::max(), value, stop)) {
    case NumberRead::NoList:
        return documentDefault;
    case NumberRead::NoDigits:
        return false;
    default:
        return value != 0;
    }
}

// Unlike the date format, an empty list gives the default here too. A number is returned as read,
// up to 65535, without comparing it with kLastTimeFormat.
template <class Unit> int32_t ParseTimeFormatArgument(const Unit* caret, StopAt<Unit> stop) {
    int64_t value = 0;
    if (ReadArgument(caret, false, 0, std::numeric_limits<uint16_t>::max(), value, stop) != NumberRead::Read)
        return kDefaultTimeFormat;
    return static_cast<int32_t>(value);
}

// The template bodies are in this file, so other files link against the instances made here. The
// list has to match the extern template list of the header; a new function template needs an entry
// in both. The header undefines its own macro of this name, which lets it be defined again.
#define SCV_CARET_TWINS(Unit)                                                                                          \
    template const Unit* proc_caret(const Unit*);                                                                      \
    template const Unit* SkipPastCloseParen(const Unit*);                                                              \
    template const Unit* SkipSpace(const Unit*);                                                                       \
    template bool ExpectChar(const Unit*&, uint32_t);                                                                  \
    template bool AreCaretDigits(const Unit*, int);                                                                    \
    template const Unit* ReadCaretDigits(const Unit*, int, uint32_t&);                                                 \
    template int16_t ParseSizeArgument(const Unit*, int16_t, StopAt<Unit>);                                            \
    template uint16_t ParseUnsignedArgument(const Unit*, StopAt<Unit>);                                                \
    template uint16_t ParseEffectArgument(const Unit*, uint16_t, StopAt<Unit>);                                        \
    template void ParseFontArgument(const Unit*, CaretFontArgument&, StopAt<Unit>);                                    \
    template bool ParseColorArgument(const Unit*, uint8_t*, StopAt<Unit>);                                             \
    template int32_t ParseSigned32Argument(const Unit*, int32_t, StopAt<Unit>);                                        \
    template int16_t ParseSigned16Argument(const Unit*, int16_t, StopAt<Unit>);                                        \
    template int16_t ParsePageArgument(const Unit*, StopAt<Unit>);                                                     \
    template int32_t ParseDateFormatArgument(const Unit*, int32_t, StopAt<Unit>);                                      \
    template bool ParseTimeFlagArgument(const Unit*, bool, StopAt<Unit>);                                              \
    template int32_t ParseTimeFormatArgument(const Unit*, StopAt<Unit>);                                               \
    template const Unit* ReadPlainEffect(const Unit*, int&);                                                           \
    template const Unit* ReadPlainFontZero(const Unit*);
SCV_CARET_TWINS(char)
SCV_CARET_TWINS(WCHAR)
