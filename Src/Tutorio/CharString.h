#pragma once
// The byte string of the file and audio class library, over the length-prefixed buffer of
// Tutorio/LengthPrefixedBuffer.h: byte 0 holds min(n, 255) for the last SetLength (n), the text starts at byte 1
// and ends at the first NUL, empty strings share one static buffer and capacity grows in 64-byte steps.

#include "Tutorio/LengthPrefixedBuffer.h"

#include <cstdint>

namespace kvLib {

class CharString {
public:
    CharString();
    // Explicit: a text becomes a library string only where the caller asks for one.
    explicit CharString(const char* text);
    // Copies up to n bytes (fewer at a NUL); n <= 0 gives the empty string.
    CharString(const char* text, int32_t n);
    CharString(const CharString& other);
    CharString(CharString&& other) noexcept;
    ~CharString();
    CharString& operator=(const CharString& other);
    CharString& operator=(CharString&& other) noexcept;

    // printf-style: measured first, then formatted into a buffer of that length plus one.
    static CharString Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

    // The resize primitive: n <= 0 returns to the shared empty buffer; otherwise the buffer becomes
    // ((n + 65) / 64) * 64 bytes and the text is cut to at most n bytes. False (the string as it was) when memory
    // runs out.
    bool SetLength(int32_t n);
    // A writable pointer to text byte n; a string on the shared buffer, or one too small for byte n, is first
    // given room through SetLength (n + 2). Null for n < 0.
    char* At(int32_t n);
    // The text; never null.
    const char* GetText() const;
    int32_t GetLength() const;
    bool IsEmpty() const { return GetText()[0] == '\0'; }
    int32_t GetCapacity() const { return storage.Capacity(); }
    unsigned char GetLengthByte() const { return static_cast<unsigned char>(storage.LengthUnit()); }
    bool UsesSharedBuffer() const;

    void Assign(const char* text);
    void Assign(const CharString& text);
    void Append(const char* text);
    void Append(const CharString& text);
    void Append(char c);
    // pos < 0 (or past the end) inserts at the end.
    void Insert(const char* text, int32_t pos);
    // Nothing happens unless the whole range lies inside the text.
    void Delete(int32_t pos, int32_t count);
    // ASCII white space only.
    void TrimLeft();
    void TrimRight();
    void Trim();

    // Clock times "hh:mm:ss" (hours unbounded) and dates "mm/dd/yyyy"; a field missing from the text reads as 0.
    // Seconds of 60 or more carry into the minutes, minutes into the hours.
    void SetTime(int32_t hours, int32_t minutes, int32_t seconds);
    static CharString FromTime(int32_t hours, int32_t minutes, int32_t seconds);
    void SetTimeFromSeconds(int32_t totalSeconds);
    int32_t TotalSeconds() const;
    int32_t Hours() const;
    int32_t Minutes() const;
    int32_t Seconds() const;
    int32_t Month() const;
    int32_t Day() const;
    int32_t Year() const;
    void AddTime(const CharString& other);
    void SubtractTime(const CharString& other);
    static CharString TimeSum(const CharString& a, const CharString& b);
    static CharString TimeDifference(const CharString& a, const CharString& b);
    // "hh:mm:ss am" / "pm": midnight stays 00, noon stays 12.
    CharString Time12() const;
    // "hh:mm", the minutes rounded by the seconds.
    CharString TimeHM() const;
    // A year below 100 is 19yy, one from 100 to 999 is invalid; an invalid date gives "00/00/0000" and false.
    bool SetDate(int32_t month, int32_t day, int32_t year);
    static CharString FromDate(int32_t month, int32_t day, int32_t year);
    // Today in local time, "Sat, Dec 12, 2026".
    void SetToday();

private:
    LengthPrefixedBuffer<char> storage;
};

// Equal texts, ASCII letters compared without case.
bool EqualsNoCase(const CharString& a, const CharString& b);

} // namespace kvLib
