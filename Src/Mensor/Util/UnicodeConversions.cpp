/*
 * Converts text between UTF-16 units and bytes in UTF-8 or the ANSI code page, and splits text and
 * reads or writes single code points. The public byte conversions and the converting constructors
 * of the string classes are thin fronts to the helpers in the unnamed namespace, with the utf8
 * flag choosing the encoding. The UTF-8 helpers are strict and give an empty result for ill-formed
 * input, while the code-point readers at the end go on past it. Nothing is kept between calls.
 */
#include "Mensor/Util/UnicodeConversions.h"

#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvStringUTF8.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Tutorio/CharString.h"
#include "Tutorio/TutorioCharString.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace {

// UTF-16 units to UTF-8 into out (empty on entry). A text that is not valid UTF-16 (an unpaired surrogate) leaves
// it empty; an embedded U+0000 ends the byte text.
void Utf16ToUtf8(ScvString& out, const UChar* units, int32_t length, bool mayHoldZero) {
    if (length <= 0)
        return;
    // One pass into a buffer that holds any result: 3 bytes per unit at most.
    size_t room = 3 * static_cast<size_t>(length) + 1;
    // Room for 256 units, 3 * 256 + 1 = 769 bytes, so texts up to that length need no heap memory.
    char local[3 * 256 + 1];
    std::unique_ptr<char[]> heap;
    char* bytes = local;
    if (room > sizeof local) {
        // The converted size comes back as an int, so a text that could need more is refused and
        // out stays empty.
        if (room > INT32_MAX)
            return;
        heap.reset(new (std::nothrow) char[room]);
        if (!heap)
            return;
        bytes = heap.get();
    }
    int size = WideToMultiByteText(CP_UTF8, WC_ERR_INVALID_CHARS,
                                   std::u16string_view(units, static_cast<size_t>(length)), bytes, room);
    // The cut can be made on the bytes, because U+0000 becomes one 0 byte and no other character's
    // UTF-8 contains one.
    if (mayHoldZero && size > 0)
        size = static_cast<int>(strnlen(bytes, static_cast<size_t>(size)));
    if (size > 0 && out.Resize(size)) // zero-fills the rest of the buffer
        std::memcpy(out.WritableCharPtrAt(0), bytes, static_cast<size_t>(size));
}

// The zero-terminated units in the ANSI code page.
ScvString Utf16ToAnsi(const UChar* units, int32_t length) {
    if (length <= 0)
        return ScvString();
    return ScvString(WideToAnsi(std::u16string_view(units, static_cast<size_t>(length))).c_str());
}

// Bytes that are not valid UTF-8 give the empty string, and nothing unwritten is read.
icu::UnicodeString Utf8ToUnicode(const char* bytes) {
    if (!bytes || !*bytes)
        return icu::UnicodeString();
    // A source length of -1 makes the count include the terminator: "abc" measures 4.
    int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, -1, nullptr, 0);
    if (length <= 0)
        return icu::UnicodeString();
    icu::UnicodeString result;
    // The string may not be used between getBuffer and releaseBuffer, so the release below runs
    // whether or not the conversion succeeded. It sets the length to 3 for "abc", or to 0 after a
    // failure.
    UChar* units = result.getBuffer(length);
    if (!units)
        return icu::UnicodeString();
    bool done = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, -1, units, length) == length;
    result.releaseBuffer(done ? length - 1 : 0); // without the converted NUL
    return result;
}

icu::UnicodeString AnsiToUnicode(const char* bytes) {
    std::u16string wide = AnsiToWide(bytes);
    return icu::UnicodeString(wide.data(), static_cast<int32_t>(wide.size()));
}

// An ICU string carries its length and may hold U+0000 inside; units 'a', 'b', 0, 'c' count as 2
// here.
int32_t ZeroTerminatedLength(const icu::UnicodeString& text) {
    int32_t zero = text.indexOf(static_cast<char16_t>(0));
    return zero < 0 ? text.length() : zero;
}

} // namespace

ScvString ToScvString(const icu::UnicodeString& text, bool utf8) {
    if (text.isEmpty())
        return ScvString();
    if (!utf8)
        return TextToScvStringANSI(text);
    ScvString result;
    // This getBuffer does not promise a terminator, so the length has to travel with the pointer.
    Utf16ToUtf8(result, text.getBuffer(), text.length(), true);
    return result;
}

