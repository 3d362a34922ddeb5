#include "Mensor/Util/ScvUString.h"

#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/BoundedCopy.h"
#include "Mensor/Util/TextWidth.h"
#include "Mensor/Util/UnicodeConversions.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Platform/Win32/WideFormat.h"
#include "Platform/Win32/WideNumbers.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace {

// Texts longer than this are treated as empty when copied, as bit 30 of their length is tested.
constexpr size_t kMaxUnits = 0x3FFFFFFF;

// ICU's white space; U+0085 is added as older ICU versions counted it, so that texts trim as they always did.
bool IsWhite(UChar32 c) {
    return u_isWhitespace(c) || c == 0x85;
}

// Code point at units[i] for the trims: a high surrogate followed by a low one is one code point.
UChar32 CodePointForward(const WCHAR* t, int i, int length, int& units) {
    size_t next = static_cast<size_t>(i);
    const char32_t codePoint = NextUtf16CodePoint(std::u16string_view(t, static_cast<size_t>(length)), next);
    units = static_cast<int>(next) - i;
    return static_cast<UChar32>(codePoint);
}

// Code point ending at units[j - 1]: a low surrogate preceded by a high one is one code point.
UChar32 CodePointBackward(const WCHAR* t, int j, int& units) {
    const int start = IsLowSurrogate(t[j - 1]) && j >= 2 && IsHighSurrogate(t[j - 2]) ? j - 2 : j - 1;
    return CodePointForward(t, start, j, units);
}

bool InSet(const WCHAR* set, WCHAR c) {
    for (; *set; ++set)
        if (*set == c)
            return true;
    return false;
}

// Bytes below 0x80 are the same in the ANSI code page: a short format of them widens without the converter.
bool IsAscii(const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    return true;
}

// A number text into 64 units; a text that would not fit is formatted whole instead of being cut.
template <typename T> ScvUString FormatWideNumber(const WCHAR* format, T value) {
    WCHAR units[64];
    int n = _snwprintf_s(units, 64, 63, format, value);
    if (n >= 0)
        return ScvUString(units, n);
    return ScvUString::Format(format, value);
}

} // namespace

// ---- storage

ScvUString::ScvUString() = default;

ScvUString::~ScvUString() = default;

bool ScvUString::Resize(int n) {
    return storage.Resize(n);
}

WCHAR* ScvUString::WritableCharPtrAt(int i) {
    return storage.WritableAt(i);
}

const WCHAR* ScvUString::CharPtrAt(int i) const {
    return storage.At(i);
}

int ScvUString::GetStrLength() const {
    return storage.Length();
}

bool ScvUString::IsEmpty() const {
    return storage.IsEmpty();
}

// ---- construction and assignment

void ScvUString::AssignUnits(const WCHAR* text, int length) {
    if (length <= 0 || !text) {
        storage.Release();
        return;
    }
    if (storage.Owns(text)) { // the copy must outlive the reallocation
        std::u16string copy(text, static_cast<size_t>(length));
        AssignUnits(copy.data(), length);
        return;
    }
    if (!Resize(length))
        return;
    std::memcpy(storage.Data(), text, static_cast<size_t>(length) * sizeof(WCHAR));
    storage.Data()[length] = 0;
}

void ScvUString::AssignAnsi(const char* text, int length, int keep) {
    std::u16string wide = AnsiToWide(std::string_view(text, static_cast<size_t>(length)));
    int units = static_cast<int>(std::min(wide.size(), static_cast<size_t>(keep)));
    if (!Resize(keep))
        return;
    std::memcpy(storage.Data(), wide.data(), static_cast<size_t>(units) * sizeof(WCHAR));
    storage.Data()[units] = 0;
}

ScvUString::ScvUString(const WCHAR* text) {
    size_t length = WideLength(text);
    if (length <= kMaxUnits)
        AssignUnits(text, static_cast<int>(length));
}

ScvUString::ScvUString(const WCHAR* text, int count) {
    if (count <= 0 || !text || !Resize(count))
        return;
    int n = 0;
    while (n < count && text[n])
        ++n;
    std::memcpy(storage.Data(), text, static_cast<size_t>(n) * sizeof(WCHAR));
    storage.Data()[n] = 0;
}

ScvUString::ScvUString(const char* text) {
    size_t length = text ? std::strlen(text) : 0;
    if (length > 0 && length <= kMaxUnits)
        AssignAnsi(text, static_cast<int>(length), static_cast<int>(length));
}

