/*
 * Edits a NUL-terminated byte string held in a length-prefixed buffer. Whatever changes the size
 * goes through SetLength, which may move the text, so the methods first deal with arguments that
 * point into the string's own text. The length is measured from the text on each call, which lets
 * Delete shorten a string just by writing zeros.
 */
#include "Tutorio/CharString.h"

#include "Platform/Win32/CharCase.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace kvLib {

namespace {
bool IsAsciiSpace(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Null counts as empty. A length beyond the int range is capped at INT32_MAX, which Resize
// refuses, so Assign then leaves the string as it was.
int32_t Measure(const char* text) {
    if (!text)
        return 0;
    size_t n = std::strlen(text);
    return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}
} // namespace

CharString::CharString() = default;

CharString::CharString(const char* text) : CharString() {
    Assign(text);
}

CharString::CharString(const char* text, int32_t n) : CharString() {
    if (!text || n <= 0)
        return;
    std::string copy(text, strnlen(text, static_cast<size_t>(n)));
    if (copy.empty() || !SetLength(static_cast<int32_t>(copy.size())))
        return;
    std::memcpy(storage.Data(), copy.data(), copy.size());
}

CharString::CharString(const CharString& other) : CharString() {
    Assign(other.GetText());
}

// The source is left on the shared empty buffer and can be used again as an empty string.
CharString::CharString(CharString&& other) noexcept : storage(std::move(other.storage)) {}

CharString::~CharString() = default;

CharString& CharString::operator=(const CharString& other) {
    if (this != &other)
        Assign(other.GetText());
    return *this;
}

CharString& CharString::operator=(CharString&& other) noexcept {
    storage = std::move(other.storage);
    return *this;
}

CharString CharString::Format(const char* format, ...) {
    CharString result;
    if (!format)
        return result;
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    int n = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // The first pass used up the copied argument list, so args is still fresh here. For n = 62 the
    // capacity is 64, and the 63 bytes after the length byte hold the text and its NUL.
    if (n > 0 && n < INT32_MAX && result.SetLength(n))
        std::vsnprintf(result.storage.Data(), static_cast<size_t>(result.storage.Capacity() - 1), format, args);
    va_end(args);
    return result;
}

bool CharString::SetLength(int32_t n) {
    return storage.Resize(n);
}

// The pointer is good only until the next change of size. Writing a NUL through it shortens the
// string, as the length is measured.
char* CharString::At(int32_t n) {
    return storage.WritableAt(n);
}

const char* CharString::GetText() const {
    return storage.Text();
}

int32_t CharString::GetLength() const {
    return storage.Length();
}

bool CharString::UsesSharedBuffer() const {
    return storage.UsesShared();
}

void CharString::Assign(const char* text) {
    if (text == GetText())
        return;
    int32_t length = Measure(text);
    if (length == 0) {
        SetLength(0);
        return;
    }
    // For the own text "abcdef" and a pointer to its "def", the move gives "defdef" and
    // SetLength(3) then zeroes the rest, leaving "def".
    if (storage.Owns(text)) {
        // A tail of the own text: moved to the front before the buffer may shrink.
        std::memmove(storage.Data(), text, static_cast<size_t>(length));
        SetLength(length);
        return;
    }
    if (SetLength(length))
        std::memcpy(storage.Data(), text, static_cast<size_t>(length));
}

void CharString::Assign(const CharString& text) {
    if (this != &text)
        Assign(text.GetText());
}

void CharString::Append(const char* text) {
    Insert(text, -1);
}

void CharString::Append(const CharString& text) {
    Insert(text.GetText(), -1);
}

void CharString::Append(char c) {
    const char single[2] = {c, '\0'};
    Insert(single, -1);
}

void CharString::Insert(const char* text, int32_t pos) {
    if (!text)
        return;
    // SetLength may reallocate and free the memory text points into, so own text is inserted from
    // a copy.
    if (storage.Owns(text)) {
        std::string copy(text);
        Insert(copy.c_str(), pos);
        return;
    }
    int32_t length = GetLength();
    size_t added = std::strlen(text);
    // The bound equals the buffer's kMaxLength less the present length, so length + m cannot
    // overflow below.
    if (added > static_cast<size_t>(INT32_MAX - 128 - length))
        return;
    auto m = static_cast<int32_t>(added);
    if (pos < 0 || pos > length)
        pos = length;
    // A total of 0 must stop here: SetLength(0) succeeds but leaves the read-only shared buffer,
    // which the writes below must not touch.
    if (length + m == 0 || !SetLength(length + m))
        return;
    char* t = storage.Data();
    std::memmove(t + pos + m, t + pos, static_cast<size_t>(length - pos));
    std::memcpy(t + pos, text, static_cast<size_t>(m));
    t[length + m] = '\0';
}

void CharString::Delete(int32_t pos, int32_t count) {
    int32_t length = GetLength();
    if (count <= 0 || pos < 0 || pos >= length || count > length - pos)
        return;
    char* t = storage.Data();
    std::memmove(t + pos, t + pos + count, static_cast<size_t>(length - pos - count));
    // Zeroing the vacated end both terminates the text and keeps the units after it zero. Deleting
    // 2 bytes at 1 from "abcdef" moves "def" down and clears the last two bytes, giving "adef";
    // the capacity stays.
    std::memset(t + length - count, 0, static_cast<size_t>(count));
}

void CharString::TrimLeft() {
    int32_t count = 0;
    while (IsAsciiSpace(static_cast<unsigned char>(GetText()[count])))
        ++count;
    Delete(0, count);
}

void CharString::TrimRight() {
    int32_t length = GetLength();
    int32_t end = length;
    while (end > 0 && IsAsciiSpace(static_cast<unsigned char>(GetText()[end - 1])))
        --end;
    Delete(end, length - end);
}

void CharString::Trim() {
    TrimLeft();
    TrimRight();
}

bool EqualsNoCase(const CharString& a, const CharString& b) {
    return EqualsNoCaseAscii(a.GetText(), b.GetText());
}

} // namespace kvLib
