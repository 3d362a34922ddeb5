/*
 * Builds, edits, searches and converts byte strings held in one storage object. Text from C,
 * Pascal and other string types enters through AssignBytes and wide text through AssignWide; both
 * ask Resize for room before they write. Insert and Delete do the editing, and replacing, padding,
 * trimming and the hex escapes are built on them. An edit can move or shift the bytes, so loops
 * that edit fetch the text again on each pass, and arguments that may point into the string are
 * copied first. Free functions at the end concatenate, compare, join and split.
 */
#include "Mensor/Util/ScvString.h"

#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/BoundedCopy.h"
#include "Mensor/Util/TextWidth.h"
#include "Platform/Win32/CharCase.h"
#include "Tutorio/CharString.h"
#include "Tutorio/TutorioCharString.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace {
bool InSet(const char* set, unsigned char c) {
    // strchr finds the terminator when asked for 0, so without the first test a zero byte would
    // count as a member of any set. A null set has no members.
    return c != 0 && set && std::strchr(set, c) != nullptr;
}

// isspace and isalnum of the runtime's default ("C") locale.
bool IsCSpace(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsCAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    // The terminator gives -1 as well, which is what stops UnescapeHex from reading digits past
    // the end of the text.
    return -1;
}

int TextLength(const char* text) {
    if (!text)
        return 0;
    size_t n = std::strlen(text);
    // Lengths are int throughout the class, so a longer text is cut off at INT_MAX here instead of
    // wrapping to a negative number.
    return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

// The number conversions format into a 64-byte buffer; a text that would not fit it (a double of magnitude
// near 1e56 or more in "%f") is formatted at its full length instead of being cut.
template <typename T> ScvString FormatNumber(const char* format, T value) {
    char text[64];
    int n = std::snprintf(text, sizeof text, format, value);
    if (n < 0)
        return ScvString();
    // snprintf returns the length without the terminator: 63 characters still fit the 64 bytes, 64
    // do not and take the second pass.
    if (static_cast<size_t>(n) < sizeof text)
        return ScvString(text);
    std::string wide(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(wide.data(), wide.size(), format, value);
    return ScvString(wide.c_str());
}
} // namespace

ScvString::ScvString() = default;

ScvString::ScvString(const char* text) : ScvString() {
    int length = TextLength(text);
    AssignBytes(text, length, length);
}

ScvString::ScvString(const char* text, int count) : ScvString() {
    if (!text || count <= 0)
        return;
    // The bytes copied stop at the terminator, while the room asked for is the full count: "ab"
    // with a count of 5 copies 2 bytes and requests 5, and AssignBytes zeroes the rest. The text
    // need not be terminated if it has count readable bytes.
    AssignBytes(text, static_cast<int>(strnlen(text, static_cast<size_t>(count))), count);
}

ScvString::ScvString(const unsigned char* pascal) : ScvString() {
    AssignPascal(pascal);
}

ScvString::ScvString(const ScvString& other) : ScvString() {
    int length = other.GetLength();
    AssignBytes(other.GetText(), length, length);
}

ScvString::ScvString(ScvString&& other) noexcept : storage(std::move(other.storage)) {}

ScvString::ScvString(const kvLib::CharString& text) : ScvString() {
    int length = text.GetLength();
    AssignBytes(text.GetText(), length, length);
}

ScvString::ScvString(const Tutorio::CharString& text) : ScvString() {
    int length = text.GetLength();
    AssignBytes(text.GetText(), length, length);
}

ScvString::ScvString(const WCHAR* wide) : ScvString() {
    AssignWide(wide);
}

ScvString::ScvString(char c) : ScvString() {
    ScvString single;
    single.AssignChar(c);
    *this = single;
}

ScvString::~ScvString() = default;

ScvString ScvString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    ScvString result = FormatV(format, args);
    va_end(args);
    return result;
}

ScvString ScvString::FormatV(const char* format, va_list args) {
    ScvString result;
    if (!format)
        return result;
    // Measuring consumes an argument list, so it runs on a copy and leaves args intact for the
    // real formatting below.
    va_list measure;
    va_copy(measure, args);
    int n = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // The test for INT_MAX keeps n + 1 from overflowing. A format error or a refused Resize
    // returns the result without formatting into it.
    if (n < 0 || n == INT_MAX || !result.Resize(n + 1))
        return result;
    // The bound given to vsnprintf has to cover the terminator too. It is one less than the
    // capacity, which is why n + 1 and not n was requested above.
    std::vsnprintf(result.storage.Data(), static_cast<size_t>(result.storage.Capacity() - 1), format, args);
    return result;
}

