#pragma once
// The self-check framework's own string: one owned, heap-allocated, NUL-terminated byte text.

#include <cstdint>

class TestString {
public:
    TestString(const char* text = "");
    // "%ld" of the number.
    TestString(int32_t number);
    TestString(const TestString& other);
    TestString& operator=(const TestString& other);
    ~TestString();

    const char* GetText() const { return text; }
    int32_t GetLength() const;
    // The text after the last '/', or the whole text when it holds none.
    TestString GetFileNamePart() const;

private:
    char* text;
};
