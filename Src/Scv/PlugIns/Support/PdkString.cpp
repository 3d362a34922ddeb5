/*
 * Gives a byte string one-based positions by checking or clamping each argument before handing it,
 * less one, to the std::string base. Numbers are turned into text and back through the C
 * formatting functions.
 */
#include "Scv/PlugIns/Support/PdkString.h"

#include <cctype>
#include <cstdio>

namespace {
template <class T> std::string Format(const char* format, T value) {
    // The longest 64-bit decimal takes 20 characters, so the text and its terminator fit.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}
} // namespace

CPdkString::CPdkString(short value) : std::string(Format("%hd", value)) {}
CPdkString::CPdkString(unsigned short value) : std::string(Format("%hu", value)) {}
CPdkString::CPdkString(int value) : std::string(Format("%i", value)) {}
CPdkString::CPdkString(unsigned value) : std::string(Format("%u", value)) {}
CPdkString::CPdkString(long value) : std::string(Format("%ld", value)) {}
CPdkString::CPdkString(unsigned long value) : std::string(Format("%lu", value)) {}

void CPdkString::ValidateIndex(int32_t& index) {
    if (index >= 1 && index <= Length())
        return;
    // An empty string needs a byte first, or the at call in the index operator would throw.
    if (empty())
        assign(" ");
    index = 1;
}

char& CPdkString::operator[](int32_t index) {
    ValidateIndex(index);
    return at(static_cast<size_t>(index - 1));
}

void CPdkString::Insert(const CPdkString& text, int32_t position) {
    if (position <= 0)
        position = 1;
    if (position > Length() + 1)
        position = Length() + 1;
    insert(static_cast<size_t>(position - 1), text);
}

void CPdkString::Delete(int32_t index, int32_t count) {
    if (index < 1 || count < 1 || index > Length())
        return;
    // A count that runs past the end erases up to the end.
    erase(static_cast<size_t>(index - 1), static_cast<size_t>(count));
}

void CPdkString::Truncate(int32_t count) {
    if (count >= 0 && Length() > count)
        resize(static_cast<size_t>(count));
}

int32_t CPdkString::Pos(const CPdkString& text) const {
    // An empty search text is found at position 1.
    const size_t at = find(text);
    return at == npos ? 0 : static_cast<int32_t>(at) + 1;
}

CPdkString CPdkString::Copy(int32_t index, int32_t count) const {
    if (empty() || count < 1)
        return {};
    // The count is not shortened when the index is raised: Copy(-1, 2) of "abc" gives "ab".
    if (index < 1)
        index = 1;
    if (index > Length())
        return {};
    return CPdkString(substr(static_cast<size_t>(index - 1), static_cast<size_t>(count)));
}

CPdkString CPdkString::UpperCase() const {
    CPdkString upper(*this);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

CPdkString CPdkString::Trim() const {
    size_t first = 0, last = size();
    // The base operator is named because the class's own counts from 1 and is not const.
    while (first < last && (*this).std::string::operator[](first) == ' ')
        ++first;
    while (last > first && (*this).std::string::operator[](last - 1) == ' ')
        --last;
    return CPdkString(substr(first, last - first));
}

CPdkString operator+(const char* text, const CPdkString& string) {
    return CPdkString(std::string(text ? text : "") + string);
}

int32_t ToLong(const CPdkString& string, int32_t fallback) {
    long value = 0;
    // Leading white space and trailing text are accepted: "12pt" gives 12, while "pt" gives the
    // fallback.
    if (!string.empty() && std::sscanf(string.c_str(), "%ld", &value) == 1)
        return static_cast<int32_t>(value);
    return fallback;
}

CPdkString FromLong(int32_t value) {
    return CPdkString(static_cast<long>(value));
}
