#pragma once
// Applying one caret command: a style command changes a TextStyle, an insert command fills a CaretInsert.
// Callers recognise "^^" before they call.

#include "Mensor/Nutx/CaretCommands.h"
#include "Mensor/Nutx/TextStyle.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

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
bool UseDoubleByteText();