ScvUString::ScvUString(const char* text, int count) {
    if (count <= 0 || !text)
        return;
    size_t length = std::strlen(text);
    if (length <= kMaxUnits)
        AssignAnsi(text, static_cast<int>(length), count);
}

ScvUString::ScvUString(const ScvUString& other) {
    AssignUnits(other.GetText(), other.GetStrLength());
}

ScvUString::ScvUString(ScvUString&& other) noexcept : storage(std::move(other.storage)) {}

ScvUString::ScvUString(const icu::UnicodeString& text) {
    int length = text.length();
    if (length <= 0 || !Resize(length))
        return;
    text.extract(0, length, storage.Data());
    storage.Data()[length] = 0;
}

ScvUString::ScvUString(char c) {
    AssignChar(c);
}

void ScvUString::AssignChar(char c) {
    WCHAR unit = static_cast<unsigned char>(c);
    if (unit >= 0x80) {
        std::u16string wide = AnsiToWide(std::string_view(&c, 1));
        unit = wide.empty() ? 0 : wide[0];
    }
    if (Resize(1))
        *storage.Data() = unit;
}

ScvUString& ScvUString::operator=(const ScvUString& other) {
    if (this != &other)
        AssignUnits(other.GetText(), other.GetStrLength());
    return *this;
}

ScvUString& ScvUString::operator=(ScvUString&& other) noexcept {
    storage = std::move(other.storage);
    return *this;
}

ScvUString& ScvUString::operator=(const WCHAR* text) {
    if (text == GetText())
        return *this;
    size_t length = WideLength(text);
    AssignUnits(text, length <= kMaxUnits ? static_cast<int>(length) : 0);
    return *this;
}

void ScvUString::Clear() {
    storage.Release();
}

ScvUString ScvUString::FormatV(const WCHAR* format, va_list args) {
    ScvUString result;
    va_list measure;
    va_copy(measure, args);
    int length = _vscwprintf(format, measure);
    va_end(measure);
    if (length <= 0 || !result.Resize(length))
        return result;
    size_t room = static_cast<size_t>(length);
    if (_vsnwprintf_s(result.storage.Data(), room + 1, room, format, args) < 0)
        result.storage.Release();
    return result;
}

ScvUString ScvUString::FormatV(const char* format, va_list args) {
    if (!format)
        return ScvUString();
    size_t length = std::strlen(format);
    WCHAR local[256];
    if (length < 256 && IsAscii(format, length)) { // short ASCII formats widen in place
        for (size_t i = 0; i <= length; ++i)
            local[i] = static_cast<unsigned char>(format[i]);
        return FormatV(local, args);
    }
    std::u16string wide = AnsiToWide(std::string_view(format, length));
    return FormatV(wide.c_str(), args);
}

ScvUString ScvUString::Format(const WCHAR* format, ...) {
    va_list args;
    va_start(args, format);
    ScvUString result = FormatV(format, args);
    va_end(args);
    return result;
}

ScvUString ScvUString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    ScvUString result = FormatV(format, args);
    va_end(args);
    return result;
}

ScvUString ScvUString::FromUUID(const uint8_t bytes[16]) {
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return ScvUString(text);
}

ScvUString ScvUString::int_to_String(int value) {
    return FormatWideNumber(u"%d", value);
}
ScvUString ScvUString::long_to_String(int32_t value) {
    return FormatWideNumber(u"%ld", static_cast<long>(value));
}
ScvUString ScvUString::float_to_String(float value) {
    return FormatWideNumber(u"%f", static_cast<double>(value));
}
ScvUString ScvUString::double_to_String(double value) {
    return FormatWideNumber(u"%lf", value);
}
ScvUString ScvUString::hex_to_String(uint32_t value) {
    return FormatWideNumber(u"%lX", static_cast<unsigned long>(value));
}

// ---- editing