ScvString& ScvString::operator=(const char* text) {
    // Assigning the string's own start changes nothing. A pointer further into its own text goes
    // on to AssignBytes, which copies such a source before resizing.
    if (text == CharPtrAt(0))
        return *this;
    int length = TextLength(text);
    AssignBytes(text, length, length);
    return *this;
}

ScvString& ScvString::operator=(const ScvString& other) {
    if (this != &other) {
        int length = other.GetLength();
        AssignBytes(other.GetText(), length, length);
    }
    return *this;
}

ScvString& ScvString::operator=(ScvString&& other) noexcept {
    storage = std::move(other.storage);
    return *this;
}

ScvString& ScvString::operator=(const WCHAR* wide) {
    AssignWide(wide);
    return *this;
}

void ScvString::AssignPascal(const unsigned char* pascal) {
    if (!pascal) {
        Resize(0);
        return;
    }
    // The first byte holds the length, 0 to 255, and the text follows it without needing a
    // terminator: the bytes 3, 'a', 'b', 'c' give "abc". A length of 0 empties the string.
    AssignBytes(reinterpret_cast<const char*>(pascal) + 1, pascal[0], pascal[0]);
}

void ScvString::AssignChar(char c) {
    if (Resize(1))
        *storage.Data() = c;
}

bool ScvString::Resize(int n) {
    return storage.Resize(n);
}

char* ScvString::WritableCharPtrAt(int i) {
    return storage.WritableAt(i);
}

const char* ScvString::CharPtrAt(int i) const {
    return storage.At(i);
}

const char* ScvString::GetText() const {
    return storage.Text();
}

int ScvString::GetLength() const {
    return storage.Length();
}

bool ScvString::IsEmpty() const {
    return storage.IsEmpty();
}

bool ScvString::UsesSharedBuffer() const {
    return storage.UsesShared();
}

// Inserts before position pos; a negative pos appends. The text is left as it was when the source
// is null, the position lies past the end, the result would be too long or Resize fails.
void ScvString::Insert(const char* text, int pos) {
    if (!text)
        return;
    // Resizing could move or change a source that lies in this string's own storage, so it is
    // copied out first. This is what makes appending a string to itself work. The copy is not
    // owned by the storage, so the call recurses once.
    if (storage.Owns(text)) {
        std::string copy(text);
        Insert(copy.c_str(), pos);
        return;
    }
    int oldLength = GetLength();
    size_t inserted = std::strlen(text);
    // Compared by subtraction, so that the sum of the two lengths below cannot overflow an int.
    if (inserted > static_cast<size_t>(INT_MAX - 128 - oldLength))
        return;
    int m = static_cast<int>(inserted);
    if (pos < 0)
        pos = oldLength;
    int newLength = oldLength + m;
    if (!Resize(newLength) || newLength == 0)
        return;
    if (pos > oldLength) {
        // Past the end the visible text stays as it is; nothing is written after the terminator.
        if (pos >= oldLength + 2)
            ReportBufferOverrun(pos);
        return;
    }
    char* t = storage.Data();
    // The tail moves before the new bytes are written, or they would overwrite it. Inserting "XY"
    // at 1 in "abcd" moves the 3 bytes "bcd" from 1 to 3 and gives "aXYbcd".
    if (pos < oldLength)
        std::memmove(t + pos + m, t + pos, static_cast<size_t>(oldLength - pos));
    std::memcpy(t + pos, text, static_cast<size_t>(m));
    t[newLength] = '\0';
}

void ScvString::Insert(const ScvString& text, int pos) {
    Insert(text.GetText(), pos);
}

ScvString& ScvString::operator+=(const ScvString& text) {
    Insert(text.GetText(), GetLength());
    return *this;
}

ScvString& ScvString::operator+=(const char* text) {
    Insert(text, GetLength());
    return *this;
}

ScvString& ScvString::operator+=(char c) {
    const char single[2] = {c, '\0'};
    Insert(single, GetLength());
    return *this;
}

