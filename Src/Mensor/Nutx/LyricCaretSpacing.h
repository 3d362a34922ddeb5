#pragma once
// Lyric texts of the layouts before 3.0 wrote caret commands straight between two letters; the syllables of the
// current layout need a space there.

#include <cstdint>

// The 8-bit text of the tag and number with one space before every caret command that stands between two
// characters above the space; a missing number is left alone.
void RespaceCaretCommandsInText(uint16_t tag, uint16_t number);
// Every verse, chorus and section text, in ascending numbers.
void RespaceCaretCommandsInLyrics();
