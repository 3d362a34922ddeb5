/*
 * Gives each string its own heap copy, made by CopyOf, which turns null into an empty text; the
 * pointer is therefore never null.
 */
#include "CppUnitLiteFramework/TestString.h"

#include <cstdio>
#include <cstring>

namespace {
char* CopyOf(const char* text) {
    if (!text)
        text = "";
    size_t size = std::strlen(text) + 1;
    char* copy = new char[size];
    std::memcpy(copy, text, size);
    return copy;
}
} // namespace

TestString::TestString(const char* source) : text(CopyOf(source)) {}

TestString::TestString(int32_t number) {
    // The longest value, -2147483648, needs 11 characters and the NUL.
    char digits[20];
    std::snprintf(digits, sizeof digits, "%ld", static_cast<long>(number));
    text = CopyOf(digits);
}

TestString::TestString(const TestString& other) : text(CopyOf(other.text)) {}

TestString& TestString::operator=(const TestString& other) {
    if (this != &other) {
        // Copied before the old text is freed, so a failed allocation leaves this string
        // unchanged.
        char* copy = CopyOf(other.text);
        delete[] text;
        text = copy;
    }
    return *this;
}

TestString::~TestString() {
    delete[] text;
}

int32_t TestString::GetLength() const {
    return static_cast<int32_t>(std::strlen(text));
}

TestString TestString::GetFileNamePart() const {
    const char* slash = std::strrchr(text, '/');
    return TestString(slash ? slash + 1 : text);
}