void ScvString::AppendPascal(const unsigned char* pascal) {
    if (pascal)
        Insert(reinterpret_cast<const char*>(pascal) + 1, -1);
}

// A range that leaves the text is refused as a whole, not clipped: Delete(1, 5) on "abc" does
// nothing. A count of 0 also does nothing, which the trimming methods rely on.
void ScvString::Delete(int pos, int count) {
    int length = GetLength();
    // Comparing count with length - pos avoids the sum pos + count, which could overflow.
    if (count <= 0 || pos < 0 || pos >= length || count > length - pos)
        return;
    char* t = storage.Data();
    // The tail closes the gap and the bytes it leaves behind are zeroed, with no call to Resize.
    // Delete(1, 2) on "abcdef" moves "def" to 1 and clears the last 2 bytes, giving "adef".
    std::memmove(t + pos, t + pos + count, static_cast<size_t>(length - pos - count));
    std::memset(t + length - count, 0, static_cast<size_t>(count));
}

void ScvString::Truncate(int n) {
    int length = GetLength();
    // A negative n reaches Delete as a negative position and is refused, so the text stays whole.
    if (n < length)
        Delete(n, length - n);
}

void ScvString::Pad(int count, char fill, int pos) {
    std::string fills(count > 0 ? static_cast<size_t>(count) : 0, fill);
    // Insert measures the fill as C text, so a fill character of 0 adds nothing.
    Insert(fills.c_str(), pos);
}

void ScvString::PadTo(int width, char fill, int pos) {
    int length = GetLength();
    if (length < width)
        Pad(width - length, fill, pos);
}

void ScvString::SetWidth(int width, char fill, int pos) {
    SetTextWidth(*this, GetLength(), width, fill, pos);
}

ScvString ScvString::Mid(int start, int count) const {
    int length = GetLength();
    if (start < 0 || start > length)
        return ScvString();
    // Comparing with what remains, instead of adding start and count, lets a caller pass a large
    // count to mean the rest of the text. From "hello", start 3 and count 10 give "lo".
    int n = count < length - start ? count : length - start;
    if (n <= 0)
        return ScvString();
    return ScvString(GetText() + start, n);
}

void ScvString::ReplaceAll(const char* pattern, const char* replacement) {
    const std::string find = pattern ? pattern : "";
    const std::string with = replacement ? replacement : "";
    // Going from right to left keeps the positions still to be visited valid, since an edit shifts
    // only bytes at or after i. Text just inserted can take part in a match further left:
    // replacing "ab" by "b" turns "aab" into "ab" and then "b".
    for (int i = GetLength() - 1; i >= 0; --i) {
        if (std::strncmp(GetText() + i, find.c_str(), find.size()) == 0) {
            Delete(i, static_cast<int>(find.size()));
            Insert(with.c_str(), i);
        }
    }
}

void ScvString::ReplaceAll(const ScvString& pattern, const ScvString& replacement) {
    ReplaceAll(pattern.GetText(), replacement.GetText());
}

// Replaces the first occurrence of the prefix followed by the number, such as "^1" with the
// default prefix; later occurrences stay for further calls.
void ScvString::ReplaceParameter(int number, const char* replacement, const char* prefix) {
    const std::string token = std::string(prefix ? prefix : "^") + std::to_string(number);
    // Copied before the edit, since a replacement that points into this string would be shifted by
    // the Delete.
    const std::string with = replacement ? replacement : "";
    int pos = Find(token.c_str(), 0);
    if (pos < 0)
        return;
    Delete(pos, static_cast<int>(token.size()));
    Insert(with.c_str(), pos);
}

void ScvString::ReplaceParameter(int number, const char* replacement, char prefix) {
    const char text[2] = {prefix, '\0'};
    ReplaceParameter(number, replacement, text);
}

// The result counts from the start of the text, not from the start argument. A start equal to the
// length is accepted, and there only an empty pattern is found.
int ScvString::Find(const char* pattern, int start) const {
    int length = GetLength();
    if (!pattern || start < 0 || start > length)
        return -1;
    const char* text = GetText();
    const char* hit = std::strstr(text + start, pattern);
    return hit ? static_cast<int>(hit - text) : -1;
}

