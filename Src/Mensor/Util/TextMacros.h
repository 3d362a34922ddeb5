#pragma once
// Program-name macros in loaded texts: a text whose first or second character is '$' is marked; its first
// character (the marker) is dropped and every "$APP$", "$SHORTNAME$" and "$VERSION$" becomes the text of
// LibraryString::AppName, AppShortName and AppVersion. Unmarked texts are left as they are.

#include <unicode/unistr.h>

class ScvString;

// Expands in place within size bytes; a result that does not fit is refused (ReportBufferOverrun) and the
// text is left as it was. A text whose first byte is above 127 is never expanded.
void ExpandTextMacros(char* text, int size);
void ExpandTextMacrosW(icu::UnicodeString& text);

// Replaces every occurrence of pattern, going on after each replacement: a replacement that holds the pattern
// is never searched again, so the text always ends. An empty pattern changes nothing.
void ReplaceAll(ScvString& text, const char* pattern, const char* replacement);
