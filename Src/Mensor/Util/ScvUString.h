#pragma once
// The system's UTF-16 string over the length-prefixed buffer of Tutorio/LengthPrefixedBuffer.h with 16-bit units:
// unit 0 holds min(n, 255) for the last size given to Resize, the text starts at unit 1 and ends with a 0 unit,
// every unit after it is zero, empty strings share one static buffer and capacity grows in 64-unit steps.

#include "Platform/Win32/WinTypes.h"
#include "Tutorio/LengthPrefixedBuffer.h"

#include <cstdarg>
#include <cstdint>
#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class UnicodeString;
U_NAMESPACE_END

class ScvString;
class ScvStringUTF8;

class ScvUString {
public:
    ScvUString();
    ScvUString(const WCHAR* text);
    // Copies up to count units (fewer at a 0 unit); count <= 0 gives the empty string.
    ScvUString(const WCHAR* text, int count);
    // Through the ANSI code page.
    ScvUString(const char* text);
    // The whole byte text through the ANSI code page, of which at most count units are kept.
    ScvUString(const char* text, int count);
    ScvUString(const ScvUString& other);
    ScvUString(ScvUString&& other) noexcept;
    // Every unit, embedded U+0000 included.
    explicit ScvUString(const icu::UnicodeString& text);
    // One byte through the ANSI code page.
    explicit ScvUString(char c);
    explicit ScvUString(WCHAR) = delete; // would narrow to the byte form
    // Through the ANSI code page and from UTF-8; defined with the Unicode conversions.
    explicit ScvUString(const ScvString& text);
    explicit ScvUString(const ScvStringUTF8& text);
    virtual ~ScvUString();

    // The text of string id (at most 350 units); defined with the string resources.
    static ScvUString FromStringId(UINT id);
    // printf-style through the wide formatter: in both forms "%s" takes a wide text and "%hs" a byte text.
    // The byte format is first converted through the ANSI code page. A failing format gives the empty string.
    static ScvUString Format(const char* format, ...);
    static ScvUString FormatV(const char* format, va_list args);
    static ScvUString Format(const WCHAR* format, ...);
    static ScvUString FormatV(const WCHAR* format, va_list args);
    // The 8-4-4-4-12 lower-case hexadecimal text of 16 bytes.
    static ScvUString FromUUID(const uint8_t bytes[16]);

    ScvUString& operator=(const ScvUString& other);
    ScvUString& operator=(ScvUString&& other) noexcept;
    ScvUString& operator=(const WCHAR* text);
    void AssignChar(char c);
    void Clear();

    // The only place that allocates: n < 1 returns to the shared empty buffer; otherwise the buffer becomes
    // ((n + 65) / 64) * 64 units and the text is cut to at most n units. False (string unchanged) when the
    // memory cannot be had.
    bool Resize(int n);
    // Grows the buffer when needed so that text unit i can be written; null for i < 0.
    WCHAR* WritableCharPtrAt(int i);
    // Never grows; null out of range.
    const WCHAR* CharPtrAt(int i) const;
    // The text; never null (the shared buffer and every private one hold at least the terminator).
    const WCHAR* GetText() const { return storage.Text(); }
    int GetStrLength() const;
    int GetByteLength() const { return 2 * GetStrLength(); }
    bool IsEmpty() const;
    int GetCapacity() const { return storage.Capacity(); }
    WCHAR GetLengthUnit() const { return storage.LengthUnit(); }
    bool UsesSharedBuffer() const { return storage.UsesShared(); }

    // Positions and counts are units; pos < 0 appends.
    void Insert(const WCHAR* text, int pos);
    void Insert(const ScvUString& text, int pos);
    ScvUString& operator+=(const ScvUString& text);
    ScvUString& operator+=(const WCHAR* text);
    ScvUString& operator+=(WCHAR unit);
    void AppendCodePoint(uint32_t codePoint);
    void Delete(int pos, int count);
    void Truncate(int n);
    void Pad(int count, WCHAR fill, int pos = -1);
    void PadTo(int width, WCHAR fill, int pos = -1);
    void SetWidth(int width, WCHAR fill, int pos = -1);
    ScvUString Mid(int start, int count) const;
    void ReplaceAll(const WCHAR* pattern, const WCHAR* replacement);
    void ReplaceAll(const ScvUString& pattern, const ScvUString& replacement);
    // Replaces the first prefix + decimal number by the replacement; a null prefix means "^".
    void ReplaceParameter(int number, const WCHAR* replacement, const WCHAR* prefix);
    void ReplaceParameter(int number, const WCHAR* replacement, WCHAR prefix);

    int Find(const WCHAR* pattern, int start = 0) const;
    int Find(const ScvUString& pattern, int start = 0) const;
    int FindOneOf(const WCHAR* set, int start = 0) const;
    int FindLastOneOf(const WCHAR* set) const;

    // White space is ICU's (u_isWhitespace): the no-break spaces U+00A0, U+2007 and U+202F are not.
    void TrimLeft();
    void TrimRight();
    void Trim();
    void StripWhitespace();
    void TrimRightChars(const WCHAR* set);
    // Full Unicode case mapping of the default locale; the length can change.
    void ToUpper();
    void ToLower();
    void MakeLower() { ToLower(); }
    void SwapUnitBytes();

    int ToInt() const;
    int32_t ToLong() const;
    float ToFloat() const;
    double ToDouble() const;

    // Number texts formatted into 64 units ("%d", "%ld", "%f", "%lf", "%lX"); a longer text is kept whole.
    static ScvUString int_to_String(int value);
    static ScvUString long_to_String(int32_t value);
    static ScvUString float_to_String(float value);
    static ScvUString double_to_String(double value);
    static ScvUString hex_to_String(uint32_t value);

private:
    void AssignUnits(const WCHAR* text, int length);
    void AssignAnsi(const char* text, int length, int keep);
    void InsertUnits(const WCHAR* text, int length, int pos);

    LengthPrefixedBuffer<WCHAR> storage;
};

// Two 0-ended texts compared by their 16-bit units as unsigned numbers: -1, 0 or 1.
inline int CompareWide(const WCHAR* a, const WCHAR* b) {
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b ? 0 : (*a < *b ? -1 : 1);
}
inline int compare(const ScvUString& a, const ScvUString& b) {
    return CompareWide(a.GetText(), b.GetText());
}
// Only A-Z and a-z are folded; the sign orders the texts.
int icompare(const ScvUString& a, const ScvUString& b);

inline bool operator==(const ScvUString& a, const ScvUString& b) {
    return compare(a, b) == 0;
}
inline bool operator!=(const ScvUString& a, const ScvUString& b) {
    return compare(a, b) != 0;
}
inline bool operator<(const ScvUString& a, const ScvUString& b) {
    return compare(a, b) < 0;
}
inline bool operator<=(const ScvUString& a, const ScvUString& b) {
    return compare(a, b) <= 0;
}
inline bool operator>(const ScvUString& a, const ScvUString& b) {
    return compare(a, b) > 0;
}
inline bool operator>=(const ScvUString& a, const ScvUString& b) {
    return compare(a, b) >= 0;
}

ScvUString operator+(const ScvUString& a, const ScvUString& b);

// The destructor as a plain function, for places that need its address (list elements moved as bytes).
void DestroyScvUString(ScvUString* text);
