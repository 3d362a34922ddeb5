#pragma once
// The plug-ins' short 8-bit texts: a byte string with one-based, forgiving positions (out-of-range arguments are
// clamped, searches answer 0 for "not found").

#include <cstdint>
#include <string>

class CPdkString : public std::string {
public:
    CPdkString() = default;
    CPdkString(const char* text) : std::string(text ? text : "") {}
    CPdkString(const char* text, int) : CPdkString(text) {}
    CPdkString(const std::string& text) : std::string(text) {}
    explicit CPdkString(char c) : std::string(1, c) {}
    explicit CPdkString(short value);
    explicit CPdkString(unsigned short value);
    explicit CPdkString(int value);
    explicit CPdkString(unsigned value);
    explicit CPdkString(long value);
    explicit CPdkString(unsigned long value);

    CPdkString operator+(const CPdkString& other) const {
        return CPdkString(static_cast<const std::string&>(*this) + other);
    }
    int Compare(const CPdkString& other) const { return compare(other); }
    int CompareNoCase(const CPdkString& other) const { return UpperCase().compare(other.UpperCase()); }
    int32_t Length() const { return static_cast<int32_t>(size()); }
    bool IsEmpty() const { return empty(); }
    // The byte at the one-based index; any other index names the first byte (an empty string becomes " ").
    char& operator[](int32_t index);
    void Insert(const CPdkString& text, int32_t position);
    void Delete(int32_t index, int32_t count);
    void Truncate(int32_t count);
    int32_t Pos(const CPdkString& text) const;
    CPdkString Copy(int32_t index, int32_t count) const;
    CPdkString UpperCase() const;
    // Without leading and trailing blanks (spaces only).
    CPdkString Trim() const;

private:
    void ValidateIndex(int32_t& index);
};

CPdkString operator+(const char* text, const CPdkString& string);
// The number at the start of the text, else the default.
int32_t ToLong(const CPdkString& string, int32_t fallback);
CPdkString FromLong(int32_t value);
