#pragma once
// A ScvString whose bytes are UTF-8. It adds no fields and no virtual operations: the class marks the
// encoding in signatures.

#include "Mensor/Util/ScvString.h"

class ScvUString;

class ScvStringUTF8 : public ScvString {
public:
    ScvStringUTF8() = default;
    ScvStringUTF8(const char* text) : ScvString(text) {}
    // Exactly the bytes given (fewer at a NUL).
    ScvStringUTF8(const char* text, int count) : ScvString(text, count) {}
    // The bytes of a byte string, taken as UTF-8.
    explicit ScvStringUTF8(const ScvString& bytes) : ScvString(bytes) {}
    // The text up to its first 0 unit in UTF-8; a text ICU cannot convert (an unpaired surrogate) gives "".
    explicit ScvStringUTF8(const ScvUString& text);
    ScvStringUTF8(const ScvStringUTF8&) = default;
    ScvStringUTF8(ScvStringUTF8&&) noexcept = default;
    ScvStringUTF8& operator=(const ScvStringUTF8&) = default;
    ScvStringUTF8& operator=(ScvStringUTF8&&) noexcept = default;
};
