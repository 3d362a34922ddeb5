#pragma once
// Conversions between the three text forms (ScvString bytes in the ANSI code page, ScvStringUTF8 bytes and
// ScvUString units) with ICU's UnicodeString as the pivot, splitting at a separator, and the small code-point
// readers and writers of the text engine.

#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <unicode/unistr.h>
#include <vector>

namespace kvLib {
class CharString;
}
namespace Tutorio {
class CharString;
}

// A 16-bit id with its text.
struct IdUnicodeStringPair {
    uint16_t id = 0;
    icu::UnicodeString text;
};

// UTF-8 when utf8 is set, else the ANSI code page (where a character it lacks becomes the default character).
// An empty text gives the empty string; a text ICU cannot convert to UTF-8 gives the empty string too.
ScvString ToScvString(const icu::UnicodeString& text, bool utf8);
// The zero-terminated form of the text in the ANSI code page.
ScvString TextToScvStringANSI(const icu::UnicodeString& text);
// From UTF-8 when utf8 is set, else from the ANSI code page. Bytes that are not valid UTF-8 give the empty
// string.
icu::UnicodeString ToUnicodeString(const ScvString& text, bool utf8);
icu::UnicodeString ToUnicodeStringANSI(const ScvString& text);
icu::UnicodeString ToUnicodeStringFromCharString(const kvLib::CharString& text, bool utf8);
// The practice library's byte string of the text: UTF-8 when utf8 is set, else the ANSI code page.
Tutorio::CharString ToCharString(const icu::UnicodeString& text, bool utf8);

// The text up to its first 0 unit.
icu::UnicodeString ToUnicodeStringFromScvUString(const ScvUString& text);
// The zero-terminated form: the result ends at the first U+0000.
ScvUString ToScvUString(const icu::UnicodeString& text);

// Appends the pieces between occurrences of separator (empty pieces too; an empty separator is never found)
// and returns the vector's size. An empty text appends nothing.
int SplitUnicodeString(const icu::UnicodeString& text, const icu::UnicodeString& separator,
                       std::vector<icu::UnicodeString>& pieces);

// The readers and writers of single code points, under the rules of the one converter (Platform/Win32/Utf8Utf16.h):
// a lone surrogate or an ill-formed UTF-8 sequence reads as U+FFFD.
// Reads the code point at units[index]: a surrogate pair is one code point; a 0 unit is never stepped over.
// Stores it through out when given; returns the index after it.
int NextCodePoint(const WCHAR* units, int index, uint32_t* out);
// Writes one code point (two units above U+FFFF) when out is given and room holds it; count grows by 1 or 2
// either way. Returns the position after what was written.
WCHAR* EncodeUTF16(uint32_t codePoint, WCHAR* out, int room, int& count);
// Reads the UTF-8 sequence at bytes[index]; a NUL ends it early. Stores the value through out when given;
// returns the index after the sequence (after the bytes of an ill-formed one read so far, at least one).
int DecodeUTF8(const unsigned char* bytes, int index, uint32_t* out);
