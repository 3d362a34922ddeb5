#pragma once
// The syllables of a lyric text as the lyric tool edits them: where each syllable lies in the caret text (style
// commands between syllables belong to none, those inside one to it), the first syllable of a typed text, and the
// writing of a typed syllable into the text with the separator its terminator asks for.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A syllable's units in the caret text: from its first character to just past its last.
struct LyricSyllableSpan {
    int start = 0;
    int end = 0;
};

// The syllables' spans, at most `most` of them from the start.
std::vector<LyricSyllableSpan> FindLyricSyllables(std::u16string_view text, bool smartWordExtensions,
                                                  size_t most = SIZE_MAX);
// The typed text up to its first separator (commands passed, a doubled caret a character).
std::u16string FirstTypedSyllable(std::u16string_view typed, bool smartWordExtensions);
// Whether the unit separates syllables: codes 32 and below, '-' and, with smart word extensions, '_'.
bool IsLyricSeparatorUnit(char16_t unit, bool smartWordExtensions);

// Where a syllable goes into a text: over the existing syllable's span, or inserted at the offset (a new one).
struct LyricSyllableSlot {
    bool exists = false;
    LyricSyllableSpan span;
    int offset = 0;
};
// Writes the typed syllable into the text. terminator is 0, ' ', '-' or '_' (the last only with smart word
// extensions). An empty syllable removes an existing one with the character after it; an empty new one changes
// nothing.
void WriteSyllableIntoLyric(std::u16string& text, const LyricSyllableSlot& slot, std::u16string_view syllable,
                            char16_t terminator, bool smartWordExtensions);