int ScvString::Find(const ScvString& pattern, int start) const {
    return Find(pattern.GetText(), start);
}

int ScvString::FindOneOf(const char* set, int start) const {
    int length = GetLength();
    if (start < 0)
        return -1;
    const char* text = GetText();
    for (int i = start; i < length; ++i)
        if (InSet(set, static_cast<unsigned char>(text[i])))
            return i;
    return -1;
}

int ScvString::FindLastOneOf(const char* set) const {
    const char* text = GetText();
    for (int i = GetLength() - 1; i >= 0; --i)
        if (InSet(set, static_cast<unsigned char>(text[i])))
            return i;
    return -1;
}

int ScvString::FindExtensionDot() const {
    const char* text = GetText();
    const char* dot = std::strrchr(text, '.');
    if (!dot)
        return -1;
    int index = static_cast<int>(dot - text);
    int following = GetLength() - index - 1;
    // An extension has 2 to 5 characters after the last dot. "a.txt" has 3 and gives index 1;
    // "a.c" has 1 and "score.backup" has 6, so both give -1.
    return following >= 2 && following <= 5 ? index : -1;
}

ScvString ScvString::GetExtension() const {
    int dot = FindExtensionDot();
    // Mid limits the count to what remains, so the full length simply means everything after the
    // dot.
    return dot < 0 ? ScvString() : Mid(dot + 1, GetLength());
}

// Takes the token that starts at pos, drops its leading spaces and moves pos past the separator.
// In "a, b" split at commas, pos goes from 0 to 2 with "a" and then to 5 with "b". A pos beyond
// the length means the walk is over; a separator at the very end still yields one last empty
// token.
void ScvString::NextToken(ScvString& out, const char* separators, int& pos) const {
    int length = GetLength();
    if (pos < 0 || pos > length) {
        out = ScvString();
        pos = length + 1;
        return;
    }
    int end = FindOneOf(separators, pos);
    if (end < 0)
        end = length;
    const char* text = GetText();
    int start = pos;
    while (start < end && text[start] == ' ')
        ++start;
    out = Mid(start, end - start);
    pos = end + 1;
}

void ScvString::NextToken(ScvString& out, const char* separators, ScvTokenPosition& position) const {
    int pos = position.pos;
    NextToken(out, separators, pos);
    position.pos = pos;
}

void ScvString::AfterLastOf(ScvString& out, const char* separators) const {
    int last = FindLastOneOf(separators);
    // Without a separator the whole text is the answer, leading spaces included; they are skipped
    // only after a separator that was found.
    if (last < 0) {
        out = *this;
        return;
    }
    const char* text = GetText();
    int start = last + 1;
    while (text[start] == ' ')
        ++start;
    out = Mid(start, GetLength() - start);
}

void ScvString::ToUpper() {
    int length = GetLength();
    char* text = length ? storage.Data() : nullptr;
    for (int i = 0; i < length; ++i) {
        WCHAR mapped = CharUpperChar(static_cast<unsigned char>(text[i]));
        // A byte whose upper case lies outside U+0000-U+00FF (U+00B5, U+00FF) has no byte to become.
        if (mapped <= 0xFF)
            text[i] = static_cast<char>(mapped);
    }
}

void ScvString::ToLower() {
    int length = GetLength();
    char* text = length ? storage.Data() : nullptr;
    for (int i = 0; i < length; ++i) {
        WCHAR mapped = CharLowerChar(static_cast<unsigned char>(text[i]));
        // As in ToUpper, a byte keeps its value when its mapping does not fit one byte.
        if (mapped <= 0xFF)
            text[i] = static_cast<char>(mapped);
    }
}

void ScvString::TrimLeft() {
    const char* text = GetText();
    int count = 0;
    // The terminator is not a space, so the loop ends there even when the text is nothing but
    // blanks; Delete then removes the full length.
    while (IsCSpace(static_cast<unsigned char>(text[count])))
        ++count;
    Delete(0, count);
}

void ScvString::TrimRight() {
    const char* text = GetText();
    int length = GetLength();
    int end = length;
    while (end > 0 && IsCSpace(static_cast<unsigned char>(text[end - 1])))
        --end;
    Delete(end, length - end);
}

void ScvString::Trim() {
    TrimLeft();
    TrimRight();
}

