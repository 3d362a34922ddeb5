/*
 * Splits caret text into syllable spans and writes a typed syllable back into it. The scans step
 * over a command whole, take a doubled caret as one character of two units, and let
 * IsLyricSeparatorUnit decide what ends a syllable. WriteSyllableIntoLyric does not scan: the span
 * or offset in its slot must match the text as it stands, so spans found before an edit no longer
 * fit after it. Finding and writing need the same smart setting, as it decides whether '_'
 * separates.
 */
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricSyllableText.h"

#include "Mensor/Nutx/CaretCommands.h"

namespace {

constexpr char16_t kLyricCaret = u'^';

// The end of the caret command at i (a doubled caret is a character, not a command); i itself when none starts
// there.
size_t LyricCommandEnd(std::u16string_view text, size_t i) {
    if (i >= text.size() || text[i] != kLyricCaret || i + 1 >= text.size() || text[i + 1] == kLyricCaret)
        return i;
    // The view need not end in a null, so the rest is copied for proc_caret; start and past point
    // into the copy, and only their distance applies to the text.
    const std::u16string copy(text.substr(i));
    const WCHAR* start = reinterpret_cast<const WCHAR*>(copy.c_str());
    const WCHAR* past = proc_caret(start);
    // When proc_caret does not advance, the caret alone is passed, so the result differs from i
    // and the scanning loops move on.
    return past > start ? i + static_cast<size_t>(past - start) : i + 1;
}

} // namespace

bool IsLyricSeparatorUnit(char16_t unit, bool smartWordExtensions) {
    return unit <= u' ' || unit == u'-' || (smartWordExtensions && unit == u'_');
}

std::vector<LyricSyllableSpan> FindLyricSyllables(std::u16string_view text, bool smart, size_t most) {
    std::vector<LyricSyllableSpan> spans;
    bool inside = false;
    for (size_t i = 0; i < text.size();) {
        if (const size_t past = LyricCommandEnd(text, i); past != i) {
            i = past;
            continue;
        }
        const size_t width = text[i] == kLyricCaret ? 2 : 1;
        if (IsLyricSeparatorUnit(text[i], smart)) {
            inside = false;
        } else {
            if (!inside) {
                if (spans.size() == most)
                    break;
                spans.push_back(LyricSyllableSpan{static_cast<int>(i), 0});
            }
            inside = true;
            // The end moves only with characters, so a command within a syllable is taken in by
            // the next character, while one after the last character stays outside.
            spans.back().end = static_cast<int>(i + width);
        }
        i += width;
    }
    return spans;
}

std::u16string FirstTypedSyllable(std::u16string_view typed, bool smart) {
    size_t i = 0;
    while (i < typed.size()) {
        if (const size_t past = LyricCommandEnd(typed, i); past != i) {
            i = past;
            continue;
        }
        if (IsLyricSeparatorUnit(typed[i], smart))
            break;
        i += typed[i] == kLyricCaret ? 2 : 1;
    }
    return std::u16string(typed.substr(0, std::min(i, typed.size())));
}

void WriteSyllableIntoLyric(std::u16string& text, const LyricSyllableSlot& slot, std::u16string_view syllable,
                            char16_t terminator, bool smart) {
    if (!smart && terminator == u'_')
        terminator = 0;
    if (slot.exists) {
        const auto start = static_cast<size_t>(slot.span.start), end = static_cast<size_t>(slot.span.end);
        if (syllable.empty()) {
            // The unit after it goes too: removing 3 to 5 from "la le lu" leaves "la lu".
            text.erase(start, end - start + (end < text.size() ? 1 : 0));
            return;
        }
        text.replace(start, end - start, syllable);
        const size_t after = start + syllable.size();
        if (terminator == 0)
            return;
        if (after >= text.size()) {
            text += terminator == u' ' ? std::u16string(u" ") : std::u16string{terminator, u' '};
            return;
        }
        char16_t& separator = text[after];
        if (separator <= u' ') {
            if (terminator == u'-' || terminator == u'_')
                separator = terminator;
        } else if (separator == u'-') {
            if (terminator != u'-')
                separator = u' ';
        } else if (smart && separator == u'_') {
            if (terminator != u'_')
                separator = u' ';
        }
        return;
    }
    if (syllable.empty())
        return;
    const auto offset = std::min(static_cast<size_t>(slot.offset), text.size());
    std::u16string inserted(syllable);
    const char16_t follow = terminator == u'-' || terminator == u'_' ? terminator : u' ';
    if (offset >= text.size()) {
        if (terminator != 0)
            inserted += follow;
    } else if (!IsLyricSeparatorUnit(text[offset], smart)) {
        // A blank is put in even for terminator 0, since the new syllable would otherwise join the
        // next: "la" at 0 before "le" gives "la le".
        inserted += follow;
    } else {
        // The separator already there follows the first rule.
        text.insert(offset, inserted);
        // The slot now exists and inserted is not empty, so this call takes the replacing branch
        // and goes no deeper.
        WriteSyllableIntoLyric(
            text, LyricSyllableSlot{true, {static_cast<int>(offset), static_cast<int>(offset + inserted.size())}, 0},
            inserted, terminator, smart);
        return;
    }
    text.insert(offset, inserted);
}
