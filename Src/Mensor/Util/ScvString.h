#pragma once
// The system's 8-bit string over the length-prefixed buffer of Tutorio/LengthPrefixedBuffer.h: byte 0 holds
// min(n, 255) for the last size given to Resize, the text starts at byte 1 and ends with a NUL, every byte after
// it is zero, empty strings share one static buffer and capacity grows in 64-byte steps.

#include "Platform/Win32/WinTypes.h"
#include "Tutorio/LengthPrefixedBuffer.h"

#include <cstdarg>
#include <cstdint>
#include <vector>

class ScvUString;
namespace kvLib {
class CharString;
}
namespace Tutorio {
class CharString;
}

// A caller's record for walking tokens with ScvString::NextToken.
struct ScvTokenPosition {
    int32_t pos = 0;
};

class ScvString {
public:
    ScvString();
    ScvString(const char* text);
    // Copies up to count bytes (fewer at a NUL); count <= 0 gives the empty string.
    ScvString(const char* text, int count);
    // From a length-prefixed text.
    explicit ScvString(const unsigned char* pascal);
    ScvString(const ScvString& other);
    ScvString(ScvString&& other) noexcept;
    explicit ScvString(const kvLib::CharString& text);
    explicit ScvString(const Tutorio::CharString& text);
    // U+0001-U+00FF become the byte of the same value; any character above U+00FF gives the empty string.
    ScvString(const WCHAR* wide);
    explicit ScvString(char c);
    // Through the ANSI code page; defined with the Unicode conversions.
    explicit ScvString(const ScvUString& text);
    virtual ~ScvString();

    // The text of string id (at most 350 bytes); defined with the string resources.
    static ScvString FromStringId(UINT id);
    // printf-style: the length is measured first, then the text is formatted into the string.
    static ScvString Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static ScvString FormatV(const char* format, va_list args);

    ScvString& operator=(const char* text);
    ScvString& operator=(const ScvString& other);
    ScvString& operator=(ScvString&& other) noexcept;
    ScvString& operator=(const WCHAR* wide);
    // Through the ANSI code page; defined with the Unicode conversions.
    ScvString& operator=(const ScvUString& text);
    void AssignPascal(const unsigned char* pascal);
    void AssignChar(char c);

    // The only place that allocates: n < 1 returns to the shared empty buffer; otherwise the buffer becomes
    // ((n + 65) / 64) * 64 bytes and the text is cut to at most n bytes. When memory runs out the string is
    // kept as it was and the result is false.
    bool Resize(int n);
    // Grows the buffer when needed so that text byte i can be written; null for i < 0.
    char* WritableCharPtrAt(int i);
    // Never grows; null out of range.
    const char* CharPtrAt(int i) const;
    // The text; never null.
    const char* GetText() const;
    int GetLength() const;
    bool IsEmpty() const;
    int GetCapacity() const { return storage.Capacity(); }
    unsigned char GetLengthByte() const { return static_cast<unsigned char>(storage.LengthUnit()); }
    bool UsesSharedBuffer() const;

    // Positions are byte indices into the text; pos < 0 appends.
    void Insert(const char* text, int pos);
    void Insert(const ScvString& text, int pos);
    ScvString& operator+=(const ScvString& text);
    ScvString& operator+=(const char* text);
    ScvString& operator+=(char c);
    // Appends the text after the first byte of a length-prefixed text, up to its NUL.
    void AppendPascal(const unsigned char* pascal);
    void Delete(int pos, int count);
    void Truncate(int n);
    void Pad(int count, char fill, int pos = -1);
    void PadTo(int width, char fill, int pos = -1);
    void SetWidth(int width, char fill, int pos = -1);
    ScvString Mid(int start, int count) const;
    void ReplaceAll(const char* pattern, const char* replacement);
    void ReplaceAll(const ScvString& pattern, const ScvString& replacement);
    // Replaces the first prefix + decimal number by the replacement; a null prefix means "^".
    void ReplaceParameter(int number, const char* replacement, const char* prefix);
    void ReplaceParameter(int number, const char* replacement, char prefix);

    int Find(const char* pattern, int start = 0) const;
    int Find(const ScvString& pattern, int start = 0) const;
    int FindOneOf(const char* set, int start = 0) const;
    int FindLastOneOf(const char* set) const;
    // The last '.', or -1 unless 2 to 5 bytes follow it.
    int FindExtensionDot() const;
    ScvString GetExtension() const;
    void NextToken(ScvString& out, const char* separators, int& pos) const;
    void NextToken(ScvString& out, const char* separators, ScvTokenPosition& position) const;
    void AfterLastOf(ScvString& out, const char* separators) const;

    void ToUpper();
    void ToLower();
    void TrimLeft();
    void TrimRight();
    void Trim();
    void StripBlanks();

    static ScvString int_to_String(int value);
    static ScvString long_to_String(int32_t value);
    static ScvString float_to_String(float value);
    static ScvString double_to_String(double value);
    static ScvString hex_to_String(uint32_t value);

    // Escapes the bytes of chars (every byte but letters, digits, '-', '.' and '_' when null) as prefix
    // ("%" when null) and two upper-case hexadecimal digits.
    void EscapeHex(const char* chars, const char* prefix);
    // Decodes marker + two hexadecimal digits, only for bytes in allowed unless it is null.
    void UnescapeHex(const char* allowed, const char* marker);

private:
    // Resize (requested), then copy bytes of text.
    void AssignBytes(const char* text, int copy, int requested);
    void AssignWide(const WCHAR* wide);

    LengthPrefixedBuffer<char> storage;
};

ScvString operator+(const ScvString& left, const ScvString& right);
ScvString operator+(const ScvString& left, const char* right);
ScvString operator+(const char* left, const ScvString& right);

// Byte by byte as unsigned values: -1, 0 or 1.
int CompareScvStrings(const ScvString& a, const ScvString& b);
// The equality used across the system: same length and same bytes.
bool ScvStringsEqual(const ScvString& a, const ScvString& b);

ScvString JoinScvStrings(const std::vector<ScvString>& pieces, const ScvString& separator);
// Appends the pieces between separators (empty ones too) to pieces; returns the vector's size.
int SplitScvString(const ScvString& text, const char* separators, std::vector<ScvString>& pieces);
