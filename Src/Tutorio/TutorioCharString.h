#pragma once
// The byte string of the practice library: an exactly sized buffer for every change (new[] / delete[]), byte 0 a
// length byte that nothing reads back, the text from byte 1, NUL-terminated; every empty string points at one
// shared static buffer that is never written or freed. The text length is always measured.

#include <cstdint>

namespace Tutorio {

// Selects the constructor that loads a string resource of the program.
struct StringResourceId {
    uint32_t id;
};

class CharString {
public:
    CharString();
    CharString(const char* text);
    // Copies up to length bytes (fewer at a NUL); room is length even when the copy was shorter.
    CharString(const char* text, int32_t length);
    // A length-prefixed text: byte 0 gives the count.
    explicit CharString(const unsigned char* prefixed);
    CharString(const CharString& other);
    CharString(CharString&& other) noexcept;
    explicit CharString(int value);
    explicit CharString(long value);
    explicit CharString(double value);
    explicit CharString(char c);
    explicit CharString(StringResourceId id);
    // "%lX" of the value.
    static CharString Hex(long value);
    ~CharString();

    CharString& operator=(const char* text);
    CharString& operator=(const unsigned char* prefixed);
    CharString& operator=(const CharString& other);
    CharString& operator=(CharString&& other) noexcept;
    CharString& operator=(char c);
    CharString& operator=(StringResourceId id);

    // Drops the text and allocates n + 2 bytes; 0 keeps the shared buffer.
    void Reserve(int32_t n);

    const char* GetText() const { return reinterpret_cast<const char*>(buffer + 1); }
    operator const char*() const { return GetText(); }
    int32_t GetLength() const;
    bool IsEmpty() const { return buffer[1] == '\0'; }
    int32_t GetRoom() const { return room; }
    unsigned char GetLengthByte() const { return buffer[0]; }
    bool UsesSharedBuffer() const;
    // A writable pointer to character i; an empty string first gets a private zero-filled buffer with room for it.
    char* At(int32_t i);

    // count 0 means the text's length; a position past the end appends, a negative one does nothing.
    void Insert(const char* text, int32_t pos, int32_t count = 0);
    void Insert(const CharString& text, int32_t pos);
    CharString& operator+=(const CharString& text);
    CharString& operator+=(const char* text);
    CharString& operator+=(char c);
    // Length-prefixed text; a length byte of 0 means measure.
    void AppendPrefixed(const unsigned char* prefixed);
    void Delete(int32_t pos, int32_t count);
    void Mid(CharString& out, int32_t start, int32_t count) const;
    void ReplaceAll(const char* pattern, const char* replacement);
    // Replaces the first prefix + decimal number with the replacement.
    void ReplaceParameter(int32_t number, const char* replacement, const char* prefix);
    void MakeUpper();
    void MakeLower();
    // Bytes whose signed value is at most 32 (controls, space, 0x80-0xFF).
    void TrimLeft();
    void TrimRight();
    void Trim();
    void StripBlanks();

    int32_t Find(const char* pattern, int32_t start = 0) const;
    int32_t Find(const CharString& pattern, int32_t start = 0) const { return Find(pattern.GetText(), start); }
    int32_t FindOneOf(const char* set, int32_t start = 0) const;
    int32_t FindLastOneOf(const char* set) const;
    // The last '.' when 2 to 5 bytes follow it, else -1.
    int32_t FindExtensionDot() const;
    void GetExtension(CharString& out) const;
    void NextToken(CharString& out, const char* separators, int32_t& pos) const;
    void AfterLastOf(CharString& out, const char* separators) const;

    static void URLEncode(CharString& out, const char* source, bool plusForSpace);
    static void URLDecode(CharString& out, const char* source);
    static void HTMLEncode(CharString& out, const char* source, bool named);

private:
    friend CharString operator+(const CharString& a, const char* b);
    // Takes a new exact buffer of a text of length n (n + 2 bytes, zero-filled) with the given length byte.
    static unsigned char* NewBuffer(int32_t n, unsigned char lengthByte);
    void Adopt(unsigned char* newBuffer, int32_t newRoom);
    void AssignText(const char* text, int32_t n, unsigned char lengthByte);

    int32_t room;
    unsigned char* buffer;
};

CharString operator+(const CharString& a, const CharString& b);
CharString operator+(const CharString& a, const char* b);
CharString operator+(const char* a, const CharString& b);

// "$" or "0x" then hexadecimal digits, or decimal digits with an optional '-'; leading spaces skipped, reading
// stops at a space or the end; any other character gives 0.
long ParseNumber(const char* text);

} // namespace Tutorio
