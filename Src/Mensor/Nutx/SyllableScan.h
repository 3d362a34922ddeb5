#pragma once
// Walking lyric caret text syllable by syllable while applying the commands passed, so that the style at each
// syllable is known. Syllables are separated by units of 32 or below, '-' and, with the document's underscore
// option, '_'; "^^" is a literal caret and counts as text. The counter counts the units of every character
// passed and 1 for every command applied.

#include "Mensor/Nutx/TextStyle.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

// What ended a syllable.
struct SyllableEnd {
    bool hyphen = false;
    bool underscore = false;
    bool startsWithNoBreakSpace = false; // 8-bit text: the syllable's first byte is 160
};

// The accidental (TextAccidental) that the caret command at caret inserts, -1 for any other command; end receives
// the position after the command. An accidental counts as a syllable's text.
template <class Unit> int AccidentalInsertAt(const Unit* caret, const Unit** end);
// The start of the next syllable: separators are passed and, unless stopAtCommand, commands applied.
template <class Unit>
const Unit* SkipToSyllable(const Unit* text, TextStyle* style, bool stopAtCommand, int32_t& counter);
// From a syllable start: past the syllable and the separators and commands after it.
template <class Unit>
const Unit* NextSyllable(const Unit* text, TextStyle* style, bool stopAtCommand, int32_t& counter,
                         SyllableEnd* end = nullptr);
// The position after the first caret command (applied), or the end of the text.
const WCHAR* ApplyNextCommand(const WCHAR* text, TextStyle* style);
// Whether the first character after white space and commands is a hyphen.
bool StartsWithHyphen(const WCHAR* text, TextStyle* style);
// The 1-based number of the syllable holding the position; 1 when none is found.
int32_t SyllableAtPosition(const WCHAR* text, int32_t position);
// The first and last position of syllable number current (1-based); both 0 for syllable 0.
void CurrentSyllableRange(const WCHAR* text, int32_t current, int32_t& first, int32_t& last);
// The syllables of a stored text; 0 when it does not exist.
uint16_t CountSyllables(int16_t tag, int16_t number);

extern template int AccidentalInsertAt(const char*, const char**);
extern template int AccidentalInsertAt(const WCHAR*, const WCHAR**);
extern template const char* SkipToSyllable(const char*, TextStyle*, bool, int32_t&);
extern template const WCHAR* SkipToSyllable(const WCHAR*, TextStyle*, bool, int32_t&);
extern template const char* NextSyllable(const char*, TextStyle*, bool, int32_t&, SyllableEnd*);
extern template const WCHAR* NextSyllable(const WCHAR*, TextStyle*, bool, int32_t&, SyllableEnd*);