void ScvString::StripBlanks() {
    int length = GetLength();
    if (!length)
        return;
    char* text = storage.Data();
    int kept = 0;
    for (int i = 0; i < length; ++i)
        if (static_cast<signed char>(text[i]) > 32)
            text[kept++] = text[i];
    std::memset(text + kept, 0, static_cast<size_t>(length - kept));
}

ScvString ScvString::int_to_String(int value) {
    return FormatNumber("%d", value);
}
ScvString ScvString::long_to_String(int32_t value) {
    // The cast matches the argument to the long that the format reads; a mismatch would be
    // undefined behaviour. The hexadecimal conversion casts for the same reason.
    return FormatNumber("%ld", static_cast<long>(value));
}
ScvString ScvString::float_to_String(float value) {
    return FormatNumber("%f", static_cast<double>(value));
}
ScvString ScvString::double_to_String(double value) {
    return FormatNumber("%lf", value);
}
ScvString ScvString::hex_to_String(uint32_t value) {
    // Upper case without leading zeros or a prefix: 255 gives "FF".
    return FormatNumber("%lX", static_cast<unsigned long>(value));
}

// With chars given, exactly those characters are escaped, so an empty set escapes nothing. With
// null, whatever is not an ASCII letter, a digit, '-', '.' or '_' is escaped. "a b" becomes
// "a%20b" with the default prefix.
void ScvString::EscapeHex(const char* chars, const char* prefix) {
    const bool withSet = chars != nullptr;
    const std::string set = chars ? chars : "";
    const std::string lead = prefix ? prefix : "%";
    int i = 0;
    while (i < GetLength()) {
        auto byte = static_cast<unsigned char>(GetText()[i]);
        bool kept = IsCAlnum(byte) || byte == '-' || byte == '.' || byte == '_';
        bool escape = withSet ? InSet(set.c_str(), byte) : !kept;
        if (!escape) {
            ++i;
            continue;
        }
        // The escape was formatted into 4 bytes: only the first character of the prefix fits.
        char escaped[4] = {};
        std::snprintf(escaped, sizeof escaped, "%.1s%2.2X", lead.c_str(), byte);
        Delete(i, 1);
        Insert(escaped, i);
        // Stepping over the whole escape keeps its own '%' from being escaped again on the next
        // pass.
        i += static_cast<int>(std::strlen(escaped));
    }
}

// Turns the marker and one or two hex digits back into a byte. With a set given, a value outside
// it leaves its escape untouched; with null, any value is decoded.
void ScvString::UnescapeHex(const char* allowed, const char* marker) {
    if (!marker || !*marker)
        return;
    const std::string mark = marker;
    const bool withSet = allowed != nullptr;
    const std::string set = allowed ? allowed : "";
    const int markLength = static_cast<int>(mark.size());
    int pos = Find(mark.c_str(), 0);
    while (pos >= 0) {
        const char* text = GetText() + pos + markLength;
        int digits = 0;
        unsigned value = 0;
        while (digits < 2 && HexDigit(text[digits]) >= 0)
            value = value * 16 + static_cast<unsigned>(HexDigit(text[digits++]));
        if (digits == 0 || (withSet && !InSet(set.c_str(), static_cast<unsigned char>(value)))) {
            pos = Find(mark.c_str(), pos + 1);
            continue;
        }
        // Only the digits that were read go: a single digit before other text keeps that text.
        Delete(pos, markLength + digits);
        // A value of 0 cannot be inserted as C text, so that escape is removed and nothing takes
        // its place.
        if (value) {
            const char decoded[2] = {static_cast<char>(value), '\0'};
            Insert(decoded, pos);
        }
        // With a one-byte marker the search resumes just after the decoded byte, so a result is
        // not decoded twice: "%2541" becomes "%41" and stays so.
        pos = Find(mark.c_str(), pos + markLength);
    }
}

// copy is the number of bytes read from text, requested the size asked of Resize; copy must not
// exceed requested. A null text or a requested size of 0 or less empties the string.
void ScvString::AssignBytes(const char* text, int copy, int requested) {
    if (!text || requested <= 0) {
        Resize(0);
        return;
    }
    // Resize may move or overwrite the storage the source lies in, so the bytes are saved first
    // and the call is repeated on the copy.
    if (storage.Owns(text)) {
        std::string own(text, static_cast<size_t>(copy));
        AssignBytes(own.data(), copy, requested);
        return;
    }
    if (!Resize(requested))
        return;
    std::memcpy(storage.Data(), text, static_cast<size_t>(copy));
    std::memset(storage.Data() + copy, 0, static_cast<size_t>(storage.Capacity() - 1 - copy));
}

