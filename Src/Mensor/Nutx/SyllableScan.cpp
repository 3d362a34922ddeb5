/*
 * Splits text with embedded caret commands into syllables, and finds, counts or measures them.
 * SkipToSyllable moves to the start of a syllable; NextSyllable passes one syllable and then calls
 * it to reach the next. Both advance a counter that the caller keeps from call to call, and update
 * the style from the commands they apply. When told to stop at commands they treat a command's
 * characters as text, so the counter equals the offset in units; the position functions depend on
 * this. Otherwise a command counts as one.
 */
#include "Mensor/Nutx/SyllableScan.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/Nutx/CaretCommands.h"
#include "Mensor/Nutx/CaretProcessor.h"
#include "Mensor/Nutx/CaretTokens.h"
#include "Mensor/Nutx/FormattedTextBlock.h"
#include "Mensor/Nutx/TextScratch.h"
#include "Platform/Win32/Utf8Utf16.h"

namespace {

constexpr uint32_t kNoBreakSpace = 160;

// With the option on, "a_b" is two syllables; with it off, the underscore is text and it is one.
bool IsUnderscoreSeparator(uint32_t unit) {
    return unit == '_' && GetDocOptions().smartWordExtensions;
}

// The terminating zero passes this test too, so callers must check for the end first or they would
// run past it.
bool IsSeparator(uint32_t unit) {
    return unit <= ' ' || unit == '-' || IsUnderscoreSeparator(unit);
}

// The units of the character at the text: a surrogate pair is one character of UTF-16 text.
template <class Unit> int CharacterUnits(const Unit* text) {
    if constexpr (sizeof(Unit) == 2) {
        // Reading the second unit stays within the text: the first is not zero here, so at worst
        // the second is the terminator.
        if (IsHighSurrogate(text[0]) && IsLowSurrogate(text[1]))
            return 2;
    }
    return 1;
}

} // namespace

// Gives -1 when the command is no insert or does not move forward. The end is set in either case.
template <class Unit> int AccidentalInsertAt(const Unit* caret, const Unit** end) {
    CaretInsert insert;
    TextStyle style;
    const Unit* after = ApplyCaretCommand(caret, false, &insert, &style);
    if (end)
        *end = after;
    if (insert.token == 0 || after <= caret)
        return -1;
    const auto token = static_cast<uint16_t>(insert.token);
    // A token below 256 is taken as a binary code and converted before the lookup.
    return AccidentalOfToken(static_cast<int16_t>(token < 256 ? BinaryCodeToToken(token) : token));
}

template <class Unit>
const Unit* SkipToSyllable(const Unit* text, TextStyle* style, bool stopAtCommand, int32_t& counter) {
    for (const Unit* p = text;;) {
        const uint32_t unit = CaretUnit(*p);
        if (unit == 0)
            return p;
        if (IsSeparator(unit)) {
            ++p;
            ++counter;
            continue;
        }
        // An accidental shows a sign, as text does: a figure's sharp or flat starts its syllable.
        if (unit != kCaret || CaretUnit(p[1]) == kCaret || stopAtCommand || AccidentalInsertAt<Unit>(p, nullptr) >= 0)
            return p;
        p = ApplyCaretCommand(p, false, nullptr, style);
        ++counter;
    }
}

template <class Unit>
const Unit* NextSyllable(const Unit* text, TextStyle* style, bool stopAtCommand, int32_t& counter, SyllableEnd* end) {
    SyllableEnd ended;
    // Only byte text reports this; in UTF-16 text the flag stays false.
    ended.startsWithNoBreakSpace = sizeof(Unit) == 1 && CaretUnit(*text) == kNoBreakSpace;
    bool seenText = false;
    const Unit* p = text;
    for (;;) {
        const uint32_t unit = CaretUnit(*p);
        if (unit == 0)
            break;
        if (unit == '-') {
            ended.hyphen = true;
            break;
        }
        if (IsUnderscoreSeparator(unit)) {
            ended.underscore = true;
            break;
        }
        if (unit <= ' ') {
            // Leading spaces are passed over, but after visible text a space ends the syllable.
            if (seenText)
                break;
            ++p;
            ++counter;
            continue;
        }
        // A doubled caret is a literal caret: it shows as text and counts as two units.
        if (unit == kCaret && CaretUnit(p[1]) == kCaret) {
            p += 2;
            counter += 2;
            seenText = true;
        } else if (unit == kCaret && !stopAtCommand) {
            // The accidental is tested before the command moves the pointer. Other commands do not
            // count as text, so a space after one does not end the syllable.
            seenText = seenText || AccidentalInsertAt<Unit>(p, nullptr) >= 0;
            p = ApplyCaretCommand(p, false, nullptr, style);
            ++counter;
        } else {
            const int units = CharacterUnits(p);
            p += units;
            counter += units;
            seenText = true;
        }
    }
    // Describes what ended the syllable itself, not the separators skipped afterwards: "ab- cd"
    // reports a hyphen, "ab - cd" does not.
    if (end)
        *end = ended;
    return SkipToSyllable(p, style, stopAtCommand, counter);
}