void ScvUString::InsertUnits(const WCHAR* text, int count, int pos) {
    int old = GetStrLength();
    if (pos < 0)
        pos = old;
    if (pos > old) { // the inserted units would land after the terminator
        if (pos >= old + 2)
            ReportBufferOverrun(pos);
        return;
    }
    if (static_cast<size_t>(count) > kMaxUnits - static_cast<size_t>(old)) {
        ReportBufferOverrun(count);
        return;
    }
    if (storage.Owns(text)) {
        std::u16string copy(text, static_cast<size_t>(count));
        InsertUnits(copy.data(), count, pos);
        return;
    }
    if (!Resize(old + count))
        return;
    if (count == 0)
        return;
    WCHAR* t = storage.Data();
    if (pos < old)
        std::memmove(t + pos + count, t + pos, static_cast<size_t>(old - pos) * sizeof(WCHAR));
    std::memcpy(t + pos, text, static_cast<size_t>(count) * sizeof(WCHAR));
    t[old + count] = 0;
}

void ScvUString::Insert(const WCHAR* text, int pos) {
    if (!text)
        return;
    size_t length = WideLength(text);
    if (length > kMaxUnits) {
        ReportBufferOverrun(0);
        return;
    }
    InsertUnits(text, static_cast<int>(length), pos);
}

void ScvUString::Insert(const ScvUString& text, int pos) {
    InsertUnits(text.GetText(), text.GetStrLength(), pos);
}

ScvUString& ScvUString::operator+=(const ScvUString& text) {
    InsertUnits(text.GetText(), text.GetStrLength(), -1);
    return *this;
}

ScvUString& ScvUString::operator+=(const WCHAR* text) {
    Insert(text, -1);
    return *this;
}

ScvUString& ScvUString::operator+=(WCHAR unit) {
    InsertUnits(&unit, unit ? 1 : 0, -1);
    return *this;
}

void ScvUString::AppendCodePoint(uint32_t codePoint) {
    WCHAR units[2];
    int count = 0;
    EncodeUTF16(codePoint, units, 2, count);
    InsertUnits(units, units[0] ? count : 0, -1);
}

void ScvUString::Delete(int pos, int count) {
    int length = GetStrLength();
    if (count <= 0 || pos < 0 || pos >= length || count > length - pos)
        return;
    WCHAR* t = storage.Data();
    std::memmove(t + pos, t + pos + count, static_cast<size_t>(length - pos - count) * sizeof(WCHAR));
    std::memset(t + length - count, 0, static_cast<size_t>(count) * sizeof(WCHAR));
}

void ScvUString::Truncate(int n) {
    int length = GetStrLength();
    if (n < length)
        Delete(n, length - n);
}

void ScvUString::Pad(int count, WCHAR fill, int pos) {
    if (count <= 0)
        return;
    std::u16string units(static_cast<size_t>(count), fill);
    InsertUnits(units.data(), fill ? count : 0, pos);
}

void ScvUString::PadTo(int width, WCHAR fill, int pos) {
    int length = GetStrLength();
    if (length < width)
        Pad(width - length, fill, pos);
}

void ScvUString::SetWidth(int width, WCHAR fill, int pos) {
    SetTextWidth(*this, GetStrLength(), width, fill, pos);
}

ScvUString ScvUString::Mid(int start, int count) const {
    int length = GetStrLength();
    if (start < 0 || start > length)
        return ScvUString();
    int n = std::min(count, length - start);
    return n <= 0 ? ScvUString() : ScvUString(GetText() + start, n);
}

void ScvUString::ReplaceAll(const WCHAR* pattern, const WCHAR* replacement) {
    if (!pattern)
        return;
    // Copies: either text may lie in this string's buffer.
    std::u16string from(pattern), to(replacement ? replacement : u"");
    int patternLength = static_cast<int>(from.size());
    int length = GetStrLength();
    // Positions from the last unit down to the first, each tested against the text as it now stands.
    for (int pos = length - 1; pos >= 0; --pos) {
        if (pos + patternLength > length ||
            std::char_traits<char16_t>::compare(GetText() + pos, from.data(), from.size()) != 0)
            continue;
        Delete(pos, patternLength);
        InsertUnits(to.data(), static_cast<int>(to.size()), pos);
        length = GetStrLength();
    }
}

void ScvUString::ReplaceAll(const ScvUString& pattern, const ScvUString& replacement) {
    ScvUString from(pattern), to(replacement); // either may be this string
    ReplaceAll(from.GetText(), to.GetText());
}

void ScvUString::ReplaceParameter(int number, const WCHAR* replacement, const WCHAR* prefix) {
    ScvUString placeholder(prefix ? prefix : u"^");
    placeholder += int_to_String(number);
    int pos = Find(placeholder);
    if (pos < 0)
        return;
    ScvUString with(replacement);
    Delete(pos, placeholder.GetStrLength());
    Insert(with, pos);
}