// Each 16-bit unit up to 0xFF becomes the byte of the same value, so U+00E9 is stored as 0xE9.
// Twice as many bytes as units are requested and zeroed, and the length limit keeps that doubling
// within an int.
void ScvString::AssignWide(const WCHAR* wide) {
    size_t units = WideLength(wide);
    if (units == 0 || units > static_cast<size_t>(INT_MAX / 4)) {
        Resize(0);
        return;
    }
    int n = static_cast<int>(units);
    if (!Resize(2 * n))
        return;
    char* text = storage.Data();
    std::memset(text, 0, static_cast<size_t>(2 * n));
    for (int i = 0; i < n; ++i) {
        if (wide[i] > 0xFF) {
            // The conversion fails as a whole: the text is empty.
            std::memset(text, 0, static_cast<size_t>(n));
            return;
        }
        text[i] = static_cast<char>(wide[i]);
    }
}

ScvString operator+(const ScvString& left, const ScvString& right) {
    return left + right.GetText();
}

ScvString operator+(const ScvString& left, const char* right) {
    const char* tail = right ? right : "";
    int a = left.GetLength();
    int b = TextLength(tail);
    ScvString sum;
    // The final size is requested once and both halves are copied into it, so the left text is not
    // stored first and then grown.
    if (a + b == 0 || !sum.Resize(a + b))
        return sum;
    char* text = sum.WritableCharPtrAt(0);
    std::memcpy(text, left.GetText(), static_cast<size_t>(a));
    std::memcpy(text + a, tail, static_cast<size_t>(b));
    return sum;
}

ScvString operator+(const char* left, const ScvString& right) {
    const char* head = left ? left : "";
    int a = TextLength(head);
    int b = right.GetLength();
    ScvString sum;
    if (a + b == 0 || !sum.Resize(a + b))
        return sum;
    char* text = sum.WritableCharPtrAt(0);
    std::memcpy(text, head, static_cast<size_t>(a));
    std::memcpy(text + a, right.GetText(), static_cast<size_t>(b));
    return sum;
}

int CompareScvStrings(const ScvString& a, const ScvString& b) {
    // Bytes are compared as unsigned values, without locale or case rules: "Z" sorts before "a".
    // The result is reduced to -1, 0 or 1.
    int order = std::strcmp(a.GetText(), b.GetText());
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

bool ScvStringsEqual(const ScvString& a, const ScvString& b) {
    return a.GetLength() == b.GetLength() && CompareScvStrings(a, b) == 0;
}

// The separator goes between neighbours, not at the ends: "a", "" and "b" joined with "," give
// "a,,b". No pieces give an empty text.
ScvString JoinScvStrings(const std::vector<ScvString>& pieces, const ScvString& separator) {
    ScvString joined;
    if (pieces.empty())
        return joined;
    joined = pieces[0];
    for (size_t i = 1; i < pieces.size(); ++i) {
        joined += separator;
        joined += pieces[i];
    }
    return joined;
}

// Adds the pieces behind those already in the vector, which is not cleared, and returns the
// vector's total size. Spaces are kept, unlike in NextToken. An empty text adds no piece.
int SplitScvString(const ScvString& text, const char* separators, std::vector<ScvString>& pieces) {
    // A copy, since text may be one of the pieces and the vector may move its elements.
    const std::string walk = text.GetText();
    if (!walk.empty()) {
        size_t start = 0;
        for (size_t i = 0; i < walk.size(); ++i) {
            if (InSet(separators, static_cast<unsigned char>(walk[i]))) {
                pieces.emplace_back(walk.data() + start, static_cast<int>(i - start));
                start = i + 1;
            }
        }
        // The part after the last separator is added even when empty, so "a," gives "a" and "".
        pieces.emplace_back(walk.data() + start, static_cast<int>(walk.size() - start));
    }
    return static_cast<int>(pieces.size());
}