ScvString TextToScvStringANSI(const icu::UnicodeString& text) {
    return Utf16ToAnsi(text.getBuffer(), ZeroTerminatedLength(text));
}

icu::UnicodeString ToUnicodeString(const ScvString& text, bool utf8) {
    return utf8 ? Utf8ToUnicode(text.GetText()) : ToUnicodeStringANSI(text);
}

icu::UnicodeString ToUnicodeStringANSI(const ScvString& text) {
    return AnsiToUnicode(text.GetText());
}

icu::UnicodeString ToUnicodeStringFromCharString(const kvLib::CharString& text, bool utf8) {
    return utf8 ? Utf8ToUnicode(text.GetText()) : AnsiToUnicode(text.GetText());
}

Tutorio::CharString ToCharString(const icu::UnicodeString& text, bool utf8) {
    if (text.isEmpty())
        return Tutorio::CharString();
    ScvString bytes = ToScvString(text, utf8);
    return Tutorio::CharString(bytes.GetText());
}

ScvStringUTF8::ScvStringUTF8(const ScvUString& text) {
    Utf16ToUtf8(*this, text.GetText(), text.GetStrLength(), false);
}

ScvUString::ScvUString(const ScvStringUTF8& text) : ScvUString(Utf8ToUnicode(text.GetText())) {}

ScvString::ScvString(const ScvUString& text) : ScvString(Utf16ToAnsi(text.GetText(), text.GetStrLength())) {}

ScvString& ScvString::operator=(const ScvUString& text) {
    return *this = Utf16ToAnsi(text.GetText(), text.GetStrLength());
}

ScvUString::ScvUString(const ScvString& text) : ScvUString(AnsiToUnicode(text.GetText())) {}

icu::UnicodeString ToUnicodeStringFromScvUString(const ScvUString& text) {
    return icu::UnicodeString(text.GetText(), text.GetStrLength());
}

ScvUString ToScvUString(const icu::UnicodeString& text) {
    return ScvUString(text.getBuffer(), ZeroTerminatedLength(text));
}

int SplitUnicodeString(const icu::UnicodeString& text, const icu::UnicodeString& separator,
                       std::vector<icu::UnicodeString>& pieces) {
    if (text.isEmpty())
        return static_cast<int>(pieces.size());
    int from = 0;
    if (!separator.isEmpty()) {
        // The search resumes behind the separator just found, so matches do not overlap: "aaa"
        // split at "aa" gives "" and "a".
        for (int at = text.indexOf(separator, 0); at >= 0; at = text.indexOf(separator, from)) {
            pieces.emplace_back(text, from, at - from);
            from = at + separator.length();
        }
    }
    // The rest is a piece even when nothing is left: "a," split at "," gives "a" and "".
    pieces.emplace_back(text, from);
    return static_cast<int>(pieces.size());
}

int NextCodePoint(const WCHAR* units, int index, uint32_t* out) {
    // The unit after a high surrogate is read only when it is not the terminator.
    const size_t length = units[index] != 0 && units[index + 1] != 0 ? kMaxUtf16Units : 1;
    size_t next = 0;
    const char32_t codePoint = NextUtf16CodePoint(std::u16string_view(units + index, length), next);
    if (out)
        *out = codePoint;
    return index + static_cast<int>(next);
}

WCHAR* EncodeUTF16(uint32_t codePoint, WCHAR* out, int room, int& count) {
    WCHAR units[kMaxUtf16Units];
    const int n = static_cast<int>(PutUtf16(codePoint, units));
    count += n;
    // A pair is not written by halves: with room 1, a code point above U+FFFF leaves out in place
    // while count still grows by 2. A pass with a null out therefore measures the units a text
    // needs.
    if (!out || room < n)
        return out;
    return std::copy(units, units + n, out);
}

int DecodeUTF8(const unsigned char* bytes, int index, uint32_t* out) {
    // A NUL ends the text, and with it any sequence.
    const auto* text = reinterpret_cast<const char*>(bytes + index);
    const std::string_view sequence(text, strnlen(text, kMaxUtf8Bytes));
    // At a NUL the view is empty, and these starting values stand: code point 0, one byte further.
    // A loop over the text has to stop on the value 0, since the index has then passed the
    // terminator.
    size_t next = 1;
    char32_t codePoint = 0;
    if (!sequence.empty()) {
        next = 0;
        codePoint = NextUtf8CodePoint(sequence, next);
    }
    if (out)
        *out = codePoint;
    return index + static_cast<int>(next);
}