void ScvUString::ReplaceParameter(int number, const WCHAR* replacement, WCHAR prefix) {
    const WCHAR text[2] = {prefix, 0};
    ReplaceParameter(number, replacement, text);
}

// ---- search

int ScvUString::Find(const WCHAR* pattern, int start) const {
    int length = GetStrLength();
    if (!pattern || start < 0 || start > length)
        return -1;
    std::u16string_view text(GetText(), static_cast<size_t>(length));
    size_t at = text.find(pattern, static_cast<size_t>(start));
    return at == std::u16string_view::npos ? -1 : static_cast<int>(at);
}

int ScvUString::Find(const ScvUString& pattern, int start) const {
    return Find(pattern.GetText(), start);
}

int ScvUString::FindOneOf(const WCHAR* set, int start) const {
    int length = GetStrLength();
    if (!set || start < 0)
        return -1;
    const WCHAR* t = GetText();
    for (int i = start; i < length; ++i)
        if (InSet(set, t[i]))
            return i;
    return -1;
}

int ScvUString::FindLastOneOf(const WCHAR* set) const {
    if (!set)
        return -1;
    const WCHAR* t = GetText();
    for (int i = GetStrLength() - 1; i >= 0; --i)
        if (InSet(set, t[i]))
            return i;
    return -1;
}

// ---- white space and case

void ScvUString::TrimLeft() {
    int length = GetStrLength();
    const WCHAR* t = GetText();
    int i = 0, units = 1;
    while (i < length && IsWhite(CodePointForward(t, i, length, units)))
        i += units;
    Delete(0, i);
}

void ScvUString::TrimRight() {
    int length = GetStrLength();
    const WCHAR* t = GetText();
    int j = length, units = 1;
    while (j > 0 && IsWhite(CodePointBackward(t, j, units)))
        j -= units;
    Delete(j, length - j);
}

void ScvUString::Trim() {
    TrimLeft();
    TrimRight();
}

void ScvUString::StripWhitespace() {
    int length = GetStrLength();
    if (length == 0)
        return;
    WCHAR* t = storage.Data();
    int kept = 0, units = 1;
    for (int i = 0; i < length; i += units) {
        if (IsWhite(CodePointForward(t, i, length, units)))
            continue;
        for (int k = 0; k < units; ++k)
            t[kept++] = t[i + k];
    }
    std::memset(t + kept, 0, static_cast<size_t>(length - kept) * sizeof(WCHAR));
}

void ScvUString::TrimRightChars(const WCHAR* set) {
    if (!set)
        return;
    int length = GetStrLength();
    const WCHAR* t = GetText();
    int j = length;
    while (j > 0 && InSet(set, t[j - 1]))
        --j;
    Delete(j, length - j);
}

void ScvUString::ToUpper() {
    if (IsEmpty())
        return;
    icu::UnicodeString text(GetText(), GetStrLength());
    text.toUpper();
    AssignUnits(text.getBuffer(), text.length());
}

void ScvUString::ToLower() {
    if (IsEmpty())
        return;
    icu::UnicodeString text(GetText(), GetStrLength());
    text.toLower();
    AssignUnits(text.getBuffer(), text.length());
}

void ScvUString::SwapUnitBytes() {
    int length = GetStrLength();
    WCHAR* t = storage.Data();
    for (int i = 0; i < length; ++i)
        t[i] = static_cast<WCHAR>((t[i] << 8) | (t[i] >> 8));
}

// ---- numbers and comparison

int ScvUString::ToInt() const {
    return _wtoi(GetText());
}

int32_t ScvUString::ToLong() const {
    long value = _wtol(GetText());
    return static_cast<int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

float ScvUString::ToFloat() const {
    return static_cast<float>(_wtof(GetText()));
}

double ScvUString::ToDouble() const {
    return _wtof(GetText());
}

int icompare(const ScvUString& a, const ScvUString& b) {
    return _wcsicmp(a.GetText(), b.GetText());
}

ScvUString operator+(const ScvUString& a, const ScvUString& b) {
    icu::UnicodeString joined(a.GetText(), a.GetStrLength());
    joined.append(b.GetText(), b.GetStrLength());
    return ScvUString(joined);
}

void DestroyScvUString(ScvUString* text) {
    if (text)
        text->~ScvUString();
}
