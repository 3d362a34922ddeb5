#include "Tutorio/TutorioCharString.h"

#include "Platform/Win32/Modules.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

namespace Tutorio {

namespace {

unsigned char gSharedEmpty[4] = {0, 0, 0, 0};

constexpr int kNumberBufferSize = 32;
constexpr int kResourceBufferSize = 512;
constexpr int kOneByteBufferSize = 4;
constexpr int32_t kOneByteRoom = 2;

int32_t Measure(const char* text) {
    if (!text)
        return 0;
    size_t n = std::strlen(text);
    return n > size_t(INT32_MAX - 2) ? INT32_MAX - 2 : int32_t(n);
}

unsigned char CappedLengthByte(int32_t n) {
    return static_cast<unsigned char>(std::min(n, 255));
}

unsigned char LowLengthByte(int32_t n) {
    return static_cast<unsigned char>(n & 0xFF);
}

// Bytes that the trims and strip blanks remove: a signed value of at most 32.
bool IsBlank(char c) {
    return static_cast<signed char>(c) <= 32;
}

bool InSet(const char* set, char c) {
    return set && c != '\0' && std::strchr(set, c) != nullptr;
}

} // namespace

unsigned char* CharString::NewBuffer(int32_t n, unsigned char lengthByte) {
    auto* b = new unsigned char[size_t(n) + 2]();
    b[0] = lengthByte;
    return b;
}

void CharString::Adopt(unsigned char* newBuffer, int32_t newRoom) {
    if (!UsesSharedBuffer())
        delete[] buffer;
    buffer = newBuffer ? newBuffer : gSharedEmpty;
    room = newBuffer ? newRoom : 0;
}

void CharString::AssignText(const char* text, int32_t n, unsigned char lengthByte) {
    if (!text || n <= 0) {
        Adopt(nullptr, 0);
        return;
    }
    unsigned char* b = NewBuffer(n, lengthByte);
    std::memcpy(b + 1, text, size_t(n));
    Adopt(b, n);
}

CharString::CharString() : room(0), buffer(gSharedEmpty) {}

CharString::CharString(const char* text) : CharString() {
    int32_t n = Measure(text);
    AssignText(text, n, LowLengthByte(n));
}

CharString::CharString(const char* text, int32_t length) : CharString() {
    if (!text || length <= 0)
        return;
    unsigned char* b = NewBuffer(length, LowLengthByte(length));
    std::memcpy(b + 1, text, strnlen(text, size_t(length)));
    Adopt(b, length);
}

CharString::CharString(const unsigned char* prefixed) : CharString() {
    if (prefixed)
        *this = CharString(reinterpret_cast<const char*>(prefixed + 1), prefixed[0]);
}

CharString::CharString(const CharString& other) : CharString() {
    int32_t n = other.GetLength();
    AssignText(other.GetText(), n, LowLengthByte(n));
}

CharString::CharString(CharString&& other) noexcept : room(other.room), buffer(other.buffer) {
    other.room = 0;
    other.buffer = gSharedEmpty;
}

CharString::CharString(int value) : CharString() {
    char text[kNumberBufferSize];
    std::snprintf(text, sizeof text, "%d", value);
    *this = CharString(text);
}

CharString::CharString(long value) : CharString() {
    char text[kNumberBufferSize];
    std::snprintf(text, sizeof text, "%ld", value);
    *this = CharString(text);
}

CharString::CharString(double value) : CharString() {
    char text[kNumberBufferSize];
    std::snprintf(text, sizeof text, "%lf", value);
    *this = CharString(text);
}

CharString CharString::Hex(long value) {
    char text[kNumberBufferSize];
    std::snprintf(text, sizeof text, "%lX", value);
    return CharString(text);
}

CharString::CharString(char c) : CharString() {
    *this = c;
}

CharString::CharString(StringResourceId id) : CharString() {
    *this = id;
}

CharString::~CharString() {
    if (!UsesSharedBuffer())
        delete[] buffer;
}

bool CharString::UsesSharedBuffer() const {
    return buffer == gSharedEmpty;
}

int32_t CharString::GetLength() const {
    return Measure(GetText());
}

CharString& CharString::operator=(const char* text) {
    if (text == GetText() && !UsesSharedBuffer())
        return *this;
    int32_t n = Measure(text);
    AssignText(text, n, CappedLengthByte(n));
    return *this;
}

CharString& CharString::operator=(const unsigned char* prefixed) {
    if (!prefixed || prefixed[0] == 0) {
        Adopt(nullptr, 0);
        return *this;
    }
    int32_t n = int32_t(strnlen(reinterpret_cast<const char*>(prefixed + 1), prefixed[0]));
    AssignText(reinterpret_cast<const char*>(prefixed + 1), n, CappedLengthByte(n));
    return *this;
}

CharString& CharString::operator=(const CharString& other) {
    if (&other != this) {
        int32_t n = other.GetLength();
        AssignText(other.GetText(), n, CappedLengthByte(n));
    }
    return *this;
}

CharString& CharString::operator=(CharString&& other) noexcept {
    if (&other != this) {
        Adopt(nullptr, 0);
        std::swap(room, other.room);
        std::swap(buffer, other.buffer);
    }
    return *this;
}

CharString& CharString::operator=(char c) {
    unsigned char* b = new unsigned char[kOneByteBufferSize]();
    b[1] = static_cast<unsigned char>(c);
    Adopt(b, kOneByteRoom);
    return *this;
}

CharString& CharString::operator=(StringResourceId id) {
    char text[kResourceBufferSize] = {};
    LoadStringA(GetModuleHandleW(nullptr), id.id, text, kResourceBufferSize);
    return *this = static_cast<const char*>(text);
}

void CharString::Reserve(int32_t n) {
    if (n <= 0) {
        Adopt(nullptr, 0);
        return;
    }
    Adopt(NewBuffer(n, 0), n);
}

char* CharString::At(int32_t i) {
    if (i < 0)
        return nullptr;
    // Room for character i and a terminator after it.
    if (UsesSharedBuffer())
        Adopt(NewBuffer(i + 1, 0), i + 1);
    return reinterpret_cast<char*>(buffer + 1 + i);
}

void CharString::Insert(const char* text, int32_t pos, int32_t count) {
    if (!text)
        return;
    if (count == 0)
        count = Measure(text);
    if (count <= 0)
        return;
    // A text shorter than count inserts what it holds.
    count = int32_t(strnlen(text, size_t(count)));
    if (count == 0)
        return;
    int32_t n = GetLength();
    int32_t a = n + count;
    if (room >= a + 1 && pos >= n) {
        std::memcpy(buffer + 1 + n, text, size_t(count));
        buffer[1 + a] = 0;
        return;
    }
    if (pos < 0)
        return;
    unsigned char* b = NewBuffer(a, CappedLengthByte(a));
    const char* old = GetText();
    if (pos < n) {
        std::memcpy(b + 1, old, size_t(pos));
        std::memcpy(b + 1 + pos, text, size_t(count));
        std::memcpy(b + 1 + pos + count, old + pos, size_t(n - pos));
    } else {
        std::memcpy(b + 1, old, size_t(n));
        std::memcpy(b + 1 + n, text, size_t(count));
    }
    Adopt(b, a);
}

void CharString::Insert(const CharString& text, int32_t pos) {
    if (&text == this) {
        CharString copy(text);
        Insert(copy.GetText(), pos, 0);
        return;
    }
    Insert(text.GetText(), pos, 0);
}

CharString& CharString::operator+=(const CharString& text) {
    Insert(text, GetLength());
    return *this;
}

CharString& CharString::operator+=(const char* text) {
    if (text == GetText() && !UsesSharedBuffer())
        return *this += CharString(text);
    Insert(text, GetLength(), 0);
    return *this;
}

CharString& CharString::operator+=(char c) {
    char text[2] = {c, 0};
    Insert(text, GetLength(), 1);
    return *this;
}

void CharString::AppendPrefixed(const unsigned char* prefixed) {
    if (prefixed)
        Insert(reinterpret_cast<const char*>(prefixed + 1), GetLength(), prefixed[0]);
}

void CharString::Delete(int32_t pos, int32_t count) {
    int32_t n = GetLength();
    if (count <= 0 || pos < 0 || pos >= n || int64_t(pos) + count > n)
        return;
    int32_t a = n - count;
    if (a == 0) {
        Adopt(nullptr, 0);
        return;
    }
    unsigned char* b = NewBuffer(a, CappedLengthByte(a));
    std::memcpy(b + 1, GetText(), size_t(pos));
    std::memcpy(b + 1 + pos, GetText() + pos + count, size_t(n - pos - count));
    Adopt(b, a);
}

void CharString::Mid(CharString& out, int32_t start, int32_t count) const {
    int32_t n = GetLength();
    start = std::max(start, 0);
    int32_t take = std::min<int64_t>(count, int64_t(n) - start);
    if (take <= 0) {
        out = CharString();
        return;
    }
    out = CharString(GetText() + start, take);
}

void CharString::ReplaceAll(const char* pattern, const char* replacement) {
    int32_t p = Measure(pattern);
    if (p == 0)
        return;
    for (int32_t i = GetLength() - 1; i >= 0; --i) {
        if (std::strncmp(GetText() + i, pattern, size_t(p)) == 0) {
            Delete(i, p);
            Insert(replacement ? replacement : "", i, 0);
        }
    }
}

void CharString::ReplaceParameter(int32_t number, const char* replacement, const char* prefix) {
    char digits[kNumberBufferSize];
    std::snprintf(digits, sizeof digits, "%d", number);
    CharString placeholder(prefix);
    placeholder += digits;
    int32_t at = Find(placeholder);
    if (at < 0)
        return;
    Delete(at, placeholder.GetLength());
    Insert(replacement ? replacement : "", at, 0);
}

void CharString::MakeUpper() {
    if (UsesSharedBuffer()) {
        Adopt(new unsigned char[kOneByteBufferSize](), kOneByteRoom);
        return;
    }
    for (unsigned char* p = buffer + 1; *p; ++p)
        if (*p < 0x80)
            *p = static_cast<unsigned char>(std::toupper(*p));
}

void CharString::MakeLower() {
    if (UsesSharedBuffer())
        return;
    for (unsigned char* p = buffer + 1; *p; ++p)
        if (*p < 0x80)
            *p = static_cast<unsigned char>(std::tolower(*p));
}

void CharString::TrimLeft() {
    const char* text = GetText();
    int32_t i = 0;
    while (text[i] && IsBlank(text[i]))
        ++i;
    if (i > 0)
        Delete(0, i);
}

void CharString::TrimRight() {
    int32_t n = GetLength();
    int32_t end = n;
    while (end > 0 && IsBlank(GetText()[end - 1]))
        --end;
    if (end < n)
        Delete(end, n - end);
}

void CharString::Trim() {
    TrimLeft();
    TrimRight();
}

void CharString::StripBlanks() {
    int32_t n = GetLength();
    int32_t kept = 0;
    for (int32_t i = 0; i < n; ++i)
        kept += IsBlank(GetText()[i]) ? 0 : 1;
    if (kept == n)
        return;
    if (kept == 0) {
        Adopt(nullptr, 0);
        return;
    }
    unsigned char* b = NewBuffer(kept, CappedLengthByte(kept));
    int32_t k = 0;
    for (int32_t i = 0; i < n; ++i)
        if (!IsBlank(GetText()[i]))
            b[1 + k++] = static_cast<unsigned char>(GetText()[i]);
    Adopt(b, kept);
}

int32_t CharString::Find(const char* pattern, int32_t start) const {
    int32_t n = GetLength();
    if (!pattern || start < 0 || start > n)
        return -1;
    const char* hit = std::strstr(GetText() + start, pattern);
    return hit ? int32_t(hit - GetText()) : -1;
}

int32_t CharString::FindOneOf(const char* set, int32_t start) const {
    int32_t n = GetLength();
    if (start < 0)
        return -1;
    for (int32_t i = start; i < n; ++i)
        if (InSet(set, GetText()[i]))
            return i;
    return -1;
}

int32_t CharString::FindLastOneOf(const char* set) const {
    for (int32_t i = GetLength() - 1; i >= 0; --i)
        if (InSet(set, GetText()[i]))
            return i;
    return -1;
}

int32_t CharString::FindExtensionDot() const {
    const char* dot = std::strrchr(GetText(), '.');
    if (!dot)
        return -1;
    int32_t index = int32_t(dot - GetText());
    int32_t following = GetLength() - index - 1;
    return following >= 2 && following <= 5 ? index : -1;
}

void CharString::GetExtension(CharString& out) const {
    int32_t dot = FindExtensionDot();
    if (dot < 0)
        out = CharString();
    else
        Mid(out, dot + 1, GetLength());
}

void CharString::NextToken(CharString& out, const char* separators, int32_t& pos) const {
    int32_t n = GetLength();
    if (pos < 0 || pos > n) {
        out = CharString();
        pos = n + 1;
        return;
    }
    int32_t end = FindOneOf(separators, pos);
    if (end < 0)
        end = n;
    int32_t start = pos;
    while (start < end && GetText()[start] == ' ')
        ++start;
    Mid(out, start, end - start);
    pos = end + 1;
}

void CharString::AfterLastOf(CharString& out, const char* separators) const {
    int32_t last = FindLastOneOf(separators);
    if (last < 0) {
        out = *this;
        return;
    }
    int32_t start = last + 1;
    while (GetText()[start] == ' ')
        ++start;
    Mid(out, start, GetLength() - start);
}

CharString operator+(const CharString& a, const CharString& b) {
    return a + b.GetText();
}

CharString operator+(const CharString& a, const char* b) {
    int32_t na = a.GetLength(), nb = Measure(b);
    CharString out;
    if (na + nb == 0)
        return out;
    // The concatenations store the low 8 bits of the length.
    unsigned char* joined = CharString::NewBuffer(na + nb, LowLengthByte(na + nb));
    std::memcpy(joined + 1, a.GetText(), size_t(na));
    std::memcpy(joined + 1 + na, b, size_t(nb));
    out.Adopt(joined, na + nb);
    return out;
}

CharString operator+(const char* a, const CharString& b) {
    return CharString(a) + b;
}

long ParseNumber(const char* text) {
    if (!text)
        return 0;
    while (*text == ' ')
        ++text;
    int base = 10;
    bool negative = false;
    if (*text == '$') {
        base = 16;
        ++text;
    } else if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text += 2;
    } else if (*text == '-') {
        negative = true;
        ++text;
    }
    unsigned long value = 0;
    for (; *text && *text != ' '; ++text) {
        int digit;
        unsigned char c = static_cast<unsigned char>(*text);
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && std::isxdigit(c))
            digit = std::tolower(c) - 'a' + 10;
        else
            return 0;
        value = value * unsigned(base) + unsigned(digit);
    }
    return negative ? -long(value) : long(value);
}

} // namespace Tutorio