// Applies just the first command and returns the text after it, or the end of the text if there is
// none.
const WCHAR* ApplyNextCommand(const WCHAR* text, TextStyle* style) {
    for (const WCHAR* p = text; *p;) {
        if (*p != kCaret) {
            ++p;
        } else if (p[1] == kCaret) {
            p += 2;
        } else {
            return ApplyCaretCommand(p, false, nullptr, style);
        }
    }
    const WCHAR* p = text;
    while (*p)
        ++p;
    return p;
}

// Commands before the first visible character change the style even when the answer is false.
bool StartsWithHyphen(const WCHAR* text, TextStyle* style) {
    for (const WCHAR* p = text; *p;) {
        if (*p == '-')
            return true;
        if (*p <= ' ') {
            ++p;
        } else if (*p == kCaret && p[1] != kCaret) {
            p = ApplyCaretCommand(p, false, nullptr, style);
        } else {
            return false;
        }
    }
    return false;
}

// Counts from 1. In "ab cd" the syllables start at 0 and 3, so position 2 gives 1 and position 3
// gives 2. A position before the first syllable also gives 1.
int32_t SyllableAtPosition(const WCHAR* text, int32_t position) {
    TextStyle style;
    int32_t counter = 0;
    int32_t count = 0;
    for (const WCHAR* p = SkipToSyllable(text, &style, true, counter); *p && position >= counter; ++count)
        p = NextSyllable(p, &style, true, counter);
    return count > 0 ? count : 1;
}

void CurrentSyllableRange(const WCHAR* text, int32_t current, int32_t& first, int32_t& last) {
    first = last = 0;
    if (current <= 0)
        return;
    TextStyle style;
    int32_t counter = 0;
    const WCHAR* p = SkipToSyllable(text, &style, true, counter);
    for (int32_t n = 1; n < current && *p; ++n)
        p = NextSyllable(p, &style, true, counter);
    first = counter;
    if (*p) {
        NextSyllable(p, &style, true, counter);
        // The range runs up to the next syllable and so takes in the separators: in "ab cd" the
        // first is 0 to 3, the second 3 to 5.
        last = counter;
    } else {
        last = counter;
        --first;
    }
}

uint16_t CountSyllables(int16_t tag, int16_t number) {
    TextScratch* slot = GetLyricSyllable(tag, number, 1);
    if (!slot)
        return 0;
    TextStyle style = slot->style;
    int32_t counter = 0;
    uint16_t count = 0;
    for (const WCHAR* p = slot->syllable; *p; ++count)
        p = NextSyllable(p, &style, false, counter);
    // Released only after the loop, which reads the text inside the slot.
    ReleaseTextScratch(slot);
    return count;
}

// The templates are defined in this source file, so both unit types are instantiated here for
// callers elsewhere to link to.
template int AccidentalInsertAt(const char*, const char**);
template int AccidentalInsertAt(const WCHAR*, const WCHAR**);
template const char* SkipToSyllable(const char*, TextStyle*, bool, int32_t&);
template const WCHAR* SkipToSyllable(const WCHAR*, TextStyle*, bool, int32_t&);
template const char* NextSyllable(const char*, TextStyle*, bool, int32_t&, SyllableEnd*);
template const WCHAR* NextSyllable(const WCHAR*, TextStyle*, bool, int32_t&, SyllableEnd*);
